"""Korvane on KDE Plasma on X11, as a Plasma user has it: the icon in
plasmashell's tray with its tip, a left press that captures, plasmashell's
own menu with About and Exit, Plasma's binding of Meta+S met with the
hotkey message, and Super+S capturing once that binding is cleared."""

import unittest

from desktops.plasma import PlasmaX11Desktop
from harness import screen
from harness.hosted import HEIGHT, WIDTH, HostedTestCase
from harness.korvane import ABOUT_TITLE, PROGRAM_TITLE, SAVE_DIALOG_TITLE

HOTKEY_MESSAGE = "Could not assign [Windows-key] + [s] combination as hotkey!"


class PlasmaTestCase(HostedTestCase):
    DESKTOP_KIND = PlasmaX11Desktop
    # The system tray at the right of the panel along the bottom, the clock
    # left out.
    TRAY_AREA = (WIDTH // 2 + 200, HEIGHT - 44, WIDTH // 2 - 340, 44)

    def close_hotkey_message(self):
        message = self.wait_window(PROGRAM_TITLE)
        screen.wait_text(self.desktop, message, HOTKEY_MESSAGE)
        self.user.key("Return")
        self.wait_no_window(PROGRAM_TITLE)
        return message


class BoundMetaSTest(PlasmaTestCase):
    def test_the_icon_in_the_tray_with_its_tip_captures_on_a_left_press(self):
        self.close_hotkey_message()
        self.assertEqual(self.tooltip()[2], "Korvane 0.1")
        self.save_by(self.press_icon)

    def test_meta_s_stays_plasmas_and_the_icon_still_captures(self):
        self.close_hotkey_message()
        self.user.key("super+s")
        # Had the key reached Korvane, its dialog would be open before the
        # press, and a second one would stay after the save.
        self.save_by(self.press_icon)
        self.assertEqual(self.windows(SAVE_DIALOG_TITLE), [])

    def test_escape_cancels_and_writes_nothing(self):
        self.close_hotkey_message()
        self.press_icon()
        self.wait_window(SAVE_DIALOG_TITLE)
        self.user.key("Escape")
        self.wait_no_window(SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop_files(), [])

    def test_the_hosts_menu_opens_about_and_exits(self):
        self.close_hotkey_message()
        self.open_host_menu()
        self.choose_in_host_menu("Down")
        self.wait_window(ABOUT_TITLE)
        self.user.key("Return")
        self.wait_no_window(ABOUT_TITLE)
        self.open_host_menu()
        self.choose_in_host_menu("Up")
        self.assertEqual(self.korvane.wait(timeout=60), 0, self.output())


class FreeMetaSTest(PlasmaTestCase):
    DESKTOP = {"free_meta_s": True}

    def test_super_s_captures(self):
        self.save_by(self.user.hotkey)
        self.assertEqual(self.windows(PROGRAM_TITLE), [])


if __name__ == "__main__":
    unittest.main()
