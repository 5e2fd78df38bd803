"""Files made to hurt the save dialog's preview, selected one after the
other (tests/jpeg/hostile_files.py): a progressive file repeating its first
scan 20,000 times, a picture followed by 1.5 GiB of nothing, a sparse file
of a start marker and a tebibyte of nothing, a header claiming
32768 x 32769 pixels, 195 refinement scans of 7800 x 7800 in 240 kB, the
largest header the decoder's work bound allows. Soon after each the preview
shows its caption, so the dialog answers; the program stays alive and the
tray icon still captures. After them pictures in text, which Qt's readers
take a byte at a time: an ASCII PGM of 63 MB, a PGM behind a comment of
48 MiB, an XBM of 8000 x 8000."""

import os
import subprocess
import sys
import unittest

from harness.korvane import SAVE_DIALOG_TITLE
from harness.testcase import KorvaneTestCase

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                             "jpeg"))
import hostile_files  # noqa: E402  (shared with the Wine end-to-end tests)

# The decoder gives up on any file within a second; the refinement scans
# kept a decoder bounded only by scans busy for 22 s, the text pictures
# read at a system call a byte the dialog for 19 s to 29 s.
ANSWER_SECONDS = 15
# After the JPEG files in the dialog's list, with their captions.
TEXT_PICTURES = (("a ascii.jpg", " (4600x4600)"), ("b comment.jpg", " (2x2)"),
                 ("c bitmap.jpg", " (8000x8000)"))


def write_crafted(folder, names):
    subprocess.run([os.environ["KORVANE_JPEG_FIXTURES"], folder, *names], check=True, timeout=60)


def make_text_pictures(folder):
    side = 4600
    with open(os.path.join(folder, "a ascii.jpg"), "w", encoding="ascii") as picture:
        picture.write(f"P2\n{side} {side}\n255\n")
        row = " ".join("255" if x % 2 else "0" for x in range(side)) + "\n"
        for _ in range(side):
            picture.write(row)
    with open(os.path.join(folder, "b comment.jpg"), "wb") as picture:
        picture.write(b"P5\n#" + b"x" * (48 << 20) + b"\n2 2\n255\n" + b"\x80" * 4)
    side = 8000
    with open(os.path.join(folder, "c bitmap.jpg"), "w", encoding="ascii") as picture:
        picture.write(f"#define bitmap_width {side}\n#define bitmap_height {side}\n"
                      "static char bitmap_bits[] = {\n")
        row = "0x55," * (side // 8) + "\n"
        for _ in range(side):
            picture.write(row)
        picture.write("};\n")


class HostilePicturesTest(KorvaneTestCase):
    def test_each_leaves_the_dialog_answering_and_the_program_alive(self):
        folder = self.desktop.desktop_folder
        hostile_files.make(folder, lambda names: write_crafted(folder, names))
        make_text_pictures(folder)
        dialog = self.open_save_dialog_by_hotkey()
        self.wait_text(SAVE_DIALOG_TITLE, "Picture:")
        x, y, _, _ = self.desktop.x.geometry(dialog)
        self.user.click(x + 150, y + 72)  # the list's first row
        for index, (name, caption) in enumerate(hostile_files.FILES + TEXT_PICTURES):
            if index > 0:
                self.user.key("Down")
            self.wait_text(SAVE_DIALOG_TITLE, caption.strip(), timeout=ANSWER_SECONDS)
            self.assertIsNone(self.korvane.process.poll(), f"korvane ended at {name}")
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)

        self.open_save_dialog_by_tray()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.assertIsNone(self.korvane.process.poll())


if __name__ == "__main__":
    unittest.main()
