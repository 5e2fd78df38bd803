"""Korvane's capture on KDE Plasma on Wayland, beside Plasma's own
screenshot tool, in one run, taking turns: from the press on the tray icon
to the pixels frozen and to the save dialog on the screen, for Korvane
installed with its desktop entry (KWin gives it the picture) and for
Korvane run without one (the Screenshot portal); spectacle from its start
to its exit and to its pixels frozen."""

import os
import shutil
import threading
import time

from gi.repository import Gio, GLib

from desktops import items, saving
from desktops.plasma_wayland import PlasmaWaylandDesktop
from desktops.waiting import wait_until
from wayland_ways import (APP_ID, CLOCK_APP_ID, DIALOG_TITLE, POLLING, PROGRAM_TITLE,
                          DesktopResult, FloorWay, ToolWay, TrayWay, load, start_clock, take_turns)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ENTRY = os.path.join(ROOT, "packaging", "linux", "example.korvane.Korvane.desktop.in")
# The clock's client area is the bottom of its frame, below KWin's title
# bar: its colour is read this far above the frame's bottom edge.
CLOCK_READ_ABOVE = 40
EVENTS_INTERFACE = "org.korvane.bench.WindowEvents"
EVENTS_PATH = "/org/korvane/bench/WindowEvents"
_EVENTS_NODE = Gio.DBusNodeInfo.new_for_xml(
    f'<node><interface name="{EVENTS_INTERFACE}"><method name="Shown">'
    '<arg type="s" direction="in"/><arg type="s" direction="in"/></method></interface></node>')
# KWin adds a window to its workspace once the window is mapped, and tells
# its scripts; a caption set later comes as a change.
_EVENTS_SCRIPT = """
function tell(window) {
  callDBus("%(caller)s", "%(path)s", "%(interface)s", "Shown",
           String(window.resourceClass), String(window.caption));
}
workspace.clientAdded.connect(function (window) {
  tell(window);
  window.captionChanged.connect(function () { tell(window); });
});
"""
_EVENTS_SCRIPT_NAME = "korvane-bench-window-events"


class WindowEvents:
    """KWin's word of each mapped window, with the moment it arrived: a
    connection of its own to the desktop's bus, served on a thread of its
    own, which KWin's script calls."""

    def __init__(self, desktop):
        self._events = []
        self._lock = threading.Lock()
        self._context = GLib.MainContext.new()
        self._loop = GLib.MainLoop.new(self._context, False)
        ready = threading.Event()
        self._bus = None

        def serve():
            self._context.push_thread_default()
            self._bus = items.connect(desktop.bus_address)
            self._bus.register_object(EVENTS_PATH, _EVENTS_NODE.interfaces[0], self._shown,
                                      None, None)
            ready.set()
            self._loop.run()
            self._bus.close_sync(None)
        self._thread = threading.Thread(target=serve, daemon=True)
        self._thread.start()
        ready.wait(POLLING["timeout"])
        script = os.path.join(desktop.runtime, "window-events.js")
        with open(script, "w") as file:
            file.write(_EVENTS_SCRIPT % {"caller": self._bus.get_unique_name(),
                                         "path": EVENTS_PATH, "interface": EVENTS_INTERFACE})
        os.chmod(script, 0o644)
        scripting = ("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting")
        items.call(desktop.bus, *scripting, "loadScript", "(ss)", script, _EVENTS_SCRIPT_NAME)
        items.call(desktop.bus, *scripting, "start")

    def _shown(self, _bus, _sender, _path, _interface, _method, parameters, invocation):
        now = time.monotonic()
        with self._lock:
            self._events.append((now, *parameters.unpack()))
        invocation.return_value(None)

    def close(self):
        self._loop.quit()
        self._thread.join(POLLING["timeout"])

    def mark(self):
        with self._lock:
            return len(self._events)

    def new_window(self, since, resource_class, caption):
        """The moment KWin told of a window of that class and caption after
        the mark since, or None."""
        with self._lock:
            return next((moment for moment, shown_class, shown_caption in self._events[since:]
                         if (shown_class, shown_caption) == (resource_class, caption)), None)


def _active(desktop, caption):
    return any(window.focused for window in desktop.windows(APP_ID, caption))


def _shown(desktop, caption):
    return bool(desktop.windows(APP_ID, caption))


