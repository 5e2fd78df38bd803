"""A private Wayland desktop for one test: sway on its headless backend, run
as an unprivileged user that the test makes (sway refuses to run as root),
with the test's own D-Bus session bus and the stand-ins for what a headless
session lacks (harness/standins.py). Korvane runs there as that user, and
every process is ended by its pid when the session closes."""

import fcntl
import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile

from gi.repository import Gio, GLib

from .screen import _fuzzy_find as fuzzy_find
from .session import DATE_LOCALE, DESKTOP_NAME, QUADRANT_COLOURS, TOP_ROW_COLOUR
from .waiting import wait_until

USER = "korvane-e2e"
OUTPUT = "HEADLESS-1"
WIDTH, HEIGHT = 1280, 720
SECOND_SIZE = (800, 600)
TRIGGER = "LOGO+s"
# The wlroots backend of the desktop's portal writes every picture to this one
# file, so sessions with that portal take turns, machine-wide.
PORTAL_PICTURE = "/tmp/out.png"
_PORTAL_LOCK = "/tmp/korvane-e2e-desktop-portal.lock"
_HERE = os.path.dirname(os.path.abspath(__file__))
_KEY_DELAY_MS = 1500  # the seat has no keyboard until wtype's appears


def _ensure_user():
    try:
        return pwd.getpwnam(USER)
    except KeyError:
        pass
    # Tests running side by side may make the user at the same moment.
    subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                    USER], capture_output=True)
    return pwd.getpwnam(USER)


