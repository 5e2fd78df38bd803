"""A Wayland desktop: sway on its headless backend, run as a system user of
its own (sway refuses to run as root), with the desktop's own bus and the
stand-ins for what a headless desktop lacks (standins.py), or the
machine's own desktop portal. A test steers the stand-ins and reads what
happened through control() and state().

It speaks D-Bus through Debian's Python bindings of GLib, so it runs on
Debian's own Python."""

import fcntl
import json
import os
import sys

from gi.repository import Gio, GLib

from .desktop import Desktop
from .sway_user import SwayUser
from .waiting import wait_until
from .window import Window

USER = "korvane-e2e"
OUTPUT = "HEADLESS-1"
SECOND_SIZE = (800, 600)
# The wlroots backend of the desktop's portal writes every picture to this one
# file, so desktops with that portal take turns, machine-wide.
PORTAL_PICTURE = "/tmp/out.png"
_PORTAL_LOCK = "/tmp/korvane-e2e-desktop-portal.lock"
# The backends the desktop's portal has, whatever else the machine has
# installed: the portal starts every backend it finds for the desktop's
# names and for its settings, and those of other desktops (GNOME's, KDE's)
# hang or die on sway for longer than the bus waits for the portal.
PORTAL_BACKENDS = ("wlr.portal", "gtk.portal")
PORTAL = "org.freedesktop.portal.Desktop"
WLR_BACKEND = "org.freedesktop.impl.portal.desktop.wlr"
_STANDINS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "standins.py")


