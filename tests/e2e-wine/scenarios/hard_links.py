"""Replacing a file that has a second name elsewhere (a hard link, made on
the prefix's Unix side): the file itself is rewritten, so that both names
show the whole new picture and stay two names of one file, and nothing is
left beside it. A file with one name is still replaced by a new one."""

import os

import common_steps
import harness
from desktops import pictures, saving

OLD_CONTENT = b"the picture saved before, under two names or one" * 4000
# Whether the desktop's file has a second name.
CASES = (False, True)


def steps(desktop):
    folder = desktop.desktop_folder
    elsewhere = os.path.join(desktop.prefix, "drive_c", "kept")
    os.mkdir(elsewhere)
    names = sorted(common_steps.proposed_names())
    program, icon = common_steps.start_korvane(desktop)
    for linked in CASES:
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "wb") as file:
                file.write(OLD_CONTENT)
            if linked:
                os.link(path, os.path.join(elsewhere, name))
        dialog = common_steps.open_save_dialog_from(desktop, icon)
        name = harness.control(dialog, **{"class": "Edit"})["text"]
        path = os.path.join(folder, name)
        before = os.stat(path)
        print("replacing a file of %d name(s)" % before.st_nlink)
        desktop.point_at(dialog)
        desktop.user.key("Return")
        common_steps.confirm_replace(desktop)
        data = common_steps.wait_until_saved(
            desktop, lambda: saving.whole_jpeg(path), "the new picture")
        desktop.wait_until_gone('"Save screenshot"', **common_steps.SAVE_DIALOG)
        pictures.check_layout(data, harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
        after = os.stat(path)
        if linked:
            assert after.st_ino == before.st_ino and after.st_nlink == 2, \
                "the file's names: %d, inode %d, before %d" % (after.st_nlink, after.st_ino,
                                                               before.st_ino)
            with open(os.path.join(elsewhere, name), "rb") as file:
                assert file.read() == data, "the second name shows another picture"
        else:
            assert after.st_ino != before.st_ino, "the file was rewritten, not replaced"
        assert sorted(os.listdir(folder)) == names, "left behind: %s" % os.listdir(folder)
        common_steps.assert_not_hidden(desktop, name)
        for old in names:
            os.unlink(os.path.join(folder, old))
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
