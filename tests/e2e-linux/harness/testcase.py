"""The frame of every scenario: a fresh desktop with Korvane running on it.
DesktopTestCase is what every scenario's case has, whatever its desktop;
KorvaneTestCase runs Korvane on an X desktop of the library's own, with
trayer as its tray; hosted.HostedTestCase on the desktops people run, and
wayland.SwayTestCase on headless sway."""

import datetime
import os
import unittest

from desktops import pictures, saving
from desktops.waiting import TimedOut, repeat_until, wait_until
from desktops.xvfb import XvfbDesktop

from .desktop import x11_desktop
from .korvane import ABOUT_TITLE, ACCESSIBLE_NAME, APPS, HOTKEY, SAVE_DIALOG_TITLE, Korvane


def proposed_names():
    """The names Korvane proposes today in the desktop's locale (dd-MM-yyyy);
    both days count when the test runs over midnight."""
    today = datetime.date.today()
    days = (today - datetime.timedelta(days=1), today, today + datetime.timedelta(days=1))
    return {f"Screenshot {day:%d-%m-%Y}.jpg" for day in days}


def wait_saved_screenshot(folder):
    """Waits for the capture saved under the proposed name, whole, and gives
    its path. The file is written under a hidden name first, so only the
    proposed name counts; once it is there, it is the folder's only file."""
    path = saving.wait_saved(folder, proposed_names())
    assert sorted(os.listdir(folder)) == [os.path.basename(path)], os.listdir(folder)
    return path


class DesktopTestCase(unittest.TestCase):
    """A case opens its desktop, which its make_desktop() gives, in setUp,
    or shares one among its tests, and starts the desktop's accessibility
    bus; the user's keyboard and mouse are the desktop's. Korvane is
    started with accessibility.SETTINGS, so that it tells that bus what
    its windows show."""

    def setUp(self):
        self.desktop = self.make_desktop().open()
        self.addCleanup(self.desktop.close)
        self.desktop.start_accessibility()
        self.user = self.desktop.user

    def desktop_files(self):
        return sorted(os.listdir(self.desktop.desktop_folder))

    def wait_file(self, path):
        """Waits until the file exists and has stopped growing to a JPEG's end."""
        return saving.wait_whole(path)

    def grab(self, name):
        """A picture of the whole screen, decoded."""
        return pictures.Picture(self.desktop.grab(name))

    # --- Korvane's windows, as the desktop lists them ----------------------------

    def windows(self, title=None):
        """Korvane's shown windows of that title, as window.Window."""
        return [window for window in self.desktop.windows(title=title) if window.app in APPS]

    def wait_window(self, title):
        """Korvane's window of that title once it is shown, drawn at a size
        and has the keyboard."""
        return wait_until(lambda: next((window for window in self.windows(title)
                                        if window.focused and window.rect["width"]), None),
                          f"a focused window titled {title!r}")

    def wait_no_window(self, title):
        wait_until(lambda: not self.windows(title), f"no window titled {title!r}")

    def wait_text(self, title, *expected, timeout=None):
        """Waits until Korvane's window of that title is shown with the
        keyboard and tells the accessibility bus each of the texts, within
        one of the texts it shows; returns all of those. timeout: the
        seconds the texts may take once the window shows, if not the usual."""
        self.wait_window(title)

        def shown():
            return [window["texts"]
                    for window in self.desktop.accessible_windows(ACCESSIBLE_NAME, title)]

        def found():
            return next((texts for texts in shown()
                         if all(any(text in one for one in texts) for text in expected)), None)
        try:
            return wait_until(found, f"the texts {expected!r} in the window titled {title!r}",
                              **({"timeout": timeout} if timeout else {}))
        except TimedOut as error:
            raise TimedOut(f"{error}; it shows {shown()}") from None


