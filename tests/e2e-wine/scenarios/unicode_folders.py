"""Folders and names in other scripts, on a system whose own code page has
none of their characters: with the desktop folder of the user's shell folders
named in Cyrillic and Chinese and a short date written with Chinese
characters, a file that cannot be created there is named whole in the error
box; the proposal opens in that folder with that date and Save writes the
capture there; the picture pane reads the saved file; a name in such characters
entered in the dialog is saved under that name."""

import datetime
import os

import common_steps
import harness
from desktops.saving import wait_whole

FOLDER = "Рабочий стол 桌面"
TYPED = "Снимок экрана 截图"
USER_SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
INTERNATIONAL = r"HKCU\Control Panel\International"


def proposed_names():
    today = datetime.date.today()
    return {"Screenshot %d年%d月%d日.jpg" % (day.year, day.month, day.day)
            for day in (today, today - datetime.timedelta(days=1))}


def set_registry(desktop, key, name, value, kind="REG_SZ"):
    desktop.run(["wine", "reg", "add", key, "/v", name, "/t", kind, "/d", value, "/f"])


def move_desktop(desktop):
    """The user's desktop becomes a new folder of that name beside the old."""
    folder = os.path.join(os.path.dirname(desktop.desktop_folder), FOLDER)
    os.mkdir(folder)
    windows_folder = desktop.desktop_folder_windows.rsplit("\\", 1)[0] + "\\" + FOLDER
    set_registry(desktop, USER_SHELL_FOLDERS, "Desktop", windows_folder, "REG_EXPAND_SZ")
    set_registry(desktop, INTERNATIONAL, "sShortDate", "yyyy年M月d日")
    return folder, windows_folder


def save_in(desktop, dialog):
    desktop.point_at(dialog)
    desktop.user.key("Return")
    desktop.wait_until_gone('"Save screenshot"', **common_steps.SAVE_DIALOG)


def steps(desktop):
    folder, windows_folder = move_desktop(desktop)
    # The proposed name leads into a folder that does not exist, so the
    # first capture's file cannot be created.
    for name in proposed_names():
        os.symlink("/nonexistent/folder/shot.jpg", os.path.join(folder, name))
    program, icon = common_steps.start_korvane(desktop)

    dialog = common_steps.open_save_dialog_from(desktop, icon)
    name = harness.control(dialog, **{"class": "Edit"})["text"]
    assert name in proposed_names(), "the proposal is %r" % name
    desktop.point_at(dialog)
    desktop.user.key("Return")
    box = desktop.wait_for_window("the error box", text="Korvane", **{"class": "#32770"})
    expected = "Cannot create file %s\\%s." % (windows_folder, name)
    assert harness.control(box, text=expected), "the error box shows %s, not %r" % (
        [c["text"] for c in box["children"]], expected)
    desktop.click(harness.control(box, **{"class": "Button", "text": "OK"}))
    desktop.wait_until_gone("the error box", text="Korvane", **{"class": "#32770"})
    for stale in proposed_names():
        os.unlink(os.path.join(folder, stale))

    dialog = common_steps.open_save_dialog_from(desktop, icon)
    save_in(desktop, dialog)
    path = os.path.join(folder, name)
    wait_whole(path, "the file in the folder")

    dialog = common_steps.open_save_dialog_from(desktop, icon)
    common_steps.select_first_file(desktop, dialog)
    common_steps.paste_as_name(desktop, dialog, TYPED)
    save_in(desktop, dialog)
    typed_path = os.path.join(folder, TYPED + ".jpg")
    wait_whole(typed_path, "the file under the typed name")
    assert sorted(os.listdir(folder)) == sorted([name, TYPED + ".jpg"]), os.listdir(folder)
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
