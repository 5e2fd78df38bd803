"""Korvane on KDE Plasma on Wayland with two outputs side by side: Meta+S
saves the picture of the output Plasma calls primary, the first in its
order of outputs, also when the user moves the primary to the second
output while Korvane runs and the pointer rests on the first. Plasma's
panel goes with the primary, so the two outputs show different pictures.
Where KWin gives no picture (Plasma 6 here), Meta+S asks KWin for the
primary by its name, and the panel's window tells where the primary is.

One desktop serves the tests, each test with a Korvane of its own."""

import os
import unittest

from desktops import pictures
from desktops.plasma_wayland import KWIN_SHOWS_PICTURES
from desktops.waiting import wait_until
from harness.hosted import HEIGHT, SAMPLES, WIDTH
from harness.korvane import HOTKEY, SAVE_DIALOG_TITLE
from scenarios import plasma_wayland
from scenarios.plasma_wayland import (GIVEN_SHORTCUT, KWIN_SCREENSHOT, PLASMASHELL_CLASS,
                                      ScreenUnseenTestCase)

OUTPUTS = ("Virtual-0", "Virtual-1")
# The bottom of an output, where the panel is on the primary alone: its
# middle, which neither the task manager's entries nor the tray reach.
PANEL_STRIP = tuple((x, HEIGHT - row) for x in range(WIDTH // 4, 3 * WIDTH // 4, 16)
                    for row in (4, 12, 20, 28))
POINTS = SAMPLES + PANEL_STRIP


def settled(take, points, what):
    """What take() gives, pictures by output, once two in turn agree at the
    points."""
    last = [None]

    def same_again():
        now = take()
        same = last[0] is not None and all(
            pictures.close_to(now[name].pixel(*point), last[0][name].pixel(*point), tolerance=2)
            for name in now for point in points)
        last[0] = now
        return now if same else None
    return wait_until(same_again, f"{what} to settle")


class PrimaryTestCase:
    """Mixed into a Plasma test case: moving the primary as System Settings
    does. has_panel(output) tells whether Plasma's panel is on the output,
    assert_captures(output) that Meta+S captures that output."""

    def setUp(self):
        super().setUp()
        self.wait_meta_s_held()

    def make_primary(self, output):
        """Moves the primary, and waits until the panel is on it alone."""
        self.desktop.run(["kscreen-doctor", f"output.{output}.priority.1"])
        other = next(name for name in OUTPUTS if name != output)
        wait_until(lambda: self.has_panel(output) and not self.has_panel(other),
                   f"Plasma's panel to move to {output}")

    def test_the_first_output_while_it_is_primary(self):
        self.make_primary(OUTPUTS[0])
        self.assert_captures(OUTPUTS[0])

    def test_the_second_output_once_the_primary_moves_there(self):
        self.make_primary(OUTPUTS[1])
        self.assert_captures(OUTPUTS[1])


@unittest.skipUnless(os.geteuid() == 0, "makes a user to run the desktop as: needs root")
@unittest.skipUnless(KWIN_SHOWS_PICTURES, "KWin gives no picture of the screen here")
class PrimaryOutputTest(PrimaryTestCase, plasma_wayland.PlasmaWaylandTestCase):
    DESKTOP = {"free_meta_s": True, "outputs": len(OUTPUTS)}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # KWin's first output comes first in Plasma's order, and has the
        # panel, once plasmashell has faded it in.
        cls.panel = settled(lambda: {OUTPUTS[0]: cls.picture(OUTPUTS[0])}, PANEL_STRIP,
                            "Plasma's panel")[OUTPUTS[0]]

    @classmethod
    def picture(cls, output):
        return pictures.Picture(cls.desktop.grab(f"{output}.png", output=output))

    def has_panel(self, output):
        picture = self.picture(output)
        return all(pictures.close_to(picture.pixel(*point), self.panel.pixel(*point))
                   for point in PANEL_STRIP)

    def assert_captures(self, primary):
        """Meta+S, with the pointer on the first output, saves the primary's
        picture, which the panel tells from the other's."""
        shown = settled(lambda: {name: self.picture(name) for name in OUTPUTS}, POINTS,
                        "the outputs")
        self.user.hotkey(HOTKEY)
        self.wait_window(SAVE_DIALOG_TITLE)
        self.user.key("Return")
        self.wait_no_window(SAVE_DIALOG_TITLE)
        saved = self.saved_picture()
        for point in POINTS:
            self.assertTrue(pictures.close_to(saved.pixel(*point), shown[primary].pixel(*point)),
                            f"pixel {point} is {saved.pixel(*point)}, {primary} showed "
                            f"{shown[primary].pixel(*point)}")
        self.assert_kwin_gave_the_picture()


@unittest.skipIf(KWIN_SHOWS_PICTURES, "KWin shows the screen here: the test above sees it")
class PrimaryOutputNamedTest(PrimaryTestCase, ScreenUnseenTestCase):
    DESKTOP = {"free_meta_s": True, "given_shortcuts": [GIVEN_SHORTCUT],
               "outputs": len(OUTPUTS)}

    def has_panel(self, output):
        """A window of plasmashell's along the bottom of the output."""
        left = OUTPUTS.index(output) * WIDTH
        return any(left <= window.rect["x"] < left + WIDTH
                   and window.rect["y"] + window.rect["height"] == HEIGHT
                   and window.rect["height"] < HEIGHT // 4
                   for window in self.desktop.windows(PLASMASHELL_CLASS))

    def assert_captures(self, primary):
        before = len(self.bus_record.arguments(KWIN_SCREENSHOT, "CaptureScreen"))
        self.user.move(WIDTH // 2, HEIGHT // 2)
        self.assert_capture_ends_in_the_error_box(lambda: self.user.hotkey(HOTKEY), 0)
        asked = self.bus_record.arguments(KWIN_SCREENSHOT, "CaptureScreen")[before:]
        self.assertEqual([arguments[0] for arguments in asked], [primary])


if __name__ == "__main__":
    unittest.main()
