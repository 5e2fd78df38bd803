"""The user's keyboard and mouse on an X display, made by the X server's
test extension on the desktop's own connection, so that each action is in
the server's hands before the next one starts."""

import time

from .keys import keysyms
from .waiting import wait_until

# Two presses of a button this close in time and place make a double click.
_DOUBLE_CLICK_SECONDS = 1.0
_DOUBLE_CLICK_PIXELS = 6


class XUser:
    def __init__(self, display, height):
        """On the display (xlib.Display) of a screen of that height."""
        self._x = display
        self._height = height
        self._last_press = None  # button, x, y, time

    def key(self, *combinations):
        """Presses each combination (keys.py) in turn."""
        for combination in combinations:
            self._x.press_codes([self._x.key_for(name)[0] for name in keysyms(combination)])

    def type(self, text):
        shift = self._x.key_for("Shift_L")[0]
        for character in text:
            code, shifted = self._x.key_for(ord(character))
            self._x.press_codes([shift, code] if shifted else [code])

    def move(self, x, y):
        self._x.move_pointer(x, y)

    def click(self, x, y, button=1, repeat=1, between=None):
        """Clicks repeat times in a row, calling between() after each click
        but the last if given; a click that would make a double click with
        the one before lands a few pixels beside it, as separate clicks of a
        user's do."""
        if self._last_press:
            last_button, last_x, last_y, when = self._last_press
            if (last_button == button and time.monotonic() - when < _DOUBLE_CLICK_SECONDS
                    and abs(x - last_x) < _DOUBLE_CLICK_PIXELS
                    and abs(y - last_y) < _DOUBLE_CLICK_PIXELS):
                x = last_x - _DOUBLE_CLICK_PIXELS if last_x >= _DOUBLE_CLICK_PIXELS \
                    else last_x + _DOUBLE_CLICK_PIXELS
        self.move(x, y)
        for count in range(repeat):
            if count and between:
                between()
            self._x.button(button, True)
            self._x.button(button, False)
        self._last_press = (button, x, y, time.monotonic())

    def pointer(self):
        return self._x.pointer()

    def move_window(self, window, x, y):
        """Moves an X window, as a user drags it, and waits until it is there."""
        self._x.move_window(window, x, y)
        wait_until(lambda: self._x.geometry(window)[:2] == (x, y), "the window to move")

    def hotkey(self, combination):
        """Presses a global shortcut once a program has grabbed it: a press
        made before that reaches no one, and is made again. The pointer
        rests on the bare root window meanwhile, where a press that nobody
        grabbed is seen."""
        self.move(2, self._height // 2)
        wait_until(lambda: self._x.press_keys_past_root(keysyms(combination)),
                   f"{combination} to be grabbed")
