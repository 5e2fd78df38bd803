"""A file that cannot be created: the error box "Cannot create file <path>."
captioned "Korvane", and afterwards the program captures again."""

import os

import common_steps
import harness


def steps(desktop):
    # The proposed name on the desktop leads into a folder that does not
    # exist, so the file cannot be created there.
    for name in common_steps.proposed_names():
        os.symlink("/nonexistent/folder/shot.jpg", os.path.join(desktop.desktop_folder, name))
    program, icon = common_steps.start_korvane(desktop)
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    name = harness.control(dialog, **{"class": "Edit"})["text"]
    desktop.point_at(dialog)
    desktop.user.key("Return")

    box = desktop.wait_for_window("the error box", text="Korvane", **{"class": "#32770"})
    expected = "Cannot create file %s\\%s." % (desktop.desktop_folder_windows, name)
    assert harness.control(box, text=expected), "the error box shows %s, not %r" % (
        [c["text"] for c in box["children"]], expected)
    ok = harness.control(box, **{"class": "Button", "text": "OK"})
    desktop.click(ok)
    desktop.wait_until_gone("the error box", text="Korvane", **{"class": "#32770"})

    dialog = common_steps.open_save_dialog_from(desktop, icon)
    common_steps.cancel(desktop, dialog)
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
