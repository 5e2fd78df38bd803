"""An X desktop: Xvfb, optionally openbox as its window manager and trayer
as its system tray, and a background of coloured rectangles on its root
window."""

import os
import shlex

from . import xlib
from .desktop import Desktop
from .waiting import wait_until
from .window import Window
from .x_user import XUser

# trayer at the bottom right, of a fixed size, so that its panel is laid out
# once and icons land in it where they stay.
TRAY = ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
        "--width", "160", "--height", "32", "--transparent", "false"]
TRAY_CLASS = ("panel", "trayer")
# A trayer that ends before its panel shows is started again, this often.
TRAY_STARTS = 3


class XvfbDesktop(Desktop):
    SERVER = "Xvfb"

    def __init__(self, width=1024, height=768, depth=24, dpi=None, window_manager=False,
                 tray=False, **options):
        """A screen at depth bits, reporting dpi if given, its background
        painted on the root window; window_manager: openbox manages the
        windows (else none does, and the keyboard goes where the pointer
        is); tray: trayer is started with the desktop (start_tray() starts
        it later). The other options are Desktop's."""
        super().__init__(width, height, **options)
        self.depth, self.dpi = depth, dpi
        self._window_manager = window_manager
        self._tray = tray
        self.display = None
        self.x = None

    def _start(self):
        super()._start()
        self._start_display()
        if self.background:
            self.x.paint_root(self.background)
        if self._window_manager:
            self._start_window_manager()
        if self._tray:
            self.start_tray()

    def _start_display(self):
        # The server picks a free display itself and names it on the pipe.
        _, number = self.start_reporting(self._server_command(), self.SERVER,
                                         fd_option="-displayfd")
        self.display = ":" + number
        self.x = xlib.Display(self.display)
        self.user = XUser(self.x, self.height)

    def _start_window_manager(self):
        """Starts openbox and returns once it manages new windows. It names
        itself on the root window before it has taken in the windows already
        there, and a window mapped in between is never shown (a tray's
        panel, one start in three); the command it runs once it is up tells
        the moment."""
        ready = os.path.join(self.runtime, "window-manager-ready")
        self.start(["openbox", "--startup", shlex.join(["touch", ready])])
        wait_until(lambda: os.path.exists(ready), "the window manager")

    def _server_command(self):
        """The X server's command, without its -displayfd; a desktop on
        another X server gives its own."""
        # -noreset: without it the server starts anew, with a bare root
        # window, whenever its last client leaves, as a one-shot tool does.
        return ["Xvfb", "-nolisten", "tcp", "-noreset",
                "-screen", "0", f"{self.width}x{self.height}x{self.depth}",
                *(["-dpi", str(self.dpi)] if self.dpi else [])]

    def _display_environment(self):
        return {"DISPLAY": self.display}

    def _end(self):
        # Before the server goes: Xlib ends the program whose server is gone.
        if self.x:
            self.x.close()
            self.x = None
        super()._end()

    def grab(self, name, rect=None):
        """A PNG picture of the screen, or of a rect of it, as the screen
        shows it; of a window that closes meanwhile it would wait for ever.
        -screen: a compositing window manager's screen reads as black
        through the root window itself."""
        path = os.path.join(self.shots, name)
        crop = ["-crop", "{width}x{height}+{x}+{y}".format(**rect), "+repage"] if rect else []
        self.run(["import", "-screen", "-window", "root", *crop, path])
        return path

    def windows(self, app=None, title=None):
        """The shown windows of that class (the instance or the class of
        WM_CLASS) and title, framed by a window manager or not, the topmost
        last; popup: a window that no window manager frames."""
        focus = self.x.input_focus()
        found = []
        for window in self.x.descendants(self.x.root):
            classes = self.x.window_class(window)
            if not classes or not self.x.is_viewable(window) or (app and app not in classes):
                continue
            name = self.x.title(window)
            geometry = self.x.geometry(window)
            if geometry is None or (title is not None and name != title):
                continue  # gone meanwhile, or another
            x, y, width, height = geometry
            attributes = self.x.attributes(window)
            found.append(Window(name, classes[1], window == focus,
                                dict(x=x, y=y, width=width, height=height),
                                bool(attributes and attributes.override_redirect), window))
        return found

    def start_tray(self):
        """Starts trayer and returns it once its panel shows and it holds the
        screen's tray selection, so that icons can dock. A trayer that ends
        before then is started again; what it said is told if it never
        comes up."""
        for _ in range(TRAY_STARTS):
            tray = self.start(TRAY)
            wait_until(lambda: self.tray_ready() or tray.poll() is not None, "the system tray")
            if tray.poll() is None:
                return tray
        with open(tray.log_path) as log:
            raise AssertionError(f"trayer ended {TRAY_STARTS} times at start, last with "
                           f"{tray.returncode}: {log.read()[-2000:]}")

    def tray_ready(self):
        return self.x.selection_owner("_NET_SYSTEM_TRAY_S0") and any(
            self.x.window_class(window) == TRAY_CLASS and self.x.is_viewable(window)
            for window in self.x.descendants(self.x.root))
