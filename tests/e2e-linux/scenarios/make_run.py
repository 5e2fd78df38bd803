"""`make run`'s private desktop, as a user without a display starts it: it
says how to drive it, saves in the user's desktop folder and leaves
nothing else in the user's home."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

from desktops import xlib
from desktops.saving import whole_jpeg
from desktops.waiting import TimedOut, repeat_until, wait_until
from desktops.x_user import XUser
from harness.korvane import HOTKEY, SAVE_DIALOG_TITLE, program_path

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__)))))
RUN = os.path.join(ROOT, "scripts", "run")
# The caller's settings that would point the run at a desktop or folders of
# the caller's.
CALLERS = ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME",
           "XDG_CACHE_HOME", "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS")


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(top, name), folder)
                  for top, folders, names in os.walk(folder) for name in folders + names)


class MakeRunTest(unittest.TestCase):
    def setUp(self):
        if os.path.realpath(program_path()) != os.path.join(ROOT, "build", "linux", "korvane"):
            self.skipTest("scripts/run starts the program of build/linux only")
        folder = tempfile.mkdtemp(prefix="korvane-run-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        self.home = os.path.join(folder, "home")
        self.desktop_folder = os.path.join(self.home, "Desktop")
        os.makedirs(self.desktop_folder)
        self.output_path = os.path.join(folder, "output")
        env = {name: value for name, value in os.environ.items() if name not in CALLERS}
        env["HOME"] = self.home
        with open(self.output_path, "w") as output:
            self.run_process = subprocess.Popen([sys.executable, "-B", RUN], env=env,
                                                stdin=subprocess.DEVNULL, stdout=output,
                                                stderr=subprocess.STDOUT)
        self.addCleanup(self.end_run)

    def end_run(self):
        """Ends the run by its process id, as Ctrl-C would; it ends what it
        started itself."""
        if self.run_process.poll() is None:
            self.run_process.send_signal(signal.SIGINT)
        self.run_process.wait(timeout=60)

    def output(self):
        with open(self.output_path) as output:
            return output.read()

    def test_saves_in_the_desktop_folder_and_writes_nothing_else_in_the_home(self):
        try:
            told = wait_until(lambda: re.search(r"virtual display (:\d+) .*\n(?:.*\n)*Exit in",
                                                self.output()), "the run to tell its display")
        except TimedOut as error:
            raise TimedOut(f"{error}; the run said: {self.output()!r}") from None
        display = told.group(1)
        text = self.output()
        self.assertIn(f"proposes {self.desktop_folder};", text)
        private_home = re.search(r"home is (\S+);", text).group(1)
        self.assertFalse(private_home.startswith(self.home), private_home)

        # Closed before the run ends: Xlib ends the program whose server goes.
        x = xlib.Display(display)
        try:
            # A press before the program has grabbed the key reaches
            # openbox's own window, and is made again.
            user = XUser(x, x.geometry(x.root)[3])
            repeat_until(lambda: user.key(HOTKEY), lambda: any(
                x.title(window) == SAVE_DIALOG_TITLE and x.is_viewable(window)
                for window in x.descendants(x.root)), "the save dialog", patience=3)
            user.key("Return")
        finally:
            x.close()
        # The name's date is in the run's own locale, not the tests' one.
        saved = lambda: [name for name in os.listdir(self.desktop_folder)
                         if name.startswith("Screenshot ") and name.endswith(".jpg")
                         and whole_jpeg(os.path.join(self.desktop_folder, name))]
        picture = os.path.join("Desktop", wait_until(saved, "the picture")[0])

        self.run_process.send_signal(signal.SIGINT)
        self.assertEqual(self.run_process.wait(timeout=60), 128 + signal.SIGINT)
        self.assertEqual(files_under(self.home), ["Desktop", picture])
        self.assertFalse(os.path.exists(private_home))
        self.assertNotIn("XDG_RUNTIME_DIR", self.output())


if __name__ == "__main__":
    unittest.main()
