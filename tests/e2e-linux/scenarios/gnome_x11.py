"""Korvane on GNOME on X11, as a GNOME user has it: the icon in the top bar
of the AppIndicator extension with its tip, a double press on it that
captures, the extension's own menu with About and Exit, GNOME's bindings of
Super+S and Super met with the hotkey message while Super+S opens GNOME's
overview, and Super+S capturing once both bindings are cleared."""

import unittest

from desktops.gnome import SHELL_VERSION, GnomeX11Desktop
from desktops.waiting import repeat_until, wait_until
from harness.hosted import WIDTH, HostedTestCase, KeyFreedTests, KeyTakenTests

# The extension's icons sit at the right of the top bar, left of the
# system menu; its left part shows the focused program's icon too.
TOP_BAR_HEIGHT = 32
# Between the presses of a double press the test waits for the menu that
# the first one opens; a loaded machine takes a while to draw it, and the
# second press must still come in time.
DOUBLE_CLICK_MS = 10000
MENU_SECONDS = DOUBLE_CLICK_MS / 1000 / 2
# How long the overview may take to open after Super+S before it is pressed
# again.
OVERVIEW_SECONDS = 15


class GnomeTestCase(HostedTestCase):
    DESKTOP_KIND = GnomeX11Desktop
    DESKTOP = {"double_click_ms": DOUBLE_CLICK_MS}
    TRAY_AREA = (WIDTH - 320, 0, 320, TOP_BAR_HEIGHT)
    # The shell's menus start with no entry chosen and go no further up.
    MENU_KEYS = {"About": ("Down",), "Exit": ("Down", "Down")}

    def press_icon(self, button=1):
        """The extension activates an item on a double left press. Its first
        press opens the item's menu at once while the item has never been
        activated, and a second press that comes before the menu is drawn
        can leave the shell holding the keyboard; a user's second press
        comes later, as here once the menu shows."""
        if button != 1:
            super().press_icon(button)
            return
        x, y = self.icon_centre()
        if SHELL_VERSION >= 45:
            # The extension for GNOME 45 and later opens the menu of a
            # single press only once the double-press time is out.
            self.user.click(x, y, repeat=2)
            return
        menu_drawn = self.host_menu_drawn_beside(x, y)
        self.user.click(x, y, repeat=2,
                        between=lambda: wait_until(menu_drawn, "the menu of the first press",
                                                   timeout=MENU_SECONDS))

    def press_desktops_super_s(self):
        if SHELL_VERSION > 43:
            # Super+S opens the quick settings at the right of the top bar.
            drawn = self.host_menu_drawn_beside(WIDTH - 160, TOP_BAR_HEIGHT + 150)
            self.user.key("super+s")
            wait_until(drawn, "GNOME's quick settings on Super+S", timeout=OVERVIEW_SECONDS)
            self.user.key("Escape")
            return
        # On a loaded machine the shell once showed no overview after a
        # press; a press again toggles it, which does no harm.
        repeat_until(lambda: self.user.key("super+s"), self.desktop.overview_active,
                     "GNOME's overview on Super+S", patience=OVERVIEW_SECONDS)
        self.desktop.leave_overview()


class SuperSBoundTest(KeyTakenTests, GnomeTestCase):
    pass


class SuperSFreedTest(KeyFreedTests, GnomeTestCase):
    DESKTOP = {**GnomeTestCase.DESKTOP, "free_super_s": True}


if __name__ == "__main__":
    unittest.main()
