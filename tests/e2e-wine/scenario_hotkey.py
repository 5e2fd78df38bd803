"""Windows key + S captures as the tray icon does: the save dialog proposes
today's name on the desktop, and Save writes the JPEG file."""

import os

import common_steps
import harness
import jpeg_file


def steps(desktop):
    program, icon = common_steps.start_korvane(desktop)
    # Wine hands a hotkey to the program only while one of the desktop's
    # windows has the keyboard; with no window manager that is the window
    # under the pointer.
    desktop.point_at(icon)
    desktop.key("super+s")
    dialog = desktop.wait_for_window('"Save screenshot"', **common_steps.SAVE_DIALOG)
    name = harness.control(dialog, **{"class": "Edit"})
    assert name and name["text"] in common_steps.proposed_names(), "the proposal is %s" % name

    desktop.point_at(dialog)
    desktop.key("Return")
    path = os.path.join(desktop.desktop_folder, name["text"])
    data = harness.wait_for("the saved file", lambda: common_steps.complete_jpeg(path))
    jpeg_file.check_layout(data, harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
    desktop.wait_until_gone('"Save screenshot"', **common_steps.SAVE_DIALOG)

    # Shift with the combination is another combination.
    desktop.point_at(icon)
    desktop.key("super+shift+s")
    desktop.key("super+s")
    dialog = desktop.wait_for_window('"Save screenshot"', **common_steps.SAVE_DIALOG)
    common_steps.cancel(desktop, dialog)
    assert len(os.listdir(desktop.desktop_folder)) == 1
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
