"""Files made to hurt the save dialog's preview, selected one after the
other (tests/jpeg/hostile_files.py): a progressive file repeating its first
scan 20,000 times, a picture followed by 1.5 GiB of nothing, a sparse file
of a start marker and a tebibyte of nothing, a header claiming
32768 x 32769 pixels. After each the preview shows its caption, so the
dialog answers; the program stays alive and the tray icon still
captures."""

import os
import subprocess
import sys
import unittest

from harness.korvane import SAVE_DIALOG_TITLE
from harness.testcase import KorvaneTestCase

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                             "jpeg"))
import hostile_files  # noqa: E402  (shared with the Wine end-to-end tests)

def write_crafted(folder, names):
    subprocess.run([os.environ["KORVANE_JPEG_FIXTURES"], folder, *names], check=True, timeout=60)


class HostilePicturesTest(KorvaneTestCase):
    def test_each_leaves_the_dialog_answering_and_the_program_alive(self):
        folder = self.desktop.desktop_folder
        hostile_files.make(folder, lambda names: write_crafted(folder, names))
        dialog = self.open_save_dialog_by_hotkey()
        self.wait_text(SAVE_DIALOG_TITLE, "Picture:")
        x, y, _, _ = self.desktop.x.geometry(dialog)
        self.user.click(x + 150, y + 72)  # the list's first row
        for index, (name, caption) in enumerate(hostile_files.FILES):
            if index > 0:
                self.user.key("Down")
            self.wait_text(SAVE_DIALOG_TITLE, caption.strip())
            self.assertIsNone(self.korvane.process.poll(), f"korvane ended at {name}")
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)

        self.open_save_dialog_by_tray()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.assertIsNone(self.korvane.process.poll())


if __name__ == "__main__":
    unittest.main()
