"""Korvane's capture on GNOME on Wayland, where the Screenshot portal is its
only way: from the press on the tray icon to the pixels frozen and to the
save dialog on the screen."""

import os
import time

from desktops import items, saving
from desktops.gnome_wayland import GnomeWaylandDesktop
from desktops.waiting import wait_until
from wayland_ways import (APP_ID, CLOCK_APP_ID, DIALOG_TITLE, POLLING, PROGRAM_TITLE,
                          DesktopResult, FloorWay, TrayWay, load, start_clock, take_turns)

PORTAL = "Korvane, portal"
FLOOR = "the bare portal"


def _window(desktop, title, focused=False):
    return next((window for window in desktop.windows(APP_ID, title)
                 if window.rect["width"] and (window.focused or not focused)), None)


def _listed_at(desktop, title):
    """The moment the answer came of the first of the shell's window lists
    that shows a window of that title, the lists asked for one after the
    other."""
    def seen():
        shown = _window(desktop, title)
        return shown and time.monotonic()
    return wait_until(seen, f"a window titled {title!r}", timeout=POLLING["timeout"],
                      interval=0)


def _placed_clock(desktop):
    """The clock's window once the shell has placed it: it lists the window
    first at 0, 0 with no size, and may move it once it has one."""
    seen = []

    def placed():
        seen.append(next(iter(desktop.windows(CLOCK_APP_ID)), None))
        return (seen[-1] if len(seen) > 1 and seen[-1] == seen[-2] and seen[-1].rect["width"]
                else None)
    return wait_until(placed, "the colour clock in its place", timeout=POLLING["timeout"],
                      interval=0.2)


class KorvaneWay(TrayWay):
    """The tray program on the desktop; its icon is pressed through its
    StatusNotifierItem."""

    def __init__(self, desktop, program):
        super().__init__(PORTAL, "the Screenshot portal (xdg-desktop-portal-gnome), "
                         "screenshots allowed beforehand")
        known = set(items.registered_items(desktop.bus))
        self.process = desktop.start([program])
        self.item = wait_until(lambda: next(iter(set(items.registered_items(desktop.bus))
                                                 - known), None),
                               "the tray item", **POLLING)
        # GNOME's portal offers no global shortcuts, which the program says
        # once at start.
        wait_until(lambda: _window(desktop, PROGRAM_TITLE, focused=True), "the hotkey message",
                   **POLLING)
        desktop.user.key("Return")
        wait_until(lambda: not _window(desktop, PROGRAM_TITLE), "the message to close",
                   **POLLING)

    def round(self, desktop, clock):
        pressed = time.monotonic()
        desktop.activate_item(self.item, 10, 10)
        self.shown_ms.append((_listed_at(desktop, DIALOG_TITLE) - pressed) * 1000)
        wait_until(lambda: _window(desktop, DIALOG_TITLE, focused=True),
                   "the dialog to have the keyboard", **POLLING)
        desktop.user.key("Return")
        path = saving.wait_saved(desktop.desktop_folder, what="the saved picture", **POLLING)
        wait_until(lambda: not _window(desktop, DIALOG_TITLE), "the dialog to close", **POLLING)
        self.frozen_ms.append((clock.frozen(path, pressed) - pressed) * 1000)
        os.remove(path)


def measure(build, size, rounds):
    """Korvane through the portal and the bare portal on GNOME on Wayland
    of size, rounds of each, taking turns. A desktop that does not come up
    is reported, not raised."""
    width, height = size
    load_before = load()
    try:
        desktop = GnomeWaylandDesktop(width=width, height=height, screenshots="yes",
                                      env={"LC_ALL": "C.UTF-8"}).open()
    except (AssertionError, RuntimeError, OSError) as error:
        return DesktopResult(width, height, [], rounds, load_before, load(), None,
                             f"GNOME did not start: {error}")
    with desktop:
        # Drawn by the clock itself: the shell puts no frame around it.
        clock = start_clock(desktop, desktop.install(os.path.join(build, "bench",
                                                                  "korvane-colour-clock")),
                            QT_WAYLAND_DISABLE_WINDOWDECORATION="1")
        window = _placed_clock(desktop)
        clock.point = window.centre
        # The portal's picture shows the pointer: it rests on the wallpaper,
        # away from the clock and from the shell's corner at the top left.
        desktop.user.move(width * 7 // 8, height // 2)
        ways = [KorvaneWay(desktop, desktop.install(os.path.join(build, "korvane"))),
                FloorWay(FLOOR, "bench/PortalCopyMain.cpp: the Screenshot request answered and "
                         "its PNG file read to the end, from the call on", desktop,
                         [desktop.install(os.path.join(build, "bench", "korvane-portal-copy"))])]
        take_turns(ways, rounds, desktop, clock)
        frame_ms = clock.frame_ms()
    return DesktopResult(width, height, ways, rounds, load_before, load(), frame_ms)
