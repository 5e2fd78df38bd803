"""The tray menu, the About window and "Exit"."""

import os
import signal
import unittest

from harness import screen
from harness.korvane import ABOUT_TITLE, SAVE_DIALOG_TITLE, Korvane
from harness.testcase import KorvaneTestCase
from desktops.waiting import repeat_until, wait_until

ABOUT_SIZE = (294, 132)
WEBSITE_LABEL = (30, 88)  # points on the controls, from the window's corner
EMAIL_LABEL = (30, 112)
OK_BUTTON = (245, 108)
OK_BUTTON_AREA = (208, 96, 75, 25)
MWM_HINTS_FUNCTIONS = 1
MWM_FUNC_RESIZE = 2
MWM_FUNC_MOVE = 4
P_MIN_SIZE = 16
P_MAX_SIZE = 32


class MenuAndAboutTest(KorvaneTestCase):
    def click_on(self, window, offset, repeat=1):
        x, y, _, _ = self.desktop.x.geometry(window)
        self.user.click(x + offset[0], y + offset[1], repeat=repeat)

    def openers_running(self):
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                    if self.desktop.bin.encode() in cmdline.read():
                        return True
            except OSError:
                continue
        return False

    def test_right_press_opens_the_menu_at_the_pointer(self):
        menu = self.open_menu()
        pointer = self.user.pointer()
        x, y, width, height = self.desktop.x.geometry(menu)
        # Near the screen's corner the menu is moved to fit, but it still
        # touches the pointer.
        self.assertTrue(x - 2 <= pointer[0] <= x + width + 2 and
                        y - 2 <= pointer[1] <= y + height + 2, (pointer, (x, y, width, height)))
        lines = screen.wait_text(self.desktop, menu, "About")
        self.assertEqual([line for line in lines if line in ("About", "Exit")], ["About", "Exit"],
                         lines)
        screen.save_screenshot(self.desktop, "e2e-menu.png")
        # A click beside the menu closes it, and nothing else happens.
        self.user.click(20, 20)
        wait_until(lambda: not self.korvane.windows(), "the menu to close")
        self.open_about()

    def test_typing_an_entry_s_letter_chooses_it(self):
        self.open_menu()
        # The keyboard is the menu's once it has grabbed it.
        repeat_until(lambda: self.user.key("a"), lambda: self.korvane.windows(ABOUT_TITLE),
                     "the About window")
        self.wait_dialog(title=ABOUT_TITLE)
        self.user.key("Return")
        self.korvane.wait_no_windows(ABOUT_TITLE)
        self.open_menu()
        repeat_until(lambda: self.user.key("e"), lambda: self.korvane.process.poll() is not None,
                     "the program to end")
        self.assertEqual(self.korvane.wait_exit(), 0)

    def test_about_shows_its_texts_centred_and_ok_closes_it(self):
        about = self.open_about()
        x, y, width, height = self.desktop.x.geometry(about)
        self.assertEqual((width, height), ABOUT_SIZE)
        self.assertEqual((x, y), ((self.desktop.width - width) // 2,
                                  (self.desktop.height - height) // 2))
        self.wait_text(ABOUT_TITLE, "Korvane 0.1", "Copyright", "Visit website", "Contact author")
        # Where the button is drawn: read off the screen.
        screen.wait_text(self.desktop, about, "OK", OK_BUTTON_AREA)
        screen.save_screenshot(self.desktop, "e2e-about.png", about)
        self.click_on(about, OK_BUTTON)
        self.korvane.wait_no_windows(ABOUT_TITLE)

    def test_it_is_a_fixed_tool_window_with_a_title_bar_and_no_buttons(self):
        about = self.open_about()
        x = self.desktop.x
        types = [x.atom_name(atom) for atom in x.cardinals(about, "_NET_WM_WINDOW_TYPE")]
        self.assertEqual(types[0], "_NET_WM_WINDOW_TYPE_UTILITY")
        # Motif hints: functions given, and only moving and sizing among them,
        # so the title bar shows no close, minimise or maximise button.
        flags, functions = x.cardinals(about, "_MOTIF_WM_HINTS")[:2]
        self.assertEqual((flags & MWM_HINTS_FUNCTIONS, functions),
                         (MWM_HINTS_FUNCTIONS, MWM_FUNC_MOVE | MWM_FUNC_RESIZE))
        hints = x.cardinals(about, "WM_NORMAL_HINTS")
        self.assertTrue(hints[0] & P_MIN_SIZE and hints[0] & P_MAX_SIZE)
        self.assertEqual(hints[5:7], hints[7:9])  # the smallest size is the largest

    def test_the_window_scales_with_the_display_resolution(self):
        self.korvane.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.korvane.wait_exit(), 0)
        self.korvane = Korvane(self.desktop, QT_FONT_DPI="144")
        about = self.open_about()
        self.assertEqual(self.desktop.x.geometry(about)[2:], (441, 198))
        screen.wait_text(self.desktop, about, "Contact author")

    def test_keyboard_enter_closes_escape_does_not_tab_stays_on_ok(self):
        about = self.open_about()
        self.user.key("Escape")
        # The link's click comes after the Escape, and finds the window open.
        self.click_on(about, WEBSITE_LABEL)
        wait_until(self.desktop.opened, "the web page to be opened")
        self.assertEqual(self.korvane.windows(ABOUT_TITLE), [about])
        self.user.key("Tab")
        self.user.key("Return")
        self.korvane.wait_no_windows(ABOUT_TITLE)

    def test_links_open_once_per_click_even_in_a_double_click(self):
        about = self.open_about()
        self.click_on(about, WEBSITE_LABEL, repeat=2)
        self.click_on(about, EMAIL_LABEL)
        wait_until(lambda: any(line.startswith("mailto:") for line in self.desktop.opened()),
                   "the mail link to be opened")
        wait_until(lambda: not self.openers_running(), "the opener to finish")
        opened = self.desktop.opened()
        websites = [line for line in opened if line.startswith("https://")]
        mails = [line for line in opened if line.startswith("mailto:")]
        self.assertEqual(len(websites), 1, opened)
        self.assertEqual(len(mails), 1, opened)
        self.assertIn("subject=Korvane%200.1", mails[0])

    def test_the_window_stays_where_the_user_moved_it(self):
        about = self.open_about()
        self.user.move_window(about, 100, 120)
        self.click_on(about, OK_BUTTON)
        self.korvane.wait_no_windows(ABOUT_TITLE)
        about = self.open_about()
        self.assertEqual(self.desktop.x.geometry(about)[:2], (100, 120))

    def test_exit_removes_the_icon_frees_the_hotkey_and_ends_with_zero(self):
        self.choose(self.open_menu(), 1)
        self.assertEqual(self.korvane.wait_exit(), 0)
        self.assertIsNone(self.korvane.tray_icon())
        again = Korvane(self.desktop)
        self.korvane = again
        self.open_save_dialog_by_hotkey()
        self.user.key("Escape")
        again.wait_no_windows(SAVE_DIALOG_TITLE)

    def test_exit_while_the_about_window_is_open_closes_it_and_ends(self):
        self.open_about()
        self.choose(self.open_menu(), 1)
        self.assertEqual(self.korvane.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
