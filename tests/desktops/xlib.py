"""The Xlib calls the tests and benchmarks need, through ctypes: looking at
windows and their properties, painting the root window, input made by the
X server's test extension on this connection, and the maps of windows as
events on it, so that the time between a key and a window carries no
tool's start."""

import ctypes
import ctypes.util
import select
import time

from .waiting import TimedOut

_lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtest = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int),
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p), ("root", Window),
        ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p),
    ]


class XSetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


class XClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


class XColor(ctypes.Structure):
    _fields_ = [("pixel", ctypes.c_ulong), ("red", ctypes.c_ushort),
                ("green", ctypes.c_ushort), ("blue", ctypes.c_ushort),
                ("flags", ctypes.c_char), ("pad", ctypes.c_char)]


class XKeyEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("window", Window), ("root", Window),
        ("subwindow", Window), ("time", ctypes.c_ulong), ("x", ctypes.c_int),
        ("y", ctypes.c_int), ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
        ("state", ctypes.c_uint), ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int),
    ]


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", Window), ("window", Window), ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("key", XKeyEvent), ("map", XMapEvent),
                ("pad", ctypes.c_long * 24)]


IS_VIEWABLE = 2
KEY_PRESS_MASK = 1 << 0
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
UNMAP_NOTIFY = 18
MAP_NOTIFY = 19
CW_BACK_PIXEL = 1 << 1
CW_OVERRIDE_REDIRECT = 1 << 9
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

_lib.XOpenDisplay.restype = ctypes.c_void_p
_lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_lib.XDefaultRootWindow.restype = Window
_lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_lib.XDefaultScreen.argtypes = [ctypes.c_void_p]
_lib.XDefaultColormap.restype = ctypes.c_ulong
_lib.XDefaultColormap.argtypes = [ctypes.c_void_p, ctypes.c_int]
_lib.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
_lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
_lib.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window),
                            ctypes.POINTER(Window), ctypes.POINTER(ctypes.POINTER(Window)),
                            ctypes.POINTER(ctypes.c_uint)]
_lib.XFree.argtypes = [ctypes.c_void_p]
_lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window,
                                      ctypes.POINTER(XWindowAttributes)]
_lib.XGetClassHint.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XClassHint)]
_lib.XInternAtom.restype = Atom
_lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_lib.XGetAtomName.restype = ctypes.c_void_p
_lib.XGetAtomName.argtypes = [ctypes.c_void_p, Atom]
_lib.XGetSelectionOwner.restype = Window
_lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, Atom]
_lib.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
    ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
_lib.XTranslateCoordinates.argtypes = [
    ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(Window)]
_lib.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_lib.XSetErrorHandler.restype = ctypes.c_void_p
_lib.XAllocColor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XColor)]
_lib.XCreatePixmap.restype = ctypes.c_ulong
_lib.XCreatePixmap.argtypes = [ctypes.c_void_p, Window, ctypes.c_uint, ctypes.c_uint,
                               ctypes.c_uint]
_lib.XCreateGC.restype = ctypes.c_void_p
_lib.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
_lib.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
_lib.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int,
                                ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
_lib.XFreeGC.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_lib.XSetWindowBackgroundPixmap.argtypes = [ctypes.c_void_p, Window, ctypes.c_ulong]
_lib.XSetWindowBackground.argtypes = [ctypes.c_void_p, Window, ctypes.c_ulong]
_lib.XFreePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_lib.XDefaultVisual.restype = ctypes.c_void_p
_lib.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
_lib.XCreateImage.restype = ctypes.c_void_p
_lib.XCreateImage.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                              ctypes.c_int, ctypes.c_char_p, ctypes.c_uint, ctypes.c_uint,
                              ctypes.c_int, ctypes.c_int]
_lib.XPutImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_void_p,
                           ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint]
_lib.XCreateWindow.restype = Window
_lib.XCreateWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong,
                               ctypes.POINTER(XSetWindowAttributes)]
_lib.XMapRaised.argtypes = [ctypes.c_void_p, Window]
_lib.XDestroyWindow.argtypes = [ctypes.c_void_p, Window]
_lib.XClearWindow.argtypes = [ctypes.c_void_p, Window]
_lib.XFlush.argtypes = [ctypes.c_void_p]
_lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_lib.XPending.argtypes = [ctypes.c_void_p]
_lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
_lib.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
                                 ctypes.c_char_p, ctypes.c_int]
