"""Korvane on KDE Plasma on Wayland, as a Plasma user has it: the icon in
plasmashell's tray with its tip, plasmashell's own menu with About and
Exit, Plasma's binding of Meta+S met with the hotkey message, and Meta+S
capturing once that binding is cleared. Installed with its desktop entry,
Korvane gets the picture from KWin, without the pointer; from elsewhere,
through the portal, which leaves no picture behind in ~/Pictures and
without that folder gives the error box that names it. Where KWin gives
no picture to anyone, Korvane asks KWin, then the portal, and ends in the
error box.

One desktop serves the tests of a class, each test with a Korvane of its
own; a recorder on the bus hears whom Korvane asks."""

import os
import unittest

from desktops import accessibility, items, pictures
from desktops.plasma_wayland import KWIN_SHOWS_PICTURES, PlasmaWaylandDesktop
from desktops.waiting import wait_until
from harness.desktop import settings
from harness.hosted import (HEIGHT, SAMPLES, WIDTH, HostedTestCase, KeyFreedTests,
                            KeyTakenTests)
from harness.korvane import (ACCESSIBLE_NAME, HOTKEY, PROGRAM_TITLE, SAVE_DIALOG_TITLE,
                             program_path)

KORVANE_CLASS = "example.korvane.Korvane"
ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                     os.pardir, "packaging", "linux", "example.korvane.Korvane.desktop.in")
PORTAL_SCREENSHOT = "org.freedesktop.portal.Screenshot"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
KWIN_SCREENSHOT = "org.kde.KWin.ScreenShot2"
# The error box's words when the desktop gives no picture.
REFUSED = "The desktop gave no picture of the screen"
HEARD = [f"type='method_call',interface='{interface}'"
         for interface in (PORTAL_SCREENSHOT, SHORTCUTS, KWIN_SCREENSHOT)]
