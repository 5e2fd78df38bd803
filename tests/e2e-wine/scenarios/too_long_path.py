"""A path the file system refuses as too long, though it fits the dialog's
260 characters: the error box says "Cannot create file <path>." and no file
is made."""

import os

import common_steps
import harness

# One name of 256 characters, longer than a file system takes.
NAME = "n" * 252 + ".jpg"


def steps(desktop):
    drive_c = os.path.join(desktop.prefix, "drive_c")
    before = sorted(os.listdir(drive_c))
    program, icon = common_steps.start_korvane(desktop)
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    path = "C:\\" + NAME
    common_steps.save_as(desktop, dialog, path)

    box = desktop.wait_for_window("the error box", text="Korvane", **{"class": "#32770"})
    expected = "Cannot create file %s." % path
    assert harness.control(box, text=expected), "the error box shows %s, not %r" % (
        [c["text"] for c in box["children"]], expected)
    desktop.click(harness.control(box, **{"class": "Button", "text": "OK"}))
    desktop.wait_until_gone("the error box", text="Korvane", **{"class": "#32770"})

    assert sorted(os.listdir(drive_c)) == before, "left behind: %s" % os.listdir(drive_c)
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    common_steps.cancel(desktop, dialog)
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
