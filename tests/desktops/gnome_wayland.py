"""GNOME on Wayland: gnome-shell headless on a virtual monitor, its own
Wayland display and nothing of X, with the AppIndicator extension as the
tray host, as a GNOME machine has it (gnome.py's GnomeShell): the desktop
portal with GNOME's own backends alone, its background the desktop's,
Korvane's windows as the shell lists them (gnome.py's test extension), pictures of the screen from the shell, and the user's
keyboard and mouse through mutter's RemoteDesktop (remote_desktop.py).

It speaks D-Bus through Debian's Python bindings of GLib, so it runs on
Debian's own Python."""

import json
import os
import urllib.parse

from gi.repository import Gio, GLib

from . import items
from .desktop import INSTALLED_PORTALS, Desktop
from .gnome import SESSION, START_SECONDS, TEST_EXTENSION_PATH, USER, GnomeShell
from .pictures import Picture
from .remote_desktop import RemoteInput
from .waiting import wait_until
from .window import Window

WAYLAND_DISPLAY = "wayland-gnome"
# The portal's backends of a GNOME machine, whatever else this one has;
# GNOME 48 has no gnome-shell.portal.
PORTAL_BACKENDS = tuple(name for name in ("gnome-shell.portal", "gnome.portal", "gtk.portal")
                        if os.path.exists(os.path.join(INSTALLED_PORTALS, name)))
PERMISSION_STORE = "org.freedesktop.impl.portal.PermissionStore"
REQUEST = "org.freedesktop.portal.Request"
# The shell takes pictures for callers that own one of the names of GNOME's
# own screenshot takers.
SCREENSHOT_TAKER = "org.gnome.SettingsDaemon.MediaKeys"
# Two presses of a button this far apart still make a double click: the
# shell stamps each press when it gets to it, which on a loaded machine can
# be long after it was sent.
DOUBLE_CLICK = ("org.gnome.desktop.peripherals.mouse", "double-click", "2000")
# The shell's bar along the top of the screen covers more than this.
TOP_BAR_HEIGHT = 40


class GnomeWaylandDesktop(GnomeShell, Desktop):
    def __init__(self, width=1280, height=720, screenshots=None, settings=(), **options):
        """screenshots: "yes" or "no", what the portal's store says before
        the session starts to programs that ask for a screenshot; None asks
        the user; settings: (schema, key, value) settings made before the
        shell starts. The background is drawn on the desktop as its
        wallpaper. The other options are Desktop's."""
        super().__init__(width, height, bus=False, account=USER,
                         env={**SESSION, "XDG_SESSION_TYPE": "wayland",
                              "WAYLAND_DISPLAY": WAYLAND_DISPLAY, **options.pop("env", {})},
                         **options)
        self._screenshots = screenshots
        self._settings = tuple(settings)
        self._answers = []

    def _start(self):
        self._env["XDG_DESKTOP_PORTAL_DIR"] = self.portal_backends(PORTAL_BACKENDS)
        self._start_shell(
            ["gnome-shell", "--headless", "--wayland", "--no-x11",
             "--virtual-monitor", f"{self.width}x{self.height}",
             f"--wayland-display={WAYLAND_DISPLAY}"],
            settings=(DOUBLE_CLICK, *self._wallpaper(), *self._settings))
        self._listen_to_the_portal()
        if self._screenshots:
            self.allow_screenshots(self._screenshots)
        wait_until(lambda: self._owns(SCREENSHOT_TAKER), "the name of a screenshot taker")
        wait_until(self._shell_takes_pictures, "the shell to take pictures for the test")
        if self.background:
            wait_until(self._wallpaper_shown, "the wallpaper", timeout=START_SECONDS)
        self.user = RemoteInput(self.bus, self.width, self.height)

    def _wallpaper(self):
        """The shell's settings that show the background as the wallpaper."""
        if not self.background:
            return ()
        uri = "'file://" + self.background_picture() + "'"
        return (("org.gnome.desktop.background", "picture-uri", uri),
                ("org.gnome.desktop.background", "picture-uri-dark", uri),
                ("org.gnome.desktop.background", "picture-options", "'stretched'"))

    def _wallpaper_shown(self):
        """Whether the screen shows the background's colours away from the
        top bar: the shell shows its own background until it has read the
        picture."""
        points = [(x + width // 2, y + height // 2) for x, y, width, height, _ in self.background
                  if y + height // 2 > TOP_BAR_HEIGHT]
        picture = Picture(self.grab("wallpaper.png"))
        return all(picture.pixel(*point) == self.background_colour(*point) for point in points)

    def _shell_takes_pictures(self):
        try:
            self.grab("first.png")
        except GLib.Error:
            return False  # the shell has not yet seen who owns the name
        return True

    def _owns(self, name):
        reply = items.call(self.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "RequestName", "(su)", name, 4)[0]
        return reply in (1, 4)  # the primary owner, now or already

    def _end(self):
        if self.user:
            self.user.close()
            self.user = None
        super()._end()

    # --- the portal ------------------------------------------------------------

    def _listen_to_the_portal(self):
        # The portal answers a request to the program that made it alone;
        # the desktop's bus lets a test listen in.
        items.call(self.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                   "org.freedesktop.DBus", "AddMatch", "(s)",
                   f"type='signal',interface='{REQUEST}',member='Response',eavesdrop='true'")
        self.bus.signal_subscribe(None, REQUEST, "Response", None, None,
                                  Gio.DBusSignalFlags.NONE,
                                  lambda *signal: self._answers.append(signal[5].unpack()))

    def portal_pictures(self):
        """The files the portal has answered requests for a screenshot with
        so far, in turn."""
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        return [urllib.parse.unquote(urllib.parse.urlparse(results["uri"]).path)
                for _, results in self._answers if "uri" in results]

    def allow_screenshots(self, answer):
        """What the portal's store tells unsandboxed programs that ask for a
        screenshot from now on: "yes" or "no"."""
        self.bus.call_sync(PERMISSION_STORE, "/org/freedesktop/impl/portal/PermissionStore",
                           PERMISSION_STORE, "SetPermission",
                           GLib.Variant("(sbssas)", ("screenshot", True, "screenshot", "",
                                                     [answer])),
                           None, Gio.DBusCallFlags.NONE, 60000, None)

    # --- what the shell shows --------------------------------------------------

    def windows(self, app=None, title=None):
        """The windows the shell shows, of that app id and title; native: the
        test extension's description."""
        listed = json.loads(items.call(self.bus, "org.gnome.Shell", TEST_EXTENSION_PATH,
                                       "org.korvane.e2e.Windows", "List")[0])
        return [Window(window["title"], window["app_id"], window["focused"],
                       {name: window[name] for name in ("x", "y", "width", "height")},
                       native=window)
                for window in listed if app in (None, window["app_id"])
                and title in (None, window["title"])]

    def grab(self, name, rect=None):
        """A PNG picture of the screen, or of a rect of it (a dict of x, y,
        width and height, as windows() gives them), as the shell draws it,
        without the pointer; its path."""
        path = os.path.join(self.shots, name)
        if rect:
            reply = items.call(self.bus, "org.gnome.Shell.Screenshot",
                               "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                               "ScreenshotArea", "(iiiibs)", rect["x"], rect["y"],
                               rect["width"], rect["height"], False, path)
        else:
            reply = items.call(self.bus, "org.gnome.Shell.Screenshot",
                               "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                               "Screenshot", "(bbs)", False, False, path)
        if not reply[0]:
            raise AssertionError(f"the shell took no picture of the screen: {reply}")
        return path
