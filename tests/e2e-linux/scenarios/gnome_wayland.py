"""Korvane on GNOME on Wayland, as a GNOME user has it: the icon in the
AppIndicator extension's part of the top bar with its tip, the hotkey
message at start (GNOME's portal has no global shortcuts), the picture
through the desktop portal's Screenshot, whose file Korvane removes once
read, the extension's own menu with About and Exit, and a screenshot that
GNOME refuses ending in the error box with the reason and no save dialog;
the command the box gives makes GNOME ask again, and Allow lets the next
capture save."""

import os
import unittest

from desktops.gnome_wayland import TOP_BAR_HEIGHT, GnomeWaylandDesktop
from harness.hosted import HEIGHT, WIDTH, HostedTestCase, HostTests
from harness.korvane import PROGRAM_TITLE, SAVE_DIALOG_TITLE
from harness.screen import wait_read

# Points of the background well inside its quadrants, away from their edges,
# where a JPEG's colours blend.
SAMPLES = ((WIDTH // 4, HEIGHT // 4), (3 * WIDTH // 4, HEIGHT // 4),
           (WIDTH // 4, 3 * HEIGHT // 4), (3 * WIDTH // 4, 3 * HEIGHT // 4))

# The command that the error box gives a user whom GNOME refuses screenshots.
FORGET_ANSWER = ("gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore "
                 "--object-path /org/freedesktop/impl/portal/PermissionStore "
                 "--method org.freedesktop.impl.portal.PermissionStore.DeletePermission "
                 "screenshot screenshot ''")
# Where the shell asks whether applications may take screenshots: in the
# middle of the screen, which it dims.
QUESTION_AREA = {"x": WIDTH // 2 - 320, "y": HEIGHT // 2 - 130, "width": 640, "height": 260}


class GnomeWaylandTestCase(HostedTestCase):
    DESKTOP_KIND = GnomeWaylandDesktop
    DESKTOP = {"screenshots": "yes"}
    # The extension's icons at the right of the top bar, left of the
    # system menu.
    TRAY_AREA = (WIDTH // 2 + 100, 0, WIDTH // 2 - 150, TOP_BAR_HEIGHT)
    # The shell's menu has no entry chosen when a press opens it; Down
    # chooses the first, and the line between the entries is passed over.
    MENU_KEYS = {"About": ("Down",), "Exit": ("Down", "Down")}
    SAMPLES = SAMPLES

    def press_icon(self, button=1):
        """The extension shows the item's menu on a left press and activates
        the item on a double one."""
        self.user.click(*self.icon_centre(), button=button, repeat=2 if button == 1 else 1)

    def save_by(self, press):
        super().save_by(press)
        self.assert_portal_pictures_removed()

    def assert_portal_pictures_removed(self):
        """The portal gave one picture, and it is gone: Korvane removed it
        once read."""
        pictures = self.desktop.portal_pictures()
        self.assertEqual(len(pictures), 1, pictures)
        self.assertFalse(os.path.lexists(pictures[0]), pictures[0])


class ScreenshotsAllowedTest(HostTests, GnomeWaylandTestCase):
    pass


class ScreenshotsRefusedTest(GnomeWaylandTestCase):
    DESKTOP = {"screenshots": "no"}

    def test_the_error_box_says_why_and_how_to_be_asked_again_after_which_allow_saves(self):
        self.close_hotkey_message()
        self.press_icon()
        # GNOME's portal says only that it ended the request; the reason is
        # in its store.
        self.wait_text(PROGRAM_TITLE, "not to let applications take screenshots",
                       "keeps to that answer", "To be asked again, run")
        self.user.key("Return")
        self.wait_no_window(PROGRAM_TITLE)
        self.assertEqual(self.windows(SAVE_DIALOG_TITLE), [])
        self.assertEqual(self.desktop_files(), [])
        self.assertEqual(self.desktop.portal_pictures(), [])

        self.desktop.run(["sh", "-c", FORGET_ANSWER])
        screen = self.steady_screen()
        self.press_icon()
        wait_read(self.desktop, lambda: QUESTION_AREA,
                  "Allow Applications to Take Screenshots?")
        # Deny has the keyboard; Allow is the button beside it.
        self.user.key("Right", "Return")
        self.wait_window(SAVE_DIALOG_TITLE)
        self.user.key("Return")
        self.wait_no_window(SAVE_DIALOG_TITLE)
        self.assert_saved_screen(screen)
        self.assert_portal_pictures_removed()


if __name__ == "__main__":
    unittest.main()
