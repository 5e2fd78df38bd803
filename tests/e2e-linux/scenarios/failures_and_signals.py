"""A second copy, a file that cannot be created, and ending by signal."""

import os
import signal
import unittest

from harness import screen
from harness.korvane import HOTKEY, PROGRAM_TITLE, SAVE_DIALOG_TITLE, Korvane
from harness.testcase import KorvaneTestCase

HOTKEY_MESSAGE = "Could not assign [Windows-key] + [s] combination as hotkey!"


class FailuresAndSignalsTest(KorvaneTestCase):
    def test_a_second_copy_says_the_hotkey_is_taken_and_captures_by_its_icon(self):
        first = self.korvane
        second = Korvane(self.desktop)
        message = self.wait_dialog(title=PROGRAM_TITLE, korvane=second)
        self.wait_text(PROGRAM_TITLE, HOTKEY_MESSAGE)
        screen.save_screenshot(self.desktop, "e2e-hotkey-message.png", message)
        self.user.key("Return")
        second.wait_no_windows(PROGRAM_TITLE)

        self.user.click(*second.icon_centre())
        self.wait_dialog(korvane=second)
        self.user.key("Escape")
        second.wait_no_windows(SAVE_DIALOG_TITLE)
        # The hotkey stays with the first copy.
        self.user.hotkey(HOTKEY)
        first.wait_windows(SAVE_DIALOG_TITLE)
        self.assertEqual(second.windows(), [])

    def test_a_file_that_cannot_be_created_is_reported_and_capturing_goes_on(self):
        path = os.path.join(self.desktop.home, "missing", "shot.jpg")
        self.open_save_dialog_by_hotkey()
        self.save_as(path)
        error = self.wait_dialog(title=PROGRAM_TITLE)
        self.wait_text(PROGRAM_TITLE, f"Cannot create file {path}.")
        screen.save_screenshot(self.desktop, "e2e-error-box.png", error)
        self.user.key("Return")
        self.korvane.wait_no_windows(PROGRAM_TITLE)
        self.open_save_dialog_by_hotkey()
        self.save_as("after")
        self.wait_file(os.path.join(self.desktop.desktop_folder, "after.jpg"))
        self.assertFalse(os.path.exists(os.path.dirname(path)))

    def test_termination_signals_end_the_program_as_exit_does(self):
        self.korvane.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.korvane.wait_exit(), 0)
        for number in (signal.SIGINT, signal.SIGHUP, signal.SIGTERM):
            with self.subTest(signal=number.name):
                # Each copy has the hotkey, so the one before let it go.
                self.korvane = Korvane(self.desktop)
                self.open_save_dialog_by_hotkey()
                self.user.key("Escape")
                self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
                self.korvane.process.send_signal(number)
                self.assertEqual(self.korvane.wait_exit(), 0)
                self.assertIsNone(self.korvane.tray_icon())

    def test_a_signal_while_the_dialog_is_open_cancels_it_and_ends(self):
        self.open_save_dialog_by_hotkey()
        self.korvane.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.korvane.wait_exit(), 0)
        self.assertEqual(self.desktop_files(), [])


if __name__ == "__main__":
    unittest.main()
