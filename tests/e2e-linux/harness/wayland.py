"""The Wayland desktop the scenarios run Korvane on: the library's headless
sway with the scenarios' background, date format and desktop folder, and
the desktop's shortcut for Korvane's hotkey; and the texts OCR reads on its
output."""

import os
import subprocess

from desktops.sway import SwayDesktop
from desktops.waiting import wait_until

from .desktop import settings
from .screen import _fuzzy_find as fuzzy_find
from .screen import ocr_lines

WIDTH, HEIGHT = 1280, 720
APP_ID = "example.korvane.Korvane"


def sway_desktop(real_portal=False, refusing_portal=False, second_output=False):
    """See SwayDesktop for the options; open it, or use it in a with
    statement."""
    return SwayDesktop(width=WIDTH, height=HEIGHT, shortcuts={"Mod4+s": "LOGO+s"},
                       real_portal=real_portal, refusing_portal=refusing_portal,
                       second_output=second_output, **settings(WIDTH, HEIGHT))


def windows(desktop, title=None):
    """Korvane's windows that sway shows, as (name, rect, focused) nodes."""
    return desktop.windows(APP_ID, title)


def wait_window(desktop, title):
    """The window of that title once it is shown and has the keyboard."""
    return wait_until(lambda: next((node for node in windows(desktop, title)
                                    if node.get("focused")), None),
                      f"a focused window titled {title!r}")


def wait_no_window(desktop, title):
    wait_until(lambda: not windows(desktop, title), f"no window titled {title!r}")


def read_text(desktop, rect):
    """The text that OCR reads in a rect of the output, in lines."""
    picture = desktop.grab("text.png", rect)
    enlarged = os.path.join(desktop.shots, "enlarged.png")
    subprocess.run(["convert", picture, "-alpha", "off", "-shave", "2x2", "-resize", "400%",
                    "-bordercolor", "white", "-border", "20", enlarged], check=True, timeout=60)
    return ocr_lines(enlarged)


def wait_text(desktop, rect, expected):
    """Waits until OCR finds the text in the rect, one wrong character in ten
    forgiven; returns all lines read."""
    def found():
        lines = read_text(desktop, rect)
        return lines if fuzzy_find(expected, " ".join(lines)) else None
    return wait_until(found, f"the text {expected!r}")
