"""Korvane started on GNOME on X11 before gnome-shell, as a program the
session starts early can be: its grab of Super+S succeeds while no window
manager runs, and once GNOME's comes and keeps the key the hotkey message
shows, Super+S stays GNOME's and the icon captures. With GNOME's bindings of
the key cleared, Super+S captures."""

import unittest

from desktops.gnome import GnomeX11Desktop
from desktops import items
from desktops.waiting import wait_until
from harness.desktop import settings
from harness.hosted import HEIGHT, WIDTH
from harness.korvane import PROGRAM_TITLE, SAVE_DIALOG_TITLE, program_path
from scenarios.gnome_x11 import GnomeTestCase


class ShellAfterKorvaneTestCase(GnomeTestCase):
    def setUp(self):
        started = []

        def start_korvane(desktop):
            started.append(desktop.start([desktop.install(program_path())]))

        self.desktop = GnomeX11Desktop(width=WIDTH, height=HEIGHT, **settings(WIDTH, HEIGHT),
                                       **self.DESKTOP, before_shell=start_korvane).open()
        self.addCleanup(self.desktop.close)
        self.user = self.desktop_user()
        self.korvane = started[0]
        self.item = wait_until(lambda: items.registered_items(self.desktop.bus),
                               "the tray item")[0]


class SuperSBoundTest(ShellAfterKorvaneTestCase):
    def test_the_message_shows_once_the_shell_keeps_super_s_and_the_icon_captures(self):
        self.close_hotkey_message()
        self.press_desktops_super_s()
        # Had the key reached Korvane, its dialog would be open before the
        # press, and a second one would stay after the save.
        self.save_by(self.press_icon)
        self.assertEqual(self.windows(SAVE_DIALOG_TITLE), [])


class SuperSFreedTest(ShellAfterKorvaneTestCase):
    DESKTOP = {**GnomeTestCase.DESKTOP, "free_super_s": True}

    def test_super_s_captures_and_no_message_shows(self):
        self.save_by(self.user.hotkey)
        self.assertEqual(self.windows(PROGRAM_TITLE), [])


if __name__ == "__main__":
    unittest.main()
