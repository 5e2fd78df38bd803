"""The save dialog asks the icon theme for a folder's icon once a run,
however many folders it shows. With Qt's theme for GNOME, Qt gives every
folder the icon theme's folder icon; the user's icon theme here lies in the
home, without a cache, and lacks that icon, so that each time it is asked
for Qt tries a file in every folder the theme lists. strace writes those
tries down."""

import os
import unittest

from harness.korvane import SAVE_DIALOG_TITLE, Korvane, program_path
from harness.testcase import KorvaneTestCase

# The calls through which Qt asks whether a file of the theme exists.
FILE_CALLS = "access,faccessat,faccessat2,stat,lstat,statx,newfstatat,openat"
# Qt's own theme for GNOME, which no plugin of a desktop's replaces, and
# the icon theme it names. The user's folder of that name comes first and
# holds the theme's index, so that the theme is this one.
GNOME = {"QT_QPA_PLATFORMTHEME": "gnome"}
THEME = "Adwaita"
# A theme laid out as the desktops' own are: a folder for each size and
# kind of icon, each with icons of its own; sizes no installed theme has a
# folder for.
THEME_SIZES = (17, 23, 25, 33, 49, 65, 97, 129, 257)
THEME_CONTEXTS = ("actions", "apps", "devices", "mimetypes", "places", "status")
ICONS_PER_FOLDER = 20
NEW_FOLDERS = 4


class TracedKorvane(Korvane):
    """Korvane run under strace, which writes down the file look-ups of all
    its threads as they are made."""

    def __init__(self, desktop, log_path, **env):
        self._traced = None
        super().__init__(desktop, command=["strace", "-f", "-qq", "-o", log_path,
                                           "-e", "trace=" + FILE_CALLS, program_path()], **env)

    @property
    def pid(self):
        """Korvane's own process, strace's child."""
        if self._traced is None:
            tracer = self.process.pid
            with open(f"/proc/{tracer}/task/{tracer}/children") as children:
                found = children.read().split()
            self._traced = int(found[0]) if found else None
        return self._traced


def write_theme(folder):
    """An icon theme with icons of its own in every folder, and none of the
    names Qt asks for on the dialog's behalf."""
    folders = [f"{size}x{size}/{context}" for size in THEME_SIZES for context in THEME_CONTEXTS]
    for name in folders:
        os.makedirs(os.path.join(folder, name))
        for number in range(ICONS_PER_FOLDER):
            open(os.path.join(folder, name, f"icon-{number}.png"), "wb").close()
    sections = "".join(f"\n[{name}]\nSize={name.split('x')[0]}\nContext={name.split('/')[1]}\n"
                       f"Type=Fixed\n" for name in folders)
    with open(os.path.join(folder, "index.theme"), "w") as index:
        index.write(f"[Icon Theme]\nName={THEME}\nInherits=hicolor\n"
                    f"Directories={','.join(folders)}\n{sections}")


class IconLookupsTest(KorvaneTestCase):
    START_KORVANE = False

    def setUp(self):
        super().setUp()
        self.theme_folder = os.path.join(self.desktop.home, ".local", "share", "icons", THEME)
        write_theme(self.theme_folder)
        # A picture saved before: every kind of entry the dialog lists later
        # is there from the first capture on.
        open(os.path.join(self.desktop.desktop_folder, "earlier.jpg"), "wb").close()
        os.mkdir(os.path.join(self.desktop.desktop_folder, "earlier"))
        self.log_path = os.path.join(self.desktop.folder, "lookups.log")
        open(self.log_path, "w").close()
        self.log = open(self.log_path)
        self.addCleanup(self.log.close)
        self.korvane = TracedKorvane(self.desktop, self.log_path, **GNOME)

    def lookups_since_last(self):
        """The files of the user's icon theme tried since the last call."""
        return sum(self.theme_folder in line for line in self.log.readlines())

    def open_dialog_showing_the_folder(self):
        """Opens the dialog and waits until it lists every entry of the
        desktop folder: the icon of each is known by then."""
        self.open_save_dialog_by_hotkey()
        self.wait_text(SAVE_DIALOG_TITLE, *self.desktop_files())

    def save(self, number):
        self.save_as(f"capture{number}")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.wait_file(os.path.join(self.desktop.desktop_folder, f"capture{number}.jpg"))

    def test_new_folders_in_the_dialog_look_up_no_icons(self):
        self.open_dialog_showing_the_folder()
        first = self.lookups_since_last()
        self.save(1)
        # From one dialog showing the folder to the next: what building and
        # showing one more dialog asks of the theme.
        self.open_dialog_showing_the_folder()
        again = self.lookups_since_last()
        self.save(2)
        for number in range(NEW_FOLDERS):
            os.mkdir(os.path.join(self.desktop.desktop_folder, f"new folder {number}"))
        self.open_dialog_showing_the_folder()
        with_new_folders = self.lookups_since_last()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        # The trace sees the theme's files tried at all: the first dialog
        # tried many.
        self.assertGreater(first, 1000)
        self.assertLessEqual(with_new_folders, again,
                             f"{first} files of the theme tried up to the first dialog, "
                             f"{again} up to the second, {with_new_folders} up to the third, "
                             f"which shows {NEW_FOLDERS} new folders")


if __name__ == "__main__":
    unittest.main()
