"""Captures leave nothing behind in the program's memory."""

import os
import unittest

from desktops.waiting import wait_until
from harness.korvane import SAVE_DIALOG_TITLE
from harness.testcase import KorvaneTestCase

CAPTURES = 20
# A capture's picture of this screen alone is 3 MiB; a leak of one per
# capture would show many times over.
PICTURE_KIB = 3 * 1024
ALLOWED_GROWTH_KIB = 4 * 1024


class MemoryTest(KorvaneTestCase):
    def capture(self, number):
        self.open_save_dialog_by_hotkey()
        self.save_as(f"capture{number}")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.wait_file(os.path.join(self.desktop.desktop_folder, f"capture{number}.jpg"))

    def test_resident_memory_stays_flat_over_many_captures(self):
        # A capture lets go of the screen's picture, memory it shares with
        # the X server, just after its file is whole; on a busy machine the
        # size is read only once it has.
        def settled_kib():
            wait_until(lambda: self.korvane.shared_kib() < PICTURE_KIB,
                       "the capture's picture to be released")
            return self.korvane.resident_kib()

        self.capture(1)
        after_first = settled_kib()
        for number in range(2, CAPTURES + 1):
            self.capture(number)
        after_last = settled_kib()
        self.assertLessEqual(after_last - after_first, ALLOWED_GROWTH_KIB,
                             f"{after_first} KiB after the first capture, "
                             f"{after_last} KiB after {CAPTURES}")


if __name__ == "__main__":
    unittest.main()
