"""Korvane in a Wayland session: the screen through sway's own screen copy,
the portal's Screenshot never asked for it, the hotkey through the portal's
GlobalShortcuts, the icon as a StatusNotifierItem, and its windows as the
compositor places them."""

import os
import re
import shutil
import unittest

from gi.repository import Gio, GLib

from desktops.sway import PORTAL_PICTURE
from desktops.waiting import wait_until
from harness import jpeg
from harness.korvane import ABOUT_TITLE, PROGRAM_TITLE, SAVE_DIALOG_TITLE
from harness.screen import artifacts_folder
from harness.testcase import complete_jpeg, wait_saved_screenshot
from harness.wayland import (HEIGHT, WIDTH, sway_desktop, wait_no_window, wait_text,
                             wait_window, windows)

ITEM_PATH = "/StatusNotifierItem"
# Mesa's drivers and the compiler they load, as a process maps them.
GL_DRIVERS = r"/dri/|libgallium|libLLVM"
# Points well inside each quadrant of the background, and its top row.
SAMPLES = ((WIDTH // 4, HEIGHT // 4), (3 * WIDTH // 4, HEIGHT // 4), (WIDTH // 4, 3 * HEIGHT // 4),
           (3 * WIDTH // 4, 3 * HEIGHT // 4), (WIDTH // 2, 3))


@unittest.skipUnless(os.geteuid() == 0, "makes a user to run sway as: needs root")
class WaylandTestCase(unittest.TestCase):
    DESKTOP = {}

    def setUp(self):
        self.desktop = sway_desktop(**self.DESKTOP).open()
        self.addCleanup(self.desktop.close)
        self.program = self.desktop.install(os.environ["KORVANE"])
        # No X display is there: the program has to choose Wayland.
        self.korvane = self.desktop.start([self.program])
        self.item = wait_until(lambda: self.desktop.state()["items"], "the tray item")[0]

    def output(self):
        with open(self.korvane.log_path) as log:
            return log.read()

    def keep(self, name, rect=None):
        shutil.copy(self.desktop.grab(name, rect), os.path.join(artifacts_folder(), name))

    def activate(self):
        """A left press on the icon, as the host reports it."""
        self.desktop.control("Activate", 10, HEIGHT - 10, signature="(ii)")

    def context_menu(self, request="ContextMenu"):
        self.desktop.control(request, 10, HEIGHT - 10, signature="(ii)")

    def desktop_files(self):
        return sorted(os.listdir(self.desktop.desktop_folder))

    def saved_file(self):
        """The one file saved on the desktop, complete."""
        path = wait_saved_screenshot(self.desktop.desktop_folder)
        jpeg.check_layout(complete_jpeg(path), WIDTH, HEIGHT)
        picture = jpeg.Picture(path)
        self.assertEqual((picture.width, picture.height), (WIDTH, HEIGHT))
        return picture

    def close_hotkey_message(self, artifact=None):
        """Waits for the hotkey failure message and closes it with Enter."""
        message = wait_window(self.desktop, PROGRAM_TITLE)
        wait_text(self.desktop, message["rect"], "Could not assign")
        if artifact:
            self.keep(artifact)
        self.desktop.keys("Return")
        wait_no_window(self.desktop, PROGRAM_TITLE)

    def save_by_icon(self):
        """Captures by the icon and saves under the proposed name."""
        self.activate()
        wait_window(self.desktop, SAVE_DIALOG_TITLE)
        self.desktop.keys("Return")
        return self.saved_file()

    def assert_colours(self, picture, colour_at, points=SAMPLES):
        for x, y in points:
            self.assertTrue(jpeg.close_to(picture.pixel(x, y), colour_at(x, y)),
                            f"pixel {x},{y} is {picture.pixel(x, y)}")

    def assert_portal_not_asked(self):
        """The compositor's own copy gave the picture; the portal made none."""
        self.assertEqual(self.desktop.state()["screenshots"], [])

    def wait_exit(self):
        self.assertEqual(self.korvane.wait(timeout=20), 0, self.output())


class CaptureTest(WaylandTestCase):
    def test_the_icon_is_a_status_notifier_item_with_the_tip(self):
        tip = self.desktop.bus.call_sync(
            self.item, ITEM_PATH, "org.freedesktop.DBus.Properties", "Get",
            GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "ToolTip")), None,
            Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        self.assertEqual(tip[2], "Korvane 0.1")
        self.assertEqual(windows(self.desktop), [])

    def test_the_session_variable_chooses_x11_which_this_desktop_lacks(self):
        x11 = self.desktop.start([self.program], KORVANE_SESSION="x11")
        self.assertEqual(x11.wait(timeout=20), 1)
        with open(x11.log_path) as log:
            self.assertIn("cannot connect to an X11 display", log.read())

    def test_activating_the_icon_saves_the_output_copied_before_the_dialog(self):
        self.activate()
        wait_window(self.desktop, SAVE_DIALOG_TITLE)
        self.keep("e2e-wayland-save-dialog.png")
        self.desktop.keys("Return")
        wait_no_window(self.desktop, SAVE_DIALOG_TITLE)
        # The dialog covers the output; the picture shows the background.
        self.assert_colours(self.saved_file(), self.desktop.background_colour)
        self.assert_portal_not_asked()
        # sway draws the title bars, so Qt needs no GL driver of its own for
        # them, which would stay in memory once loaded.
        with open(f"/proc/{self.korvane.pid}/maps") as maps:
            self.assertEqual([line for line in maps if re.search(GL_DRIVERS, line)], [])

    def test_the_shortcut_opens_the_dialog_and_cancelling_writes_nothing(self):
        self.desktop.keys(("logo", "s"))
        wait_window(self.desktop, SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop.state()["activations"], ["hotkey-1"])
        self.desktop.keys("Escape")
        wait_no_window(self.desktop, SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop_files(), [])
        self.assert_portal_not_asked()


class TwoOutputsTest(WaylandTestCase):
    DESKTOP = {"second_output": True}

    def test_the_picture_is_the_primary_output_alone_in_its_device_pixels(self):
        # The edges too: a cut in the wrong place or scale shows the other
        # output's magenta or a part of the background enlarged.
        self.assert_colours(self.save_by_icon(), self.desktop.background_colour,
                            SAMPLES + ((2, HEIGHT // 2 + 20), (WIDTH - 3, HEIGHT - 3)))


class MenuTest(WaylandTestCase):
    def test_a_secondary_activation_opens_the_menu_too(self):
        self.context_menu("SecondaryActivate")
        menu = wait_until(lambda: windows(self.desktop), "the menu")[0]
        wait_text(self.desktop, menu["rect"], "About")
        self.desktop.keys("Escape")
        wait_until(lambda: not windows(self.desktop), "the menu to close")
        self.assertIsNone(self.korvane.poll())

    def test_menu_about_centred_and_exit_closing_the_shortcut_session(self):
        self.context_menu()
        menu = wait_until(lambda: windows(self.desktop), "the menu")[0]
        lines = wait_text(self.desktop, menu["rect"], "Exit")
        self.assertEqual([line for line in lines if line in ("About", "Exit")], ["About", "Exit"],
                         lines)
        self.keep("e2e-wayland-menu.png")
        self.desktop.keys("a")
        about = wait_window(self.desktop, ABOUT_TITLE)
        rect = about["rect"]
        # sway floats a window of fixed size and centres it on the output.
        self.assertEqual(about["type"], "floating_con")
        self.assertLessEqual(abs(rect["x"] + rect["width"] // 2 - WIDTH // 2), 1, rect)
        self.assertLessEqual(abs(rect["y"] + rect["height"] // 2 - HEIGHT // 2), 1, rect)
        wait_text(self.desktop, rect, "Korvane 0.1")
        self.keep("e2e-wayland-about.png")
        self.desktop.keys("Return")
        wait_no_window(self.desktop, ABOUT_TITLE)

        self.context_menu()
        wait_until(lambda: windows(self.desktop), "the menu")
        self.desktop.keys("e")
        self.wait_exit()
        sessions = self.desktop.state()["sessions"]
        self.assertEqual([state["closed"] for state in sessions.values()], [True])
        wait_until(lambda: not self.desktop.state()["items"], "the item to go")


class RefusingPortalTest(WaylandTestCase):
    DESKTOP = {"refusing_portal": True}

    def test_a_refused_shortcut_shows_the_message_and_a_refusing_portal_is_not_asked(self):
        self.close_hotkey_message()
        sessions = self.desktop.state()["sessions"]
        self.assertEqual([state["closed"] for state in sessions.values()], [True])
        # The compositor's own copy takes the picture; the portal that would
        # say no is never asked.
        self.activate()
        wait_window(self.desktop, SAVE_DIALOG_TITLE)
        self.desktop.keys("Escape")
        wait_no_window(self.desktop, SAVE_DIALOG_TITLE)
        self.assert_portal_not_asked()
        self.assertEqual(self.desktop_files(), [])


class DesktopPortalTest(WaylandTestCase):
    """The desktop's own portal, which has no GlobalShortcuts; the picture
    comes from the compositor, never through the portal's backend."""
    DESKTOP = {"real_portal": True}

    def test_no_global_shortcuts_shows_the_message_and_the_icon_captures(self):
        self.close_hotkey_message("e2e-wayland-hotkey-message.png")
        self.assert_colours(self.save_by_icon(), self.desktop.background_colour)
        self.assertFalse(os.path.exists(PORTAL_PICTURE))


if __name__ == "__main__":
    unittest.main()
