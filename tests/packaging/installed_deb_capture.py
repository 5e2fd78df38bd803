"""The program as the Debian package installs it (KORVANE points into the
unpacked package): it answers --version, docks into the tray and saves a
capture."""

import subprocess
import unittest

from desktops import pictures, saving
from harness.korvane import SAVE_DIALOG_TITLE, program_path
from harness.testcase import KorvaneTestCase, wait_saved_screenshot


class InstalledDebTest(KorvaneTestCase):
    def test_the_installed_program_captures_from_the_tray(self):
        version = subprocess.run([program_path(), "--version"], capture_output=True, text=True,
                                 timeout=30)
        self.assertEqual((version.returncode, version.stdout), (0, "korvane 0.1.0\n"))
        self.open_save_dialog_by_tray()
        self.user.key("Return")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        path = wait_saved_screenshot(self.desktop.desktop_folder)
        pictures.check_layout(saving.whole_jpeg(path), self.desktop.width, self.desktop.height)


if __name__ == "__main__":
    unittest.main()
