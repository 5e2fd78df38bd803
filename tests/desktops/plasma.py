"""KDE Plasma as a Plasma user has it, run as a system user of its own on a
session bus that starts the machine's services (kglobalaccel, the activity
manager, the desktop portal) on demand, as a Plasma session does:
PlasmaSession is what both display servers share (kded with its
StatusNotifierWatcher, plasmashell as the tray host, Plasma's binding of
Meta+S); PlasmaX11Desktop runs it on Xvfb with kwin_x11 as its window
manager, plasma_wayland.PlasmaWaylandDesktop on kwin_wayland.

It speaks D-Bus through Debian's Python bindings of GLib (items.py), so it
runs on Debian's own Python."""

import os

from . import items
from .waiting import wait_until
from .xvfb import XvfbDesktop

USER = "korvane-plasma"
# Plasma 5 (Debian 12) and 6 (Debian 13) name their programs by their
# version: kded5 or kded6, kbuildsycoca5 or kbuildsycoca6.
PLASMA = 6 if os.path.exists("/usr/bin/kded6") else 5
# Plasma 6's binding service is a program of its own, which KWin runs on
# Wayland and a session starts on X11; Plasma 5's bus starts it.
KGLOBALACCELD = "/usr/lib/x86_64-linux-gnu/libexec/kglobalacceld"
# kded loads its modules of phase 1, the StatusNotifierWatcher among them,
# only in a KDE session: KDE_FULL_SESSION set and KDE_SESSION_VERSION its
# own version (PlasmaSession.VERSION). Without the version it loads none of
# them and the watcher never comes.
SESSION = {"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true",
           "XDG_SESSION_DESKTOP": "KDE"}
# Plasma's own binding of Meta+S, which a program asking for Super+S meets.
META_S_HOLDER = ("plasmashell", "stop current activity", "Stop Current Activity")
# Far more than the few colours of a black screen, a panel or the
# background that the X desktop paints.
WALLPAPER_COLOURS = 1000
# Plasma's first start on a new home runs kconf_update and builds the
# service cache; a loaded machine of two cores takes a while.
START_SECONDS = 120


class PlasmaSession:
    """Mixed into a Desktop run as a system user, before it. The subclass
    starts its display and compositor, then calls _start_shell(), and tells
    how many colours the screen shows in _screen_colours(), unless its
    SHOWS_PICTURES is false. Its programs are those of the Plasma the machine
    has; a subclass may name others."""
    VERSION = str(PLASMA)
    KDED = f"kded{PLASMA}"
    # Builds the service cache, where KWin finds the programs' desktop entries.
    SERVICE_CACHE_BUILDER = f"kbuildsycoca{PLASMA}"
    SHOWS_PICTURES = True

    def __init__(self, *args, free_meta_s=False, given_shortcuts=(), **options):
        """free_meta_s: Plasma's binding of Meta+S is cleared before the
        session starts, so that the key is free for a program.
        given_shortcuts: (group, action, entry) of the register's settings,
        written before the session starts as a user writes them with
        kwriteconfig, which the register reads when it starts."""
        super().__init__(*args, **options)
        self._env["KDE_SESSION_VERSION"] = self.VERSION
        self._free_meta_s = free_meta_s
        self._given_shortcuts = given_shortcuts

    def _start_session_bus(self):
        self.start_bus(services=True)
        self.connect_to_bus()
        # The portal's screenshot backend writes its pictures there.
        self.pictures_folder = self._make_folder(os.path.join(self.home, "Pictures"))
        if self._free_meta_s:
            self._clear_meta_s()
        for group, action, entry in self._given_shortcuts:
            self.run([f"kwriteconfig{PLASMA}", "--file", "kglobalshortcutsrc", "--group", group,
                      "--key", action, entry])

    def _start_shell(self):
        self.start([self.KDED])
        wait_until(lambda: items.has_name(self.bus, items.WATCHER), f"{self.KDED}'s watcher",
                   timeout=START_SECONDS)
        self.start(["plasmashell", "--no-respawn"])
        wait_until(lambda: items.host_registered(self.bus), "plasmashell's tray",
                   timeout=START_SECONDS)
        if not self._free_meta_s:
            wait_until(self.meta_s_bound, "Plasma's binding of Meta+S", timeout=START_SECONDS)
        # plasmashell shows its desktop black first, and fades the wallpaper
        # in: a picture of thousands of colours.
        if self.SHOWS_PICTURES:
            wait_until(lambda: self._screen_colours() > WALLPAPER_COLOURS,
                       "plasmashell's wallpaper", timeout=START_SECONDS)

    def _clear_meta_s(self):
        component, action, name = META_S_HOLDER
        path = os.path.join(self.home, ".config", "kglobalshortcutsrc")
        with open(path, "w") as file:
            file.write(f"[{component}]\n{action}=none,none,{name}\n")
        self.give_to_account(path)

    def meta_s_holder(self):
        """The component and action that kglobalaccel gives Meta+S to, or
        None."""
        meta_s = 0x10000000 | ord("S")
        try:
            holder = items.call(self.bus, "org.kde.kglobalaccel", "/kglobalaccel",
                                "org.kde.KGlobalAccel", "actionList", "((ai))",
                                ([meta_s, 0, 0, 0],))[0]
        except items.GLib.Error:
            return None
        return tuple(holder[:2]) if len(holder) >= 2 and holder[0] else None

    def meta_s_bound(self):
        """Whether kglobalaccel holds Meta+S for Plasma's action."""
        return self.meta_s_holder() == META_S_HOLDER[:2]


class PlasmaX11Desktop(PlasmaSession, XvfbDesktop):
    def __init__(self, width=1280, height=720, free_meta_s=False, **options):
        """See PlasmaSession for free_meta_s. The other options are
        XvfbDesktop's, but for the window manager and the tray, which are
        Plasma's."""
        options.pop("tray", None)
        super().__init__(width=width, height=height, bus=False, account=USER,
                         free_meta_s=free_meta_s,
                         env={**SESSION, "XDG_SESSION_TYPE": "x11", "QT_QPA_PLATFORM": "xcb",
                              **options.pop("env", {})}, **options)

    def _start(self):
        # The display before the bus: the services the bus starts get it.
        super()._start()
        self._start_session_bus()
        self.start(["kwin_x11"])
        wait_until(lambda: items.has_name(self.bus, "org.kde.KWin"), "KWin",
                   timeout=START_SECONDS)
        if PLASMA >= 6:
            self.start([KGLOBALACCELD])
            wait_until(lambda: items.has_name(self.bus, "org.kde.kglobalaccel"),
                       "kglobalacceld", timeout=START_SECONDS)
        self._start_shell()

    def _screen_colours(self):
        """-screen: through the root window itself the compositor's screen
        reads as black."""
        colours = self.run(["import", "-screen", "-window", "root", "-format", "%k", "info:"],
                           check=False).stdout.strip()
        return int(colours) if colours.isdigit() else 0
