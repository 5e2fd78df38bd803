"""Korvane's hotkey on GNOME on Wayland from GNOME 48, whose portal grants a
global shortcut to a program outside a sandbox once the program has named
itself by its desktop entry, as the package installs it. With Super+S left
to GNOME's quick settings the hotkey message shows at start and GNOME is
not asked. With that binding cleared GNOME asks in its "Add Keyboard
Shortcuts" for "Take a screenshot" on Super+S; while it asks, the icon
captures; Add makes Super+S capture, Cancel or no answer brings the hotkey
message. GNOME 43's portal has no global shortcuts: skipped there."""

import os
import unittest

from desktops import accessibility, items
from desktops.gnome import shell_version
from desktops.waiting import repeat_until, wait_until
from harness.hosted import HEIGHT, WIDTH
from harness.korvane import PROGRAM_TITLE, program_path
from harness.screen import read_area, wait_read
from harness.testcase import DesktopTestCase
from scenarios.gnome_wayland import GnomeWaylandTestCase

ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                     os.pardir, "packaging", "linux", "example.korvane.Korvane.desktop.in")
APP_ID = "example.korvane.Korvane"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
HEARD = [f"type='method_call',interface='{SHORTCUTS}'"]
QUICK_SETTINGS_FREED = (("org.gnome.shell.keybindings", "toggle-quick-settings", "[]"),)
# GNOME's question is a dialog of fixed size in the middle of the screen,
# its Cancel and Add buttons at the ends of its title bar.
QUESTION_AREA = {"x": WIDTH // 2 - 240, "y": HEIGHT // 2 - 90, "width": 480, "height": 40}
QUESTION = "Add Keyboard Shortcuts"
ADD = (WIDTH // 2 + 200, HEIGHT // 2 - 65)
CANCEL = (WIDTH // 2 - 190, HEIGHT // 2 - 65)
# Korvane waits this long for the user's answer, and a while more.
UNANSWERED_SECONDS = 60 + 30


@unittest.skipUnless(shell_version() >= 48,
                     "GNOME's portal grants global shortcuts from GNOME 48 on")
class GnomeShortcutsTestCase(GnomeWaylandTestCase):
    def setUp(self):
        # The case's own start of Korvane, from its installed desktop entry
        # and with the portal's calls heard.
        DesktopTestCase.setUp(self)
        installed = self.desktop.install(program_path())
        with open(ENTRY) as file:
            self.desktop.install_entry(APP_ID, file.read().replace("@KORVANE_PROGRAM_PATH@",
                                                                   installed))
        self.bus_record = items.Monitor(self.desktop.bus_address, HEARD)
        self.addCleanup(self.bus_record.close)
        self.korvane = self.desktop.start([installed], **accessibility.SETTINGS)
        self.item = wait_until(lambda: items.registered_items(self.desktop.bus),
                               "the tray item")[0]

    def wait_question(self):
        wait_read(self.desktop, lambda: QUESTION_AREA, QUESTION)

    def answer(self, button):
        """Presses the button of GNOME's question until the question has
        gone: a press that comes before the dialog takes input is lost."""
        repeat_until(lambda: self.user.click(*button), self.answered, "GNOME's question to go",
                     patience=3)

    def answered(self):
        return not any(QUESTION in line for line in read_area(self.desktop, QUESTION_AREA))


class QuickSettingsKeepSuperSTest(GnomeShortcutsTestCase):
    def test_the_message_shows_and_gnome_is_not_asked(self):
        self.close_hotkey_message()
        self.assertEqual(self.bus_record.calls(SHORTCUTS), [])
        self.save_by(self.press_icon)


class SuperSFreedTest(GnomeShortcutsTestCase):
    DESKTOP = {**GnomeWaylandTestCase.DESKTOP, "settings": QUICK_SETTINGS_FREED}

    def test_while_gnome_asks_the_icon_captures(self):
        self.wait_question()
        self.save_by(self.press_icon)

    def test_add_makes_super_s_capture(self):
        self.wait_question()
        self.answer(ADD)
        self.save_by(lambda: self.user.key("super+s"))
        self.assertEqual(self.windows(PROGRAM_TITLE), [])

    def test_cancel_brings_the_message_and_the_icon_still_captures(self):
        self.wait_question()
        self.answer(CANCEL)
        self.close_hotkey_message()
        self.save_by(self.press_icon)

    def test_no_answer_brings_the_message(self):
        self.wait_question()
        wait_until(lambda: self.windows(PROGRAM_TITLE), "the hotkey message",
                   timeout=UNANSWERED_SECONDS)
        self.close_hotkey_message()


if __name__ == "__main__":
    unittest.main()
