"""Korvane running on a test desktop, and what the user sees of it."""

import os
import subprocess

from desktops.waiting import DEFAULT_TIMEOUT, wait_until

SAVE_DIALOG_TITLE = "Save screenshot"
PROGRAM_TITLE = "Korvane"
ABOUT_TITLE = "About"
# The hotkey Korvane asks every desktop for.
HOTKEY = "super+s"
# Korvane's name for a desktop's list of windows: its X class, its Wayland
# app id.
APPS = ("korvane", "example.korvane.Korvane")
# Its name on the accessibility bus.
ACCESSIBLE_NAME = "korvane"
_SMALLEST_ICON = 16


def program_path():
    return os.environ["KORVANE"]


class Korvane:
    def __init__(self, desktop, wait_for_tray=True, command=None, **env):
        self.desktop = desktop
        self.x = desktop.x
        self.process = desktop.start(command or [program_path()], **env)
        if wait_for_tray:
            self.wait_docked()

    @property
    def pid(self):
        return self.process.pid

    def output(self):
        with open(self.process.log_path) as log:
            return log.read()

    def _owns(self, window):
        raw = self.x.property_bytes(window, "_NET_WM_PID", "CARDINAL")
        return raw is not None and int.from_bytes(raw[:4], "little") == self.pid

    def tray_icon(self):
        """The program's icon window docked in the tray, or None."""
        for top in self.x.children(self.x.root):
            if self.x.window_class(top) == ("korvane", "korvane"):
                continue
            for window in self.x.descendants(top):
                if (self.x.window_class(window) == ("korvane", "korvane") and self._owns(window)
                        and self.x.is_viewable(window)):
                    return window
        return None

    def wait_docked(self):
        """Waits until the icon is in the tray and laid out there: the tray
        embeds it at a size of its own choosing first, then places it."""
        def laid_out():
            icon = self.tray_icon()
            geometry = icon and self.x.geometry(icon)
            return icon if geometry and min(geometry[2:]) >= _SMALLEST_ICON else None
        return wait_until(laid_out, "the tray icon to dock")

    def icon_centre(self):
        """The middle of the docked icon once the tray has put it in its
        place: the icon is what lies under it, at two looks in a row. A tray
        that starts again lays its panel out anew after the icon has come,
        and a press at the first place would go to the panel."""
        last = [None]

        def placed():
            icon = self.wait_docked()
            geometry = self.x.geometry(icon)
            centre = geometry and (geometry[0] + geometry[2] // 2, geometry[1] + geometry[3] // 2)
            if centre and icon not in self.x.windows_at(*centre):
                centre = None
            steady = centre is not None and centre == last[0]
            last[0] = centre
            return centre if steady else None
        return wait_until(placed, "the tray icon in its place")

    def windows(self, title=None):
        """The program's shown top-level windows, the topmost last."""
        shown = []
        for window in self.x.children(self.x.root):
            if not self._owns(window) or not self.x.is_viewable(window):
                continue
            if title is None or self.x.title(window) == title:
                shown.append(window)
        return shown

    def popups(self):
        """The program's shown popups that are no tooltip: while the save
        dialog is open, the list of names matching the typed one."""
        tooltip = self.x.atom("_NET_WM_WINDOW_TYPE_TOOLTIP")
        found = []
        for window in self.windows():
            attributes = self.x.attributes(window)
            if attributes is not None and attributes.override_redirect and \
                    tooltip not in (self.x.cardinals(window, "_NET_WM_WINDOW_TYPE", "ATOM") or []):
                found.append(window)
        return found

    def wait_windows(self, title, count=1):
        return wait_until(lambda: (lambda found: found if len(found) == count else None)(
            self.windows(title)), f"{count} window(s) titled {title!r}")

    def wait_focused(self, window):
        """Waits until the window has the keyboard: keys pressed before
        would go elsewhere."""
        wait_until(lambda: self.x.input_focus() == window, f"window {window} to have the focus")
        return window

    def wait_no_windows(self, title):
        wait_until(lambda: not self.windows(title), f"no window titled {title!r}")

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"korvane did not end within {timeout} s") from None

    def _status_kib(self, field):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise AssertionError(f"korvane's status has no {field}")

    def address_space_kib(self):
        """The address space it takes up, what RLIMIT_AS limits."""
        return self._status_kib("VmSize")

    def limit_address_space(self, kib):
        """Sets its RLIMIT_AS, None for no limit; only the soft one, which
        it may raise again without privileges."""
        soft = "unlimited" if kib is None else str(kib * 1024)
        subprocess.run(["prlimit", f"--pid={self.pid}", f"--as={soft}:"], check=True)

    def resident_kib(self):
        return self._status_kib("VmRSS")

    def shared_kib(self):
        """Its resident shared memory: the X server's copies of the screen."""
        return self._status_kib("RssShmem")
