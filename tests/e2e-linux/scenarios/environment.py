"""Desktops other than the usual one: no X display, no tray, 16-bit colour."""

import os
import socket
import subprocess
import unittest

from desktops import pictures
from harness.desktop import x11_desktop
from harness.korvane import SAVE_DIALOG_TITLE, Korvane, program_path
from harness.testcase import KorvaneTestCase, wait_saved_screenshot

NO_DISPLAY = "korvane: cannot connect to an X11 display:"


X_TCP_PORTS = 6000


def display_that_does_not_answer():
    """A display over TCP whose port this test holds without listening: no
    server can take it while the socket is open, and a connection to it is
    refused. Returns the display's name and the socket."""
    while True:
        holder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        holder.bind(("127.0.0.1", 0))
        port = holder.getsockname()[1]
        if port > X_TCP_PORTS:
            return f"127.0.0.1:{port - X_TCP_PORTS}", holder
        holder.close()


class NoDisplayTest(unittest.TestCase):
    def run_without_display(self, display):
        with x11_desktop(tray=False) as desktop:
            env = desktop.environment(DISPLAY=display)
            result = subprocess.run([program_path()], env=env, capture_output=True, text=True,
                                    timeout=60)
        return result

    def test_no_display_set_is_told_and_ends_with_one(self):
        result = self.run_without_display(None)
        self.assertEqual(result.returncode, 1)
        self.assertIn(NO_DISPLAY + " DISPLAY is not set", result.stderr)

    def test_a_display_that_does_not_answer_is_told_and_ends_with_one(self):
        display, holder = display_that_does_not_answer()
        with holder:
            result = self.run_without_display(display)
        self.assertEqual(result.returncode, 1)
        self.assertIn(NO_DISPLAY, result.stderr)
        self.assertIn(display, result.stderr)


class NoTrayTest(KorvaneTestCase):
    DESKTOP = dict(tray=False)
    START_KORVANE = False

    def test_without_a_tray_the_hotkey_still_captures(self):
        self.korvane = Korvane(self.desktop, wait_for_tray=False)
        self.open_save_dialog_by_hotkey()
        self.user.key("Return")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        wait_saved_screenshot(self.desktop.desktop_folder)


class SixteenBitColourTest(KorvaneTestCase):
    DESKTOP = dict(width=800, height=600, depth=16)

    def test_a_16_bit_screen_is_saved_with_its_colours(self):
        self.open_save_dialog_by_hotkey()
        self.save_as("deep")
        path = os.path.join(self.desktop.desktop_folder, "deep.jpg")
        pictures.check_layout(self.wait_file(path), 800, 600)
        picture = pictures.Picture(path)
        for x, y in ((200, 150), (600, 150), (200, 450), (600, 340), (400, 3)):
            self.assertTrue(
                pictures.close_to(picture.pixel(x, y), self.desktop.background_colour(x, y)),
                f"pixel {x},{y} is {picture.pixel(x, y)}")


if __name__ == "__main__":
    unittest.main()
