"""The screen changing size while Korvane runs: each capture is the screen
as it is then. Xvfb offers one size only, so the desktop runs on an Xorg
server with the dummy driver, whose RandR can change the size."""

import os
import unittest

from harness import jpeg, xlib
from harness.korvane import SAVE_DIALOG_TITLE
from harness.session import Session, _start_reporting
from harness.testcase import KorvaneTestCase, wait_saved_screenshot

XORG_CONFIG = """Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 32768
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806
  Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 1920 1080
    Modes "1024x768" "800x600" "1920x1080"
  EndSubSection
EndSection
"""
SIZES = ((800, 600), (1920, 1080))


class DummyXorgSession(Session):
    """The test desktop on Xorg's dummy driver instead of Xvfb."""

    def __init__(self):
        super().__init__(width=1024, height=768)

    def _start_display(self):
        folder = os.path.join(self._root, "xorg")
        os.makedirs(os.path.join(folder, "conf.d"))
        config = os.path.join(folder, "xorg.conf")
        with open(config, "w") as file:
            file.write(XORG_CONFIG)
        self._xvfb, number = _start_reporting(
            ["Xorg", "-config", config, "-configdir", os.path.join(folder, "conf.d"),
             "-logfile", os.path.join(folder, "log"), "-noreset", "-nolisten", "tcp",
             "-novtswitch", "-sharevts"], "Xorg", option="-displayfd")
        self.display = ":" + number
        self.x = xlib.Display(self.display)

    def resize(self, width, height):
        self.run(["xrandr", "-s", f"{width}x{height}"])
        self.width, self.height = width, height
        self.paint_background()


# Xorg runs only for root here; the dummy driver needs no hardware.
@unittest.skipUnless(os.geteuid() == 0, "Xorg with the dummy driver needs root")
class ScreenSizeTest(KorvaneTestCase):
    SESSION_TYPE = DummyXorgSession

    def test_each_capture_is_the_screen_at_its_size_then(self):
        for width, height in SIZES:
            with self.subTest(size=f"{width}x{height}"):
                self.session.resize(width, height)
                self.open_save_dialog_by_hotkey()
                self.user.key("Return")
                self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
                path = wait_saved_screenshot(self.session.desktop)
                picture = jpeg.Picture(path)
                self.assertEqual((picture.width, picture.height), (width, height))
                for x, y in ((width // 4, height // 4), (3 * width // 4, height // 4),
                             (width // 4, 3 * height // 4), (width // 2, 3)):
                    expected = self.session.background_colour(x, y)
                    self.assertTrue(jpeg.close_to(picture.pixel(x, y), expected),
                                    f"pixel {x},{y} is {picture.pixel(x, y)}, not {expected}")
                os.remove(path)


if __name__ == "__main__":
    unittest.main()
