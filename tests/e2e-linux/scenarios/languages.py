"""Qt's own texts in the user's language: in a German session the save
dialog's buttons and labels come from the system's Qt translations, while
the program's own texts, such as the dialog's title, stay as they are."""

import unittest

from harness.korvane import SAVE_DIALOG_TITLE, Korvane
from harness.testcase import KorvaneTestCase


class SaveDialogLanguageTest(KorvaneTestCase):
    START_KORVANE = False

    def test_the_save_dialog_speaks_german_in_a_german_session(self):
        self.korvane = Korvane(self.desktop, LANG="de_DE.UTF-8")
        self.open_save_dialog_by_hotkey()
        self.wait_text(SAVE_DIALOG_TITLE, "Speichern", "Abbrechen", "Dateiname:")
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop_files(), [])


if __name__ == "__main__":
    unittest.main()
