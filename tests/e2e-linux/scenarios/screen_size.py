"""The screen changing size while Korvane runs: each capture is the screen
as it is then. Xvfb offers one size only, so the desktop runs on an Xorg
server with the dummy driver, whose RandR can change the size."""

import os
import unittest

from desktops.xorg import XorgDesktop
from harness.desktop import background
from harness.testcase import KorvaneTestCase

SIZES = ((800, 600), (1920, 1080))


# Xorg runs only for root here; the dummy driver needs no hardware.
@unittest.skipUnless(os.geteuid() == 0, "Xorg with the dummy driver needs root")
class ScreenSizeTest(KorvaneTestCase):
    DESKTOP_KIND = XorgDesktop

    def test_each_capture_is_the_screen_at_its_size_then(self):
        for width, height in SIZES:
            with self.subTest(size=f"{width}x{height}"):
                self.desktop.resize(width, height, background(width, height))
                self.assert_hotkey_captures(0, 0, width, height)


if __name__ == "__main__":
    unittest.main()
