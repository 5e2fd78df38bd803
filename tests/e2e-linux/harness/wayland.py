"""The Wayland desktop the scenarios run Korvane on: the library's headless
sway with the scenarios' background, date format and desktop folder, and
the desktop's shortcut for Korvane's hotkey; and the case of the scenarios
on it, whose tray host is the desktop's stand-in."""

import os
import shutil
import unittest

from desktops import accessibility, pictures, saving
from desktops.sway import SwayDesktop
from desktops.waiting import wait_until

from .desktop import settings
from .korvane import PROGRAM_TITLE, SAVE_DIALOG_TITLE
from .screen import artifacts_folder
from .testcase import DesktopTestCase, wait_saved_screenshot

WIDTH, HEIGHT = 1280, 720
# Where the stand-in host says the user pressed its icon.
ICON = (10, HEIGHT - 10)
# Points well inside each quadrant of the background, and its top row.
SAMPLES = ((WIDTH // 4, HEIGHT // 4), (3 * WIDTH // 4, HEIGHT // 4), (WIDTH // 4, 3 * HEIGHT // 4),
           (3 * WIDTH // 4, 3 * HEIGHT // 4), (WIDTH // 2, 3))


def sway_desktop(real_portal=False, refusing_portal=False, second_output=False):
    """See SwayDesktop for the options; open it, or use it in a with
    statement."""
    return SwayDesktop(width=WIDTH, height=HEIGHT, shortcuts={"Mod4+s": "LOGO+s"},
                       real_portal=real_portal, refusing_portal=refusing_portal,
                       second_output=second_output, **settings(WIDTH, HEIGHT))


@unittest.skipUnless(os.geteuid() == 0, "makes a user to run sway as: needs root")
class SwayTestCase(DesktopTestCase):
    DESKTOP = {}

    def setUp(self):
        super().setUp()
        self.program = self.desktop.install(os.environ["KORVANE"])
        # No X display is there: the program has to choose Wayland.
        self.korvane = self.desktop.start([self.program], **accessibility.SETTINGS)
        self.item = wait_until(lambda: self.desktop.state()["items"], "the tray item")[0]

    def make_desktop(self):
        return sway_desktop(**self.DESKTOP)

    def output(self):
        with open(self.korvane.log_path) as log:
            return log.read()

    def keep(self, name, rect=None):
        shutil.copy(self.desktop.grab(name, rect), os.path.join(artifacts_folder(), name))

    def activate(self):
        """A left press on the icon, as the host reports it."""
        self.desktop.activate_item(self.item, *ICON)

    def open_menu(self):
        """A right press on the icon, as the host reports it."""
        self.desktop.open_item_menu(self.item, *ICON)

    def saved_file(self):
        """The one file saved on the desktop, complete."""
        path = wait_saved_screenshot(self.desktop.desktop_folder)
        pictures.check_layout(saving.whole_jpeg(path), WIDTH, HEIGHT)
        picture = pictures.Picture(path)
        self.assertEqual((picture.width, picture.height), (WIDTH, HEIGHT))
        return picture

    def close_hotkey_message(self, artifact=None):
        """Waits for the hotkey failure message and closes it with Enter."""
        self.wait_text(PROGRAM_TITLE, "Could not assign")
        if artifact:
            self.keep(artifact)
        self.user.key("Return")
        self.wait_no_window(PROGRAM_TITLE)

    def save_by_icon(self):
        """Captures by the icon and saves under the proposed name."""
        self.activate()
        self.wait_window(SAVE_DIALOG_TITLE)
        self.user.key("Return")
        return self.saved_file()

    def assert_colours(self, picture, colour_at, points=SAMPLES):
        for x, y in points:
            self.assertTrue(pictures.close_to(picture.pixel(x, y), colour_at(x, y)),
                            f"pixel {x},{y} is {picture.pixel(x, y)}")

    def assert_portal_not_asked(self):
        """The compositor's own copy gave the picture; the portal made none."""
        self.assertEqual(self.desktop.state()["screenshots"], [])

    def wait_exit(self):
        self.assertEqual(self.korvane.wait(timeout=20), 0, self.output())
