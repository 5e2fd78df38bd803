"""The user's keyboard and mouse on GNOME on Wayland, through mutter's
RemoteDesktop interface on the desktop's session bus: one session kept open
for the desktop's whole run, as starting one takes the keyboard's focus
from the window that had it and loses the first key sent. Without a screen
cast there are only relative pointer moves, so the pointer is first pushed
into the bottom right corner, where the desktop stops it, and moved from
there; the top left corner would open the overview.

It speaks D-Bus through Debian's Python bindings of GLib."""

import ctypes

from gi.repository import GLib

from . import items
from .keys import keysyms

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION_INTERFACE = SERVICE + ".Session"
# Linux's input event codes of the mouse buttons, by X's button numbers.
_BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}
_xkb = ctypes.CDLL("libxkbcommon.so.0")
_xkb.xkb_keysym_from_name.argtypes = (ctypes.c_char_p, ctypes.c_int)
_xkb.xkb_keysym_from_name.restype = ctypes.c_uint32
_xkb.xkb_utf32_to_keysym.argtypes = (ctypes.c_uint32,)
_xkb.xkb_utf32_to_keysym.restype = ctypes.c_uint32


def keysym(name):
    """The keysym of a key's name ("Return", "a", "Down")."""
    symbol = _xkb.xkb_keysym_from_name(name.encode(), 0)
    if not symbol:
        raise ValueError(f"no key is named {name!r}")
    return symbol


class RemoteInput:
    def __init__(self, bus, width, height):
        """A session on the desktop of that size, started; close() ends it."""
        self._bus = bus
        self._width, self._height = width, height
        self._session = items.call(bus, SERVICE, "/org/gnome/Mutter/RemoteDesktop", SERVICE,
                                   "CreateSession")[0]
        self._call("Start")
        # The key that the session's start swallows; Shift alone changes nothing.
        self._press([keysym("Shift_L")])
        self._position = None

    def close(self):
        try:
            self._call("Stop")
        except GLib.Error:
            pass  # the shell has gone already, and the session with it

    def _call(self, method, signature=None, *arguments):
        items.call(self._bus, SERVICE, self._session, SESSION_INTERFACE, method, signature,
                   *arguments)

    def _press(self, symbols):
        for symbol in symbols:
            self._call("NotifyKeyboardKeysym", "(ub)", symbol, True)
        for symbol in reversed(symbols):
            self._call("NotifyKeyboardKeysym", "(ub)", symbol, False)

    def key(self, *combinations):
        """Presses each combination (keys.py) in turn."""
        for combination in combinations:
            self._press([keysym(name) for name in keysyms(combination)])

    def type(self, text):
        """The shell finds the key of each character's keysym itself."""
        for character in text:
            self._press([_xkb.xkb_utf32_to_keysym(ord(character))])

    def hotkey(self, combination):
        """A global shortcut: the shell takes it from the keyboard."""
        self.key(combination)

    def move(self, x, y):
        if self._position is None:
            self._call("NotifyPointerMotionRelative", "(dd)", 2.0 * self._width,
                       2.0 * self._height)
            self._position = (self._width - 1, self._height - 1)
        self._call("NotifyPointerMotionRelative", "(dd)", float(x - self._position[0]),
                   float(y - self._position[1]))
        self._position = (x, y)

    def click(self, x, y, button=1, repeat=1, between=None):
        """Clicks repeat times in a row, calling between() after each click
        but the last if given: twice is a double click."""
        self.move(x, y)
        for count in range(repeat):
            if count and between:
                between()
            self._call("NotifyPointerButton", "(ib)", _BUTTONS[button], True)
            self._call("NotifyPointerButton", "(ib)", _BUTTONS[button], False)

