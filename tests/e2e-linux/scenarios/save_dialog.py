"""The save dialog: nested captures, the names typed, replacing a file."""

import os
import signal
import unittest

from desktops import pictures
from harness import screen
from harness.korvane import SAVE_DIALOG_TITLE, Korvane
from harness.testcase import KorvaneTestCase, proposed_names
from desktops.waiting import wait_until


class SaveDialogTest(KorvaneTestCase):
    def test_hotkey_while_the_dialog_is_open_opens_a_second_one_on_top(self):
        first = self.open_save_dialog_by_hotkey()
        x, y, width, height = self.desktop.x.geometry(first)
        second = self.open_save_dialog_by_hotkey(count=2)
        self.assertEqual(self.korvane.windows(SAVE_DIALOG_TITLE), [first, second])
        self.save_as("second")
        self.assertEqual(self.wait_dialog(1), first)
        self.wait_file(os.path.join(self.desktop.desktop_folder, "second.jpg"))
        self.user.key("Return")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        # The first capture saves under the name it proposed; its file takes
        # that name only once it is whole.
        names = wait_until(lambda: [n for n in self.desktop_files() if n in proposed_names()],
                           "the first capture's file")
        first_path = os.path.join(self.desktop.desktop_folder, names[0])
        self.wait_file(first_path)
        self.assertEqual(self.desktop_files(), sorted(["second.jpg", names[0]]))

        # A point inside the first dialog: the second capture shows the dialog
        # there, the first shows the background.
        point = (x + 40, y + height - 30)
        background = self.desktop.background_colour(*point)
        shown_first = pictures.Picture(first_path).pixel(*point)
        shown_second = pictures.Picture(
            os.path.join(self.desktop.desktop_folder, "second.jpg")).pixel(*point)
        self.assertTrue(pictures.close_to(shown_first, background), shown_first)
        self.assertFalse(pictures.close_to(shown_second, background), shown_second)

    def test_typed_names_keep_their_extension_or_get_jpg(self):
        for typed, saved in (("plain", "plain.jpg"), ("picture.png", "picture.png"),
                             ("two.dots.jpg", "two.dots.jpg")):
            with self.subTest(typed=typed):
                self.open_save_dialog_by_hotkey()
                self.save_as(typed)
                self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
                data = self.wait_file(os.path.join(self.desktop.desktop_folder, saved))
                pictures.check_layout(data, self.desktop.width, self.desktop.height)
        self.assertEqual(self.desktop_files(), ["picture.png", "plain.jpg", "two.dots.jpg"])

    def test_the_picture_pane_shows_the_selected_file_with_its_size(self):
        self.open_save_dialog_by_hotkey()
        self.save_as("earlier")
        self.wait_file(os.path.join(self.desktop.desktop_folder, "earlier.jpg"))
        dialog = self.open_save_dialog_by_hotkey()
        self.wait_text(SAVE_DIALOG_TITLE, "Picture:")
        x, y, _, _ = self.desktop.x.geometry(dialog)
        self.user.click(x + 150, y + 72)  # the list's first row
        self.wait_text(SAVE_DIALOG_TITLE, f"({self.desktop.width}x{self.desktop.height})")
        screen.save_screenshot(self.desktop, "e2e-save-dialog-preview.png", dialog)
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)

    def check_replacing(self, typed):
        existing = os.path.join(self.desktop.desktop_folder, "existing.jpg")
        with open(existing, "wb") as file:
            file.write(b"older content")
        self.open_save_dialog_by_hotkey()
        self.save_as(typed)
        # The question comes before the dialog closes; "No" goes back to it.
        self.wait_dialog(2)
        self.user.key("n")
        self.wait_dialog(1)
        with open(existing, "rb") as file:
            self.assertEqual(file.read(), b"older content")
        self.user.key("Return")
        self.wait_dialog(2)
        self.user.key("y")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        data = self.wait_file(existing)
        pictures.check_layout(data, self.desktop.width, self.desktop.height)

    def test_an_existing_file_is_replaced_only_when_the_user_agrees(self):
        self.check_replacing("existing.jpg")

    def test_the_question_also_covers_the_name_the_extension_is_added_to(self):
        self.check_replacing("existing")

    def test_no_dialog_state_is_read_or_written_between_runs(self):
        config = os.path.join(self.desktop.home, ".config")
        settings = os.path.join(config, "QtProject.conf")
        earlier = "[FileDialog]\nlastVisited=file:///\nviewMode=Detail\n"
        with open(settings, "w") as file:
            file.write(earlier)
        before = sorted(os.listdir(config))
        for kept in (True, False):
            with self.subTest(earlier_file=kept):
                self.open_save_dialog_by_hotkey()
                self.save_as("saved")
                self.wait_file(os.path.join(self.desktop.desktop_folder, "saved.jpg"))
                self.open_save_dialog_by_hotkey()
                self.user.key("Escape")
                self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
                # Every dialog is gone once the program has ended.
                self.korvane.process.send_signal(signal.SIGTERM)
                self.assertEqual(self.korvane.wait_exit(), 0)
                self.assertEqual(sorted(os.listdir(config)), before)
                if kept:
                    with open(settings) as file:
                        self.assertEqual(file.read(), earlier)
                    os.remove(settings)
                    before.remove("QtProject.conf")
                os.remove(os.path.join(self.desktop.desktop_folder, "saved.jpg"))
                self.korvane = Korvane(self.desktop)


if __name__ == "__main__":
    unittest.main()
