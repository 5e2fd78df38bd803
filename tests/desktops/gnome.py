"""GNOME as its users have it, headless: gnome-shell with the AppIndicator
extension as the tray host, run as a system user of its own on a session
bus that starts the machine's services (dconf, the desktop portal) on
demand, and on a system bus of its own: gnome-shell finds the machine's
seats and ends without one. GnomeShell is what GNOME on X11 and on Wayland
share; GnomeX11Desktop runs it on Xvfb.

It speaks D-Bus through Debian's Python bindings of GLib (items.py), so it
runs on Debian's own Python."""

import json
import os
import re
import subprocess

from . import bus, items
from .waiting import DEFAULT_TIMEOUT, wait_until
from .xvfb import XvfbDesktop

USER = "korvane-gnome"
SESSION = {"XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_DESKTOP": "gnome"}
TRAY_EXTENSION = "ubuntu-appindicators@ubuntu.com"


def shell_version():
    """The major version of the machine's GNOME Shell: 43 on Debian 12, 48
    on Debian 13; 0 without one."""
    try:
        text = subprocess.run(["gnome-shell", "--version"], capture_output=True, text=True,
                              timeout=60).stdout
    except FileNotFoundError:
        return 0
    found = re.search(r"(\d+)", text)
    return int(found.group(1)) if found else 0


SHELL_VERSION = shell_version()
# GNOME's own uses of Super+S on X11: any one takes the key from a program
# that grabbed it. GNOME after 43 gives Super+S to the quick settings.
SUPER_S_BINDINGS = (("org.gnome.shell.keybindings", "toggle-overview", "[]"),
                    ("org.gnome.mutter", "overlay-key", "''"),
                    *((("org.gnome.shell.keybindings", "toggle-quick-settings", "[]"),)
                      if SHELL_VERSION > 43 else ()))
DOUBLE_CLICK = ("org.gnome.desktop.peripherals.mouse", "double-click")
# The test's own extension: the shell's list of windows, and whether the
# shell is still starting, on the session bus.
TEST_EXTENSION = "windows@korvane.example"
TEST_EXTENSION_PATH = "/org/korvane/e2e/Windows"
_TEST_EXTENSION_FILES = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                     "gnome-windows")
# GNOME 45 made extensions ES modules that export their class; before, a
# script's init() made it.
_EXTENSION_FORMAT = (
    "import Gio from 'gi://Gio';\n"
    "import * as Main from 'resource:///org/gnome/shell/ui/main.js';\n"
    "%s\nexport default WindowsExtension;\n"
    if SHELL_VERSION >= 45 else
    "const { Gio } = imports.gi;\nconst Main = imports.ui.main;\n"
    "%s\nfunction init() {\n    return new WindowsExtension();\n}\n")
# GNOME's first start on a new home; a loaded machine of two cores takes a while.
START_SECONDS = 120


