"""Korvane's capture on sway, beside grim, in one run, taking turns: from the
press on the tray icon to the pixels frozen and to the save dialog on the
screen, for Korvane's own screen copy and for its way through the desktop
portal; grim from its start to its exit and to its pixels frozen."""

import json
import os
import socket
import struct
import subprocess
import sys
import threading
import time

import desktops
import wayland_ways
from desktops import saving
from desktops.sway import SwayDesktop
from desktops.waiting import wait_until
from wayland_ways import (APP_ID, CLOCK_APP_ID, DIALOG_TITLE, POLLING, PROGRAM_TITLE,
                          DesktopResult, ToolWay, TrayWay, load, take_turns)

SCREEN_COPY = "zwlr_screencopy_manager_v1"
# The clock's window, in the output's top left corner, where no dialog comes;
# its colour is read at the middle.
CLOCK_SIZE = 80
CLOCK_POINT = (CLOCK_SIZE // 2, CLOCK_SIZE // 2)
# A desktop-like background: a few flat areas.
BACKGROUND = ((0, 0, 1920, 1080, (40, 62, 96)), (0, 0, 1920, 40, (32, 32, 36)),
              (200, 180, 900, 560, (236, 236, 232)), (1000, 300, 700, 520, (250, 250, 250)))
_RELAY = os.path.join(os.path.dirname(os.path.abspath(desktops.__file__)), "wayland_relay.py")
_IPC_MAGIC = b"i3-ipc"
_IPC_SUBSCRIBE = 2
_IPC_WINDOW_EVENT = 0x80000003


class WindowEvents:
    """sway's window events, each with the moment it arrived, read on a
    thread from sway's own IPC socket."""

    def __init__(self, path):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.connect(path)
        payload = json.dumps(["window"]).encode()
        self._socket.sendall(_IPC_MAGIC + struct.pack("=II", len(payload), _IPC_SUBSCRIBE)
                             + payload)
        self._events = []
        self._lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _exactly(self, count):
        data = b""
        while len(data) < count:
            more = self._socket.recv(count - len(data))
            if not more:
                raise EOFError
            data += more
        return data

    def _read(self):
        try:
            while True:
                header = self._exactly(14)
                length, kind = struct.unpack("=II", header[6:])
                body = self._exactly(length)
                now = time.monotonic()
                if kind == _IPC_WINDOW_EVENT:
                    with self._lock:
                        self._events.append((now, json.loads(body)))
        except (OSError, EOFError):
            pass

    def close(self):
        self._socket.close()

    def mark(self):
        with self._lock:
            return len(self._events)

    def new_window(self, since, app_id, title):
        """The moment a window of that application and title was mapped
        after the mark since, with its container's id, or None."""
        with self._lock:
            for moment, event in self._events[since:]:
                node = event.get("container", {})
                if (event.get("change") in ("new", "title") and node.get("app_id") == app_id
                        and node.get("name") == title):
                    return moment, node["id"]
        return None


def start_clock(desktop, program):
    """The colour clock in the output's top left corner, where no dialog
    comes."""
    clock = wayland_ways.start_clock(desktop, program)
    wait_until(lambda: desktop.windows(CLOCK_APP_ID), "the colour clock", **POLLING)
    desktop.run(["swaymsg", f'[app_id="{CLOCK_APP_ID}"] floating enable, border none, '
                 f"resize set {CLOCK_SIZE} {CLOCK_SIZE}, move absolute position 0 0"])
    wait_until(lambda: desktop.windows(CLOCK_APP_ID)[0].rect["width"] == CLOCK_SIZE,
               "the clock in its corner", **POLLING)
    clock.point = CLOCK_POINT
    return clock


class Relay:
    """tests/desktops/wayland_relay.py between sway and a client, hiding the
    given interfaces."""

    def __init__(self, desktop, name, hidden):
        script = desktop.install(_RELAY)
        self.display = name
        with open(os.path.join(desktop.folder, f"{name}.log"), "w") as errors:
            self.process = desktop.start(
                [sys.executable, "-B", script,
                 os.path.join(desktop.runtime, desktop.wayland_display),
                 os.path.join(desktop.runtime, name), *hidden], stdout=subprocess.PIPE,
                stderr=errors)
        if self.process.stdout.readline().strip() != b"ready":
            raise RuntimeError("the Wayland relay did not start")


class KorvaneWay(TrayWay):
    """A tray program on the desktop, on the display given (sway's own or a
    relay's); its icon is pressed through its StatusNotifierItem."""

    def __init__(self, name, note, desktop, events, program, display):
        super().__init__(name, note)
        self.events = events
        known = set(desktop.state()["items"])
        mark = events.mark()
        self.process = desktop.start([program], WAYLAND_DISPLAY=display)
        self.item = wait_until(lambda: next(iter(set(desktop.state()["items"]) - known), None),
                               f"{name}'s tray item", **POLLING)
        # The desktop's portal offers no global shortcuts, which the program
        # says once at start.
        wait_until(lambda: events.new_window(mark, APP_ID, PROGRAM_TITLE),
                   f"{name}'s hotkey message", **POLLING)
        desktop.user.key("Return")
        wait_until(lambda: not desktop.windows(APP_ID, PROGRAM_TITLE), "the message to close",
                   **POLLING)

    def round(self, desktop, clock):
        mark = self.events.mark()
        pressed = time.monotonic()
        desktop.activate_item(self.item, 10, desktop.height - 10)
        mapped, _container = wait_until(
            lambda: self.events.new_window(mark, APP_ID, DIALOG_TITLE), "the save dialog",
            **POLLING)
        self.shown_ms.append((mapped - pressed) * 1000)
        wait_until(lambda: any(window.focused for window in
                               desktop.windows(APP_ID, DIALOG_TITLE)),
                   "the dialog to have the keyboard", **POLLING)
        desktop.user.key("Return")
        path = saving.wait_saved(desktop.desktop_folder, what="the saved picture", **POLLING)
        wait_until(lambda: not desktop.windows(APP_ID, DIALOG_TITLE), "the dialog to close",
                   **POLLING)
        self.frozen_ms.append((clock.frozen(path, pressed) - pressed) * 1000)
        os.remove(path)


def grim_way(desktop):
    out = os.path.join(desktop.shots, "grim.ppm")
    return ToolWay("grim", "`grim -t ppm`, the compositor's screen copy as a process",
                   ["grim", "-t", "ppm", out], out)


def measure(build, size, rounds):
    """Korvane's two ways and grim on a headless sway of size, with the
    desktop's own portal; rounds of each, taking turns."""
    width, height = size
    load_before = load()
    with SwayDesktop(width=width, height=height, real_portal=True, background=BACKGROUND,
                     env={"LC_ALL": "C.UTF-8"}) as desktop:
        events = WindowEvents(desktop.swaysock)
        try:
            korvane = desktop.install(os.path.join(build, "korvane"))
            clock = start_clock(desktop, desktop.install(os.path.join(build, "bench",
                                                                      "korvane-colour-clock")))
            # The relays: one that hides the screen copy, so that the program
            # finds only the portal, and one that hides nothing, for the
            # relay's own cost.
            Relay(desktop, "wayland-without-copy", [SCREEN_COPY])
            Relay(desktop, "wayland-relayed", [])
            ways = [
                KorvaneWay("Korvane, screen copy", "its own zwlr_screencopy into a memfd",
                           desktop, events, korvane, desktop.wayland_display),
                KorvaneWay("Korvane, screen copy, relayed",
                           "the same through a relay that hides nothing", desktop, events,
                           korvane, "wayland-relayed"),
                KorvaneWay("Korvane, portal", "the Screenshot portal (xdg-desktop-portal-wlr), "
                           "the screen copy hidden by the relay", desktop, events, korvane,
                           "wayland-without-copy"),
                grim_way(desktop),
            ]
            take_turns(ways, rounds, desktop, clock)
            frame_ms = clock.frame_ms()
        finally:
            events.close()
    return DesktopResult(width, height, ways, rounds, load_before, load(), frame_ms)