_lib.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
_lib.XStringToKeysym.restype = ctypes.c_ulong
_lib.XStringToKeysym.argtypes = [ctypes.c_char_p]
_lib.XKeysymToKeycode.restype = ctypes.c_ubyte
_lib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_lib.XCheckMaskEvent.argtypes = [ctypes.c_void_p, ctypes.c_long, ctypes.c_void_p]
_lib.XKeycodeToKeysym.restype = ctypes.c_ulong
_lib.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
_lib.XQueryPointer.argtypes = [
    ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint)]
_lib.XMoveWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int]
_lib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(Window),
                                ctypes.POINTER(ctypes.c_int)]
_xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                     ctypes.c_ulong]
_xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                        ctypes.c_ulong]
_xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_ulong]


# Windows come and go while the tests look at them; a request about one that
# has just gone is no failure.
@_ERROR_HANDLER
def _ignore_errors(display, event):
    return 0


_lib.XSetErrorHandler(_ignore_errors)


class Display:
    def __init__(self, name):
        self._display = _lib.XOpenDisplay(name.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {name}")
        self.root = _lib.XDefaultRootWindow(self._display)
        self._screen = _lib.XDefaultScreen(self._display)
        self._root_events = 0

    def close(self):
        if self._display:
            _lib.XCloseDisplay(self._display)
            self._display = None

    @property
    def fd(self):
        """The connection, to wait on for events with select."""
        return _lib.XConnectionNumber(self._display)

    def atom(self, name):
        return _lib.XInternAtom(self._display, name.encode(), 0)

    def children(self, window):
        root, parent = Window(), Window()
        children = ctypes.POINTER(Window)()
        count = ctypes.c_uint()
        if not _lib.XQueryTree(self._display, window, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return []
        result = [children[i] for i in range(count.value)]
        if children:
            _lib.XFree(children)
        return result

    def descendants(self, window):
        for child in self.children(window):
            yield child
            yield from self.descendants(child)

    def attributes(self, window):
        attributes = XWindowAttributes()
        if not _lib.XGetWindowAttributes(self._display, window, ctypes.byref(attributes)):
            return None
        return attributes

    def is_viewable(self, window):
        attributes = self.attributes(window)
        return attributes is not None and attributes.map_state == IS_VIEWABLE

    def window_class(self, window):
        hint = XClassHint()
        if not _lib.XGetClassHint(self._display, window, ctypes.byref(hint)):
            return None
        names = []
        for pointer in (hint.res_name, hint.res_class):
            names.append(ctypes.string_at(pointer).decode() if pointer else "")
            if pointer:
                _lib.XFree(pointer)
        return tuple(names)

    def property_bytes(self, window, name, type_name="AnyPropertyType"):
        any_type = 0 if type_name == "AnyPropertyType" else self.atom(type_name)
        actual_type, actual_format = Atom(), ctypes.c_int()
        count, remaining = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = _lib.XGetWindowProperty(
            self._display, window, self.atom(name), 0, 1 << 20, 0, any_type,
            ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(count),
            ctypes.byref(remaining), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        size = {8: 1, 16: ctypes.sizeof(ctypes.c_short), 32: ctypes.sizeof(ctypes.c_long)}
        result = ctypes.string_at(data.value, count.value * size.get(actual_format.value, 1))
        _lib.XFree(data)
        return result

    def cardinals(self, window, name, type_name="AnyPropertyType"):
        """A property of 32-bit items (atoms, numbers, hints) as numbers."""
        raw = self.property_bytes(window, name, type_name)
        if raw is None:
            return None
        size = ctypes.sizeof(ctypes.c_long)
        return [int.from_bytes(raw[i:i + size], "little") for i in range(0, len(raw), size)]

    def atom_name(self, atom):
        pointer = _lib.XGetAtomName(self._display, atom)
        if not pointer:
            return None
        name = ctypes.string_at(pointer).decode()
        _lib.XFree(pointer)
        return name

    def title(self, window):
        raw = self.property_bytes(window, "_NET_WM_NAME") or self.property_bytes(window, "WM_NAME")
        return raw.decode("utf-8", "replace") if raw is not None else None

    def selection_owner(self, name):
        return _lib.XGetSelectionOwner(self._display, self.atom(name))

    def geometry(self, window):
        """The window's rectangle on the root: x, y, width, height."""
        attributes = self.attributes(window)
        if attributes is None:
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
        _lib.XTranslateCoordinates(self._display, window, self.root, 0, 0, ctypes.byref(x),
                                   ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value, attributes.width, attributes.height

    def centre(self, window):
        """The middle of the window, on the root."""
        x, y, width, height = self.geometry(window)
        return x + width // 2, y + height // 2

    def windows_at(self, x, y):
        """The shown windows under a point of the root, from the top-level one
        down to the deepest: the one a press there goes to is the last."""
        found = []
        window = self.root
        while True:
            inner_x, inner_y, child = ctypes.c_int(), ctypes.c_int(), Window()
            _lib.XTranslateCoordinates(self._display, self.root, window, x, y,
                                       ctypes.byref(inner_x), ctypes.byref(inner_y),
                                       ctypes.byref(child))
            if not child.value:
                return found
            window = child.value
            found.append(window)

    def input_focus(self):
        focus, revert = Window(), ctypes.c_int()
        _lib.XGetInputFocus(self._display, ctypes.byref(focus), ctypes.byref(revert))
        return focus.value

    def pointer(self):
        root, child = Window(), Window()
        root_x, root_y, x, y = (ctypes.c_int() for _ in range(4))
        mask = ctypes.c_uint()
        _lib.XQueryPointer(self._display, self.root, ctypes.byref(root), ctypes.byref(child),
                           ctypes.byref(root_x), ctypes.byref(root_y), ctypes.byref(x),
                           ctypes.byref(y), ctypes.byref(mask))
        return root_x.value, root_y.value

    def sync(self):
        _lib.XSync(self._display, 0)

    # Changing what the screen shows. Each call returns once the server has
    # done it.

    def paint_root(self, rectangles):
        """Makes the root window's background a picture of (x, y, w, h, (r, g, b))
        rectangles, kept for as long as this connection lives."""
        attributes = self.attributes(self.root)
        pixmap = _lib.XCreatePixmap(self._display, self.root, attributes.width,
                                    attributes.height, _lib.XDefaultDepth(self._display,
                                                                          self._screen))
        gc = _lib.XCreateGC(self._display, pixmap, 0, None)
        colormap = _lib.XDefaultColormap(self._display, self._screen)
        for x, y, width, height, (red, green, blue) in rectangles:
            color = XColor(0, red * 257, green * 257, blue * 257)
            _lib.XAllocColor(self._display, colormap, ctypes.byref(color))
            _lib.XSetForeground(self._display, gc, color.pixel)
            _lib.XFillRectangle(self._display, pixmap, gc, x, y, width, height)
        _lib.XFreeGC(self._display, gc)
        _lib.XSetWindowBackgroundPixmap(self._display, self.root, pixmap)
        _lib.XFreePixmap(self._display, pixmap)
        _lib.XClearWindow(self._display, self.root)
        _lib.XSync(self._display, 0)

    def paint_root_pixels(self, bgrx):
        """Makes the root window's background a picture of 32-bit pixels
        (blue, green, red, unused), top row first, for a screen of depth 24."""
        attributes = self.attributes(self.root)
        width, height = attributes.width, attributes.height
        depth = _lib.XDefaultDepth(self._display, self._screen)
        pixmap = _lib.XCreatePixmap(self._display, self.root, width, height, depth)
        gc = _lib.XCreateGC(self._display, pixmap, 0, None)
        z_pixmap = 2
        image = _lib.XCreateImage(self._display, _lib.XDefaultVisual(self._display, self._screen),
                                  depth, z_pixmap, 0, bgrx, width, height, 32, width * 4)
        _lib.XPutImage(self._display, pixmap, gc, image, 0, 0, 0, 0, width, height)
        _lib.XFree(image)  # the structure only: the pixels are the caller's
        _lib.XFreeGC(self._display, gc)
        _lib.XSetWindowBackgroundPixmap(self._display, self.root, pixmap)
        _lib.XFreePixmap(self._display, pixmap)
        _lib.XClearWindow(self._display, self.root)
        _lib.XSync(self._display, 0)

    def square(self, x, y, side):
        """A small window above everything, whose colour the caller changes."""
        attributes = XSetWindowAttributes(override_redirect=1, background_pixel=0)
        window = _lib.XCreateWindow(self._display, self.root, x, y, side, side, 0, 0, 1, None,
                                    CW_OVERRIDE_REDIRECT | CW_BACK_PIXEL,
                                    ctypes.byref(attributes))
        _lib.XMapRaised(self._display, window)
        _lib.XSync(self._display, 0)
        return window

    def paint(self, window, pixel):
        """Fills the window with a colour."""
        _lib.XSetWindowBackground(self._display, window, pixel)
        _lib.XClearWindow(self._display, window)
        _lib.XSync(self._display, 0)

    def destroy(self, window):
        _lib.XDestroyWindow(self._display, window)
        _lib.XSync(self._display, 0)

    def move_window(self, window, x, y):
        _lib.XMoveWindow(self._display, window, x, y)
        _lib.XSync(self._display, 0)

    def set_resources(self, text):
        """The X resources the desktop loads with xrdb, such as Xft.dpi."""
        data = text.encode()
        _lib.XChangeProperty(self._display, self.root, self.atom("RESOURCE_MANAGER"),
                             self.atom("STRING"), 8, 0, data, len(data))
        _lib.XSync(self._display, 0)

    # Input, as the X server's test extension makes it. Each call returns
    # once the server has handled the input it made, and gives the moment
    # the input left for the server.

    def key_for(self, keysym):
        """The keycode of a keysym (a name or a number) and whether Shift
        gives it on that key."""
        if isinstance(keysym, str):
            keysym = _lib.XStringToKeysym(keysym.encode())
        code = _lib.XKeysymToKeycode(self._display, keysym)
        if not code:
            raise AssertionError(f"no key gives keysym {keysym:#x}")
        return code, _lib.XKeycodeToKeysym(self._display, code, 0) != keysym

    def press_codes(self, codes):
        """Presses the keys in order and lets them go in reverse."""
        for code in codes:
            _xtest.XTestFakeKeyEvent(self._display, code, 1, 0)
        sent = time.monotonic()
        _lib.XFlush(self._display)
        for code in reversed(codes):
            _xtest.XTestFakeKeyEvent(self._display, code, 0, 0)
        _lib.XSync(self._display, 0)
        return sent

    def press_keys(self, *names):
        """Presses the keys of these keysym names together, as press_codes."""
        return self.press_codes([self.key_for(name)[0] for name in names])

    def move_pointer(self, x, y):
        _xtest.XTestFakeMotionEvent(self._display, -1, x, y, 0)
        _lib.XSync(self._display, 0)

    def button(self, number, press):
        _xtest.XTestFakeButtonEvent(self._display, number, 1 if press else 0, 0)
        sent = time.monotonic()
        _lib.XSync(self._display, 0)
        return sent

    def press_button(self, x, y, button=1):
        """Moves the pointer there, and presses and lets go of the button."""
        self.move_pointer(x, y)
        pressed = self.button(button, True)
        self.button(button, False)
        return pressed

    def press_keys_past_root(self, keys):
        """Presses the keys together and lets them go; returns whether the
        last key's press went past the root window, that is some program has
        grabbed the combination. The pointer must rest on the bare root."""
        _lib.XSelectInput(self._display, self.root, self._root_events | KEY_PRESS_MASK)
        codes = [self.key_for(key)[0] for key in keys]
        # One connection: the server has delivered the presses before it
        # answers the sync that ends them.
        self.press_codes(codes)
        event = XEvent()
        reached_root = False
        while _lib.XCheckMaskEvent(self._display, KEY_PRESS_MASK, ctypes.byref(event)):
            reached_root = reached_root or event.key.keycode == codes[-1]
        _lib.XSelectInput(self._display, self.root, self._root_events)
        return not reached_root

    # Windows mapped and unmapped, as events on this connection.

    def watch_maps(self):
        """From now on, the maps and unmaps of top-level windows come in."""
        self._root_events |= SUBSTRUCTURE_NOTIFY_MASK
        _lib.XSelectInput(self._display, self.root, self._root_events)
        _lib.XSync(self._display, 0)

    def forget_events(self):
        event = XEvent()
        _lib.XSync(self._display, 0)
        while _lib.XPending(self._display):
            _lib.XNextEvent(self._display, ctypes.byref(event))

    def wait_mapped(self, title, timeout=30.0, while_waiting=None):
        """The window titled `title` mapped on the root, and the moment its map
        arrived; `while_waiting` is called between looks. A window may be
        named just after its map, so the windows mapped so far are looked at
        again until one has the title."""
        deadline = time.monotonic() + timeout
        event = XEvent()
        mapped = {}
        while True:
            while _lib.XPending(self._display):
                _lib.XNextEvent(self._display, ctypes.byref(event))
                if event.type == MAP_NOTIFY:
                    mapped[event.map.window] = time.monotonic()
            for window, arrived in mapped.items():
                if self.title(window) == title:
                    return window, arrived
            if time.monotonic() > deadline:
                raise TimedOut(f"no window {title!r} appeared within {timeout:.0f} s")
            if while_waiting:
                while_waiting()
                select.select([self.fd], [], [], 0)
            else:
                select.select([self.fd], [], [], 0.005 if mapped else 0.05)

    def unmapped(self, window):
        """The moment the window's unmap arrived, if it is among the events
        that have come in; None otherwise. Other events are dropped."""
        event = XEvent()
        while _lib.XPending(self._display):
            _lib.XNextEvent(self._display, ctypes.byref(event))
            if event.type == UNMAP_NOTIFY and event.map.window == window:
                return time.monotonic()
        return None
