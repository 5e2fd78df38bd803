"""Monitors that RandR 1.5 lists, as a dock or a driver defines them over
one screen: the capture is the primary monitor's picture, and the About
window, the message window and the save dialog stand in its middle."""

import unittest

from harness.korvane import ABOUT_TITLE, PROGRAM_TITLE, SAVE_DIALOG_TITLE, Korvane
from harness.testcase import KorvaneTestCase

MONITOR = (1024, 768)
MONITOR_NAMES = ("LEFT", "RIGHT")
# Two monitors side by side, and which of them is primary.
LAYOUTS = {"left primary": 0, "right primary": 1}


class MonitorsTest(KorvaneTestCase):
    DESKTOP = {"width": 2 * MONITOR[0], "height": MONITOR[1]}
    START_KORVANE = False

    def define_monitors(self, primary):
        """The two monitors, the primary one's rectangle."""
        width, height = MONITOR
        for index, name in enumerate(MONITOR_NAMES):
            mark = "*" if index == primary else ""
            self.desktop.run(["xrandr", "--setmonitor", f"{mark}{name}",
                              f"{width}/270x{height}/200+{index * width}+0", "none"])
        return primary * width, 0, width, height

    def on_each_layout(self, check):
        """Runs check(primary monitor) on each layout, Korvane started on it."""
        for layout, primary in LAYOUTS.items():
            with self.subTest(layout=layout):
                monitor = self.define_monitors(primary)
                self.korvane = Korvane(self.desktop)
                try:
                    check(monitor)
                finally:
                    self.desktop.stop(self.korvane.process)
                    for name in MONITOR_NAMES:
                        self.desktop.run(["xrandr", "--delmonitor", name])

    def assert_centred_across(self, window, monitor, share_above=2):
        x, y, width, height = self.desktop.x.geometry(window)
        left, top, monitor_width, monitor_height = monitor
        where = (x, y, width, height)
        self.assertAlmostEqual(x, left + (monitor_width - width) // 2, delta=2, msg=where)
        self.assertAlmostEqual(y, top + (monitor_height - height) // share_above, delta=2,
                               msg=where)

    def test_the_capture_is_the_primary_monitor(self):
        self.on_each_layout(self.check_capture)

    def check_capture(self, monitor):
        self.assert_hotkey_captures(*monitor)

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
        x, y, width, height = self.desktop.x.geometry(menu)
        pointer = self.user.pointer()
        self.assertTrue(x - 2 <= pointer[0] <= x + width + 2 and
                        y - 2 <= pointer[1] <= y + height + 2, (pointer, (x, y, width, height)))
        self.user.key("Escape")
        self.korvane.wait_no_windows(None)

        second = Korvane(self.desktop)
        self.assert_centred_across(self.wait_dialog(title=PROGRAM_TITLE, korvane=second),
                                   monitor)
        self.desktop.stop(second.process)


if __name__ == "__main__":
    unittest.main()
