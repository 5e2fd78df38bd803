"""KDE Plasma on Wayland: kwin_wayland on its virtual output, with kded
and plasmashell on it (plasma.PlasmaSession), run as a system user of its
own. The test sees the output through KWin's screenshot interface and
moves the pointer and presses keys through KWin's fake input, with two
small programs of the tests' own (KWinScreenshot.cpp, KWinFakeInput.c)
that it names; the desktop grants the first the screenshots through a
desktop entry, as KWin grants an installed program.

It speaks D-Bus through Debian's Python bindings of GLib (items.py), so it
runs on Debian's own Python."""

import glob
import json
import os

from . import items
from .desktop import Desktop
from .kwin_user import KWinUser
from .plasma import PLASMA, SESSION, START_SECONDS, PlasmaSession
from .waiting import wait_until
from .window import Window

USER = "korvane-plasma-wl"
SOCKET = "wayland-kde"
# The capability that Debian's kwin_wayland carries, to raise its limits,
# is not in every container's bounding set, and the program does not start
# there at all; a plain copy of it runs.
KWIN = "/usr/bin/kwin_wayland"
SCREENSHOT_INTERFACE = "org.kde.KWin.ScreenShot2"
# KWin 6 offers its screenshots only when it composites with OpenGL, which
# its virtual output has only with a DRM render node: without one, nobody
# gets a picture of the screen, neither a program nor the test.
KWIN_SHOWS_PICTURES = PLASMA < 6 or bool(glob.glob("/dev/dri/renderD*"))
ENTRY = """[Desktop Entry]
Type=Application
Name={name}
Exec={program}
NoDisplay=true
X-KDE-DBUS-Restricted-Interfaces={interface}
"""
# KWin tells a script's findings by calling the test back on the bus.
REPORT_INTERFACE = "org.korvane.e2e.Windows"
REPORT_PATH = "/org/korvane/Windows"
_REPORT_NODE = items.Gio.DBusNodeInfo.new_for_xml(
    f'<node><interface name="{REPORT_INTERFACE}"><method name="Report">'
    '<arg type="s" direction="in"/></method></interface></node>')
_WINDOWS_SCRIPT = """
var found = [];
var windows = workspace.%(window_list)s();
for (var i = 0; i < windows.length; ++i) {
  var window = windows[i];
  var frame = window.frameGeometry;
  found.push({caption: window.caption, resource_class: String(window.resourceClass),
              active: window.active, popup: window.popupWindow,
              rect: {x: frame.x, y: frame.y, width: frame.width, height: frame.height}});
}
// A number would reach the bus as a double: all of it goes as text.
callDBus("%(caller)s", "%(path)s", "%(interface)s", "Report",
         JSON.stringify({serial: %(serial)d, windows: found}));
"""
_SCRIPT_NAME = "korvane-e2e-windows"
# KWin 6 renamed its scripts' list of windows.
_WINDOW_LIST = "windowList" if PLASMA >= 6 else "clientList"


