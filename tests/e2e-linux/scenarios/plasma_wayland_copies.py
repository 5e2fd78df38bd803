"""Two copies of Korvane on KDE Plasma on Wayland with Meta+S given to
Korvane: the portal gives every copy the same shortcut, so the second copy
to start gets the hotkey message and never asks for the shortcut, and one
press of Meta+S captures once, in the first copy. Where KWin gives no
picture (Plasma 6 here), that one capture ends in one error box."""

import unittest

from desktops import accessibility, items
from desktops.plasma_wayland import KWIN_SHOWS_PICTURES
from desktops.waiting import wait_until
from harness.hosted import SAMPLES
from harness.korvane import SAVE_DIALOG_TITLE
from scenarios.plasma_wayland import (GIVEN_SHORTCUT, KWIN_SCREENSHOT, SHORTCUTS,
                                      UNDER_POINTER, ScreenUnseenTestCase)


class TwoCopiesTest(ScreenUnseenTestCase):
    # Plasma 5 binds the shortcut the first copy asks for; Plasma 6 takes
    # the key the user gave Korvane beforehand.
    DESKTOP = {"free_meta_s": True,
               **({} if KWIN_SHOWS_PICTURES else {"given_shortcuts": [GIVEN_SHORTCUT]})}

    def setUp(self):
        super().setUp()
        self.wait_meta_s_held()
        calls_before = len(self.bus_record.calls(SHORTCUTS))
        icons_before = set(items.registered_items(self.desktop.bus))
        second = self.desktop.start([self.installed], **accessibility.SETTINGS)
        self.addCleanup(self.desktop.stop, second)
        wait_until(lambda: set(items.registered_items(self.desktop.bus)) - icons_before,
                   "the second copy's tray item")
        self.close_hotkey_message()
        # Without a session of its own the portal's activations never reach it.
        self.assertNotIn((SHORTCUTS, "CreateSession"),
                         self.bus_record.calls(SHORTCUTS)[calls_before:])

    @unittest.skipUnless(KWIN_SHOWS_PICTURES, "KWin gives no picture of the screen here")
    def test_the_second_copy_gets_the_message_and_one_press_captures_once(self):
        self.save_by(self.press_hotkey, SAMPLES + UNDER_POINTER)
        # A second capture's dialog would stay after the save.
        self.assertEqual(self.windows(SAVE_DIALOG_TITLE), [])

    @unittest.skipIf(KWIN_SHOWS_PICTURES, "KWin shows the screen here: the test above sees it")
    def test_the_second_copy_gets_the_message_and_one_press_asks_kwin_once(self):
        # Both copies would ask at once; the box comes after the portal's
        # answer, when a second copy's call would long be there.
        self.assert_capture_ends_in_the_error_box(self.press_hotkey, 0)
        self.assertEqual(self.bus_record.calls(KWIN_SCREENSHOT).count(
            (KWIN_SCREENSHOT, "CaptureScreen")), 1)


if __name__ == "__main__":
    unittest.main()