SYSTEM_SETTINGS_CLASS = "systemsettings"
# Korvane's shortcut as the README gives it on Plasma 6: the group Plasma
# keeps it under (the desktop file id Korvane names itself by to the
# portal), the shortcut's name and its entry (the key, the default, the
# text shown).
GIVEN_SHORTCUT = ("example.korvane.Korvane", "hotkey-1", "Meta+S,none,Take a screenshot")
PLASMASHELL_CLASS = "plasmashell"
# Where the pointer rests when the user presses Meta+S: the wallpaper, away
# from the panel and the screen's corners. The pointer's picture reaches
# down and right of that point.
POINTER_REST = (WIDTH // 8, HEIGHT // 3)
UNDER_POINTER = tuple((POINTER_REST[0] + dx, POINTER_REST[1] + dy)
                      for dx in range(1, 16, 3) for dy in range(1, 20, 3))
# Two classes, each with a desktop: its start, the first on a new home,
# takes a while on a loaded machine of two cores, and its tests follow.
DEADLINE = 600



@unittest.skipUnless(os.geteuid() == 0, "makes a user to run the desktop as: needs root")
class PlasmaWaylandTestCase(HostedTestCase):
    # The system tray at the right of the panel along the bottom, the clock
    # left out.
    TRAY_AREA = (WIDTH // 2 + 200, HEIGHT - 44, WIDTH // 2 - 340, 44)
    DESKTOP = {}

    @classmethod
    def setUpClass(cls):
        options = {**settings(WIDTH, HEIGHT), "deadline": DEADLINE, **cls.DESKTOP}
        cls.desktop = PlasmaWaylandDesktop(os.environ["KWIN_SCREENSHOT"],
                                           os.environ["KWIN_FAKE_INPUT"], width=WIDTH,
                                           height=HEIGHT, **options).open()
        cls.addClassCleanup(cls.desktop.close)
        cls.desktop.start_accessibility()
        # Installed as the package installs it: KWin grants it the picture.
        cls.installed = cls.desktop.install(program_path())
        with open(ENTRY) as file:
            entry = file.read().replace("@KORVANE_PROGRAM_PATH@", cls.installed)
        cls.desktop.grant_screenshots(cls.installed, KORVANE_CLASS, entry)
        # Run from a build folder, without a desktop entry.
        cls.built = cls.desktop.install(program_path(), "build")

    def setUp(self):
        self.user = self.desktop.user
        self.bus_record = items.Monitor(self.desktop.bus_address, HEARD)
        self.addCleanup(self.bus_record.close)
        self.addCleanup(self._clear_folders)
        self.korvane = None
        self.start_korvane(self.installed)

    def _clear_folders(self):
        for folder in (self.desktop.desktop_folder, self.desktop.pictures_folder):
            if os.path.isdir(folder):
                for name in os.listdir(folder):
                    os.remove(os.path.join(folder, name))

    def start_korvane(self, program):
        """Starts that copy of Korvane, in place of the one running, and waits
        for its icon."""
        before = set(items.registered_items(self.desktop.bus))
        if self.korvane and self.korvane.poll() is None:
            old = self.item
            self.desktop.stop(self.korvane)
            wait_until(lambda: old not in items.registered_items(self.desktop.bus),
                       "the icon of the Korvane that ran before to go")
            before.discard(old)
        self.shortcut_calls_before = len(self.bus_record.calls(SHORTCUTS))
        self.korvane = self.desktop.start([program], **accessibility.SETTINGS)
        self.addCleanup(self.desktop.stop, self.korvane)
        self.item = wait_until(
            lambda: next((item for item in items.registered_items(self.desktop.bus)
                          if item not in before), None), "the tray item")

    def press_hotkey(self):
        self.user.move(*POINTER_REST)
        self.user.hotkey(HOTKEY)

    def open_host_menu(self):
        super().open_host_menu()
        # plasmashell's own menu, made from the item's; Korvane shows none.
        menus = [window for window in self.desktop.windows(PLASMASHELL_CLASS) if window.popup]
        self.assertEqual(len(menus), 1, self.desktop.windows())
        self.assertEqual(self.windows(), [])

    def save_by(self, press, points=SAMPLES + UNDER_POINTER):
        # Also where the pointer rests for Meta+S: it is no part of the
        # picture.
        super().save_by(press, points)

    def wait_meta_s_held(self):
        """Korvane asks for the key once its icon is there: its session lists
        the shortcut once Plasma has bound it. kglobalaccel keeps naming the
        action of a Korvane that ran before, so the running one's own
        session is waited for too."""
        wait_until(lambda: (SHORTCUTS, "ListShortcuts")
                   in self.bus_record.calls(SHORTCUTS)[self.shortcut_calls_before:],
                   "the running Korvane's session to list its shortcut")
        wait_until(lambda: (self.desktop.meta_s_holder() or ("", ""))[1] == GIVEN_SHORTCUT[1],
                   "Korvane to hold Meta+S")

    # --- what Korvane asked --------------------------------------------------

    def assert_kwin_gave_the_picture(self):
        calls = self.bus_record.calls()
        self.assertIn((KWIN_SCREENSHOT, "CaptureScreen"), calls)
        self.assertEqual(self.bus_record.calls(PORTAL_SCREENSHOT), [])
        self.assertEqual(os.listdir(self.desktop.pictures_folder), [])

    def assert_portal_gave_the_picture(self):
        self.assertEqual(self.bus_record.calls(PORTAL_SCREENSHOT),
                         [(PORTAL_SCREENSHOT, "Screenshot")])
        # Its backend's copy in ~/Pictures went with the capture.
        wait_until(lambda: not os.listdir(self.desktop.pictures_folder),
                   "the portal's picture in ~/Pictures to go")


@unittest.skipUnless(KWIN_SHOWS_PICTURES, "KWin gives no picture of the screen here")
class MetaSBoundTest(KeyTakenTests, PlasmaWaylandTestCase):
    def test_installed_it_asks_kwin_and_never_the_portal(self):
        self.close_hotkey_message()
        self.save_by(self.press_icon)
        self.assert_kwin_gave_the_picture()

    def test_from_a_build_folder_the_portal_gives_the_picture_and_its_file_goes(self):
        self.start_korvane(self.built)
        self.close_hotkey_message()
        # The pointer over the icon is in the portal's picture; the rest is
        # the screen.
        self.save_by(self.press_icon, SAMPLES)
        self.assert_portal_gave_the_picture()

    def test_super_s_stays_the_desktops_and_the_icon_still_captures(self):
        super().test_super_s_stays_the_desktops_and_the_icon_still_captures()
        # Asked to bind the key instead of taking it from the session,
        # Plasma opens its shortcut settings.
        self.assertNotIn((SHORTCUTS, "BindShortcuts"), self.bus_record.calls())
        self.assertEqual(self.desktop.windows(SYSTEM_SETTINGS_CLASS), [])


@unittest.skipUnless(KWIN_SHOWS_PICTURES, "KWin gives no picture of the screen here")
class MetaSFreedTest(KeyFreedTests, PlasmaWaylandTestCase):
    DESKTOP = {"free_meta_s": True}

    def setUp(self):
        super().setUp()
        self.wait_meta_s_held()

    def test_super_s_captures(self):
        super().test_super_s_captures()
        self.assert_kwin_gave_the_picture()

    def test_through_the_portal_the_picture_shows_the_pointer(self):
        self.start_korvane(self.built)
        self.wait_meta_s_held()
        screen = self.steady_screen(SAMPLES + UNDER_POINTER)
        self.press_hotkey()
        self.wait_window(SAVE_DIALOG_TITLE)
        self.user.key("Return")
        self.wait_no_window(SAVE_DIALOG_TITLE)
        picture = self.saved_picture()
        self.assertTrue(any(not pictures.close_to(picture.pixel(*point), screen.pixel(*point))
                            for point in UNDER_POINTER), "no pointer in the portal's picture")
        self.assert_portal_gave_the_picture()

    def test_without_pictures_the_error_box_names_the_folder_and_no_dialog_opens(self):
        self.start_korvane(self.built)
        aside = self.desktop.pictures_folder + ".aside"
        os.rename(self.desktop.pictures_folder, aside)
        self.addCleanup(os.rename, aside, self.desktop.pictures_folder)
        self.press_icon()
        self.wait_text(PROGRAM_TITLE, "Pictures")
        self.wait_text(PROGRAM_TITLE, "does not exist")
        self.assertEqual(self.windows(SAVE_DIALOG_TITLE), [])
        self.user.key("Return")
        self.wait_no_window(PROGRAM_TITLE)
        self.assertEqual(self.desktop_files(), [])
        # The portal was asked and answered without a picture.
        self.assertEqual(self.bus_record.calls(PORTAL_SCREENSHOT),
                         [(PORTAL_SCREENSHOT, "Screenshot")])


class ScreenUnseenTestCase(PlasmaWaylandTestCase):
    """Where KWin gives nobody a picture of the screen (KWin 6 without
    OpenGL), the installed Korvane asks KWin, then the portal, and the
    portal's answer without a picture ends in the error box, which says so,
    with no save dialog. The test cannot see the screen either: it activates
    the item as plasmashell does on a left press, knows the windows from
    KWin and reads them on the accessibility bus."""

    def assert_capture_ends_in_the_error_box(self, press, shown):
        """press starts a capture; shown: how many of Korvane's boxes show
        before it."""
        press()
        wait_until(lambda: len(self.windows(PROGRAM_TITLE)) > shown, "the error box")
        wait_until(lambda: any(REFUSED in text
                               for window in self.desktop.accessible_windows(ACCESSIBLE_NAME,
                                                                             PROGRAM_TITLE)
                               for text in window["texts"]),
                   "the error box's words")
        screenshots = [call for call in self.bus_record.calls()
                       if call[0] in (KWIN_SCREENSHOT, PORTAL_SCREENSHOT)]
        self.assertEqual(screenshots[:2], [(KWIN_SCREENSHOT, "CaptureScreen"),
                                           (PORTAL_SCREENSHOT, "Screenshot")])
        self.assertEqual(self.bus_record.calls(PORTAL_SCREENSHOT),
                         [(PORTAL_SCREENSHOT, "Screenshot")])
        self.assertEqual(self.windows(SAVE_DIALOG_TITLE), [])
        self.assertEqual(self.desktop_files(), [])
        self.assertIsNone(self.korvane.poll())


@unittest.skipIf(KWIN_SHOWS_PICTURES, "KWin shows the screen here: the tests above see it")
class ScreenUnseenTest(ScreenUnseenTestCase):
    def test_without_kwins_picture_the_portal_is_asked_and_the_error_box_shows(self):
        # Plasma keeps Meta+S: the hotkey message comes first, and stays.
        shown = len(wait_until(lambda: self.windows(PROGRAM_TITLE), "the hotkey message"))
        self.assert_capture_ends_in_the_error_box(
            lambda: self.desktop.activate_item(self.item), shown)
        # Plasma 6 binds a program's shortcut only in its shortcut settings,
        # which Korvane never opens unasked.
        self.assertNotIn((SHORTCUTS, "BindShortcuts"), self.bus_record.calls())
        self.assertEqual(self.desktop.windows(SYSTEM_SETTINGS_CLASS), [])


@unittest.skipIf(KWIN_SHOWS_PICTURES, "Plasma takes the shortcut from the session there")
class MetaSGivenTest(ScreenUnseenTestCase):
    """Plasma 6 with Meta+S freed and given to Korvane's shortcut in the
    register's settings, by the README's kwriteconfig6 line, before the
    session starts: Korvane holds the key, shows no message, and a real
    Meta+S captures."""
    DESKTOP = {"free_meta_s": True, "given_shortcuts": [GIVEN_SHORTCUT]}

    def test_meta_s_captures_and_without_kwins_picture_the_error_box_shows(self):
        self.wait_meta_s_held()
        self.assertEqual(self.desktop.meta_s_holder(), GIVEN_SHORTCUT[:2])
        self.assert_capture_ends_in_the_error_box(self.press_hotkey, 0)
        self.assertEqual(len(self.windows(PROGRAM_TITLE)), 1)
        self.assertNotIn((SHORTCUTS, "BindShortcuts"), self.bus_record.calls())
        self.assertEqual(self.desktop.windows(SYSTEM_SETTINGS_CLASS), [])


if __name__ == "__main__":
    unittest.main()
