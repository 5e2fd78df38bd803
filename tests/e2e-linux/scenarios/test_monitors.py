"""Monitors that RandR 1.5 lists, as a dock or a driver defines them over
one screen: the capture is the primary monitor's picture, and the About
window, the message window and the save dialog stand in its middle."""

import os
import unittest

from harness import jpeg
from harness.korvane import ABOUT_TITLE, PROGRAM_TITLE, SAVE_DIALOG_TITLE, Korvane
from harness.testcase import KorvaneTestCase, wait_saved_screenshot

MONITOR = (1024, 768)
MONITOR_NAMES = ("LEFT", "RIGHT")
# Two monitors side by side, and which of them is primary.
LAYOUTS = {"left primary": 0, "right primary": 1}


class MonitorsTest(KorvaneTestCase):
    SESSION = {"width": 2 * MONITOR[0], "height": MONITOR[1]}
    START_KORVANE = False

    def define_monitors(self, primary):
        """The two monitors, the primary one's rectangle."""
        width, height = MONITOR
        for index, name in enumerate(MONITOR_NAMES):
            mark = "*" if index == primary else ""
            self.session.run(["xrandr", "--setmonitor", f"{mark}{name}",
                              f"{width}/270x{height}/200+{index * width}+0", "none"])
        return primary * width, 0, width, height

    def on_each_layout(self, check):
        """Runs check(primary monitor) on each layout, Korvane started on it."""
        for layout, primary in LAYOUTS.items():
            with self.subTest(layout=layout):
                monitor = self.define_monitors(primary)
                self.korvane = Korvane(self.session)
                try:
                    check(monitor)
                finally:
                    self.session.stop(self.korvane.process)
                    for name in MONITOR_NAMES:
                        self.session.run(["xrandr", "--delmonitor", name])

    def assert_centred_across(self, window, monitor, share_above=2):
        x, y, width, height = self.session.x.geometry(window)
        left, top, monitor_width, monitor_height = monitor
        where = (x, y, width, height)
        self.assertAlmostEqual(x, left + (monitor_width - width) // 2, delta=2, msg=where)
        self.assertAlmostEqual(y, top + (monitor_height - height) // share_above, delta=2,
                               msg=where)

    def test_the_capture_is_the_primary_monitor(self):
        self.on_each_layout(self.check_capture)

    def check_capture(self, monitor):
        left, top, width, height = monitor
        self.open_save_dialog_by_hotkey()
        self.user.key("Return")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        path = wait_saved_screenshot(self.session.desktop)
        picture = jpeg.Picture(path)
        self.assertEqual((picture.width, picture.height), (width, height))
        for x, y in ((width // 4, height // 4), (3 * width // 4, height // 4),
                     (width // 4, 3 * height // 4), (width // 2, 3)):
            expected = self.session.background_colour(left + x, top + y)
            self.assertTrue(jpeg.close_to(picture.pixel(x, y), expected),
                            f"pixel {x},{y} is {picture.pixel(x, y)}, not {expected}")
        os.remove(path)

    def test_the_windows_stand_in_the_middle_of_the_primary_monitor(self):
        self.on_each_layout(self.check_placement)

    def check_placement(self, monitor):
        self.assert_centred_across(self.open_about(), monitor)
        self.user.key("Return")
        self.korvane.wait_no_windows(ABOUT_TITLE)

        # The save dialog keeps a third of the free height above it.
        self.assert_centred_across(self.open_save_dialog_by_hotkey(), monitor, share_above=3)
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)

        # The tray menu opens at the pointer, wherever the monitor lies.
        menu = self.open_menu()
        x, y, width, height = self.session.x.geometry(menu)
        pointer = self.user.pointer()
        self.assertTrue(x - 2 <= pointer[0] <= x + width + 2 and
                        y - 2 <= pointer[1] <= y + height + 2, (pointer, (x, y, width, height)))
        self.user.key("Escape")
        self.korvane.wait_no_windows(None)

        second = Korvane(self.session)
        self.assert_centred_across(self.wait_dialog(title=PROGRAM_TITLE, korvane=second),
                                   monitor)
        self.session.stop(second.process)


if __name__ == "__main__":
    unittest.main()
