"""Korvane on KDE Plasma on X11, as a Plasma user has it: the icon in
plasmashell's tray with its tip, a left press that captures, plasmashell's
own menu with About and Exit, Plasma's binding of Meta+S met with the
hotkey message, and Super+S capturing once that binding is cleared."""

import unittest

from desktops.plasma import PlasmaX11Desktop
from harness.hosted import HEIGHT, WIDTH, HostedTestCase, KeyFreedTests, KeyTakenTests


class PlasmaTestCase(HostedTestCase):
    DESKTOP_KIND = PlasmaX11Desktop
    # The system tray at the right of the panel along the bottom, the clock
    # left out.
    TRAY_AREA = (WIDTH // 2 + 200, HEIGHT - 44, WIDTH // 2 - 340, 44)


class MetaSBoundTest(KeyTakenTests, PlasmaTestCase):
    pass


class MetaSFreedTest(KeyFreedTests, PlasmaTestCase):
    DESKTOP = {"free_meta_s": True}


if __name__ == "__main__":
    unittest.main()