class SwayDesktop(Desktop):
    def __init__(self, width=1280, height=720, shortcuts=None, real_portal=False,
                 refusing_portal=False, second_output=False, **options):
        """The background is drawn on the output. shortcuts: sway's key
        bindings (such as "Mod4+s") and the trigger the stand-in
        GlobalShortcuts portal reports for each (such as "LOGO+s"); real_portal: the desktop's own
        xdg-desktop-portal with its wlroots and GTK backends (Screenshot, and
        no GlobalShortcuts), started by the bus, with pipewire; else the
        stand-in portal, which refuses every screenshot and shortcut if
        refusing_portal; second_output: a magenta output of SECOND_SIZE at
        scale 2 left of the primary one. The other options are Desktop's."""
        super().__init__(width, height, account=USER, **options)
        self._shortcuts = dict(shortcuts or {})
        self.real_portal = real_portal
        self.second_output = second_output
        self._standin_options = (["--no-portal"] if real_portal else []) + \
            (["--refuse"] if refusing_portal else [])
        self._portal_lock = None
        self.wayland_display = self.swaysock = None

    def _start(self):
        self.pictures = self._make_folder(os.path.join(self.folder, "pictures"))
        self._start_sway()
        self.user = SwayUser(self)
        # After the compositor: the services the bus starts get its display.
        if self.real_portal:
            self._start_portal()
        else:
            self.start_bus(XDG_CURRENT_DESKTOP="sway")
            self.connect_to_bus()
        self._start_standins()

    def _start_portal(self):
        self._portal_lock = open(_PORTAL_LOCK, "a")
        fcntl.flock(self._portal_lock, fcntl.LOCK_EX)
        if os.path.exists(PORTAL_PICTURE):
            os.remove(PORTAL_PICTURE)
        # The portal picks its backends by the desktop's name: the wlroots
        # one for sway, the GTK one (which grants access) for GNOME.
        self.start_bus(services=True, XDG_CURRENT_DESKTOP="sway:GNOME",
                       XDG_DESKTOP_PORTAL_DIR=self.portal_backends(PORTAL_BACKENDS))
        self.connect_to_bus()
        # Without it the wlroots backend does not start.
        self.start(["pipewire"])
        wait_until(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), "pipewire")
        # Started before any program asks for them, the wlroots backend
        # first: a call that reaches it while it is still starting can stay
        # unanswered, and the portal waits for it past the bus's limit, so
        # that a program finds no portal.
        for name in (WLR_BACKEND, PORTAL):
            self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "StartServiceByName",
                               GLib.Variant("(su)", (name, 0)), None, Gio.DBusCallFlags.NONE,
                               60000, None)

    def _end(self):
        try:
            super()._end()
        finally:
            if self._portal_lock:
                self._portal_lock.close()
                self._portal_lock = None

    def _display_environment(self):
        return {"XDG_CURRENT_DESKTOP": "sway", "WAYLAND_DISPLAY": self.wayland_display,
                "SWAYSOCK": self.swaysock}

    def _start_sway(self):
        config = os.path.join(self.folder, "sway.config")
        outputs = {"WLR_HEADLESS_OUTPUTS": "2"} if self.second_output else {}
        # The desktop's shortcuts: the compositor has the key and the portal
        # reports it.
        bindings = "".join(
            f"bindsym {key} exec dbus-send --bus={self.bus_address} --type=method_call "
            f"--dest=org.kde.StatusNotifierWatcher /org/korvane/Control "
            f"org.korvane.e2e.Control.Press string:{trigger}\n"
            for key, trigger in self._shortcuts.items())
        primary = "" if self.second_output else self._primary_output_settings(OUTPUT) + "\n"
        with open(config, "w") as file:
            file.write(f"{primary}xwayland disable\n{bindings}")
        self.start(["sway", "-c", config], WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                   WLR_LIBINPUT_NO_DEVICES="1", **outputs)
        self.wayland_display = wait_until(
            lambda: next((name for name in sorted(os.listdir(self.runtime))
                          if name.startswith("wayland-") and not name.endswith(".lock")), None),
            "the compositor's socket")
        self.swaysock = wait_until(
            lambda: next((os.path.join(self.runtime, name) for name in os.listdir(self.runtime)
                          if name.startswith("sway-ipc.")), None), "sway's socket")
        if self.second_output:
            self._lay_out_two_outputs()
        else:
            wait_until(lambda: OUTPUT in self._output_names(), "the headless output")

    def _primary_output_settings(self, name, position=""):
        return (f"output {name} resolution {self.width}x{self.height} {position}"
                f"bg {self.background_picture()} stretch")

    def _lay_out_two_outputs(self):
        """sway offers its outputs to clients in the order it lists them,
        and Qt takes the first as its primary screen: sway 1.7 lists the
        output it made first first, 1.10 the one it made last. The one
        listed first becomes the primary output, the other the magenta one
        at its left."""
        primary, second = wait_until(lambda: self._output_names() if len(
            self._output_names()) == 2 else None, "the two headless outputs")
        self.run(["swaymsg", self._primary_output_settings(
            primary, position=f"position {SECOND_SIZE[0] // 2} 0 ")])
        self.run(["swaymsg", f"output {second} resolution {SECOND_SIZE[0]}x{SECOND_SIZE[1]} "
                  "scale 2 position 0 0 bg #ff00ff solid_color"])
        wait_until(lambda: self._output_sizes() == [(self.width, self.height),
                                                    (SECOND_SIZE[0] // 2, SECOND_SIZE[1] // 2)],
                   "the outputs' layout")

    def _outputs(self):
        result = self.run(["swaymsg", "-t", "get_outputs", "-r"], check=False)
        return json.loads(result.stdout) if result.returncode == 0 else []

    def _output_names(self):
        return [output["name"] for output in self._outputs()]

    def _output_sizes(self):
        return [(output["rect"]["width"], output["rect"]["height"]) for output in self._outputs()]


    def _start_standins(self):
        standins = self.install(_STANDINS)
        self.start([sys.executable, "-B", standins, self.bus_address, self.pictures,
                    *self._standin_options])
        wait_until(lambda: self.has_name("org.kde.StatusNotifierWatcher") and (
            self.real_portal or self.has_name(PORTAL)), "the stand-ins")

    def has_name(self, name):
        reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "NameHasOwner",
                                   GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE,
                                   5000, None)
        return reply.unpack()[0]

    def control(self, method, *arguments, signature=None):
        """Calls the stand-ins' control interface (see standins.py)."""
        parameters = GLib.Variant(signature, arguments) if signature else None
        reply = self.bus.call_sync("org.kde.StatusNotifierWatcher", "/org/korvane/Control",
                                   "org.korvane.e2e.Control", method, parameters, None,
                                   Gio.DBusCallFlags.NONE, 10000, None)
        return reply.unpack()

    def state(self):
        """What the stand-ins handed out and were told, as standins.py reports it."""
        return json.loads(self.control("State")[0])

    def windows(self, app=None, title=None):
        """The windows that sway shows, of that app id and title; native:
        the node of sway's tree."""
        found = []

        def visit(node):
            if node.get("app_id") and node.get("visible", True):
                found.append(Window(node.get("name"), node["app_id"], node.get("focused", False),
                                    node["rect"], native=node))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                visit(child)
        visit(json.loads(self.run(["swaymsg", "-t", "get_tree", "-r"]).stdout))
        return [window for window in found
                if app in (None, window.app) and title in (None, window.title)]

    def grab(self, name, rect=None):
        """A picture of the output, or of a rect of it, taken with grim."""
        path = os.path.join(self.shots, name)
        geometry = ["-g", "{x},{y} {width}x{height}".format(**rect)] if rect else []
        self.run(["grim", *geometry, path])
        return path
