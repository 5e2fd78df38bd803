"""Steps that several scenarios take with Korvane."""

import datetime

import harness

SAVE_DIALOG = {"class": "#32770", "text": "Save screenshot"}


def start_korvane(desktop):
    """Starts the tray and the program; returns the program and its icon."""
    desktop.start_tray()
    program = desktop.start_program()
    icon = harness.wait_for("the tray icon", lambda: next(iter(desktop.tray_icons()), None))
    return program, icon


def open_save_dialog_from(desktop, icon):
    desktop.press(*desktop.point_at(icon))
    return desktop.wait_for_window('"Save screenshot"', **SAVE_DIALOG)


def proposed_names():
    # The test prefix writes the short date as yyyy-MM-dd; a capture right at
    # midnight may propose either day.
    today = datetime.date.today()
    return {"Screenshot %s.jpg" % day.isoformat()
            for day in (today, today - datetime.timedelta(days=1))}


def complete_jpeg(path):
    """The file's bytes once the program has written all of them."""
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError:
        return None
    return data if data.endswith(b"\xff\xd9") else None


def cancel(desktop, dialog):
    desktop.point_at(dialog)
    desktop.key("Escape")
    desktop.wait_until_gone('"Save screenshot"', **SAVE_DIALOG)
