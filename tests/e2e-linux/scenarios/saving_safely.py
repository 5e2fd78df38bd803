"""Saving on real file systems: a full disk, a read-only one, paths that are
no regular file, a symbolic link and a name too long. Whatever fails, the
file that stood at the path is left as it was, nothing else is left beside
it, the box gives the system's reason and the program goes on capturing.

Full and read-only disks are small tmpfs mounts of the test's own, which
needs root (as CI has)."""

import os
import stat
import unittest

from desktops import pictures
from desktops.saving import fill, mounted_tmpfs
from harness.korvane import PROGRAM_TITLE, SAVE_DIALOG_TITLE
from harness.testcase import KorvaneTestCase

OLD_CONTENT = os.urandom(150 * 1024)


def listing(folder):
    return sorted(os.listdir(folder))


class SavingSafelyTest(KorvaneTestCase):
    def mount_tmpfs(self, folder, options):
        """Mounts a tmpfs at folder until the test ends, failed or not."""
        if os.geteuid() != 0:
            self.skipTest("mounting a file system needs root")
        self.enterContext(mounted_tmpfs(folder, options))

    def save_and_expect_error(self, path, message, confirm_replace=False):
        """Saves under path; waits for the error box showing message and closes it."""
        self.open_save_dialog_by_hotkey()
        self.save_as(path)
        if confirm_replace:
            self.wait_dialog(2)
            self.user.key("y")
        box = self.wait_dialog(title=PROGRAM_TITLE)
        self.wait_text(PROGRAM_TITLE, message)
        self.user.key("Return")
        self.korvane.wait_no_windows(PROGRAM_TITLE)
        return box

    def expect_still_capturing(self):
        self.open_save_dialog_by_hotkey()
        self.save_as("after")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        path = os.path.join(self.desktop.desktop_folder, "after.jpg")
        pictures.check_layout(self.wait_file(path), self.desktop.width, self.desktop.height)
        os.unlink(path)

    def test_a_full_disk_keeps_the_old_file_and_says_why(self):
        disk = os.path.join(self.desktop.home, "full")
        self.mount_tmpfs(disk, "size=1m")
        old = os.path.join(disk, "old.jpg")
        with open(old, "wb") as file:
            file.write(OLD_CONTENT)
        # Room for a part of the new picture, not for all of it.
        fill(disk, leave=8 * 1024)
        before = listing(disk)

        self.save_and_expect_error(old, f"Cannot write file {old}: No space left on device.",
                                   confirm_replace=True)
        with open(old, "rb") as file:
            self.assertEqual(file.read(), OLD_CONTENT)
        self.assertEqual(listing(disk), before)

        new = os.path.join(disk, "new.jpg")
        self.save_and_expect_error(new, f"Cannot write file {new}: No space left on device.")
        self.assertEqual(listing(disk), before)
        self.expect_still_capturing()

    def test_a_read_only_disk_is_a_file_that_cannot_be_created(self):
        disk = os.path.join(self.desktop.home, "read-only")
        self.mount_tmpfs(disk, "size=64k,ro")
        path = os.path.join(disk, "shot.jpg")
        self.save_and_expect_error(path, f"Cannot create file {path}.")
        self.assertEqual(listing(disk), [])
        self.expect_still_capturing()

    def test_a_pipe_or_a_device_is_never_opened_nor_removed(self):
        pipe = os.path.join(self.desktop.desktop_folder, "pipe.jpg")
        os.mkfifo(pipe)
        paths = [(pipe, stat.S_ISFIFO)]
        if os.geteuid() == 0:
            device = os.path.join(self.desktop.desktop_folder, "device.jpg")
            os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 3))  # as /dev/null
            paths.append((device, stat.S_ISCHR))
        for path, kind in paths:
            with self.subTest(path=os.path.basename(path)):
                # Waiting on the pipe would leave no box, and the test would
                # time out here.
                self.save_and_expect_error(path, f"Cannot create file {path}.",
                                           confirm_replace=True)
                self.assertTrue(kind(os.lstat(path).st_mode))
        self.assertEqual(self.desktop_files(), sorted(os.path.basename(p) for p, _ in paths))
        self.expect_still_capturing()

    def test_a_symbolic_link_stays_a_link_to_the_replaced_file(self):
        folder = os.path.join(self.desktop.home, "pictures")
        os.makedirs(folder)
        real = os.path.join(folder, "real.jpg")
        with open(real, "wb") as file:
            file.write(OLD_CONTENT)
        os.chmod(real, 0o640)
        link = os.path.join(self.desktop.desktop_folder, "link.jpg")
        os.symlink(os.path.join("..", "pictures", "real.jpg"), link)

        self.open_save_dialog_by_hotkey()
        self.save_as("link.jpg")
        self.wait_dialog(2)
        self.user.key("y")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        pictures.check_layout(self.wait_file(real), self.desktop.width, self.desktop.height)
        self.assertTrue(os.path.islink(link))
        self.assertEqual(stat.S_IMODE(os.stat(real).st_mode), 0o640)
        self.assertEqual(listing(folder), ["real.jpg"])
        self.assertEqual(self.desktop_files(), ["link.jpg"])

    def test_a_path_too_long_for_the_file_system_is_reported(self):
        # A folder name longer than the 255 bytes a name may have, and a
        # path longer than the 4096 bytes the system takes. (The dialog
        # itself holds back a file name that is too long for its folder.)
        for path in ["/" + "n" * 256 + "/.b", "/" + ("n" * 250 + "/") * 17 + "b.jpg"]:
            with self.subTest(length=len(path)):
                # The box breaks the path after its first delimiter.
                self.save_and_expect_error(path, "Cannot create file /")
        self.expect_still_capturing()

if __name__ == "__main__":
    unittest.main()