class PlasmaWaylandDesktop(PlasmaSession, Desktop):
    SHOWS_PICTURES = KWIN_SHOWS_PICTURES

    def __init__(self, screenshot_tool, input_tool, width=1280, height=720, free_meta_s=False,
                 outputs=1, **options):
        """screenshot_tool, input_tool: the paths of the tests' two programs;
        see PlasmaSession for free_meta_s; outputs: how many virtual outputs
        of width × height KWin lays side by side, named Virtual-0 onwards.
        The other options are Desktop's; the background is plasmashell's
        wallpaper."""
        super().__init__(width, height, bus=False, account=USER, free_meta_s=free_meta_s,
                         env={**SESSION, "XDG_SESSION_TYPE": "wayland",
                              "QT_QPA_PLATFORM": "wayland", **options.pop("env", {})}, **options)
        self._tools = screenshot_tool, input_tool
        self._outputs = outputs
        self._shots = 0
        self._reports = {}
        self._serial = 0

    def _display_environment(self):
        return {"WAYLAND_DISPLAY": SOCKET}

    def _start(self):
        # The socket's name is known beforehand, so the services the bus
        # starts know the display before it is there.
        self._start_session_bus()
        self.screenshot_tool = self.install(self._tools[0])
        self.user = KWinUser(self, self.install(self._tools[1]))
        self.grant_screenshots(self.screenshot_tool)
        self.start([self.install(KWIN), "--virtual", "--width", str(self.width), "--height",
                    str(self.height), "--output-count", str(self._outputs), "--socket", SOCKET,
                    "--no-lockscreen"],
                   QT_QPA_PLATFORM=None, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        wait_until(lambda: os.path.exists(os.path.join(self.runtime, SOCKET))
                   and items.has_name(self.bus, "org.kde.KWin"), "KWin", timeout=START_SECONDS)
        self.bus.register_object(REPORT_PATH, _REPORT_NODE.interfaces[0], self._reported,
                                 None, None)
        self._start_shell()

    # --- what KWin grants ------------------------------------------------------

    def grant_screenshots(self, program, name=None, entry=None):
        """Lets KWin give the program the picture of the screen, as it does
        for one whose desktop entry asks for it: the entry's text if given
        (named name.desktop), else one of the desktop's own. KWin finds the
        entry in the service cache, which is built anew."""
        name = name or os.path.basename(program)
        self.install_entry(name, entry or ENTRY.format(name=name, program=program,
                                                       interface=SCREENSHOT_INTERFACE))
        self.run([self.SERVICE_CACHE_BUILDER], timeout=START_SECONDS)

    # --- the test's eye and hands --------------------------------------------

    def grab(self, name=None, rect=None, check=True, output=None):
        """The path of a PNG picture of the whole output, that named if given,
        else the one KWin calls active, or of a rect of it (x, y, width,
        height), without the pointer; unless check, None while KWin gives
        none."""
        self._shots += 1
        path = os.path.join(self.shots, name or f"shot-{self._shots}.png")
        if self.run([self.screenshot_tool, path, *([output] if output else [])],
                    check=check).returncode != 0:
            return None
        if rect:
            self.run(["convert", path, "-crop", "{width}x{height}+{x}+{y}".format(**rect),
                      "+repage", path])
        return path

    def _screen_colours(self):
        picture = self.grab("colours.png", check=False)
        colours = picture and self.run(["convert", picture, "-format", "%k", "info:"],
                                       check=False).stdout.strip()
        return int(colours) if colours and colours.isdigit() else 0

    def windows(self, app=None, title=None):
        """The windows KWin shows, of that resource class and caption:
        KWin's scripts see them, and a script of the desktop's tells them;
        native: the script's description."""
        self._serial += 1
        serial = self._serial
        script = os.path.join(self.runtime, "windows.js")
        with open(script, "w") as file:
            file.write(_WINDOWS_SCRIPT % {"caller": self.bus.get_unique_name(),
                                          "path": REPORT_PATH, "interface": REPORT_INTERFACE,
                                          "serial": serial, "window_list": _WINDOW_LIST})
        os.chmod(script, 0o644)
        scripting = ("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting")
        # KWin runs a script once, when started, and loads none of a name it
        # has: the one before goes first.
        items.call(self.bus, *scripting, "unloadScript", "(s)", _SCRIPT_NAME)
        items.call(self.bus, *scripting, "loadScript", "(ss)", script, _SCRIPT_NAME)
        items.call(self.bus, *scripting, "start")
        context = items.GLib.MainContext.default()

        def reported():
            context.iteration(False)
            return self._reports.pop(serial, None)
        found = wait_until(reported, "KWin's list of windows", timeout=START_SECONDS)
        return [Window(window["caption"], window["resource_class"], window["active"],
                       window["rect"], window["popup"], window)
                for window in found["windows"] if app in (None, window["resource_class"])
                and title in (None, window["caption"])]

    def _reported(self, _bus, _sender, _path, _interface, _method, parameters, invocation):
        report = json.loads(parameters.unpack()[0])
        self._reports[report["serial"]] = report
        invocation.return_value(None)
