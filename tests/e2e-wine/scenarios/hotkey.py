"""Windows key + S captures as the tray icon does: the save dialog proposes
today's name on the desktop, and Save writes the JPEG file. Pressed while a
save dialog is open, it starts a second capture whose dialog comes on top
and disables the first until it closes."""

import os

import common_steps
import harness
from desktops import pictures, saving
from desktops.waiting import wait_until


def steps(desktop):
    program, icon = common_steps.start_korvane(desktop)
    # Wine hands a hotkey to the program only while one of the desktop's
    # windows has the keyboard; with no window manager that is the window
    # under the pointer.
    desktop.point_at(icon)
    desktop.user.key("super+s")
    dialog = desktop.wait_for_window('"Save screenshot"', **common_steps.SAVE_DIALOG)
    name = harness.control(dialog, **{"class": "Edit"})
    assert name and name["text"] in common_steps.proposed_names(), "the proposal is %s" % name

    desktop.point_at(dialog)
    desktop.user.key("Return")
    path = os.path.join(desktop.desktop_folder, name["text"])
    data = saving.wait_whole(path, "the saved file")
    pictures.check_layout(data, harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
    desktop.wait_until_gone('"Save screenshot"', **common_steps.SAVE_DIALOG)

    first = common_steps.open_save_dialog_from(desktop, icon)
    desktop.point_at(first)
    desktop.user.key("super+s")
    dialogs = wait_until(lambda: two_dialogs(desktop), "a second save dialog")
    second = next(d for d in dialogs if d["hwnd"] != first["hwnd"])
    assert second["enabled"] and not next(
        d for d in dialogs if d["hwnd"] == first["hwnd"])["enabled"], "the first dialog is usable"
    desktop.point_at(second)
    desktop.user.key("Escape")
    wait_until(lambda: [d["enabled"] for d in desktop.find_windows(
        **common_steps.SAVE_DIALOG)] == [True], "the first dialog alone and usable")
    common_steps.cancel(desktop, first)
    assert len(os.listdir(desktop.desktop_folder)) == 1
    assert program.running()


def two_dialogs(desktop):
    dialogs = desktop.find_windows(**common_steps.SAVE_DIALOG)
    return dialogs if len(dialogs) == 2 else None


if __name__ == "__main__":
    harness.run_scenario(steps)
