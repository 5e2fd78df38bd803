"""Replacing a file that another name leads to as well, made on the prefix's
Unix side. Beside a hard link, longer or shorter than the new picture, the
file itself is rewritten, so that both names show the whole new picture and
stay two names of one file. Behind a symbolic link, which Wine shows as the
file it leads to, the file at the link's end is replaced and the link stays
a link to it. Nothing is left beside either; a file with one name is still
replaced by a new one."""

import os

import common_steps
import harness
from desktops import pictures, saving

OLD_PICTURE = b"the picture saved before, under two names or one"
# What else leads to the desktop's file (nothing, a hard link elsewhere, or
# the desktop's name is a symbolic link to a file elsewhere), and what the
# file holds: more than the new picture, or less, which a rewrite has to
# make room for.
CASES = (
    (None, OLD_PICTURE * 4000),
    ("hard", OLD_PICTURE * 4000),
    ("hard", OLD_PICTURE),
    ("symbolic", OLD_PICTURE),
)


def make_file(path, elsewhere, link, content):
    """The desktop's file as the case has it."""
    kept = os.path.join(elsewhere, os.path.basename(path))
    with open(kept if link == "symbolic" else path, "wb") as file:
        file.write(content)
    if link == "hard":
        os.link(path, kept)
    elif link == "symbolic":
        os.symlink(kept, path)


def steps(desktop):
    folder = desktop.desktop_folder
    elsewhere = os.path.join(desktop.prefix, "drive_c", "kept")
    os.mkdir(elsewhere)
    names = sorted(common_steps.proposed_names())
    program, icon = common_steps.start_korvane(desktop)
    for link, old_content in CASES:
        for name in names:
            make_file(os.path.join(folder, name), elsewhere, link, old_content)
        dialog = common_steps.open_save_dialog_from(desktop, icon)
        name = harness.control(dialog, **{"class": "Edit"})["text"]
        path = os.path.join(folder, name)
        kept = os.path.join(elsewhere, name)
        before = os.stat(path)
        print("replacing a file of %d name(s) and %d bytes, %s link" % (
            before.st_nlink, before.st_size, link or "no"))
        desktop.point_at(dialog)
        desktop.user.key("Return")
        common_steps.confirm_replace(desktop)
        data = common_steps.wait_until_saved(
            desktop, lambda: saving.whole_jpeg(path), "the new picture")
        desktop.wait_until_gone('"Save screenshot"', **common_steps.SAVE_DIALOG)
        pictures.check_layout(data, harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
        after = os.stat(path)
        if link == "hard":
            assert after.st_ino == before.st_ino and after.st_nlink == 2, \
                "the file's names: %d, inode %d, before %d" % (after.st_nlink, after.st_ino,
                                                               before.st_ino)
            with open(kept, "rb") as file:
                assert file.read() == data, "the second name shows another picture"
        elif link == "symbolic":
            assert os.path.islink(path) and os.readlink(path) == kept, \
                "the link became %s" % ("a file" if not os.path.islink(path)
                                        else "a link to " + os.readlink(path))
            with open(kept, "rb") as file:
                assert file.read() == data, "the link's file holds another picture"
        else:
            assert after.st_ino != before.st_ino, "the file was rewritten, not replaced"
        assert sorted(os.listdir(folder)) == names, "left behind: %s" % os.listdir(folder)
        if link:
            assert sorted(os.listdir(elsewhere)) == names, \
                "left behind elsewhere: %s" % os.listdir(elsewhere)
        common_steps.assert_not_hidden(desktop, name)
        for old in names:
            os.unlink(os.path.join(folder, old))
            if link:
                os.unlink(os.path.join(elsewhere, old))
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
