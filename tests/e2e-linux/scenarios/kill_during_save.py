"""Killing the program while it replaces a large file: at every moment of
the save, the path holds the old file or the whole new one, never less.

On a 4K screen, a first save measures how long replacing takes, from the
user's agreement to replace until the new file stands at the path. Each
trial then starts the program anew, saves over the old file and kills it
(SIGKILL, so nothing of the program runs after) at its own moment, spread
evenly over that time and a little beyond it, and more densely over the
part of it in which the file is written. Nothing but a whole new picture
can be left beside the file: the new file has no name until it is complete
and has its mode, and what a kill leaves in the instant between its naming
and its move stays, since no save can tell it from a user's file of that
name.

A file of two names is rewritten in place, which no system does in one
step: killed while the picture is written, it holds the new picture's
first bytes and the old file's after them; killed after that, before it is
cut to its new length, the whole new picture and the rest of the longer old
file. Those are what the README says it can hold, besides either file
whole."""

import contextlib
import os
import signal
import time
import unittest

from desktops import pictures
from harness.korvane import SAVE_DIALOG_TITLE, Korvane
from harness.testcase import KorvaneTestCase

# Trials spread over the whole save, up to this share of its measured time
# so that the last ones come after it has ended; and trials spread over the
# part of it in which the new file is written, flushed and moved into place.
WHOLE_SAVE_TRIALS = 40
SPREAD = 1.25
FILE_TRIALS = 20
# The whole saves that measure how long the program takes, at most.
MEASUREMENTS = 5
OLD_CONTENT = os.urandom(2 * 1024 * 1024)
# Longer than any picture of the noise, so that the rewrite cuts it.
LONG_OLD_CONTENT = os.urandom(48 * 1024 * 1024)
IN_PLACE_TRIALS = 30


