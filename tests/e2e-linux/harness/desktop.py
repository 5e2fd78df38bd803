"""The desktops the scenarios run Korvane on, as the desktops library makes
them, with what the scenarios look for there: a background of four
coloured quadrants and a white top row, so that a picture of the screen can
be told apart from a wrong one, a mirrored one or a dialog; a desktop
folder and a date format of a Dutch user; and an opener that writes down
what the desktop was asked to open."""

import os

from desktops import accessibility
from desktops.xvfb import XvfbDesktop

QUADRANT_COLOURS = ((200, 40, 40), (40, 160, 60), (40, 60, 200), (230, 200, 40))
TOP_ROW_COLOUR = (255, 255, 255)
DESKTOP_FOLDER = "Bureaublad"
# The short date format of this locale is dd-MM-yyyy.
DATE_LOCALE = "nl_NL.UTF-8"
# Far more than a test takes on a loaded machine of two cores.
DEADLINE = 180


def background(width, height):
    half_w, half_h = width // 2, height // 2
    return [
        (0, 0, half_w, half_h, QUADRANT_COLOURS[0]),
        (half_w, 0, width - half_w, half_h, QUADRANT_COLOURS[1]),
        (0, half_h, half_w, height - half_h, QUADRANT_COLOURS[2]),
        (half_w, half_h, width - half_w, height - half_h, QUADRANT_COLOURS[3]),
        (0, 0, width, 8, TOP_ROW_COLOUR),
    ]


def settings(width, height):
    """What every scenario desktop has, X or Wayland."""
    # The sanitizer build's programs write their reports where the test says.
    sanitizers = {name: os.environ.get(name) for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS")}
    return dict(background=background(width, height), desktop_folder=DESKTOP_FOLDER,
                env={"LC_TIME": DATE_LOCALE, **sanitizers}, deadline=DEADLINE)


def x11_desktop(width=1024, height=768, depth=24, tray=True, dpi=None, kind=XvfbDesktop):
    """An X desktop of its own for one test, trayer as its system tray unless
    not wanted, on the X server of that kind of desktop (XvfbDesktop or
    XorgDesktop); open it, or use it in a with statement. A desktop that
    outlives its deadline fails the test where it stands, so that the
    test's clean-up still ends what it started. Every program on it tells
    the accessibility bus what its windows show."""
    options = settings(width, height)
    options["env"].update(accessibility.SETTINGS)
    return kind(width=width, height=height, depth=depth, dpi=dpi, tray=tray,
                openers=("xdg-open",), **options)
