"""Korvane on GNOME on X11 with each of GNOME's two bindings that keep
Super+S (its overlay key, and Super+S itself: the overview on GNOME 43,
the quick settings on GNOME 48) left alone in turn: the hotkey message
shows whichever is left, in whichever spelling the version gives it, and
also where a shortcut of the user's own takes Super+S. With both cleared by
the README's lines for the version, Super+S captures."""

import unittest

from desktops.gnome import shell_version
from harness.hosted import KeyFreedTests
from scenarios.gnome_x11 import GnomeTestCase

OVERLAY_KEY_CLEARED = ("org.gnome.mutter", "overlay-key", "''")
SUPER_S_CLEARED = ("org.gnome.shell.keybindings",
                   "toggle-quick-settings" if shell_version() >= 48 else "toggle-overview", "[]")
MEDIA_KEYS = "org.gnome.settings-daemon.plugins.media-keys"
CUSTOM = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/"
# A shortcut of the user's own, made in GNOME's Settings, on Super+S.
CUSTOM_SUPER_S = ((MEDIA_KEYS, "custom-keybindings", f"['{CUSTOM}']"),
                  (f"{MEDIA_KEYS}.custom-keybinding:{CUSTOM}", "name", "'Terminal'"),
                  (f"{MEDIA_KEYS}.custom-keybinding:{CUSTOM}", "command", "'true'"),
                  (f"{MEDIA_KEYS}.custom-keybinding:{CUSTOM}", "binding", "'<Super>s'"))


class OverlayKeyKeptTest(GnomeTestCase):
    DESKTOP = {**GnomeTestCase.DESKTOP, "settings": (SUPER_S_CLEARED,)}

    def test_the_message_shows(self):
        self.close_hotkey_message()


class SuperSKeptTest(GnomeTestCase):
    DESKTOP = {**GnomeTestCase.DESKTOP, "settings": (OVERLAY_KEY_CLEARED,)}

    def test_the_message_shows(self):
        self.close_hotkey_message()


class CustomShortcutTest(GnomeTestCase):
    DESKTOP = {**GnomeTestCase.DESKTOP,
               "settings": (SUPER_S_CLEARED, OVERLAY_KEY_CLEARED, *CUSTOM_SUPER_S)}

    def test_the_message_shows(self):
        self.close_hotkey_message()


class BothClearedTest(KeyFreedTests, GnomeTestCase):
    DESKTOP = {**GnomeTestCase.DESKTOP, "settings": (SUPER_S_CLEARED, OVERLAY_KEY_CLEARED)}


if __name__ == "__main__":
    unittest.main()
