"""Korvane in a Wayland session: the screen through sway's own screen copy,
the portal's Screenshot never asked for it, the hotkey through the portal's
GlobalShortcuts, the icon as a StatusNotifierItem, and its windows as the
compositor places them."""

import json
import os
import re
import subprocess
import sys
import unittest

from desktops import items
from desktops.sway import PORTAL_PICTURE
from desktops.waiting import wait_until
from harness import screen
from harness.korvane import ABOUT_TITLE, HOTKEY, SAVE_DIALOG_TITLE
from harness.testcase import wait_saved_screenshot
from harness.wayland import HEIGHT, ICON, SAMPLES, WIDTH, SwayTestCase

# Mesa's drivers and the compiler they load, as a process maps them.
GL_DRIVERS = r"/dri/|libgallium|libLLVM"


class CaptureTest(SwayTestCase):
    def test_the_icon_is_a_status_notifier_item_with_the_tip(self):
        tip = items.item_property(self.desktop.bus, self.item, "ToolTip")
        self.assertEqual(tip[2], "Korvane 0.1")
        self.assertEqual(self.windows(), [])

    def test_the_session_variable_chooses_x11_which_this_desktop_lacks(self):
        x11 = self.desktop.start([self.program], KORVANE_SESSION="x11")
        self.assertEqual(x11.wait(timeout=20), 1)
        with open(x11.log_path) as log:
            self.assertIn("cannot connect to an X11 display", log.read())

    def test_activating_the_icon_saves_the_output_copied_before_the_dialog(self):
        self.activate()
        self.wait_window(SAVE_DIALOG_TITLE)
        self.keep("e2e-wayland-save-dialog.png")
        self.user.key("Return")
        self.wait_no_window(SAVE_DIALOG_TITLE)
        # The dialog covers the output; the picture shows the background.
        self.assert_colours(self.saved_file(), self.desktop.background_colour)
        self.assert_portal_not_asked()
        # sway draws the title bars, so Qt needs no GL driver of its own for
        # them, which would stay in memory once loaded.
        with open(f"/proc/{self.korvane.pid}/maps") as maps:
            self.assertEqual([line for line in maps if re.search(GL_DRIVERS, line)], [])

    def test_the_shortcut_opens_the_dialog_and_cancelling_writes_nothing(self):
        self.user.hotkey(HOTKEY)
        self.wait_window(SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop.state()["activations"], ["hotkey-1"])
        self.user.key("Escape")
        self.wait_no_window(SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop_files(), [])
        self.assert_portal_not_asked()


class MemoryTest(SwayTestCase):
    """Each capture's picture goes back to the system once its file is
    saved, so that none stays in the program's memory."""
    # With the desktop's own portal, as the bench measures, the C library
    # began to keep pictures a few captures in: two of them, 3.5 MiB each.
    DESKTOP = {"real_portal": True}
    CAPTURES = 10
    ALLOWED_GROWTH_KIB = 2 * 1024

    def settled_kib(self):
        """The resident set once two reads in a row agree: the program lets
        go of a capture's memory after its file is whole."""
        readings = []

        def resident_kib():
            with open(f"/proc/{self.korvane.pid}/status") as status:
                return next(int(line.split()[1]) for line in status
                            if line.startswith("VmRSS:"))

        def steady():
            readings.append(resident_kib())
            return len(readings) > 1 and readings[-1] == readings[-2] and readings[-1]
        return wait_until(steady, "the resident set to settle", interval=0.1)

    def capture(self):
        self.save_by_icon()
        self.wait_no_window(SAVE_DIALOG_TITLE)
        os.remove(wait_saved_screenshot(self.desktop.desktop_folder))

    def test_captures_give_their_pictures_back_to_the_system(self):
        self.capture()
        after_first = self.settled_kib()
        for _ in range(self.CAPTURES - 1):
            self.capture()
        after_last = self.settled_kib()
        self.assertLessEqual(after_last - after_first, self.ALLOWED_GROWTH_KIB,
                             f"{after_first} KiB after the first capture, "
                             f"{after_last} KiB after {self.CAPTURES}")


class ShrinkingCompositorTest(SwayTestCase):
    """A compositor that cuts the screen copy's memory short once it has
    copied into it, before it says the copy is done: the memory is sealed
    against that, and the copy is saved."""
    RELAY = "wayland-shrinking"

    def start_korvane(self):
        relay = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                             "desktops", "wayland_relay.py")
        self.relay_log = os.path.join(self.desktop.folder, f"{self.RELAY}.log")
        with open(self.relay_log, "w") as errors:
            self.relay = self.desktop.start(
                [sys.executable, "-B", self.desktop.install(relay), "--shrink-copies",
                 os.path.join(self.desktop.runtime, self.desktop.wayland_display),
                 os.path.join(self.desktop.runtime, self.RELAY)],
                stdout=subprocess.PIPE, stderr=errors)
        self.addCleanup(self.relay.stdout.close)
        self.assertEqual(self.relay.stdout.readline().strip(), b"ready")
        return super().start_korvane(WAYLAND_DISPLAY=self.RELAY)

    def test_the_memory_cannot_be_shrunk_and_the_copy_is_saved(self):
        self.assert_colours(self.save_by_icon(), self.desktop.background_colour)
        self.assert_portal_not_asked()
        with open(self.relay_log) as log:
            tries = log.read().split("\n")
        self.assertIn("shrink refused: Operation not permitted", tries)
        self.assertNotIn("shrunk", tries)
        self.assertIsNone(self.korvane.poll())


