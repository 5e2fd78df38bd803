"""Replacing a read-only file: once the user agrees to replace it, the error
box says "Cannot create file <path>.", the file is left as it was with its
read-only attribute, and nothing else is left beside it. Made writable
again, the file is replaced by the new picture, which is not hidden."""

import os
import stat

import common_steps
import harness
from desktops import pictures, saving

OLD_CONTENT = b"the picture saved before, kept read-only"


def steps(desktop):
    folder = desktop.desktop_folder
    names = sorted(common_steps.proposed_names())
    for name in names:
        path = os.path.join(folder, name)
        with open(path, "wb") as file:
            file.write(OLD_CONTENT)
        os.chmod(path, 0o444)  # Wine shows a file without write permission as read-only
    program, icon = common_steps.start_korvane(desktop)
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    name = harness.control(dialog, **{"class": "Edit"})["text"]
    desktop.point_at(dialog)
    desktop.user.key("Return")
    common_steps.confirm_replace(desktop)

    box = desktop.wait_for_window("the error box", text="Korvane", **{"class": "#32770"})
    expected = "Cannot create file %s\\%s." % (desktop.desktop_folder_windows, name)
    assert harness.control(box, text=expected), "the error box shows %s, not %r" % (
        [c["text"] for c in box["children"]], expected)
    desktop.click(harness.control(box, **{"class": "Button", "text": "OK"}))
    desktop.wait_until_gone("the error box", text="Korvane", **{"class": "#32770"})

    assert sorted(os.listdir(folder)) == names, "left behind: %s" % os.listdir(folder)
    for old in names:
        path = os.path.join(folder, old)
        with open(path, "rb") as file:
            assert file.read() == OLD_CONTENT, "%s changed" % old
        assert stat.S_IMODE(os.stat(path).st_mode) == 0o444

    for old in names:
        os.chmod(os.path.join(folder, old), 0o644)
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    desktop.point_at(dialog)
    desktop.user.key("Return")
    common_steps.confirm_replace(desktop)
    path = os.path.join(folder, name)
    data = saving.wait_whole(path, "the replaced file")
    pictures.check_layout(data, harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
    assert sorted(os.listdir(folder)) == names, "left behind: %s" % os.listdir(folder)
    common_steps.assert_not_hidden(desktop, name)
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