class KillDuringSaveTest(KorvaneTestCase):
    DESKTOP = {"width": 3840, "height": 2160}
    START_KORVANE = False

    def start_replacing(self, path):
        """Starts the program and saves over path; returns the moment the
        user agreed to replace it."""
        self.korvane = Korvane(self.desktop)
        self.open_save_dialog_by_hotkey()
        self.save_as(os.path.basename(path))
        self.wait_dialog(2)
        self.user.key("y")
        return time.monotonic()

    def put_old_file(self, path, content=OLD_CONTENT):
        with open(path, "wb") as file:
            file.write(content)
        return os.stat(path).st_ino

    def save_new(self, name):
        """Saves the screen under a new name and gives the file's bytes."""
        self.korvane = Korvane(self.desktop)
        self.open_save_dialog_by_hotkey()
        self.save_as(name)
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        data = self.wait_file(os.path.join(self.desktop.desktop_folder, name))
        self.korvane.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.korvane.wait_exit(), 0)
        return data

    def watch_rewrite(self, path, new, agreed, timeout=60):
        """How long, from when the program began to write the file, until it
        had the new picture's length."""
        writing = self.wait_rewriting(path, agreed, timeout)
        deadline = agreed + timeout
        while time.monotonic() < deadline:
            if os.stat(path).st_size == len(new):
                return time.monotonic() - writing
            time.sleep(0.0005)
        self.fail("the file was not rewritten")

    def wait_rewriting(self, path, agreed, timeout=60):
        """The moment the file's content began to change."""
        before = os.stat(path).st_mtime_ns
        deadline = agreed + timeout
        while time.monotonic() < deadline:
            if os.stat(path).st_mtime_ns != before:
                return time.monotonic()
            time.sleep(0.0005)
        self.fail("the file was not written")

    def show_noise(self):
        """Fills the screen with noise, whose JPEG runs to megabytes, so that
        writing it takes a while."""
        self.desktop.x.paint_root_pixels(os.urandom(self.desktop.width * self.desktop.height * 4))

    def new_file_open(self):
        """Whether the program has the new file open: one in the desktop
        folder that has no name there (or, where the file system cannot make
        one without, a hidden one)."""
        fds = f"/proc/{self.korvane.process.pid}/fd"
        with contextlib.suppress(OSError):
            for fd in os.listdir(fds):
                with contextlib.suppress(OSError):
                    target = os.readlink(os.path.join(fds, fd))
                    if os.path.dirname(target) == self.desktop.desktop_folder and \
                            (target.endswith(" (deleted)") or
                             os.path.basename(target).startswith(".korvane-")):
                        return True
        return False

    def watch_replace(self, path, old_inode, agreed, timeout=60):
        """When, after the agreement, the program opened the new file (None
        if no look saw it open) and when it took the old one's place; polled
        closely, since the first lasts only milliseconds."""
        writing = None
        deadline = agreed + timeout
        while time.monotonic() < deadline:
            now = time.monotonic()
            if writing is None and self.new_file_open():
                writing = now - agreed
            if os.stat(path).st_ino != old_inode:
                return writing, now - agreed
            time.sleep(0.0005)
        self.fail("the file was not replaced")

    def measure_replace(self, path):
        """watch_replace of a whole save over an old file, saved again while
        the program was quicker than the looks, as on a loaded machine it
        can be."""
        for _ in range(MEASUREMENTS):
            old_inode = self.put_old_file(path)
            agreed = self.start_replacing(path)
            writing, duration = self.watch_replace(path, old_inode, agreed)
            self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
            if writing is not None:
                return writing, duration
        self.fail(f"the program was never seen with the new file open in {MEASUREMENTS} saves")

    def wait_writing(self, path, old_inode, agreed, timeout=60):
        """The moment the program has the new file open (or the old one
        replaced, should that come between two looks)."""
        deadline = agreed + timeout
        while time.monotonic() < deadline:
            if self.new_file_open() or os.stat(path).st_ino != old_inode:
                return time.monotonic()
            time.sleep(0.0005)
        self.fail("the new file did not appear")

    def test_the_path_holds_the_old_file_or_the_whole_new_one(self):
        self.show_noise()
        path = os.path.join(self.desktop.desktop_folder, "large.jpg")
        writing, duration = self.measure_replace(path)
        size = len(self.wait_file(path))
        pictures.check_layout(self.wait_file(path), self.desktop.width, self.desktop.height)
        self.korvane.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.korvane.wait_exit(), 0)

        # Each trial's moment: from the agreement, or from when the new file
        # appeared beside the old one, which varies more from run to run
        # than writing it takes.
        moments = [(False, duration * SPREAD * (trial + 0.5) / WHOLE_SAVE_TRIALS)
                   for trial in range(WHOLE_SAVE_TRIALS)]
        moments += [(True, (duration - writing) * (trial + 0.5) / FILE_TRIALS)
                    for trial in range(FILE_TRIALS)]
        outcomes = {"old": 0, "new": 0}
        left_behind = []
        for from_writing, moment in moments:
            old_inode = self.put_old_file(path)
            start = self.start_replacing(path)
            if from_writing:
                start = self.wait_writing(path, old_inode, start)
            # The moment is what the trial is about, not something to wait for.
            time.sleep(max(0.0, start + moment - time.monotonic()))
            self.korvane.process.send_signal(signal.SIGKILL)
            self.korvane.process.wait(timeout=20)
            with open(path, "rb") as file:
                data = file.read()
            if data == OLD_CONTENT:
                outcomes["old"] += 1
            else:
                try:
                    pictures.check_layout(data, self.desktop.width, self.desktop.height)
                except AssertionError as error:
                    since = "the new file appeared" if from_writing else "the agreement"
                    self.fail(f"killed {moment * 1000:.0f} ms after {since}, the path holds "
                              f"{len(data)} bytes that are neither file: {error}")
                self.assertEqual(len(data), size)
                outcomes["new"] += 1
            # A kill can leave a named new file only in the instant between
            # its naming and its move, and then a whole one, hidden under a
            # name of its own (as much of ".korvane-" as the target's length
            # leaves room for, the random part and ".tmp").
            leftovers = [n for n in self.desktop_files() if n not in ["large.jpg", *left_behind]]
            self.assertTrue(all(n.startswith(".") and n.endswith(".tmp") for n in leftovers),
                            leftovers)
            for name in leftovers:
                with open(os.path.join(self.desktop.desktop_folder, name), "rb") as file:
                    pictures.check_layout(file.read(), self.desktop.width, self.desktop.height)
            left_behind += leftovers

        self.start_replacing(path)
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        pictures.check_layout(self.wait_file(path), self.desktop.width, self.desktop.height)
        self.assertEqual(self.desktop_files(), sorted(["large.jpg", *left_behind]))
        self.korvane.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.korvane.wait_exit(), 0)

        print(f"\nreplacing a {self.desktop.width}x{self.desktop.height} picture of {size} bytes "
              f"took {duration * 1000:.0f} ms, the file written from {writing * 1000:.0f} ms on; "
              f"{len(moments)} kills ({WHOLE_SAVE_TRIALS} up to {duration * SPREAD * 1000:.0f} ms, "
              f"{FILE_TRIALS} up to {(duration - writing) * 1000:.0f} ms after the new file "
              f"appeared): old file {outcomes['old']}, "
              f"whole new file {outcomes['new']}, anything else 0; "
              f"kills that left a whole new file beside it {len(left_behind)}")
        self.assertGreater(outcomes["old"], 0)
        self.assertGreater(outcomes["new"], 0)

    def test_a_rewrite_in_place_leaves_what_the_readme_says(self):
        self.show_noise()
        new = self.save_new("probe.jpg")
        self.assertLess(len(new), len(LONG_OLD_CONTENT))
        os.unlink(os.path.join(self.desktop.desktop_folder, "probe.jpg"))
        path = os.path.join(self.desktop.desktop_folder, "large.jpg")
        second = os.path.join(self.desktop.home, "second-name.jpg")
        self.put_old_file(path, LONG_OLD_CONTENT)
        os.link(path, second)
        duration = self.watch_rewrite(path, new, self.start_replacing(path))
        self.korvane.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.korvane.wait_exit(), 0)
        with open(path, "rb") as file:
            self.assertEqual(file.read(), new)

        outcomes = {"old": 0, "new in part": 0, "new with the old tail": 0, "new": 0}
        for trial in range(IN_PLACE_TRIALS):
            self.put_old_file(path, LONG_OLD_CONTENT)
            start = self.wait_rewriting(path, self.start_replacing(path))
            moment = duration * SPREAD * (trial + 0.5) / IN_PLACE_TRIALS
            # The moment is what the trial is about, not something to wait for.
            time.sleep(max(0.0, start + moment - time.monotonic()))
            self.korvane.process.send_signal(signal.SIGKILL)
            self.korvane.process.wait(timeout=20)
            with open(path, "rb") as file:
                data = file.read()
            self.assertEqual(os.stat(path).st_nlink, 2)
            self.assertTrue(os.path.samefile(path, second))
            if data == LONG_OLD_CONTENT:
                outcomes["old"] += 1
            elif data == new:
                outcomes["new"] += 1
            elif data == new + LONG_OLD_CONTENT[len(new):]:
                outcomes["new with the old tail"] += 1
            else:
                written = next((i for i, (a, b) in enumerate(zip(data, new)) if a != b), len(data))
                self.assertEqual(data[written:], LONG_OLD_CONTENT[written:],
                                 f"killed {moment * 1000:.0f} ms after the writing began, the "
                                 f"file holds {len(data)} bytes that are no mix of the two")
                outcomes["new in part"] += 1
        print(f"\nrewriting a file of two names in place with a picture of {len(new)} bytes took "
              f"{duration * 1000:.0f} ms from the first byte; {IN_PLACE_TRIALS} kills: {outcomes}")


if __name__ == "__main__":
    unittest.main()
