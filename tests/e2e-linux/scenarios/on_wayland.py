"""Korvane in a Wayland session: the screen through sway's own screen copy,
the portal's Screenshot never asked for it, the hotkey through the portal's
GlobalShortcuts, the icon as a StatusNotifierItem, and its windows as the
compositor places them."""

import os
import shutil
import unittest

from gi.repository import Gio, GLib

from harness import jpeg
from harness.korvane import ABOUT_TITLE, PROGRAM_TITLE, SAVE_DIALOG_TITLE
from harness.screen import artifacts_folder
from harness.testcase import complete_jpeg, wait_saved_screenshot
from harness.wayland import HEIGHT, PORTAL_PICTURE, WIDTH, WaylandSession, wait_text
from harness.waiting import wait_until

ITEM_PATH = "/StatusNotifierItem"
# Points well inside each quadrant of the background, and its top row.
SAMPLES = ((WIDTH // 4, HEIGHT // 4), (3 * WIDTH // 4, HEIGHT // 4), (WIDTH // 4, 3 * HEIGHT // 4),
           (3 * WIDTH // 4, 3 * HEIGHT // 4), (WIDTH // 2, 3))


@unittest.skipUnless(os.geteuid() == 0, "makes a user to run sway as: needs root")
class WaylandTestCase(unittest.TestCase):
    SESSION = {}

    def setUp(self):
        self.session = WaylandSession(**self.SESSION).open()
        self.addCleanup(self.session.close)
        # No X display is there: the program has to choose Wayland.
        self.korvane = self.session.start([self.session.korvane])
        self.item = wait_until(lambda: self.session.state()["items"], "the tray item")[0]

    def output(self):
        with open(self.korvane.log_path) as log:
            return log.read()

    def keep(self, name, rect=None):
        shutil.copy(self.session.grab(name, rect), os.path.join(artifacts_folder(), name))

    def activate(self):
        """A left press on the icon, as the host reports it."""
        self.session.control("Activate", 10, HEIGHT - 10, signature="(ii)")

    def context_menu(self, request="ContextMenu"):
        self.session.control(request, 10, HEIGHT - 10, signature="(ii)")

    def desktop_files(self):
        return sorted(os.listdir(self.session.desktop))

    def saved_file(self):
        """The one file saved on the desktop, complete."""
        path = wait_saved_screenshot(self.session.desktop)
        jpeg.check_layout(complete_jpeg(path), WIDTH, HEIGHT)
        picture = jpeg.Picture(path)
        self.assertEqual((picture.width, picture.height), (WIDTH, HEIGHT))
        return picture

    def close_hotkey_message(self, artifact=None):
        """Waits for the hotkey failure message and closes it with Enter."""
        message = self.session.wait_window(PROGRAM_TITLE)
        wait_text(self.session, message["rect"], "Could not assign")
        if artifact:
            self.keep(artifact)
        self.session.keys("Return")
        self.session.wait_no_window(PROGRAM_TITLE)

    def save_by_icon(self):
        """Captures by the icon and saves under the proposed name."""
        self.activate()
        self.session.wait_window(SAVE_DIALOG_TITLE)
        self.session.keys("Return")
        return self.saved_file()

    def assert_colours(self, picture, colour_at, points=SAMPLES):
        for x, y in points:
            self.assertTrue(jpeg.close_to(picture.pixel(x, y), colour_at(x, y)),
                            f"pixel {x},{y} is {picture.pixel(x, y)}")

    def assert_portal_not_asked(self):
        """The compositor's own copy gave the picture; the portal made none."""
        self.assertEqual(self.session.state()["screenshots"], [])

    def wait_exit(self):
        self.assertEqual(self.korvane.wait(timeout=20), 0, self.output())


class CaptureTest(WaylandTestCase):
    def test_the_icon_is_a_status_notifier_item_with_the_tip(self):
        tip = self.session.bus.call_sync(
            self.item, ITEM_PATH, "org.freedesktop.DBus.Properties", "Get",
            GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "ToolTip")), None,
            Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        self.assertEqual(tip[2], "Korvane 0.1")
        self.assertEqual(self.session.windows(), [])

    def test_the_session_variable_chooses_x11_which_this_desktop_lacks(self):
        x11 = self.session.start([self.session.korvane], KORVANE_SESSION="x11")
        self.assertEqual(x11.wait(timeout=20), 1)
        with open(x11.log_path) as log:
            self.assertIn("cannot connect to an X11 display", log.read())

    def test_activating_the_icon_saves_the_output_copied_before_the_dialog(self):
        self.activate()
        self.session.wait_window(SAVE_DIALOG_TITLE)
        self.keep("e2e-wayland-save-dialog.png")
        self.session.keys("Return")
        self.session.wait_no_window(SAVE_DIALOG_TITLE)
        # The dialog covers the output; the picture shows the background.
        self.assert_colours(self.saved_file(), self.session.background_colour)
        self.assert_portal_not_asked()

    def test_the_shortcut_opens_the_dialog_and_cancelling_writes_nothing(self):
        self.session.keys(("logo", "s"))
        self.session.wait_window(SAVE_DIALOG_TITLE)
        self.assertEqual(self.session.state()["activations"], ["hotkey-1"])
        self.session.keys("Escape")
        self.session.wait_no_window(SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop_files(), [])
        self.assert_portal_not_asked()


class TwoOutputsTest(WaylandTestCase):
    SESSION = {"second_output": True}

    def test_the_picture_is_the_primary_output_alone_in_its_device_pixels(self):
        # The edges too: a cut in the wrong place or scale shows the other
        # output's magenta or a part of the background enlarged.
        self.assert_colours(self.save_by_icon(), self.session.background_colour,
                            SAMPLES + ((2, HEIGHT // 2 + 20), (WIDTH - 3, HEIGHT - 3)))


class MenuTest(WaylandTestCase):
    def test_a_secondary_activation_opens_the_menu_too(self):
        self.context_menu("SecondaryActivate")
        menu = wait_until(lambda: self.session.windows(), "the menu")[0]
        wait_text(self.session, menu["rect"], "About")
        self.session.keys("Escape")
        wait_until(lambda: not self.session.windows(), "the menu to close")
        self.assertIsNone(self.korvane.poll())

    def test_menu_about_centred_and_exit_closing_the_shortcut_session(self):
        self.context_menu()
        menu = wait_until(lambda: self.session.windows(), "the menu")[0]
        lines = wait_text(self.session, menu["rect"], "Exit")
        self.assertEqual([line for line in lines if line in ("About", "Exit")], ["About", "Exit"],
                         lines)
        self.keep("e2e-wayland-menu.png")
        self.session.keys("a")
        about = self.session.wait_window(ABOUT_TITLE)
        rect = about["rect"]
        # sway floats a window of fixed size and centres it on the output.
        self.assertEqual(about["type"], "floating_con")
        self.assertLessEqual(abs(rect["x"] + rect["width"] // 2 - WIDTH // 2), 1, rect)
        self.assertLessEqual(abs(rect["y"] + rect["height"] // 2 - HEIGHT // 2), 1, rect)
        wait_text(self.session, rect, "Korvane 0.1")
        self.keep("e2e-wayland-about.png")
        self.session.keys("Return")
        self.session.wait_no_window(ABOUT_TITLE)

        self.context_menu()
        wait_until(lambda: self.session.windows(), "the menu")
        self.session.keys("e")
        self.wait_exit()
        sessions = self.session.state()["sessions"]
        self.assertEqual([state["closed"] for state in sessions.values()], [True])
        wait_until(lambda: not self.session.state()["items"], "the item to go")


class RefusingPortalTest(WaylandTestCase):
    SESSION = {"refusing_portal": True}

    def test_a_refused_shortcut_shows_the_message_and_a_refusing_portal_is_not_asked(self):
        self.close_hotkey_message()
        sessions = self.session.state()["sessions"]
        self.assertEqual([state["closed"] for state in sessions.values()], [True])
        # The compositor's own copy takes the picture; the portal that would
        # say no is never asked.
        self.activate()
        self.session.wait_window(SAVE_DIALOG_TITLE)
        self.session.keys("Escape")
        self.session.wait_no_window(SAVE_DIALOG_TITLE)
        self.assert_portal_not_asked()
        self.assertEqual(self.desktop_files(), [])


class DesktopPortalTest(WaylandTestCase):
    """The desktop's own portal, which has no GlobalShortcuts; the picture
    comes from the compositor, never through the portal's backend."""
    SESSION = {"real_portal": True}

    def test_no_global_shortcuts_shows_the_message_and_the_icon_captures(self):
        self.close_hotkey_message("e2e-wayland-hotkey-message.png")
        self.assert_colours(self.save_by_icon(), self.session.background_colour)
        self.assertFalse(os.path.exists(PORTAL_PICTURE))


if __name__ == "__main__":
    unittest.main()
