"""The user's keyboard and pointer on KWin on Wayland, through KWin's fake
input protocol, with the tests' small program for it (KWinFakeInput.c),
which speaks in evdev's codes of the keys and buttons on a US keyboard."""

from .keys import keysyms

# evdev's codes of the buttons, by X's button numbers.
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}
# evdev's codes of the keys, by their keysyms.
KEYS = {"Super_L": 125, "Control_L": 29, "Shift_L": 42, "Alt_L": 56, "Return": 28, "Escape": 1,
        "Tab": 15, "BackSpace": 14, "Up": 103, "Down": 108, "Left": 105, "Right": 106,
        "space": 57, " ": 57, **{character: code
                        for row, first in (("1234567890-=", 2), ("qwertyuiop[]", 16),
                                           ("asdfghjkl;'`", 30), ("\\zxcvbnm,./", 43))
                        for code, character in enumerate(row, first)}}
# The characters that Shift gives, by the character of their key.
_SHIFTED = dict(zip('!@#$%^&*()_+{}:"~|<>?', "1234567890-=[];'`\\,./"))


class KWinUser:
    def __init__(self, desktop, tool):
        """tool: the path of the fake input program on the desktop."""
        self._desktop = desktop
        self._tool = tool

    def _input(self, *actions):
        self._desktop.run([self._tool, *actions])

    def key(self, *combinations):
        """Presses each combination (keys.py) in turn."""
        self._input(*("key:" + "+".join(str(KEYS[name]) for name in keysyms(combination))
                      for combination in combinations))

    def type(self, text):
        actions = []
        for character in text:
            plain = _SHIFTED.get(character, character.lower())
            shift = f"{KEYS['Shift_L']}+" if plain != character else ""
            actions.append(f"key:{shift}{KEYS[plain]}")
        self._input(*actions)

    def move(self, x, y):
        self._input(f"move:{x},{y}")

    def click(self, x, y, button=1, repeat=1, between=None):
        self.move(x, y)
        for count in range(repeat):
            if count and between:
                between()
            self._input(f"button:{BUTTONS[button]}")

    def hotkey(self, combination):
        """A global shortcut: kglobalaccel takes it from the keyboard."""
        self.key(combination)
