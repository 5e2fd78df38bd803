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
        self._presses = []  # button, x, y, time of the presses of the last double-click time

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
        one before lands a few pixels beside it, as separate clicks of a
        user's do. Every press of the double-click time counts, not only the
        last: Wine pairs a press with the last one its window's program
        got, so a press on the tray's icon, one on a box of another program
        and one more on the icon make a double click on the icon."""
        now = time.monotonic()
        self._presses = [p for p in self._presses if now - p[3] < _DOUBLE_CLICK_SECONDS]
        x, y = next((place for place in _places_near(x, y)
                     if not any(press[0] == button and _close(place, press[1:3])
                                for press in self._presses)), (x, y))
        self.move(x, y)
        for count in range(repeat):
            if count and between:
                between()
            self._x.button(button, True)
            self._x.button(button, False)
        self._presses.append((button, x, y, time.monotonic()))

    def click_aside(self):
        """Presses on the bare root window at the screen's left edge: a
        press outside a shown popup closes it, and reaches nobody when none
        shows."""
        self.click(2, self._height // 2)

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


def _places_near(x, y):
    """The place itself, then places around it, each just outside the
    double-click distance of the one before, on the screen's side."""
    yield x, y
    for distance in range(1, 4):
        step = distance * _DOUBLE_CLICK_PIXELS
        yield (x - step if x >= step else x + step), y
        yield x, (y - step if y >= step else y + step)


def _close(place, other):
    return (abs(place[0] - other[0]) < _DOUBLE_CLICK_PIXELS
            and abs(place[1] - other[1]) < _DOUBLE_CLICK_PIXELS)