class KorvaneTestCase(DesktopTestCase):
    DESKTOP = {}
    DESKTOP_KIND = XvfbDesktop
    START_KORVANE = True

    def setUp(self):
        super().setUp()
        self.korvane = Korvane(self.desktop) if self.START_KORVANE else None

    def make_desktop(self):
        return x11_desktop(kind=self.DESKTOP_KIND, **self.DESKTOP)

    def open_save_dialog_by_hotkey(self, count=1):
        self.user.hotkey(HOTKEY)
        return self.wait_dialog(count)

    def assert_hotkey_captures(self, left, top, width, height):
        """Captures by the hotkey and saves under the proposed name: the
        picture is that rectangle of the screen, as its background shows it.
        The file is removed again, for the next capture."""
        self.open_save_dialog_by_hotkey()
        self.user.key("Return")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        path = wait_saved_screenshot(self.desktop.desktop_folder)
        picture = pictures.Picture(path)
        self.assertEqual((picture.width, picture.height), (width, height))
        for x, y in ((width // 4, height // 4), (3 * width // 4, height // 4),
                     (width // 4, 3 * height // 4), (width // 2, 3)):
            expected = self.desktop.background_colour(left + x, top + y)
            self.assertTrue(pictures.close_to(picture.pixel(x, y), expected),
                            f"pixel {x},{y} is {picture.pixel(x, y)}, not {expected}")
        os.remove(path)

    def open_save_dialog_by_tray(self, count=1):
        self.user.click(*self.korvane.icon_centre())
        return self.wait_dialog(count)

    def wait_dialog(self, count=1, title=SAVE_DIALOG_TITLE, korvane=None):
        """Waits for the count-th window of that title, on top and with the
        keyboard."""
        korvane = korvane or self.korvane
        window = korvane.wait_windows(title, count)[-1]
        focused = lambda: self.desktop.x.input_focus() == window
        try:
            wait_until(focused, "the focus", timeout=2)
        except TimedOut:
            # With no window manager nobody hands the keyboard back to a
            # dialog whose question has closed; the user clicks into it.
            x, y, _, _ = self.desktop.x.geometry(window)
            repeat_until(lambda: self.user.click(x + 5, y + 5), focused,
                         f"window {window} to have the focus")
        return window

    def open_menu(self):
        """Opens the tray menu with a right press on the icon."""
        shown = self.korvane.windows()
        centre = self.korvane.icon_centre()
        # A press that comes while the program is still leaving a window it
        # has just closed is not taken; the user presses again.
        return repeat_until(lambda: self.user.click(*centre, button=3),
                            lambda: [w for w in self.korvane.windows() if w not in shown],
                            "the menu", patience=5)[0]

    def choose(self, menu, entry):
        """Clicks a menu entry: 0 for the first, 1 for the one below the line."""
        x, y, width, height = self.desktop.x.geometry(menu)
        self.user.click(x + width // 2, y + height * (2 + 5 * entry) // 9)

    def open_about(self):
        self.choose(self.open_menu(), 0)
        return self.wait_dialog(title=ABOUT_TITLE)

    def save_as(self, name):
        """Types a name into the save dialog that has the focus and saves."""
        self.user.key("ctrl+a")
        self.user.type(name)
        self.press_return_in_dialog()

    def close_completion(self):
        """Closes the list of matching names, if there is one, by a press
        beside it. The dialog shows it once it has read the typed folder,
        which can be after the last key, and may close it again by itself
        once it has read more; while it is shown, Return only closes it. An
        Escape meant for the list would cancel the dialog if the list had
        just closed by itself, and no error box would come."""
        last = [None]

        def steady():
            popups = self.korvane.popups()
            settled = popups == last[0]
            last[0] = popups
            return (popups,) if settled else None
        popups, = wait_until(steady, "the list of matching names to settle")
        if popups:
            self.user.click_aside()
            wait_until(lambda: not self.korvane.popups(), "the list of matching names to close")

    def press_return_in_dialog(self):
        """Return in the save dialog, again if a list of matching names that
        came late took it: until the dialog closes or another window opens."""
        shown = [w for w in self.korvane.windows() if w not in self.korvane.popups()]

        def press():
            self.close_completion()
            self.user.key("Return")
        repeat_until(press, lambda: [w for w in self.korvane.windows()
                                     if w not in self.korvane.popups()] != shown,
                     "the save dialog to take the name", patience=5)
