"""Modal windows open at the same time: the hotkey, the tray and the menu
stay live under each of them."""

import os
import unittest

from desktops import pictures
from harness.korvane import ABOUT_TITLE, PROGRAM_TITLE, SAVE_DIALOG_TITLE
from harness.testcase import KorvaneTestCase

OK_BUTTON = (245, 108)


class ModalWindowsTest(KorvaneTestCase):
    def test_a_capture_while_the_about_window_is_open_shows_it(self):
        about = self.open_about()
        x, y, width, height = self.desktop.x.geometry(about)
        self.open_save_dialog_by_hotkey()
        self.save_as("with-about")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        path = os.path.join(self.desktop.desktop_folder, "with-about.jpg")
        self.wait_file(path)
        # Below the title line the window is plain button face.
        point = (x + width // 2, y + 60)
        shown = pictures.Picture(path).pixel(*point)
        self.assertFalse(pictures.close_to(shown, self.desktop.background_colour(*point)), shown)
        self.assertEqual(self.korvane.windows(ABOUT_TITLE), [about])

    def test_about_chosen_while_it_is_open_is_refused_in_the_error_box(self):
        about = self.open_about()
        self.choose(self.open_menu(), 0)
        self.wait_dialog(title=PROGRAM_TITLE)
        self.wait_text(PROGRAM_TITLE, "Cannot make a visible window modal.")
        self.user.key("Return")
        self.korvane.wait_no_windows(PROGRAM_TITLE)
        self.assertEqual(self.korvane.windows(ABOUT_TITLE), [about])

    def test_the_about_window_opened_over_the_save_dialog_works_and_the_dialog_then_saves(self):
        self.open_save_dialog_by_tray()
        about = self.open_about()
        x, y, _, _ = self.desktop.x.geometry(about)
        self.user.click(x + OK_BUTTON[0], y + OK_BUTTON[1])
        self.korvane.wait_no_windows(ABOUT_TITLE)
        self.wait_dialog()
        self.save_as("after-about")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.wait_file(os.path.join(self.desktop.desktop_folder, "after-about.jpg"))


if __name__ == "__main__":
    unittest.main()
