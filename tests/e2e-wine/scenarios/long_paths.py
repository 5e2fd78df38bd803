"""Paths near the system's limit of 260 characters (MAX_PATH), in the
program's UTF-8 code page, where a path can take more bytes than that:

- desktop folders of 160 and 200 characters, mostly Cyrillic, so that
  their bytes exceed 260: the dialog opens in the folder with the proposed
  name, and Return writes a whole picture there under that full name and
  nowhere else;
- targets of 249 characters, beside which the hidden file fits only with a
  name at most ten characters longer than theirs, with a name in Latin
  letters and one in Cyrillic (whose bytes outnumber its characters): a new
  file is saved, and saved again, replaces itself in one step (a new file
  under the name), with nothing left beside it.
"""

import os

import common_steps
import harness
from desktops import pictures
from desktops.saving import whole_jpeg
from desktops.waiting import wait_until

USER_SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
# A Unix name holds 255 bytes; a Cyrillic letter takes two.
LETTERS = "рабочийстолпользователяснимкиэкрана"
LONGEST_FOLDER_NAME = 100

DESKTOP_LENGTHS = (160, 200)
TARGET_LENGTH = 249
TARGET_NAMES = ("Screenshot 2024-12-17.jpg", "Снимок экрана.jpg")


def cyrillic_names(count):
    """Folder names that together, each behind a backslash, take count characters."""
    names = []
    while count > 0:
        length = min(count - 1, LONGEST_FOLDER_NAME)
        names.append((LETTERS * (length // len(LETTERS) + 1))[:length])
        count -= length + 1
    return names


def files_under(*folders):
    return {os.path.join(root, name)
            for folder in folders for root, _dirs, names in os.walk(folder) for name in names}


def written(files, path):
    """The new files once the picture is at the path and all of them are
    whole pictures; the hidden file beside it is whole too before it takes
    the picture's name."""
    return files if path in files and all(whole_jpeg(name) for name in files) else None


def save_in_desktop_folders(desktop):
    """One program for each folder: Wine's shell reads where the desktop is
    once in a process."""
    profile = os.path.dirname(desktop.desktop_folder)
    profile_windows = desktop.desktop_folder_windows.rsplit("\\", 1)[0]
    for length in DESKTOP_LENGTHS:
        names = cyrillic_names(length - len(profile_windows))
        windows_folder = "\\".join([profile_windows] + names)
        folder = os.path.join(profile, *names)
        assert len(windows_folder) == length
        print("desktop folder of %d characters, %d bytes" % (length,
                                                             len(windows_folder.encode())))
        os.makedirs(folder)
        desktop.run(["wine", "reg", "add", USER_SHELL_FOLDERS, "/v", "Desktop", "/t",
                     "REG_EXPAND_SZ", "/d", windows_folder, "/f"])
        before = files_under(profile, os.getcwd())
        program, icon = common_steps.start_program(desktop)

        dialog = common_steps.open_save_dialog_from(desktop, icon)
        name = harness.control(dialog, **{"class": "Edit"})["text"]
        assert name in common_steps.proposed_names(), "the proposal is %r" % name
        shown = [c["text"] for c in dialog["children"] if c["class"] == "ComboBox"]
        assert names[-1] in shown, "the dialog opens in %s" % shown
        desktop.point_at(dialog)
        desktop.user.key("Return")
        desktop.wait_until_gone('"Save screenshot"', **common_steps.SAVE_DIALOG)
        path = os.path.join(folder, name)
        made = common_steps.wait_until_saved(
            desktop, lambda: written(files_under(profile, os.getcwd()) - before, path),
            "the picture")
        assert made == {path}, "written: %s" % sorted(made)
        pictures.check_layout(whole_jpeg(path), harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)

        common_steps.choose(desktop, common_steps.open_menu(desktop, icon), first=False)
        assert program.exit_code() == 0
        wait_until(lambda: not desktop.tray_icons(), "the icon to go")


def save_near_the_limit(desktop, icon):
    drive_c = os.path.join(desktop.prefix, "drive_c")
    for name in TARGET_NAMES:
        folder_name = "f" * (TARGET_LENGTH - len("C:\\") - len("\\") - len(name))
        target = "C:\\%s\\%s" % (folder_name, name)
        assert len(target) == TARGET_LENGTH
        folder = os.path.join(drive_c, folder_name)
        os.mkdir(folder)
        path = os.path.join(folder, name)
        for replacing in (False, True):
            print("%s %s" % ("replacing" if replacing else "new", target))
            replaced = os.stat(path).st_ino if replacing else None
            dialog = common_steps.open_save_dialog_from(desktop, icon)
            common_steps.paste_as_name(desktop, dialog, target)
            desktop.user.key("Return")
            if replacing:
                common_steps.confirm_replace(desktop)
            common_steps.wait_until_saved(
                desktop, lambda: (replaced is None or os.stat(path).st_ino != replaced)
                and whole_jpeg(path), "the picture at %s" % target)
            desktop.wait_until_gone('"Save screenshot"', **common_steps.SAVE_DIALOG)
            assert os.listdir(folder) == [name], "left beside it: %s" % os.listdir(folder)


def steps(desktop):
    desktop.start_tray()
    save_in_desktop_folders(desktop)
    program, icon = common_steps.start_program(desktop)
    save_near_the_limit(desktop, icon)
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
