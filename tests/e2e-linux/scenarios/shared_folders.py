"""Saving in a sticky folder that everyone may write, where another user,
a real second account, planted names ahead of the save: a hard link to a
file that the save would write through, and every hidden name that a save
of a short name could once give its new file. Nothing the other user made
is written or removed, and the save still puts its picture in place in
one step."""

import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

from desktops import pictures
from desktops.users import system_user
from harness.korvane import PROGRAM_TITLE, SAVE_DIALOG_TITLE, Korvane
from harness.testcase import KorvaneTestCase

ATTACKER = "korvane-attacker"
OLD_CONTENT = b"the minutes of every meeting\n" * 1000

# As the other user: a hard link, and links at all the names of four
# hexadecimal digits, which no sweep of leftovers could remove.
LINK = "import os, sys; os.link(sys.argv[1], sys.argv[2])"
PLANT_NAMES = ("import os, sys\n"
               "for n in range(1 << 16):\n"
               "    os.symlink('/nowhere', os.path.join(sys.argv[1], f'.korvane-{n:04x}.tmp'))\n")


class SharedFoldersTest(KorvaneTestCase):
    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("a second user needs root")
        super().setUp()
        self.attacker = system_user(ATTACKER)
        base = tempfile.mkdtemp(prefix="korvane-shared-")
        self.addCleanup(shutil.rmtree, base)
        os.chmod(base, 0o755)
        self.base = base
        # The shared folder is the desktop folder, where the dialog opens, so
        # that the user types a name alone: a path typed through a folder of
        # many names (/tmp) has the dialog list its matches while it comes.
        self.shared = self.desktop.desktop_folder
        folder = self.shared
        while folder != os.path.dirname(folder):
            os.chmod(folder, os.stat(folder).st_mode | 0o755)
            folder = os.path.dirname(folder)
        os.chmod(self.shared, 0o1777)

    def as_attacker(self, script, *args):
        """Runs the script as the other user, on this Python, which is
        Debian's and so one that user may run."""
        subprocess.run(["setpriv", f"--reuid={self.attacker.pw_uid}",
                        f"--regid={self.attacker.pw_gid}", "--clear-groups", "--",
                        sys.executable, "-c", script, *args], check=True, timeout=120)

    def save_over(self, path):
        """Saves under path, a name in the shared folder, agreeing to replace
        what stands there."""
        self.open_save_dialog_by_hotkey()
        self.save_as(os.path.basename(path))
        self.wait_dialog(2)
        self.user.key("y")

    def start_anew(self):
        """Each case of a table gets a program of its own, whose dialog has
        seen no shared folder yet."""
        self.korvane.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.korvane.wait_exit(), 0)
        self.korvane = Korvane(self.desktop)

    def put_file(self, path, owner):
        with open(path, "wb") as file:
            file.write(OLD_CONTENT)
        os.chown(path, owner, owner)
        os.chmod(path, 0o666)

    def test_a_planted_hard_link_is_not_written_through(self):
        cases = [
            # A file of the saving user's gets a new one at the planted name.
            ("own", 0, True),
            # The other user's own file is not written to at all.
            ("others", self.attacker.pw_uid, False),
        ]
        for name, owner, saved in cases:
            with self.subTest(name):
                self.start_anew()
                original = os.path.join(self.base, f"{name}.txt")
                self.put_file(original, owner)
                planted = os.path.join(self.shared, f"{name}.jpg")
                self.as_attacker(LINK, original, planted)

                if saved:
                    self.save_over(planted)
                    self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
                    pictures.check_layout(self.wait_file(planted), self.desktop.width,
                                          self.desktop.height)
                    self.assertEqual(os.stat(planted).st_nlink, 1)
                else:
                    self.save_over(planted)
                    self.wait_text(PROGRAM_TITLE, f"Cannot create file {planted}")
                    self.user.key("Return")
                    self.korvane.wait_no_windows(PROGRAM_TITLE)
                    self.assertTrue(os.path.samefile(planted, original))
                with open(original, "rb") as file:
                    self.assertEqual(file.read(), OLD_CONTENT)

    def test_planted_hidden_names_neither_stop_the_save_nor_make_it_write_in_place(self):
        self.as_attacker(PLANT_NAMES, self.shared)
        planted = sorted(n for n in os.listdir(self.shared) if n.startswith(".korvane-"))
        self.assertEqual(len(planted), 1 << 16)
        old = os.path.join(self.shared, "b.jpg")
        with open(old, "wb") as file:
            file.write(OLD_CONTENT)
        old_inode = os.stat(old).st_ino
        cases = [("a.jpg", False), ("b.jpg", True)]
        for name, replacing in cases:
            with self.subTest(name):
                self.start_anew()
                path = os.path.join(self.shared, name)
                if replacing:
                    self.save_over(path)
                else:
                    self.open_save_dialog_by_hotkey()
                    self.save_as(name)
                self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
                pictures.check_layout(self.wait_file(path), self.desktop.width, self.desktop.height)
                self.assertTrue(stat.S_ISREG(os.lstat(path).st_mode))
        # Replaced by a new file, not rewritten in place.
        self.assertNotEqual(os.stat(old).st_ino, old_inode)
        self.assertEqual(sorted(n for n in os.listdir(self.shared) if n.startswith(".korvane-")),
                         planted)
        self.assertEqual(sorted(n for n in os.listdir(self.shared) if not n.startswith(".")),
                         ["a.jpg", "b.jpg"])
        self.assertEqual(self.korvane.windows(PROGRAM_TITLE), [])


if __name__ == "__main__":
    unittest.main()