class WaylandSession:
    def __init__(self, real_portal=False, refusing_portal=False, second_output=False):
        """real_portal: the desktop's own xdg-desktop-portal with its wlroots
        and GTK backends (Screenshot, and no GlobalShortcuts), started by the
        bus, with pipewire; else the stand-in portal, which refuses every
        screenshot and shortcut if refusing_portal. second_output: a
        magenta output at scale 2 left of the primary one."""
        self.width, self.height = WIDTH, HEIGHT
        self.real_portal = real_portal
        self.second_output = second_output
        self._portal_lock = None
        self._standin_options = (["--no-portal"] if real_portal else []) + \
            (["--refuse"] if refusing_portal else [])
        self._processes = []
        self.bus = None

    def open(self):
        """Starts the desktop; on a failure, ends what had started."""
        try:
            if self.real_portal:
                self._portal_lock = open(_PORTAL_LOCK, "a")
                fcntl.flock(self._portal_lock, fcntl.LOCK_EX)
                if os.path.exists(PORTAL_PICTURE):
                    os.remove(PORTAL_PICTURE)
            self._user = _ensure_user()
            self._root = tempfile.mkdtemp(prefix="korvane-wayland-")
            os.chmod(self._root, 0o755)
            self._make_home()
            self._start_sway()
            self._start_bus()
            self._start_standins()
        except BaseException:
            self.close()
            raise
        return self

    def _own(self, path, mode):
        os.chown(path, self._user.pw_uid, self._user.pw_gid)
        os.chmod(path, mode)

    def _make_home(self):
        self.home = os.path.join(self._root, "home")
        self.desktop = os.path.join(self.home, DESKTOP_NAME)
        self.pictures = os.path.join(self._root, "pictures")
        self.runtime = os.path.join(self._root, "runtime")
        self.bin = os.path.join(self._root, "bin")
        self.shots = os.path.join(self._root, "shots")
        for folder in (self.home, self.desktop, os.path.join(self.home, ".config"),
                       self.pictures, self.runtime, self.bin, self.shots):
            os.makedirs(folder)
            self._own(folder, 0o700 if folder == self.runtime else 0o755)
        with open(os.path.join(self.home, ".config", "user-dirs.dirs"), "w") as dirs:
            dirs.write(f'XDG_DESKTOP_DIR="$HOME/{DESKTOP_NAME}"\n')
        # The program and the stand-ins are copied where the user can reach
        # them, whoever owns the build.
        self.korvane = os.path.join(self.bin, "korvane")
        shutil.copy(os.environ["KORVANE"], self.korvane)
        self.standins = os.path.join(self.bin, "standins.py")
        shutil.copy(os.path.join(_HERE, "standins.py"), self.standins)
        for path in (self.korvane, self.standins):
            os.chmod(path, 0o755)
        self.bus_socket = os.path.join(self.runtime, "bus")
        self.bus_address = f"unix:path={self.bus_socket}"

    def _background(self):
        path = os.path.join(self._root, "background.png")
        half_w, half_h = WIDTH // 2, HEIGHT // 2
        draw = []
        for (x, y, colour) in ((0, 0, QUADRANT_COLOURS[0]), (half_w, 0, QUADRANT_COLOURS[1]),
                               (0, half_h, QUADRANT_COLOURS[2]),
                               (half_w, half_h, QUADRANT_COLOURS[3])):
            draw += ["-fill", "rgb(%d,%d,%d)" % colour,
                     "-draw", f"rectangle {x},{y} {x + half_w - 1},{y + half_h - 1}"]
        draw += ["-fill", "rgb(%d,%d,%d)" % TOP_ROW_COLOUR, "-draw", f"rectangle 0,0 {WIDTH - 1},7"]
        subprocess.run(["convert", "-size", f"{WIDTH}x{HEIGHT}", "xc:black", *draw, path],
                       check=True, timeout=60)
        return path

    def background_colour(self, x, y):
        if y < 8:
            return TOP_ROW_COLOUR
        column = 0 if x < WIDTH // 2 else 1
        row = 0 if y < HEIGHT // 2 else 1
        return QUADRANT_COLOURS[row * 2 + column]

    def _start_sway(self):
        config = os.path.join(self._root, "sway.config")
        press = (f"dbus-send --bus={self.bus_address} --type=method_call "
                 f"--dest=org.kde.StatusNotifierWatcher /org/korvane/Control "
                 f"org.korvane.e2e.Control.Press string:{TRIGGER}")
        outputs, layout = {}, ""
        if self.second_output:
            # The first output is Qt's primary screen, wherever it lies.
            outputs = {"WLR_HEADLESS_OUTPUTS": "2"}
            layout = (f"output {OUTPUT} position {SECOND_SIZE[0] // 2},0\n"
                      f"output HEADLESS-2 resolution {SECOND_SIZE[0]}x{SECOND_SIZE[1]} scale 2 "
                      "position 0,0 bg #ff00ff solid_color\n")
        with open(config, "w") as file:
            file.write(f"output {OUTPUT} resolution {WIDTH}x{HEIGHT} bg {self._background()} "
                       f"stretch\n{layout}"
                       "xwayland disable\n"
                       # The desktop's shortcut: the compositor has the key
                       # and the portal reports it.
                       f"bindsym Mod4+s exec {press}\n")
        self.sway = self.start(["sway", "-c", config], WLR_BACKENDS="headless",
                               WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1",
                               WAYLAND_DISPLAY=None, **outputs)
        self.wayland_display = wait_until(
            lambda: next((name for name in sorted(os.listdir(self.runtime))
                          if name.startswith("wayland-") and not name.endswith(".lock")), None),
            "the compositor's socket")
        self.swaysock = wait_until(
            lambda: next((os.path.join(self.runtime, name) for name in os.listdir(self.runtime)
                          if name.startswith("sway-ipc.")), None), "sway's socket")
        wait_until(lambda: self._tree_ready(), "the headless output")

    def _tree_ready(self):
        try:
            return any(output["name"] == OUTPUT for output in json.loads(
                self.run(["swaymsg", "-t", "get_outputs", "-r"])))
        except AssertionError:
            return False

    def _start_bus(self):
        config = os.path.join(self._root, "bus.conf")
        with open(config, "w") as file:
            file.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>{self.bus_address}</listen>
  <auth>EXTERNAL</auth>
  {"<standard_session_servicedirs/>" if self.real_portal else ""}
  <policy context="default">
    <!-- the test, running as root, watches and steers from its side -->
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        # The portal picks its backends by the desktop's name: the wlroots
        # one for sway, the GTK one (which grants access) for GNOME.
        self.start(["dbus-daemon", "--nofork", "--nosyslog", f"--config-file={config}"],
                   XDG_CURRENT_DESKTOP="sway:GNOME" if self.real_portal else "sway")
        wait_until(lambda: os.path.exists(self.bus_socket), "the session bus")
        self.bus = wait_until(self._connect, "a connection to the session bus")
        if self.real_portal:
            # Without it the wlroots backend does not start.
            self.start(["pipewire"])

    def _connect(self):
        try:
            return Gio.DBusConnection.new_for_address_sync(
                self.bus_address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        except GLib.Error:
            return None

    def _start_standins(self):
        self.start([sys.executable, "-B", self.standins, self.bus_address, self.pictures,
                    *self._standin_options])
        wait_until(lambda: self.has_name("org.kde.StatusNotifierWatcher") and (
            self.real_portal or self.has_name("org.freedesktop.portal.Desktop")), "the stand-ins")

    def has_name(self, name):
        reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "NameHasOwner",
                                   GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE,
                                   5000, None)
        return reply.unpack()[0]

    def control(self, method, *arguments, signature=None):
        parameters = GLib.Variant(signature, arguments) if signature else None
        reply = self.bus.call_sync("org.kde.StatusNotifierWatcher", "/org/korvane/Control",
                                   "org.korvane.e2e.Control", method, parameters, None,
                                   Gio.DBusCallFlags.NONE, 10000, None)
        return reply.unpack()

    def state(self):
        return json.loads(self.control("State")[0])

    def environment(self, **extra):
        env = {
            "PATH": self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "USER": USER,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CURRENT_DESKTOP": "sway",
            "WAYLAND_DISPLAY": getattr(self, "wayland_display", None),
            "SWAYSOCK": getattr(self, "swaysock", None),
            "DBUS_SESSION_BUS_ADDRESS": self.bus_address,
            "LANG": "C.UTF-8",
            "LC_TIME": DATE_LOCALE,
        }
        env.update(extra)
        return {key: value for key, value in env.items() if value is not None}

    def _as_user(self, command, env):
        return ["runuser", "-u", USER, "--", "env", "-i",
                *(f"{key}={value}" for key, value in self.environment(**env).items()), *command]

    def start(self, command, **env):
        """Starts a program of the user's; its output goes to a log file."""
        log_path = os.path.join(self._root, f"{os.path.basename(command[0])}-"
                                            f"{len(self._processes)}.log")
        with open(log_path, "w") as log:
            # Its own process group, so that the process runuser starts
            # goes with it.
            process = subprocess.Popen(self._as_user(command, env), stdout=log,
                                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                       start_new_session=True)
        process.log_path = log_path
        self._processes.append(process)
        return process

    def run(self, command, timeout=60, **env):
        """Runs a command of the user's to its end, returning its output."""
        result = subprocess.run(self._as_user(command, env), capture_output=True, text=True,
                                timeout=timeout)
        if result.returncode != 0:
            raise AssertionError(f"{command[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def windows(self, title=None):
        """Korvane's windows that sway shows, as (name, rect, focused)."""
        found = []

        def visit(node):
            if node.get("app_id") == "example.korvane.Korvane" and node.get("visible", True):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                visit(child)
        visit(json.loads(self.run(["swaymsg", "-t", "get_tree", "-r"])))
        return [node for node in found if title is None or node.get("name") == title]

    def wait_window(self, title):
        """The window of that title once it is shown and has the keyboard."""
        return wait_until(lambda: next((node for node in self.windows(title)
                                        if node.get("focused")), None),
                          f"a focused window titled {title!r}")

    def wait_no_window(self, title):
        wait_until(lambda: not self.windows(title), f"no window titled {title!r}")

    def keys(self, *keys):
        """Presses each key in turn through wtype: names such as "Return",
        or (modifier, key) pairs."""
        command = ["wtype", "-s", str(_KEY_DELAY_MS)]
        for key in keys:
            if isinstance(key, tuple):
                command += ["-M", key[0], "-k", key[1], "-m", key[0]]
            else:
                command += ["-k", key]
        self.run(command + ["-s", "300"])

    def grab(self, name, rect=None):
        """A picture of the output, or of a rect of it, taken with grim."""
        path = os.path.join(self.shots, name)
        geometry = ["-g", "{x},{y} {width}x{height}".format(**rect)] if rect else []
        self.run(["grim", *geometry, path])
        return path

    def close(self):
        if self.bus:
            self.bus.close_sync(None)
            self.bus = None
        for process in reversed(self._processes):
            _end(process)
        self._processes.clear()
        shutil.rmtree(getattr(self, "_root", ""), ignore_errors=True)
        if self._portal_lock:
            self._portal_lock.close()
            self._portal_lock = None


def _end(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def read_text(session, rect):
    """The text that OCR reads in a rect of the output, in lines."""
    picture = session.grab("text.png", rect)
    enlarged = os.path.join(session.shots, "enlarged.png")
    subprocess.run(["convert", picture, "-alpha", "off", "-shave", "2x2", "-resize", "400%",
                    "-bordercolor", "white", "-border", "20", enlarged], check=True, timeout=60)
    result = subprocess.run(["tesseract", enlarged, "-", "--psm", "6"], capture_output=True,
                            text=True, timeout=60)
    lines = (" ".join(line.split()) for line in result.stdout.splitlines())
    return [line for line in lines if line]


def wait_text(session, rect, expected):
    """Waits until OCR finds the text in the rect, one wrong character in ten
    forgiven; returns all lines read."""
    def found():
        lines = read_text(session, rect)
        return lines if fuzzy_find(expected, " ".join(lines)) else None
    return wait_until(found, f"the text {expected!r}")
