"""The one way the tests write the keys a user presses, whatever desktop
takes them: a combination is key names joined by "+", the modifiers first,
such as "Return", "ctrl+a" or "super+s"; a key is named by its X keysym
("Return", "Escape", "Down", "a"), a modifier by one of MODIFIERS."""

# The modifiers, as the keysyms of their left-hand keys.
MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L",
             "meta": "Super_L", "logo": "Super_L"}


def keysyms(combination):
    """The keysym names of a combination's keys, in the order pressed."""
    return [MODIFIERS.get(name, name) for name in combination.split("+")]