class KorvaneWay(TrayWay):
    """A tray program on the desktop; its icon is pressed through its
    StatusNotifierItem."""

    def __init__(self, name, note, desktop, events, program):
        super().__init__(name, note)
        self.events = events
        known = set(items.registered_items(desktop.bus))
        self.process = desktop.start([program])
        self.item = wait_until(lambda: next(iter(set(items.registered_items(desktop.bus))
                                                 - known), None),
                               f"{name}'s tray item", **POLLING)
        # Plasma keeps Meta+S for itself, which the program says once at
        # start.
        wait_until(lambda: _active(desktop, PROGRAM_TITLE), f"{name}'s hotkey message",
                   **POLLING)
        desktop.user.key("Return")
        wait_until(lambda: not _shown(desktop, PROGRAM_TITLE), "the message to close", **POLLING)

    def round(self, desktop, clock):
        mark = self.events.mark()
        pressed = time.monotonic()
        desktop.activate_item(self.item, 10, desktop.height - 10)
        mapped = wait_until(lambda: self.events.new_window(mark, APP_ID, DIALOG_TITLE),
                            "the save dialog", **POLLING)
        self.shown_ms.append((mapped - pressed) * 1000)
        wait_until(lambda: _active(desktop, DIALOG_TITLE), "the dialog to have the keyboard",
                   **POLLING)
        desktop.user.key("Return")
        path = saving.wait_saved(desktop.desktop_folder, what="the saved picture", **POLLING)
        wait_until(lambda: not _shown(desktop, DIALOG_TITLE), "the dialog to close", **POLLING)
        # The portal's backend leaves its own file in ~/Pictures, which the
        # program removes once read.
        wait_until(lambda: not os.listdir(desktop.pictures_folder), "the portal's file to go",
                   **POLLING)
        self.frozen_ms.append((clock.frozen(path, pressed) - pressed) * 1000)
        os.remove(path)


def _place_clock(desktop, clock):
    window = wait_until(lambda: next(iter(desktop.windows(CLOCK_APP_ID)), None),
                        "the colour clock", **POLLING)
    rect = window.rect
    clock.point = (rect["x"] + rect["width"] // 2, rect["y"] + rect["height"] - CLOCK_READ_ABOVE)
    # The pointer starts in the middle of the output, where KWin puts the
    # clock, and the portal's picture shows it: it rests on the wallpaper,
    # away from the clock and from the screen's corners, which KWin acts on.
    desktop.user.move(desktop.width * 7 // 8, desktop.height // 4)


GRANTED = "Korvane, KWin's screenshot"
PORTAL = "Korvane, portal"
SPECTACLE = "spectacle"
FLOOR = "KWin's own copy"
# The name KWin gives its one virtual output.
OUTPUT = "Virtual-0"


def measure(build, size, rounds):
    """Korvane granted and not, KWin's own copy and spectacle, on Plasma on
    Wayland of size; rounds of each, taking turns. A desktop that does not
    come up is reported, not raised."""
    width, height = size
    load_before = load()
    tests = os.path.join(build, "tests", "e2e-linux")
    try:
        desktop = PlasmaWaylandDesktop(os.path.join(tests, "kwin_screenshot"),
                                       os.path.join(tests, "kwin_fake_input"), width=width,
                                       height=height, env={"LC_ALL": "C.UTF-8"}).open()
    except (AssertionError, RuntimeError, OSError) as error:
        return DesktopResult(width, height, [], rounds, load_before, load(), None,
                             f"Plasma did not start: {error}")
    with desktop:
        events = WindowEvents(desktop)
        try:
            installed = desktop.install(os.path.join(build, "korvane"))
            with open(ENTRY) as file:
                entry = file.read().replace("@KORVANE_PROGRAM_PATH@", installed)
            desktop.grant_screenshots(installed, APP_ID, entry)
            built = desktop.install(os.path.join(build, "korvane"), "build")
            floor = desktop.install(os.path.join(build, "bench", "korvane-kwin-copy"))
            desktop.grant_screenshots(floor)
            clock = start_clock(desktop, desktop.install(os.path.join(build, "bench",
                                                                      "korvane-colour-clock")))
            _place_clock(desktop, clock)
            ways = [KorvaneWay(GRANTED, "installed with its desktop entry: "
                               "org.kde.KWin.ScreenShot2", desktop, events, installed),
                    KorvaneWay(PORTAL, "run without a desktop entry: the Screenshot portal "
                               "(xdg-desktop-portal-kde)", desktop, events, built)]
            if shutil.which("spectacle"):
                out = os.path.join(desktop.shots, "spectacle.png")
                ways.append(ToolWay(SPECTACLE, "`spectacle -b -n -f -o FILE`, Plasma's own "
                                    "tool as a process",
                                    ["spectacle", "-b", "-n", "-f", "-o", out], out))
            ways.append(FloorWay(FLOOR, "bench/KWinCopyMain.cpp: org.kde.KWin.ScreenShot2's "
                                 "CaptureScreen into a pipe sized for the picture, read to its "
                                 "last byte, from the call on", desktop,
                                 [floor, OUTPUT, str(width), str(height)]))
            take_turns(ways, rounds, desktop, clock)
            frame_ms = clock.frame_ms()
        finally:
            events.close()
    return DesktopResult(width, height, ways, rounds, load_before, load(), frame_ms)
