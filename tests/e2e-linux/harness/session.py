"""A private desktop for one test: an Xvfb display, a session bus, a home
folder with XDG user directories, optionally trayer as the system tray, and
every process the test starts there, each ended by its pid when the session
closes. A session that outlives its deadline fails the test where it stands,
so that the test's clean-up still ends what it started."""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

from . import xlib
from .waiting import wait_until

# The background the tests paint on the root window: four coloured
# quadrants and a white top row, so that a picture of the screen can be
# told apart from a wrong one, a mirrored one or a dialog.
QUADRANT_COLOURS = ((200, 40, 40), (40, 160, 60), (40, 60, 200), (230, 200, 40))
TOP_ROW_COLOUR = (255, 255, 255)
DESKTOP_NAME = "Bureaublad"
# The short date format of this locale is dd-MM-yyyy.
DATE_LOCALE = "nl_NL.UTF-8"
# Far more than a test takes on a loaded machine of two cores.
SESSION_DEADLINE = 180
# The session's bus: any program may own any name on it, and the bus starts
# no service on demand, so nothing installed on the machine joins it.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionOutOfTime(AssertionError):
    pass


def _out_of_time(_number, _frame):
    raise SessionOutOfTime(f"the test ran out of its {SESSION_DEADLINE} s")


class Session:
    def __init__(self, width=1024, height=768, depth=24, tray=True, dpi=None):
        self.width, self.height, self.depth = width, height, depth
        self.dpi = dpi
        self.tray = tray
        self._processes = []
        self._xvfb = None
        self._bus = None
        self.x = None

    def __enter__(self):
        signal.signal(signal.SIGALRM, _out_of_time)
        signal.alarm(SESSION_DEADLINE)
        try:
            self._root = tempfile.mkdtemp(prefix="korvane-e2e-")
            self.home = os.path.join(self._root, "home")
            self.desktop = os.path.join(self.home, DESKTOP_NAME)
            self._make_home()
            self._start_bus()
            self._start_display()
            self.paint_background()
            if self.tray:
                self.start_tray()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _make_home(self):
        os.makedirs(self.desktop)
        config = os.path.join(self.home, ".config")
        os.makedirs(config)
        with open(os.path.join(config, "user-dirs.dirs"), "w") as dirs:
            dirs.write(f'XDG_DESKTOP_DIR="$HOME/{DESKTOP_NAME}"\n')
        self.runtime = os.path.join(self._root, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.bin = os.path.join(self._root, "bin")
        os.makedirs(self.bin)
        self.opened_log = os.path.join(self._root, "opened")
        # The desktop's opener records what it was asked to open.
        opener = os.path.join(self.bin, "xdg-open")
        with open(opener, "w") as script:
            script.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self.opened_log}"\n')
        os.chmod(opener, 0o755)

    def _start_bus(self):
        config = os.path.join(self._root, "bus.conf")
        with open(config, "w") as file:
            file.write(BUS_CONFIG.format(socket=os.path.join(self.runtime, "bus")))
        self._bus, address = _start_reporting(
            ["dbus-daemon", "--nofork", "--nosyslog", "--config-file", config, "--print-address"],
            "the session bus")
        self.bus_address = address

    def _start_display(self):
        # Xvfb picks a free display itself and names it on the pipe.
        self._xvfb, number = _start_reporting(
            ["Xvfb", "-nolisten", "tcp", "-noreset",
             "-screen", "0", f"{self.width}x{self.height}x{self.depth}",
             *(["-dpi", str(self.dpi)] if self.dpi else [])], "Xvfb",
            option="-displayfd")
        self.display = ":" + number
        self.x = xlib.Display(self.display)

    def paint_background(self):
        half_w, half_h = self.width // 2, self.height // 2
        rectangles = [
            (0, 0, half_w, half_h, QUADRANT_COLOURS[0]),
            (half_w, 0, self.width - half_w, half_h, QUADRANT_COLOURS[1]),
            (0, half_h, half_w, self.height - half_h, QUADRANT_COLOURS[2]),
            (half_w, half_h, self.width - half_w, self.height - half_h, QUADRANT_COLOURS[3]),
            (0, 0, self.width, 8, TOP_ROW_COLOUR),
        ]
        self.x.paint_root(rectangles)

    def background_colour(self, x, y):
        if y < 8:
            return TOP_ROW_COLOUR
        column = 0 if x < self.width // 2 else 1
        row = 0 if y < self.height // 2 else 1
        return QUADRANT_COLOURS[row * 2 + column]

    def start_tray(self):
        tray = self.start(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                    "--width", "160", "--height", "32", "--transparent", "false"])
        wait_until(lambda: self.x.selection_owner("_NET_SYSTEM_TRAY_S0"), "the system tray")
        return tray

    def environment(self, **extra):
        env = {
            "PATH": self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_RUNTIME_DIR": self.runtime,
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
            "LANG": "C.UTF-8",
            "LC_TIME": DATE_LOCALE,
            # Where the sanitizer build writes its reports, when the test says.
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS"),
            "UBSAN_OPTIONS": os.environ.get("UBSAN_OPTIONS"),
        }
        env.update(extra)
        return {key: value for key, value in env.items() if value is not None}

    def start(self, command, cwd=None, **env):
        """Starts a program on the desktop, in the folder cwd if given; its
        output goes to a log file."""
        log_path = os.path.join(self._root, f"{os.path.basename(command[0])}-"
                                            f"{len(self._processes)}.log")
        with open(log_path, "w") as log:
            process = subprocess.Popen(command, env=self.environment(**env), stdout=log,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                       cwd=cwd)
        process.log_path = log_path
        self._processes.append(process)
        return process

    def run(self, command, **env):
        """Runs a command of the desktop's to its end, returning its output."""
        result = subprocess.run(command, env=self.environment(**env), capture_output=True,
                                text=True, timeout=60)
        if result.returncode != 0:
            raise AssertionError(f"{command[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def stop(self, process):
        """Ends a program the session started, by its pid."""
        _end(process)

    def close(self):
        signal.alarm(0)
        for process in reversed(self._processes):
            _end(process)
        self._processes.clear()
        if self.x:
            self.x.close()
            self.x = None
        for server in (self._xvfb, self._bus):
            if server:
                _end(server)
        self._xvfb = self._bus = None
        shutil.rmtree(getattr(self, "_root", ""), ignore_errors=True)


def _start_reporting(command, what, option=None, timeout=30):
    """Starts a server that writes one line when it is ready (on standard
    output, or on the pipe given after option); returns it and the line."""
    read_end, write_end = os.pipe()
    try:
        if option:
            process = subprocess.Popen(command + [option, str(write_end)], pass_fds=[write_end],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        else:
            process = subprocess.Popen(command, stdout=write_end, stderr=subprocess.DEVNULL)
        os.close(write_end)
        write_end = None
        line = b""
        deadline = time.monotonic() + timeout
        try:
            while not line.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                    raise AssertionError(f"{what} did not say it was ready")
                chunk = os.read(read_end, 256)
                if not chunk:
                    raise AssertionError(f"{what} ended at start")
                line += chunk
        except BaseException:
            _end(process)
            raise
    finally:
        os.close(read_end)
        if write_end is not None:
            os.close(write_end)
    return process, line.decode().strip()


def _end(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
