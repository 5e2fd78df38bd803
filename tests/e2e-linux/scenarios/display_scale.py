"""Every window at the desktop's scale, 96, 144 and 192 dots per inch: as the
desktop sets it (Xft.dpi) and as a display reports it by its size alone.
Each window is kept as a picture, and every text in it is read whole."""

import signal
import unittest

from harness import screen
from harness.korvane import ABOUT_TITLE, PROGRAM_TITLE, SAVE_DIALOG_TITLE, Korvane
from harness.testcase import KorvaneTestCase, proposed_names
from desktops.waiting import wait_until

ABOUT_SIZE = (294, 132)
ABOUT_TEXTS = ("Korvane 0.1", "Copyright 2026 The Korvane developers", "Visit website",
               "Contact author")
DIALOG_TEXTS = ("Look in:", "Files of type:", "JPEG Image File (*.jpg)")
MENU_TEXTS = ("About", "Exit")
# Texts that OCR reads only on their own, without the frame, icon or
# underlined letter beside them: where they lie in the window at 96 dpi.
ABOUT_AREAS = {"OK": (208, 96, 75, 25)}
DIALOG_SIZE = (808, 412)
NAME_FIELD = (94, 348, 432, 22)
DIALOG_AREAS = {"File name:": (6, 348, 84, 22), "Save": (562, 349, 46, 20),
                "Cancel": (559, 378, 52, 20), "Picture:": (624, 15, 100, 24)}
HOTKEY_MESSAGE = "Could not assign [Windows-key] + [s] combination as hotkey!"


def end(korvane):
    if korvane.process.poll() is None:
        korvane.process.send_signal(signal.SIGTERM)
    korvane.wait_exit()


class ScaleCase(KorvaneTestCase):
    START_KORVANE = False

    def read_all(self, window, texts, picture, scale, areas=None):
        """Keeps a picture of the window and fails unless every text is read
        in it whole, the texts of `areas` each in its place: a text cut off
        by its control reads as another."""
        screen.wait_drawn(self.desktop, window)
        screen.save_screenshot(self.desktop, picture, window)
        zoom = round(400 / scale)
        lines = screen.wait_text(self.desktop, window, texts[0], zoom=zoom)
        missing = [text for text in texts if not screen.has_text(lines, text)]
        self.assertEqual(missing, [], lines)
        for text, area in (areas or {}).items():
            screen.wait_text(self.desktop, window, text,
                             tuple(round(value * scale) for value in area), zoom=zoom)
        return lines

    def check_windows(self, scale, name):
        """The tray menu, the About window, the save dialog and the message
        window at `scale`; returns the sizes of the menu and the dialog."""
        menu = self.open_menu()
        menu_size = self.desktop.x.geometry(menu)[2:]
        self.read_all(menu, MENU_TEXTS, f"e2e-scale-{name}-menu.png", scale)
        self.choose(menu, 0)
        about = self.wait_dialog(title=ABOUT_TITLE)
        self.assertEqual(self.desktop.x.geometry(about)[2:],
                         tuple(round(side * scale) for side in ABOUT_SIZE))
        self.read_all(about, ABOUT_TEXTS, f"e2e-scale-{name}-about.png", scale, ABOUT_AREAS)
        self.user.key("Return")
        self.korvane.wait_no_windows(ABOUT_TITLE)

        dialog = self.open_save_dialog_by_hotkey()
        dialog_size = self.desktop.x.geometry(dialog)[2:]
        self.assertScaled(dialog_size, DIALOG_SIZE, scale)
        self.read_all(dialog, DIALOG_TEXTS, f"e2e-scale-{name}-save-dialog.png", scale,
                              DIALOG_AREAS)
        # The proposed name, no longer selected, so that it reads black on white.
        self.user.key("End")
        name_field = tuple(round(value * scale) for value in NAME_FIELD)
        wait_until(lambda: any(
            screen.has_text(screen.read_text(self.desktop, dialog, name_field, round(400 / scale)),
                            proposed) for proposed in proposed_names()), "the proposed name")
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)

        # A second copy finds the hotkey taken and says so in its message window.
        second = Korvane(self.desktop)
        try:
            message = self.wait_dialog(title=PROGRAM_TITLE, korvane=second)
            self.read_all(message, (HOTKEY_MESSAGE,), f"e2e-scale-{name}-message.png", scale)
            self.user.key("Return")
            second.wait_no_windows(PROGRAM_TITLE)
        finally:
            end(second)
        return menu_size, dialog_size

    def assertScaled(self, size, unscaled, scale):
        for side, base in zip(size, unscaled):
            self.assertAlmostEqual(side / base, scale, delta=0.2 * scale, msg=(size, unscaled))


class DesktopScaleTest(ScaleCase):
    # A screen of 3840 x 2160 pixels, at 192 dpi the desktop of 1920 x 1080
    # that such a screen is made for.
    DESKTOP = {"width": 3840, "height": 2160}

    def test_every_window_follows_the_desktop_s_resolution(self):
        sizes = {}
        for dpi in (96, 144, 192):
            with self.subTest(dpi=dpi):
                self.desktop.x.set_resources(f"Xft.dpi:\t{dpi}\n")
                self.korvane = Korvane(self.desktop)
                try:
                    sizes[dpi] = self.check_windows(dpi / 96, f"{dpi}dpi")
                finally:
                    end(self.korvane)
        self.assertEqual(sorted(sizes), [96, 144, 192])
        for dpi in (144, 192):
            for size, unscaled in zip(sizes[dpi], sizes[96]):
                self.assertScaled(size, unscaled, dpi / 96)


class ReportedResolutionTest(ScaleCase):
    DESKTOP = {"width": 3840, "height": 2160, "dpi": 192}

    def test_a_display_of_192_dpi_scales_every_window_twice(self):
        self.korvane = Korvane(self.desktop)
        self.check_windows(2.0, "display-192dpi")


if __name__ == "__main__":
    unittest.main()