class HostileKWinTest(SwayTestCase):
    """A KWin that answers with a picture no output has: no memory is
    taken for it, and the screen copy gives the picture instead."""
    # 2**32 - 1 bytes a row; as large as the answer's numbers go.
    ANSWERS = {"absurd stride": dict(width=1, height=1, stride=2**32 - 1),
               "largest size": dict(width=32767, height=32767, stride=32767 * 4)}
    RGB32 = 4  # QImage::Format_RGB32
    # Room for the program and a picture of the output, far less than any
    # of the answers would take.
    ADDRESS_SPACE = 2 * 1024**3

    def start_korvane(self):
        return super().start_korvane(["prlimit", f"--as={self.ADDRESS_SPACE}", "--", self.program])

    def start_kwin(self, answer):
        helper = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "helpers",
                              "hostile_kwin.py")
        kwin = self.desktop.start(
            [sys.executable, "-B", self.desktop.install(helper), self.desktop.bus_address,
             json.dumps(dict(answer, type="raw", format=self.RGB32)), "4096"],
            stdout=subprocess.PIPE)
        self.addCleanup(kwin.stdout.close)
        self.assertEqual(kwin.stdout.readline().strip(), b"ready")
        return kwin

    def test_the_answer_is_refused_before_any_memory_is_taken_for_it(self):
        for name, answer in self.ANSWERS.items():
            with self.subTest(answer=name):
                kwin = self.start_kwin(answer)
                self.assert_colours(self.save_by_icon(), self.desktop.background_colour)
                self.assertEqual(kwin.stdout.readline().strip(), b"called")
                self.assertIsNone(self.korvane.poll())
                self.desktop.stop(kwin)
                os.remove(wait_saved_screenshot(self.desktop.desktop_folder))


class TwoOutputsTest(SwayTestCase):
    DESKTOP = {"second_output": True}

    def test_the_picture_is_the_primary_output_alone_in_its_device_pixels(self):
        # The edges too: a cut in the wrong place or scale shows the other
        # output's magenta or a part of the background enlarged.
        self.assert_colours(self.save_by_icon(), self.desktop.background_colour,
                            SAMPLES + ((2, HEIGHT // 2 + 20), (WIDTH - 3, HEIGHT - 3)))


class MenuTest(SwayTestCase):
    def wait_menu_text(self, text):
        """Waits until OCR finds the text in Korvane's menu, which Qt keeps
        off the accessibility bus; returns all lines read."""
        return screen.wait_read(self.desktop, lambda: wait_until(
            lambda: self.windows(), "the menu")[0].rect, text)

    def test_a_secondary_activation_opens_the_menu_too(self):
        # The stand-in host, as a host does on a middle press.
        self.desktop.control("SecondaryActivate", *ICON, signature="(ii)")
        wait_until(lambda: self.windows(), "the menu")
        self.wait_menu_text("About")
        self.user.key("Escape")
        wait_until(lambda: not self.windows(), "the menu to close")
        self.assertIsNone(self.korvane.poll())

    def test_menu_about_centred_and_exit_closing_the_shortcut_session(self):
        self.open_menu()
        wait_until(lambda: self.windows(), "the menu")
        lines = self.wait_menu_text("Exit")
        self.assertEqual([line for line in lines if line in ("About", "Exit")], ["About", "Exit"],
                         lines)
        self.keep("e2e-wayland-menu.png")
        self.user.key("a")
        about = self.wait_window(ABOUT_TITLE)
        rect = about.rect
        # sway floats a window of fixed size and centres it on the output.
        self.assertEqual(about.native["type"], "floating_con")
        self.assertLessEqual(abs(rect["x"] + rect["width"] // 2 - WIDTH // 2), 1, rect)
        self.assertLessEqual(abs(rect["y"] + rect["height"] // 2 - HEIGHT // 2), 1, rect)
        self.wait_text(ABOUT_TITLE, "Korvane 0.1")
        self.keep("e2e-wayland-about.png")
        self.user.key("Return")
        self.wait_no_window(ABOUT_TITLE)

        self.open_menu()
        wait_until(lambda: self.windows(), "the menu")
        self.user.key("e")
        self.wait_exit()
        sessions = self.desktop.state()["sessions"]
        self.assertEqual([state["closed"] for state in sessions.values()], [True])
        wait_until(lambda: not self.desktop.state()["items"], "the item to go")


class RefusingPortalTest(SwayTestCase):
    DESKTOP = {"refusing_portal": True}

    def test_a_refused_shortcut_shows_the_message_and_a_refusing_portal_is_not_asked(self):
        self.close_hotkey_message()
        sessions = self.desktop.state()["sessions"]
        self.assertEqual([state["closed"] for state in sessions.values()], [True])
        # The compositor's own copy takes the picture; the portal that would
        # say no is never asked.
        self.activate()
        self.wait_window(SAVE_DIALOG_TITLE)
        self.user.key("Escape")
        self.wait_no_window(SAVE_DIALOG_TITLE)
        self.assert_portal_not_asked()
        self.assertEqual(self.desktop_files(), [])


class DesktopPortalTest(SwayTestCase):
    """The desktop's own portal, which has no GlobalShortcuts; the picture
    comes from the compositor, never through the portal's backend."""
    DESKTOP = {"real_portal": True}

    def test_no_global_shortcuts_shows_the_message_and_the_icon_captures(self):
        self.close_hotkey_message("e2e-wayland-hotkey-message.png")
        self.assert_colours(self.save_by_icon(), self.desktop.background_colour)
        self.assertFalse(os.path.exists(PORTAL_PICTURE))


if __name__ == "__main__":
    unittest.main()
