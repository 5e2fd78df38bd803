"""A client of the X server that presses keys and sees windows appear, through
ctypes and Xlib, so that the time between the two carries no tool's start:
the keys go out with XTEST on this connection, and the map of a window
comes back as an event on it."""

import ctypes
import ctypes.util
import select
import time

_x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtest = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

Window = ctypes.c_ulong
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
UNMAP_NOTIFY = 18
MAP_NOTIFY = 19
CW_OVERRIDE_REDIRECT = 1 << 9
CW_BACK_PIXEL = 1 << 1


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", Window), ("window", Window), ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", XMapEvent), ("pad", ctypes.c_long * 24)]


class XSetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x.XDefaultRootWindow.restype = Window
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
_x.XPending.argtypes = [ctypes.c_void_p]
_x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
_x.XFlush.argtypes = [ctypes.c_void_p]
_x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XFetchName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.c_char_p)]
_x.XFree.argtypes = [ctypes.c_void_p]
_x.XStringToKeysym.restype = ctypes.c_ulong
_x.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x.XKeysymToKeycode.restype = ctypes.c_ubyte
_x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x.XCreateWindow.restype = Window
_x.XCreateWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                             ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_int,
                             ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong,
                             ctypes.POINTER(XSetWindowAttributes)]
_x.XMapRaised.argtypes = [ctypes.c_void_p, Window]
_x.XDestroyWindow.argtypes = [ctypes.c_void_p, Window]
_x.XSetWindowBackground.argtypes = [ctypes.c_void_p, Window, ctypes.c_ulong]
_x.XClearWindow.argtypes = [ctypes.c_void_p, Window]
_x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(Window),
                              ctypes.POINTER(ctypes.c_int)]
_x.XGetGeometry.argtypes = [ctypes.c_void_p, Window] + [ctypes.c_void_p] * 7
_x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
_xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                     ctypes.c_ulong]
_xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                        ctypes.c_ulong]
_xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_ulong]


class Probe:
    def __init__(self, display):
        self._display = _x.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {display}")
        self.root = _x.XDefaultRootWindow(self._display)
        _x.XSelectInput(self._display, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        _x.XSync(self._display, 0)
        self._fd = _x.XConnectionNumber(self._display)

    def close(self):
        _x.XCloseDisplay(self._display)

    def _keycode(self, name):
        return _x.XKeysymToKeycode(self._display, _x.XStringToKeysym(name.encode()))

    def press_keys(self, *names):
        """Presses the keys in order and lets them go in reverse; returns the
        moment the presses left for the server."""
        codes = [self._keycode(name) for name in names]
        for code in codes:
            _xtest.XTestFakeKeyEvent(self._display, code, 1, 0)
        sent = time.monotonic()
        _x.XFlush(self._display)
        for code in reversed(codes):
            _xtest.XTestFakeKeyEvent(self._display, code, 0, 0)
        _x.XFlush(self._display)
        return sent

    def title(self, window):
        name = ctypes.c_char_p()
        if not _x.XFetchName(self._display, window, ctypes.byref(name)) or not name.value:
            return None
        text = name.value.decode(errors="replace")
        _x.XFree(name)
        return text

    def forget_events(self):
        event = XEvent()
        _x.XSync(self._display, 0)
        while _x.XPending(self._display):
            _x.XNextEvent(self._display, ctypes.byref(event))

    def wait_mapped(self, title, deadline_seconds=30.0, while_waiting=None):
        """The window titled `title` mapped on the root, and the moment its map
        arrived; `while_waiting` is called between looks. A window may be
        named just after its map, so the windows mapped so far are looked at
        again until one has the title."""
        deadline = time.monotonic() + deadline_seconds
        event = XEvent()
        mapped = {}
        while True:
            while _x.XPending(self._display):
                _x.XNextEvent(self._display, ctypes.byref(event))
                if event.type == MAP_NOTIFY:
                    mapped[event.map.window] = time.monotonic()
            for window, arrived in mapped.items():
                if self.title(window) == title:
                    return window, arrived
            if time.monotonic() > deadline:
                raise RuntimeError(f"no window {title!r} appeared")
            if while_waiting:
                while_waiting()
                select.select([self._fd], [], [], 0)
            else:
                select.select([self._fd], [], [], 0.005 if mapped else 0.05)

    def centre(self, window):
        """The middle of the window, on the root."""
        x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
        root, wx, wy = Window(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        _x.XGetGeometry(self._display, window, ctypes.byref(root), ctypes.byref(wx),
                        ctypes.byref(wy), ctypes.byref(width), ctypes.byref(height),
                        ctypes.byref(border), ctypes.byref(depth))
        _x.XTranslateCoordinates(self._display, window, self.root, 0, 0, ctypes.byref(x),
                                 ctypes.byref(y), ctypes.byref(child))
        return x.value + width.value // 2, y.value + height.value // 2

    def press_button(self, x, y, button=1):
        """Moves the pointer there and presses and lets go of a mouse button;
        returns the moment the press left for the server."""
        _xtest.XTestFakeMotionEvent(self._display, -1, x, y, 0)
        _x.XSync(self._display, 0)
        _xtest.XTestFakeButtonEvent(self._display, button, 1, 0)
        sent = time.monotonic()
        _x.XFlush(self._display)
        _xtest.XTestFakeButtonEvent(self._display, button, 0, 0)
        _x.XFlush(self._display)
        return sent

    def move_pointer(self, x, y):
        _xtest.XTestFakeMotionEvent(self._display, -1, x, y, 0)
        _x.XSync(self._display, 0)

    @property
    def fd(self):
        return self._fd

    def unmapped(self, window):
        """The moment the window's unmap arrived, if it is among the events
        that have come in; None otherwise. Other events are dropped."""
        event = XEvent()
        while _x.XPending(self._display):
            _x.XNextEvent(self._display, ctypes.byref(event))
            if event.type == UNMAP_NOTIFY and event.map.window == window:
                return time.monotonic()
        return None

    def focus(self):
        window = Window()
        revert = ctypes.c_int()
        _x.XGetInputFocus(self._display, ctypes.byref(window), ctypes.byref(revert))
        return window.value

    def square(self, x, y, side):
        """A small window above everything, whose colour the caller changes."""
        attributes = XSetWindowAttributes(override_redirect=1, background_pixel=0)
        window = _x.XCreateWindow(self._display, self.root, x, y, side, side, 0, 0, 1, None,
                                  CW_OVERRIDE_REDIRECT | CW_BACK_PIXEL,
                                  ctypes.byref(attributes))
        _x.XMapRaised(self._display, window)
        _x.XSync(self._display, 0)
        return window

    def paint(self, window, pixel):
        """Fills the window with a colour; returns once the server has drawn it."""
        _x.XSetWindowBackground(self._display, window, pixel)
        _x.XClearWindow(self._display, window)
        _x.XSync(self._display, 0)

    def destroy(self, window):
        _x.XDestroyWindow(self._display, window)
        _x.XSync(self._display, 0)
