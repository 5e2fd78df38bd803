"""Captures inside captures, asked for by another program of the session:
the item's Activate called thousands of times opens no more than four save
dialogs at once, and Korvane goes on running and capturing."""

import unittest

from desktops.waiting import repeat_until

from harness.bus import StatusNotifierWatcher
from harness.korvane import SAVE_DIALOG_TITLE, Korvane
from harness.testcase import KorvaneTestCase

MOST_CAPTURES_AT_ONCE = 4
ACTIVATIONS = 3000


class NestedCapturesTest(KorvaneTestCase):
    DESKTOP = dict(tray=False)
    START_KORVANE = False

    def setUp(self):
        super().setUp()
        self.watcher = StatusNotifierWatcher(self.desktop, self.desktop.bus_address)
        self.korvane = Korvane(self.desktop, wait_for_tray=False)
        self.item = self.watcher.wait_item()

    def activate(self, times=1):
        """What a host sends on a left press, times times in a row, as fast
        as the bus takes the calls."""
        for _ in range(times):
            self.desktop.activate_item(self.item)

    def dialogs(self):
        return len(self.korvane.windows(SAVE_DIALOG_TITLE))

    def cancel_topmost(self):
        """Escape in the topmost dialog, once the list of matching names that
        the dialog may show late has been closed."""
        self.close_completion()
        self.user.key("Escape")

    def test_thousands_of_activations_open_four_dialogs_and_it_goes_on(self):
        self.activate(ACTIVATIONS)
        self.wait_dialog(MOST_CAPTURES_AT_ONCE)

        def cancel_one():
            self.assertLessEqual(self.dialogs(), MOST_CAPTURES_AT_ONCE)
            self.cancel_topmost()
        # An activation still on its way when a dialog closes opens another,
        # up to the bound again: every look counts them, every Escape closes
        # the topmost, until the activations are spent.
        repeat_until(cancel_one, lambda: not self.dialogs(), "every dialog to close",
                     timeout=180, patience=2)
        self.assertIsNone(self.korvane.process.poll())
        self.activate()
        self.wait_dialog()
        repeat_until(self.cancel_topmost, lambda: not self.dialogs(), "the dialog to close",
                     patience=5)
        self.assertIsNone(self.korvane.process.poll())


if __name__ == "__main__":
    unittest.main()
