"""The portable zip (KORVANE_ZIP): one folder with the program that was
built (KORVANE_EXE), its readme and its licence, as Windows text files."""

import os
import unittest
import zipfile


class ZipContentsTest(unittest.TestCase):
    def test_the_folder_holds_the_program_its_readme_and_licence(self):
        with zipfile.ZipFile(os.environ["KORVANE_ZIP"]) as archive:
            self.assertEqual(sorted(archive.namelist()),
                             ["Korvane/Korvane.exe", "Korvane/LICENSE.txt", "Korvane/README.txt"])
            with open(os.environ["KORVANE_EXE"], "rb") as built:
                self.assertEqual(archive.read("Korvane/Korvane.exe"), built.read())
            readme = archive.read("Korvane/README.txt").decode("utf-8")
            licence = archive.read("Korvane/LICENSE.txt").decode("utf-8")
        for text in (readme, licence):
            self.assertNotIn("@", text, "a setting of the build was not filled in")
            self.assertEqual(text.count("\n"), text.count("\r\n"), "not Windows line ends")
        self.assertIn("Permission is hereby granted", licence)
        self.assertIn("libjpeg-turbo", licence)
        self.assertIn("Independent JPEG Group", licence)
        # The runtime the compiler links in asks for its notices too.
        self.assertIn("the mingw-w64 project", licence)
        self.assertIn("winpthreads", licence)


if __name__ == "__main__":
    unittest.main()
