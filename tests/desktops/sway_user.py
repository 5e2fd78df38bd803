"""The user's keyboard and pointer on sway: keys through wtype, which
speaks the compositor's virtual keyboard protocol, and the pointer through
sway's own commands for the seat's cursor (the headless seat has no
pointer of its own)."""

from .keys import MODIFIERS, keysyms

# wtype's names of the modifiers, by the keysyms of keys.py.
_WTYPE_MODIFIERS = {"Control_L": "ctrl", "Shift_L": "shift", "Alt_L": "alt", "Super_L": "logo"}
_KEY_DELAY_MS = 1500  # the seat has no keyboard until wtype's appears


class SwayUser:
    def __init__(self, desktop):
        self._desktop = desktop

    def key(self, *combinations):
        """Presses each combination (keys.py) in turn, in one run of wtype."""
        command = ["wtype", "-s", str(_KEY_DELAY_MS)]
        for combination in combinations:
            names = keysyms(combination)
            held = [_WTYPE_MODIFIERS[name] for name in names if name in MODIFIERS.values()]
            command += [part for name in held for part in ("-M", name)]
            command += [part for name in names if name not in MODIFIERS.values()
                        for part in ("-k", name)]
            command += [part for name in reversed(held) for part in ("-m", name)]
        self._desktop.run(command + ["-s", "300"])

    def type(self, text):
        self._desktop.run(["wtype", "-s", str(_KEY_DELAY_MS), "--", text])

    def move(self, x, y):
        self._desktop.run(["swaymsg", "seat", "-", "cursor", "set", str(x), str(y)])

    def click(self, x, y, button=1, repeat=1, between=None):
        self.move(x, y)
        for count in range(repeat):
            if count and between:
                between()
            for action in ("press", "release"):
                self._desktop.run(["swaymsg", "seat", "-", "cursor", action, f"button{button}"])

    def hotkey(self, combination):
        """A global shortcut: the compositor binds it (SwayDesktop's
        shortcuts) and hands it on."""
        self.key(combination)
