"""The running tray program: its resident memory after start and after many
captures, each taken by the hotkey and saved through the save dialog."""

import os
import shutil
import subprocess
import tempfile
import time

from xserver import XServer

DIALOG_TITLE = "Save screenshot"
DEADLINE_SECONDS = 30.0
# Captures after which the resident set is read.
CHECKPOINTS = (1, 10, 25, 50, 75, 100, 150, 200)


def wait_for(what, probe, deadline_seconds=DEADLINE_SECONDS, interval=0.01):
    deadline = time.monotonic() + deadline_seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise RuntimeError("timed out waiting for " + what)
        time.sleep(interval)


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no resident set for the tray program")


class TrayResult:
    # Growth after the program has settled (from the 10th capture on) that
    # still counts as flat: the allocator's noise. A leaked picture would be
    # 8 MiB a time.
    settled_after = 10
    flat_kib = 512

    def __init__(self, width, height, start_kib, after_kib):
        self.label = f"{width}x{height}"
        self.start_kib = start_kib
        self.after_kib = after_kib  # resident set after n captures, by n
        self.captures = max(after_kib)

    def growth_kib(self):
        settled = min(self.settled_after, self.captures)
        return self.after_kib[self.captures] - self.after_kib[settled]

    def per_capture_kib(self):
        settled = min(self.settled_after, self.captures)
        return self.growth_kib() / max(1, self.captures - settled)

    def is_flat(self):
        return self.growth_kib() <= self.flat_kib


class Desktop:
    def __init__(self, processes, server, home):
        self.processes = processes
        self.server = server
        self.env = dict(server.env, HOME=home, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_RUNTIME_DIR=os.path.join(home, ".runtime"))
        for name in ("XDG_DESKTOP_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
            self.env.pop(name, None)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True,
                              timeout=60).stdout

    def start(self, command):
        return self.processes.start(command, env=self.env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def visible_window(self, name):
        return self.run("xdotool", "search", "--onlyvisible", "--name", f"^{name}$").split()

    def has_tray_icon(self):
        tree = self.run("xwininfo", "-root", "-tree")
        panel_seen = False
        for line in tree.splitlines():
            if '"panel": ("panel" "trayer")' in line:
                panel_seen = True
            elif panel_seen and '("korvane" "korvane")' in line:
                return True
        return False


def _file_done(path, size=None):
    """The saved file, once it holds all its bytes (the expected size, or a
    size that stays the same between two looks)."""
    try:
        first = os.path.getsize(path)
        if size is not None:
            return first == size
        time.sleep(0.05)
        return first > 0 and os.path.getsize(path) == first
    except OSError:
        return False


def _capture(desktop, folder, size=None):
    """One capture by the hotkey, saved under the proposed name; returns the
    saved file's size."""
    desktop.run("xdotool", "key", "--clearmodifiers", "super+s")
    wait_for("the save dialog", lambda: desktop.visible_window(DIALOG_TITLE))
    desktop.run("xdotool", "key", "--clearmodifiers", "Return")

    def saved_file():
        names = [n for n in os.listdir(folder) if n.endswith(".jpg")]
        return os.path.join(folder, names[0]) if names else None

    saved = wait_for("the saved file", saved_file)
    wait_for("the whole file", lambda: _file_done(saved, size))
    wait_for("the save dialog to close", lambda: not desktop.visible_window(DIALOG_TITLE))
    size = os.path.getsize(saved)
    # The next capture finds no file of that name, so its dialog asks nothing.
    os.remove(saved)
    return size


def _settled_resident_kib(pid):
    """The resident set once it stops moving: the program may still be
    freeing the capture's memory when the file is there."""
    previous = resident_kib(pid)
    for _ in range(50):
        time.sleep(0.02)
        current = resident_kib(pid)
        if current == previous:
            return current
        previous = current
    return previous


def start_program(processes, server, home, korvane, started):
    """trayer and the tray program on the server, once the program's icon is
    docked; both are added to `started`."""
    desktop = Desktop(processes, server, home)
    started.append(desktop.start(["trayer", "--edge", "bottom", "--align", "right",
                                  "--widthtype", "request", "--height", "32",
                                  "--SetDockType", "false", "--transparent", "false"]))
    wait_for("the tray", lambda: desktop.visible_window("panel"))
    program = desktop.start([korvane])
    started.append(program)
    wait_for("the tray icon", desktop.has_tray_icon)
    return desktop, program


def measure(processes, korvane, size, picture, captures):
    width, height = size
    home = tempfile.mkdtemp(prefix="korvane-bench-home-")
    server = XServer(processes, width, height)
    started = []
    try:
        server.show_on_root(picture)
        desktop_folder = os.path.join(home, "Desktop")
        os.makedirs(desktop_folder)
        desktop, program = start_program(processes, server, home, korvane, started)
        start_kib = _settled_resident_kib(program.pid)

        after_kib = {}
        file_size = None
        for capture in range(1, captures + 1):
            file_size = _capture(desktop, desktop_folder, file_size)
            if capture in CHECKPOINTS or capture == captures:
                after_kib[capture] = _settled_resident_kib(program.pid)
        return TrayResult(width, height, start_kib, after_kib)
    finally:
        for process in reversed(started):
            processes.end(process)
        processes.end(server.process)
        shutil.rmtree(home, ignore_errors=True)
