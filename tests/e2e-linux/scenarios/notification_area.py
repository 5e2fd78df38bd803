"""The tray icon whenever a notification area appears: a system tray that
starts after korvane or starts again, a StatusNotifierWatcher that comes to
the session bus late; and desktops korvane cannot or need not fully use: an
8-bit display, a home folder that does not exist."""

import os
import subprocess
import unittest

from harness.bus import StatusNotifierWatcher
from harness.korvane import SAVE_DIALOG_TITLE, Korvane, program_path
from harness.testcase import KorvaneTestCase, proposed_names
from desktops.waiting import wait_until


class NotificationAreaTest(KorvaneTestCase):
    DESKTOP = dict(tray=False)
    START_KORVANE = False

    def start_korvane_without_area(self, **env):
        """Starts korvane and waits until it is up: its hotkey answers."""
        self.korvane = Korvane(self.desktop, wait_for_tray=False, **env)
        self.open_save_dialog_by_hotkey()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)

    def test_a_tray_started_after_korvane_gets_the_icon_and_a_press_captures(self):
        self.start_korvane_without_area()
        self.desktop.start_tray()
        self.open_save_dialog_by_tray()
        self.save_as("late tray")
        self.wait_file(os.path.join(self.desktop.desktop_folder, "late tray.jpg"))

    def test_a_tray_that_starts_again_gets_the_icon_back(self):
        tray = self.desktop.start_tray()
        self.korvane = Korvane(self.desktop)
        self.desktop.stop(tray)
        wait_until(lambda: self.korvane.tray_icon() is None, "the icon to leave with the tray")
        self.desktop.start_tray()
        self.open_save_dialog_by_tray()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)

    def test_a_status_notifier_watcher_that_comes_late_gets_the_item(self):
        self.start_korvane_without_area()
        watcher = StatusNotifierWatcher(self.desktop, self.desktop.bus_address)
        self.desktop.connect_to_bus()
        self.desktop.activate_item(watcher.wait_item())
        self.wait_dialog()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)


class EightBitDisplayTest(KorvaneTestCase):
    DESKTOP = dict(depth=8, tray=False)
    START_KORVANE = False

    def test_an_8_bit_display_is_refused_with_a_reason_and_exit_code_one(self):
        result = subprocess.run([program_path()], env=self.desktop.environment(),
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 1)
        self.assertIn(f'korvane: cannot use the X11 display "{self.desktop.display}": '
                      "it shows 8-bit colour through a colour map", result.stderr)


class MissingHomeTest(KorvaneTestCase):
    START_KORVANE = False

    def test_a_home_that_does_not_exist_is_not_proposed_nor_made(self):
        root = os.path.dirname(self.desktop.home)
        missing = os.path.join(root, "gone")
        started_in = os.path.join(root, "started-in")
        os.makedirs(started_in)
        self.korvane = Korvane(self.desktop, cwd=started_in, HOME=missing, XDG_CONFIG_HOME=None)
        self.open_save_dialog_by_hotkey()
        # With neither desktop nor home to propose, the dialog starts in
        # the current folder.
        self.user.key("Return")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        names = wait_until(lambda: [n for n in os.listdir(started_in) if n in proposed_names()],
                           "a file where korvane started")
        self.wait_file(os.path.join(started_in, names[0]))
        self.assertEqual(os.listdir(started_in), names)
        self.assertFalse(os.path.exists(missing))


if __name__ == "__main__":
    unittest.main()
