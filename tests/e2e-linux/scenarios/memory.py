"""Captures leave nothing behind in the program's memory, and a process
short of memory still draws its dialog, says what it cannot open and
captures again once memory is back."""

import os
import unittest

from desktops.waiting import wait_until
from harness import screen
from harness.korvane import HOTKEY, PROGRAM_TITLE, SAVE_DIALOG_TITLE, Korvane, program_path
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


# A new thread's stack, pinned: the system's default follows the stack limit
# the test was started with.
THREAD_STACK_KIB = 8 * 1024
# The C library gives a thread that allocates for the first time a heap of
# its own, 64 MiB of address space, whenever that comes: on a busy machine
# after the limit was set, and the picture then finds no room. One heap for
# all threads keeps what the program takes up where the test measured it.
ONE_HEAP = {"MALLOC_ARENA_MAX": "1"}
NO_ROOM_FOR_PICTURE = "Cannot allocate memory."
NO_ROOM_FOR_DIALOG = "Not enough memory to open the save dialog"


class ShortOfMemoryTest(KorvaneTestCase):
    # A screen whose picture is large beside what the program takes up.
    DESKTOP = {"width": 4096, "height": 4096}
    START_KORVANE = False

    def setUp(self):
        super().setUp()
        self.korvane = Korvane(self.desktop, command=[
            "prlimit", f"--stack={THREAD_STACK_KIB * 1024}", "--", program_path()], **ONE_HEAP)
        self.picture_kib = self.desktop.width * self.desktop.height * 4 // 1024

    def limit_to(self, headroom_kib):
        """Limits the program's address space to what it takes up now and
        the headroom."""
        self.korvane.limit_address_space(self.korvane.address_space_kib() + headroom_kib)

    def wait_drawn_dialog(self, count=1):
        dialog = self.wait_dialog(count)
        screen.wait_drawn(self.desktop, dialog)
        return dialog

    def wait_error(self, text):
        self.wait_dialog(title=PROGRAM_TITLE)
        self.wait_text(PROGRAM_TITLE, text)
        self.user.key("Return")
        self.korvane.wait_no_windows(PROGRAM_TITLE)

    def test_a_dialog_without_room_is_an_error_and_the_next_capture_saves(self):
        # No room for the picture: the capture ends before its dialog.
        self.limit_to(self.picture_kib // 2)
        self.user.hotkey(HOTKEY)
        self.wait_error(NO_ROOM_FOR_PICTURE)

        # Room for the picture and a little more, less than a thread takes:
        # what the painting needs was started with the program. (Encoding
        # would need more, so this dialog is cancelled.)
        self.limit_to(self.picture_kib + THREAD_STACK_KIB * 3 // 2)
        self.user.hotkey(HOTKEY)
        self.wait_drawn_dialog()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)

        # A capture inside another needs a dialog of its own, and finds room
        # for its picture but not for the thread that reads its folders.
        self.user.hotkey(HOTKEY)
        self.wait_drawn_dialog()
        self.limit_to(self.picture_kib + THREAD_STACK_KIB // 2)
        self.user.hotkey(HOTKEY)
        self.wait_error(NO_ROOM_FOR_DIALOG)

        self.korvane.limit_address_space(None)
        self.user.hotkey(HOTKEY)
        self.wait_drawn_dialog(2)
        self.save_as("after")
        self.wait_file(os.path.join(self.desktop.desktop_folder, "after.jpg"))
        self.wait_dialog()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop_files(), ["after.jpg"])


if __name__ == "__main__":
    unittest.main()
