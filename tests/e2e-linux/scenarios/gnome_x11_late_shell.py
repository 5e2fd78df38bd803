"""Korvane started on GNOME on X11 before gnome-shell, as a program the
session starts early can be: its grab of Super+S succeeds while no window
manager runs, and once GNOME's comes and keeps the key the hotkey message
shows, Super+S stays GNOME's and the icon and its menu work as ever. With
GNOME's bindings of the key cleared, Super+S captures and no message shows."""

import unittest

from desktops import accessibility, items
from desktops.gnome import GnomeX11Desktop
from desktops.waiting import wait_until
from harness.desktop import settings
from harness.hosted import HEIGHT, WIDTH, KeyFreedTests, KeyTakenTests
from harness.korvane import program_path
from harness.testcase import DesktopTestCase
from scenarios.gnome_x11 import GnomeTestCase


class ShellAfterKorvaneTestCase(GnomeTestCase):
    def make_desktop(self):
        self.started = []

        def start_korvane(desktop):
            # Its accessibility bus first, which Korvane tells its windows'
            # texts only if it is there when Korvane starts.
            desktop.start_accessibility()
            self.started.append(desktop.start([desktop.install(program_path())],
                                              **accessibility.SETTINGS))

        return GnomeX11Desktop(width=WIDTH, height=HEIGHT, **settings(WIDTH, HEIGHT),
                               **self.DESKTOP, before_shell=start_korvane)

    def setUp(self):
        DesktopTestCase.setUp(self)
        self.korvane = self.started[0]
        self.item = wait_until(lambda: items.registered_items(self.desktop.bus),
                               "the tray item")[0]


class SuperSBoundTest(KeyTakenTests, ShellAfterKorvaneTestCase):
    pass


class SuperSFreedTest(KeyFreedTests, ShellAfterKorvaneTestCase):
    DESKTOP = {**GnomeTestCase.DESKTOP, "free_super_s": True}


if __name__ == "__main__":
    unittest.main()
