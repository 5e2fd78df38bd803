"""The running tray program: its resident memory after start and after many
captures, each taken by the hotkey and saved through the save dialog."""

import os
import time

import screen
from desktops import saving
from desktops.waiting import wait_until

DIALOG_TITLE = "Save screenshot"
# Polled closely: the dialog's times are measured between the waits.
CLOSE_POLLING = {"timeout": 30.0, "interval": 0.01}
# Captures after which the resident set is read.
CHECKPOINTS = (1, 10, 25, 50, 75, 100, 150, 200)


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

    def __init__(self, picture, width, height, start_kib, after_kib):
        self.picture = picture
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


def has_tray_icon(desktop):
    tree = desktop.run(["xwininfo", "-root", "-tree"], check=False).stdout
    panel_seen = False
    for line in tree.splitlines():
        if '"panel": ("panel" "trayer")' in line:
            panel_seen = True
        elif panel_seen and '("korvane" "korvane")' in line:
            return True
    return False



def _capture(desktop, folder):
    """One capture by the hotkey, saved under the proposed name."""
    desktop.user.key("super+s")
    wait_until(lambda: desktop.windows(title=DIALOG_TITLE), "the save dialog", **CLOSE_POLLING)
    desktop.user.key("Return")
    saved = saving.wait_saved(folder, what="the saved file", **CLOSE_POLLING)
    wait_until(lambda: not desktop.windows(title=DIALOG_TITLE), "the save dialog to close",
               **CLOSE_POLLING)
    # The next capture finds no file of that name, so its dialog asks nothing.
    os.remove(saved)


def settled_resident_kib(pid):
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


def start_program(desktop, korvane):
    """The tray program on a desktop with a tray, once its icon is docked."""
    program = desktop.start([korvane])
    wait_until(lambda: has_tray_icon(desktop), "the tray icon", **CLOSE_POLLING)
    return program


def measure(korvane, kind, size, picture, captures):
    """The resident set on the screen of size showing picture, a picture of
    that kind (screen.PICTURES)."""
    width, height = size
    with screen.desktop(width, height, tray=True) as desktop:
        screen.show_on_root(desktop, picture)
        program = start_program(desktop, korvane)
        start_kib = settled_resident_kib(program.pid)

        after_kib = {}
        for capture in range(1, captures + 1):
            _capture(desktop, desktop.desktop_folder)
            if capture in CHECKPOINTS or capture == captures:
                after_kib[capture] = settled_resident_kib(program.pid)
        return TrayResult(kind, width, height, start_kib, after_kib)
