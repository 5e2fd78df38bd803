"""Starting, and capturing the screen by the tray icon and by the hotkey."""

import unittest

from desktops import pictures
from desktops.waiting import wait_until
from harness import screen
from harness.korvane import ACCESSIBLE_NAME, SAVE_DIALOG_TITLE
from harness.testcase import KorvaneTestCase, wait_saved_screenshot


class CaptureTest(KorvaneTestCase):
    def test_start_docks_the_icon_with_its_tip_and_shows_nothing_else(self):
        self.assertEqual(self.korvane.windows(), [])
        x, y = self.korvane.icon_centre()
        self.user.move(x - 3, y)
        self.user.move(x, y)
        tip = self.korvane.wait_windows(None)[0]
        wait_until(lambda: [window for window in self.desktop.accessible_windows(ACCESSIBLE_NAME)
                            if window["role"] == "tool tip" and "Korvane 0.1" in window["texts"]],
                   "the tip on the accessibility bus")
        screen.save_screenshot(self.desktop, "e2e-tray-tip.png", tip)

    def check_saved_picture(self, path):
        data = self.wait_file(path)
        pictures.check_layout(data, self.desktop.width, self.desktop.height)
        picture = pictures.Picture(path)
        self.assertEqual((picture.width, picture.height),
                         (self.desktop.width, self.desktop.height))
        # Points well inside each quadrant and the top row, away from the
        # tray at the bottom right.
        w, h = self.desktop.width, self.desktop.height
        for x, y in ((w // 4, h // 4), (3 * w // 4, h // 4), (w // 4, 3 * h // 4),
                     (3 * w // 4, h // 2 + 40), (w // 2, 3)):
            self.assertTrue(
                pictures.close_to(picture.pixel(x, y), self.desktop.background_colour(x, y)),
                f"pixel {x},{y} is {picture.pixel(x, y)}")
        return picture

    def test_left_press_on_the_icon_saves_the_screen_in_the_desktop_folder(self):
        dialog = self.open_save_dialog_by_tray()
        screen.wait_drawn(self.desktop, dialog)
        screen.save_screenshot(self.desktop, "e2e-save-dialog.png")
        # Saved as proposed, the file shows the folder and name proposed.
        self.user.key("Return")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.check_saved_picture(wait_saved_screenshot(self.desktop.desktop_folder))

    def test_hotkey_saves_the_screen_under_the_proposed_name(self):
        self.open_save_dialog_by_hotkey()
        self.user.key("Return")
        self.check_saved_picture(wait_saved_screenshot(self.desktop.desktop_folder))

    def test_the_hotkey_is_super_s_alone_whatever_the_lock_keys(self):
        self.open_save_dialog_by_hotkey()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        x = self.desktop.x
        for modifier in ("Shift_L", "Control_L", "Alt_L"):
            with self.subTest(modifier=modifier):
                self.assertFalse(x.press_keys_past_root([modifier, "Super_L", "s"]))
        for lock in ("Num_Lock", "Caps_Lock"):
            with self.subTest(lock=lock):
                x.press_keys_past_root([lock])
                self.addCleanup(x.press_keys_past_root, [lock])
                self.assertTrue(x.press_keys_past_root(["Super_L", "s"]))
                self.wait_dialog()
                self.user.key("Escape")
                self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop_files(), [])

    def test_cancelling_the_dialog_writes_nothing(self):
        self.open_save_dialog_by_hotkey()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        # The next capture proves the first one has ended.
        self.open_save_dialog_by_hotkey()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop_files(), [])


if __name__ == "__main__":
    unittest.main()
