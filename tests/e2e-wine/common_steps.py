"""Steps that several scenarios take with Korvane."""

import datetime

import harness
from desktops.waiting import wait_until

SAVE_DIALOG = {"class": "#32770", "text": "Save screenshot"}
MENU = {"class": "#32768"}
# The main form is never shown; its window has the class of hidden windows.
MAIN_FORM_CLASS = "KorvaneHidden"


def start_korvane(desktop):
    """Starts the tray and the program; returns the program and its icon
    once the program has finished starting."""
    desktop.start_tray()
    return start_program(desktop)


def start_program(desktop):
    """Starts the program on a desktop whose tray holds no icon; returns
    the program and its icon once the program has finished starting: its
    icon comes before its hotkey, and both are there when it takes its
    messages."""
    program = desktop.start_program()
    icon = desktop.wait_for_tray_icons(1)[0]
    desktop.wait_until_answering(MAIN_FORM_CLASS)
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


def wait_until_saved(desktop, saved, what):
    """Waits until saved() gives what it waits for, and returns that; fails
    at once with its texts if the error box shows instead."""
    def error_box():
        return next(iter(desktop.find_windows(text="Korvane", **{"class": "#32770"})), None)
    result = wait_until(lambda: error_box() or saved(), what)
    box = error_box()
    assert not box, "the error box says %s" % [c["text"] for c in box["children"]]
    return result


def select_first_file(desktop, dialog):
    """Selects the first file of the dialog's list, a screenshot of this
    desktop, and waits for the picture pane to show its size."""
    files = harness.control(dialog, **{"class": "SysListView32"})
    left, top = files["rect"][:2]
    desktop.user.click(left + 50, top + 10)
    size = " (%dx%d)" % (harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
    wait_until(lambda: desktop.find_windows(**SAVE_DIALOG)
               and harness.control(desktop.find_windows(**SAVE_DIALOG)[0], text=size),
               "the picture's size in the pane")


def cancel(desktop, dialog):
    desktop.point_at(dialog)
    desktop.user.key("Escape")
    desktop.wait_until_gone('"Save screenshot"', **SAVE_DIALOG)


def open_menu(desktop, icon):
    x, y = desktop.point_at(icon)
    desktop.press(x, y, button=3)
    menu = desktop.wait_for_window("the tray menu", **MENU)
    left, top, right, bottom = menu["rect"]
    # At the pointer, moved by the system to stay on the screen.
    assert left <= x <= right and top <= y <= bottom, "menu %s, pointer %s" % (menu["rect"], (x, y))
    assert right <= harness.SCREEN_WIDTH and bottom <= harness.SCREEN_HEIGHT
    return menu


def choose(desktop, menu, first):
    """Clicks the first entry or the last; the separator lies between."""
    left, top, right, bottom = menu["rect"]
    desktop.user.click((left + right) // 2, top + 12 if first else bottom - 12)


def save_as(desktop, dialog, name):
    """Types the name into the save dialog and confirms it."""
    edit = harness.control(dialog, **{"class": "Edit"})
    desktop.click(edit)
    desktop.user.key("ctrl+a")
    desktop.user.type(name)
    desktop.user.key("Return")


def paste_as_name(desktop, dialog, text):
    """Puts the text into the save dialog's name field. The keyboard of the
    virtual display has keys for few scripts; the text is pasted, as a user
    may type it elsewhere and paste it."""
    desktop.run(["wine", desktop.probe_exe, "clipboard", text])
    desktop.click(harness.control(dialog, **{"class": "Edit"}))
    desktop.user.key("ctrl+a")
    desktop.user.key("ctrl+v")
    wait_until(lambda: harness.control(desktop.find_windows(**SAVE_DIALOG)[0],
                                       **{"class": "Edit"})["text"] == text, "the pasted name")


def confirm_replace(desktop):
    """Answers Yes to the dialog's question whether to replace the file."""
    def question():
        for window in desktop.find_windows(**{"class": "#32770"}):
            yes = harness.control(window, **{"class": "Button", "text": "&Yes"})
            if yes:
                return yes
        return None
    desktop.click(wait_until(question, "the question whether to replace the file"))


def assert_not_hidden(desktop, name):
    """The desktop's file is not hidden, as the file it was written as first is."""
    path = "%s\\%s" % (desktop.desktop_folder_windows, name)
    attributes = desktop.run(["wine", "cmd", "/c", "attrib", path], check=False).stdout
    assert path in attributes and "H" not in attributes.split(path)[0], \
        "the attributes of %s: %r" % (name, attributes)
