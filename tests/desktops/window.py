"""A window as a desktop lists it, the same on every desktop."""

import dataclasses


@dataclasses.dataclass
class Window:
    """title; app: its program's name for the desktop (an X class, a
    Wayland app id); focused: it has the keyboard; rect: where it is on the
    screen, a dict of x, y, width and height; popup: a menu or a list that
    the program placed itself; native: the desktop's own record of it (an X
    window, a sway tree node, KWin's or the shell's description)."""
    title: str
    app: str
    focused: bool
    rect: dict
    popup: bool = False
    native: object = None

    @property
    def centre(self):
        return (self.rect["x"] + self.rect["width"] // 2,
                self.rect["y"] + self.rect["height"] // 2)
