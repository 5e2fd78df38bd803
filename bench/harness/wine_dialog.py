"""Korvane.exe's save dialog under Wine, from a press on its tray icon to the
dialog's map, beside a bare GetSaveFileNameA and the same dialog with the
picture pane's template and hook but no capture (bench/wine/DialogMain.cpp),
the three taking turns on one Wine desktop: Xvfb at 1024x768, trayer, a
Wine prefix of its own, as the end-to-end tests under Wine set it up."""

import os
import statistics
import sys
import tempfile

from desktops.waiting import wait_until
from desktops.xlib import Display
from dialog import wait_idle
from tray import CLOSE_POLLING

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e-wine"))

import harness  # noqa: E402

SCREEN = f"{harness.SCREEN_WIDTH}x{harness.SCREEN_HEIGHT}"
BENCH_WINDOW = (60, 30)  # a point on korvane-wine-dialog.exe's window


class WineFigures:
    def __init__(self):
        self.korvane_ms = []   # a press on the tray icon to "Save screenshot" mapped
        self.bare_ms = []      # a press on the bench window to the bare dialog mapped
        self.pane_ms = []      # the same to the dialog with the picture pane mapped
        self.load_before = ", ".join(f"{v:.2f}" for v in os.getloadavg())
        self.load_after = None

    @staticmethod
    def summary(values):
        return {"first": values[0], "median": statistics.median(values), "max": max(values)}


def _open_and_close(probe, point, title, button=1):
    """Presses at the point, waits for the dialog, closes it with Escape (the
    keyboard goes where the pointer is); returns press to map in ms."""
    probe.forget_events()
    pressed = probe.press_button(*point, button=button)
    window, mapped = probe.wait_mapped(title)
    probe.move_pointer(*probe.centre(window))
    probe.press_keys("Escape")
    wait_until(lambda: probe.unmapped(window), f"{title} to close", **CLOSE_POLLING)
    return (mapped - pressed) * 1000


def measure(korvane_exe, window_probe_exe, dialog_exe, template, rounds):
    harness.make_template_prefix(template)
    figures = WineFigures()
    with tempfile.TemporaryDirectory(prefix="korvane-bench-wine-") as artifacts:
        with harness.WineDesktop(korvane_exe, window_probe_exe, template, artifacts) as desktop:
            desktop.start_tray()
            program = desktop.start_program()
            icon = wait_until(lambda: next(iter(desktop.tray_icons()), None), "the tray icon")
            icon_point = (icon["x"] + icon["width"] // 2, icon["y"] + icon["height"] // 2)
            bench = desktop.start(["wine", dialog_exe])
            wait_until(lambda: desktop.x_windows(name="Dialog bench"), "the bench window")
            # A connection of its own, on which the maps of windows come in.
            probe = Display(desktop.display)
            probe.watch_maps()
            try:
                wait_idle(program.process.pid)
                wait_idle(bench.pid)
                for round_number in range(rounds):
                    figures.korvane_ms.append(
                        _open_and_close(probe, icon_point, "Save screenshot"))
                    wait_idle(program.process.pid)
                    # The bare dialog and the one with the pane take turns at
                    # going first, the first of all loading the dialog library.
                    pair = [(figures.bare_ms, "Bare dialog", 1),
                            (figures.pane_ms, "Picture pane dialog", 3)]
                    for times, title, button in pair[::1 if round_number % 2 == 0 else -1]:
                        times.append(_open_and_close(probe, BENCH_WINDOW, title, button))
                        wait_idle(bench.pid)
                figures.load_after = ", ".join(f"{v:.2f}" for v in os.getloadavg())
            finally:
                probe.close()
    return figures