class GnomeShell:
    """What a GNOME desktop adds to the library's Desktop: the buses, the
    shell's settings and its start. The subclass starts its display first,
    if it has one of its own, then calls _start_shell()."""

    def _start_shell(self, command, settings=(), before_shell=None):
        """Starts gnome-shell with the tray's extension and the test's, after
        setting the (schema, key, value) settings and calling
        before_shell(self) if given; returns once the tray host is there and
        the shell has left its overview."""
        self._install_test_extension()
        self._start_system_bus()
        self.start_bus(services=True)
        self.connect_to_bus()
        enabled = ", ".join(f"'{uuid}'" for uuid in (TRAY_EXTENSION, TEST_EXTENSION))
        for schema, key, value in (("org.gnome.shell", "enabled-extensions", f"[{enabled}]"),
                                   *settings):
            self.gsettings(schema, key, value)
        if before_shell:
            before_shell(self)
        shell = self.start(command)
        wait_until(lambda: items.host_registered(self.bus) or shell.poll() is not None,
                   "the AppIndicator extension's tray", timeout=START_SECONDS)
        if shell.poll() is not None:
            with open(shell.log_path) as log:
                raise AssertionError(f"gnome-shell ended at start with {shell.returncode}: "
                                     f"{log.read()[-3000:]}")
        # The shell starts in the overview, which it shows as its start; a
        # user leaves it for the desktop once it is shown. Left before, the
        # shell's start never ends, and the tray extension of GNOME 45 and
        # later never shows an item that came during it.
        wait_until(self.overview_active, "the shell's overview", timeout=START_SECONDS)
        wait_until(self._started, "the shell's start", timeout=START_SECONDS)
        self.leave_overview(timeout=START_SECONDS)
        return shell

    def _install_test_extension(self):
        # The user's own folders, where the shell and the portal's store
        # write too.
        extensions = self.home
        for name in (".local", "share", "gnome-shell", "extensions"):
            extensions = self._make_folder(os.path.join(extensions, name))
        # The shell warns once per home that it cannot lock the screen
        # without GNOME's display manager, and remembers that it has.
        open(os.path.join(os.path.dirname(extensions), "lock-warning-shown"), "w").close()
        folder = self._make_folder(os.path.join(extensions, TEST_EXTENSION))
        with open(os.path.join(_TEST_EXTENSION_FILES, "metadata.json")) as file:
            metadata = {**json.load(file), "shell-version": [str(SHELL_VERSION)]}
        with open(os.path.join(_TEST_EXTENSION_FILES, "windows.js")) as file:
            module = _EXTENSION_FORMAT % file.read()
        for name, text in (("metadata.json", json.dumps(metadata)), ("extension.js", module)):
            with open(os.path.join(folder, name), "w") as file:
                file.write(text)

    def _started(self):
        try:
            return not items.call(self.bus, "org.gnome.Shell", TEST_EXTENSION_PATH,
                                  "org.korvane.e2e.Windows", "StartingUp")[0]
        except items.GLib.Error:
            return False  # the extension is not there yet

    def overview_active(self):
        try:
            return items.property_of(self.bus, "org.gnome.Shell", "/org/gnome/Shell",
                                     "org.gnome.Shell", "OverviewActive")
        except items.GLib.Error:
            return False  # the shell's interface is not there yet

    def leave_overview(self, timeout=DEFAULT_TIMEOUT):
        """Leaves the shell's overview for the desktop, once the shell has
        taken the request."""
        wait_until(self._ask_to_leave_overview, "the shell to leave the overview",
                   timeout=timeout)

    def _ask_to_leave_overview(self):
        items.call(self.bus, "org.gnome.Shell", "/org/gnome/Shell",
                   "org.freedesktop.DBus.Properties", "Set", "(ssv)", "org.gnome.Shell",
                   "OverviewActive", items.GLib.Variant("b", False))
        return not self.overview_active()

    def _start_system_bus(self):
        config = os.path.join(self.folder, "system-bus.conf")
        bus.write_config(config, self.runtime, services=False)
        with open(config) as file:
            text = file.read()
        socket = os.path.join(self.runtime, "bus")
        with open(config, "w") as file:
            file.write(text.replace("<type>session</type>", "<type>system</type>")
                       .replace(f"unix:path={socket}", f"unix:path={socket}-system"))
        _, address = self.start_reporting(bus.command(config), "the system bus",
                                          bus.ADDRESS_FD_OPTION)
        self._env["DBUS_SYSTEM_BUS_ADDRESS"] = address

    def gsettings(self, schema, key, value):
        self.run(["gsettings", "set", schema, key, value])


class GnomeX11Desktop(GnomeShell, XvfbDesktop):
    def __init__(self, width=1280, height=720, free_super_s=False, double_click_ms=None,
                 before_shell=None, settings=(), **options):
        """free_super_s: GNOME's bindings of Super and Super+S are cleared
        before the session starts, so that the key is free for a program;
        double_click_ms: the longest time between the presses of a double
        press, if not GNOME's own; settings: (schema, key, value) settings
        made before the shell starts; before_shell: called with the desktop once
        its display, buses and settings are there and before gnome-shell
        starts, as a program the session starts early wins the race with the
        shell. The other options are XvfbDesktop's, but for the window
        manager and the tray, which are GNOME's."""
        options.pop("tray", None)
        super().__init__(width=width, height=height, bus=False, account=USER,
                         env={**SESSION, "XDG_SESSION_TYPE": "x11", "GDK_BACKEND": "x11",
                              **options.pop("env", {})}, **options)
        self._free_super_s = free_super_s
        self._double_click_ms = double_click_ms
        self._before_shell = before_shell
        self._settings = tuple(settings)

    def _start(self):
        # The display before the buses: the services they start get it.
        super()._start()
        settings = (SUPER_S_BINDINGS if self._free_super_s else ()) + self._settings
        if self._double_click_ms:
            settings += ((*DOUBLE_CLICK, str(self._double_click_ms)),)
        self._start_shell(["gnome-shell", "--x11", "--replace"], settings=settings,
                          before_shell=self._before_shell)
