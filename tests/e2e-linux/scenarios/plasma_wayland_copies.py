"""Two copies of Korvane on KDE Plasma on Wayland with Meta+S given to
Korvane: the portal gives every copy the same shortcut, so the second copy
to start gets the hotkey message and never asks for the shortcut, and one
press of Meta+S captures once, in the first copy."""

import unittest

from desktops import accessibility, items
from desktops.waiting import wait_until
from harness.hosted import SAMPLES
from harness.korvane import SAVE_DIALOG_TITLE
from scenarios import plasma_wayland
from scenarios.plasma_wayland import SHORTCUTS, UNDER_POINTER, PlasmaWaylandTestCase


class TwoCopiesTest(PlasmaWaylandTestCase):
    DESKTOP = {"free_meta_s": True}
    wait_meta_s_held = plasma_wayland.MetaSFreedTest.wait_meta_s_held

    def setUp(self):
        super().setUp()
        self.wait_meta_s_held()

    def test_the_second_copy_gets_the_message_and_one_press_captures_once(self):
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
        self.save_by(self.press_hotkey, SAMPLES + UNDER_POINTER)
        # A second capture's dialog would stay after the save.
        self.assertEqual(self.windows(SAVE_DIALOG_TITLE), [])


if __name__ == "__main__":
    unittest.main()
