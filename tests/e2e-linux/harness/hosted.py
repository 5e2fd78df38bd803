"""The frame of the scenarios on the real desktops, Plasma's and GNOME's:
Korvane's icon is a StatusNotifierItem in the desktop's own tray host, found
on the screen by its blue monitor screen, and its windows are as the
desktop lists them."""

import os
import unittest

from desktops import accessibility, items, pictures, saving
from desktops.waiting import wait_until

from .desktop import settings
from .korvane import ABOUT_TITLE, HOTKEY, PROGRAM_TITLE, SAVE_DIALOG_TITLE, program_path
from .testcase import DesktopTestCase, proposed_names

WIDTH, HEIGHT = 1280, 720
HOTKEY_MESSAGE = "Could not assign [Windows-key] + [s] combination as hotkey!"
# The screen of the monitor in Korvane's icon is pure blue (a host may dim it
# a little), a colour the desktops' panels never show.
ICON_BLUE = (0, 0, 255)
# The smallest the icon's screen is drawn, in pixels.
_SMALLEST_SCREEN = 20
# Points of the screen that only the wallpaper covers.
SAMPLES = ((WIDTH // 4, HEIGHT // 4), (3 * WIDTH // 4, HEIGHT // 4), (WIDTH // 4, HEIGHT // 2),
           (3 * WIDTH // 4, HEIGHT // 2))


@unittest.skipUnless(os.geteuid() == 0, "makes a user to run the desktop as: needs root")
class HostedTestCase(DesktopTestCase):
    """A subclass names its desktop's kind, its options in DESKTOP, the
    part of the screen that holds the tray in TRAY_AREA (x, y, width,
    height), and the keys that choose About and Exit in the host's menu in
    MENU_KEYS. The tests are in the mixins below."""
    DESKTOP_KIND = None
    DESKTOP = {}
    TRAY_AREA = None
    # Down for the first entry; Up for the last.
    MENU_KEYS = {"About": ("Down",), "Exit": ("Up",)}
    SAMPLES = SAMPLES

    def setUp(self):
        super().setUp()
        self.korvane = self.desktop.start([self.desktop.install(program_path())],
                                          **accessibility.SETTINGS)
        self.item = wait_until(lambda: items.registered_items(self.desktop.bus), "the tray item")[0]

    def make_desktop(self):
        return self.DESKTOP_KIND(width=WIDTH, height=HEIGHT, **settings(WIDTH, HEIGHT),
                                 **self.DESKTOP)

    def output(self):
        with open(self.korvane.log_path) as log:
            return log.read()

    def desktop_files(self):
        """The files in the desktop folder but the desktop's own hidden ones
        (Plasma keeps the folder's settings in .directory)."""
        return sorted(name for name in os.listdir(self.desktop.desktop_folder)
                      if not name.startswith("."))

    # --- the icon in the host --------------------------------------------------

    def icon_centre(self):
        """The middle of the icon in the tray, once it is drawn there."""
        def found():
            picture = self.grab("tray.png")
            left, top, width, height = self.TRAY_AREA
            blue = [(x, y) for y in range(top, top + height) for x in range(left, left + width)
                    if pictures.close_to(picture.pixel(x, y), ICON_BLUE)]
            if len(blue) < _SMALLEST_SCREEN:
                return None
            xs, ys = [x for x, _ in blue], [y for _, y in blue]
            return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
        return wait_until(found, "the icon in the tray")

    def close_hotkey_message(self):
        self.wait_text(PROGRAM_TITLE, HOTKEY_MESSAGE)
        self.user.key("Return")
        self.wait_no_window(PROGRAM_TITLE)

    def press_icon(self, button=1):
        self.user.click(*self.icon_centre(), button=button)

    def press_hotkey(self):
        self.user.hotkey(HOTKEY)

    def press_desktops_super_s(self):
        """Presses Super+S, which the desktop keeps for itself; a subclass
        whose desktop shows what it does with the key waits for that and
        undoes it."""
        self.user.key(HOTKEY)

    def tooltip(self):
        return items.item_property(self.desktop.bus, self.item, "ToolTip")

    # --- captures ------------------------------------------------------------

    def saved_picture(self):
        """The capture saved under the proposed name, the desktop folder's
        only file, a JPEG of the screen's size; the file is removed, for the
        next capture."""
        path = saving.wait_saved(self.desktop.desktop_folder, proposed_names())
        self.assertEqual(self.desktop_files(), [os.path.basename(path)])
        picture = pictures.Picture(path)
        self.assertEqual((picture.width, picture.height), (WIDTH, HEIGHT))
        os.remove(path)
        return picture

    def assert_saved_screen(self, screen, points=None):
        """The capture saved under the proposed name is a JPEG of the
        screen's size and shows what the screen showed at the points (the
        case's SAMPLES unless given)."""
        picture = self.saved_picture()
        for x, y in points or self.SAMPLES:
            self.assertTrue(pictures.close_to(picture.pixel(x, y), screen.pixel(x, y)),
                            f"pixel {x},{y} is {picture.pixel(x, y)}, "
                            f"the screen showed {screen.pixel(x, y)}")

    def steady_screen(self, points=None):
        """A picture of the screen once it has stopped changing at the
        points: the desktop fades its wallpaper in."""
        last = [None]
        points = points or self.SAMPLES

        def steady():
            now = self.grab("steady.png")
            same = last[0] is not None and all(
                pictures.close_to(now.pixel(*point), last[0].pixel(*point), tolerance=2)
                for point in points)
            last[0] = now
            return now if same else None
        return wait_until(steady, "the screen to settle")

    def save_by(self, press, points=None):
        """Captures by press(), saves under the proposed name, and checks the
        picture against the screen as it was at the points."""
        screen = self.steady_screen(points)
        press()
        self.wait_window("Save screenshot")
        self.user.key("Return")
        self.wait_no_window("Save screenshot")
        self.assert_saved_screen(screen, points)

    # --- the host's menu -------------------------------------------------------

    def open_host_menu(self):
        """Opens the host's own menu of the item with a right press, and
        waits until the host has drawn it beside the icon."""
        x, y = self.icon_centre()
        drawn = self.host_menu_drawn_beside(x, y)
        self.user.click(x, y, button=3)
        wait_until(drawn, "the host's menu")

    def host_menu_drawn_beside(self, x, y):
        """A test of whether the host has drawn a menu beside the point since
        now: much of the screen around it has changed."""
        before = self.grab("before-menu.png")
        beside = [(column, row) for column in range(max(0, x - 150), min(WIDTH, x + 150), 4)
                  for row in range(max(0, y - 150), min(HEIGHT, y + 150), 4)]

        def drawn():
            now = self.grab("menu.png")
            changed = sum(1 for point in beside
                          if not pictures.close_to(now.pixel(*point), before.pixel(*point)))
            return changed > len(beside) // 20
        return drawn

    def choose_in_host_menu(self, entry):
        """Picks an entry of the open menu, "About" or "Exit", with the
        keyboard."""
        self.user.key(*self.MENU_KEYS[entry], "Return")


class HostTests:
    """The icon, the capture and the host's menu, on a desktop as it comes,
    where Super+S does not reach Korvane."""

    def test_the_icon_in_the_tray_with_its_tip_captures(self):
        self.close_hotkey_message()
        self.assertEqual(self.tooltip()[2], "Korvane 0.1")
        self.save_by(self.press_icon)

    def test_escape_cancels_and_writes_nothing(self):
        self.close_hotkey_message()
        self.press_icon()
        self.wait_window(SAVE_DIALOG_TITLE)
        self.user.key("Escape")
        self.wait_no_window(SAVE_DIALOG_TITLE)
        self.assertEqual(self.desktop_files(), [])

    def test_the_hosts_menu_opens_about_and_exits(self):
        self.close_hotkey_message()
        self.open_host_menu()
        self.choose_in_host_menu("About")
        self.wait_window(ABOUT_TITLE)
        self.user.key("Return")
        self.wait_no_window(ABOUT_TITLE)
        self.open_host_menu()
        self.choose_in_host_menu("Exit")
        self.assertEqual(self.korvane.wait(timeout=60), 0, self.output())


class KeyTakenTests(HostTests):
    """On a desktop that binds Super+S itself, as it comes."""

    def test_super_s_stays_the_desktops_and_the_icon_still_captures(self):
        self.close_hotkey_message()
        self.press_desktops_super_s()
        # Had the key reached Korvane, its dialog would be open before the
        # press, and a second one would stay after the save.
        self.save_by(self.press_icon)
        self.assertEqual(self.windows(SAVE_DIALOG_TITLE), [])


class KeyFreedTests:
    """On the same desktop with its bindings of Super+S cleared first."""

    def test_super_s_captures(self):
        self.save_by(self.press_hotkey)
        self.assertEqual(self.windows(PROGRAM_TITLE), [])
