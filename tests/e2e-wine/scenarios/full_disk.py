"""Replacing a file on a full disk (the desktop on a small tmpfs of the
test's own): the error box gives the system's reason, the old file is left
byte for byte, nothing else is left beside it, and the program captures
again afterwards. A new file on the full disk is reported the same way."""

import os

import common_steps
import harness
from desktops.saving import fill, mounted_tmpfs

OLD_CONTENT = os.urandom(150 * 1024)


def save_expecting_error(desktop, icon, name, replacing):
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    common_steps.save_as(desktop, dialog, name)
    if replacing:
        common_steps.confirm_replace(desktop)
    box = desktop.wait_for_window("the error box", text="Korvane", **{"class": "#32770"})
    texts = [c["text"] for c in box["children"]]
    prefix = "Cannot write file %s\\%s: " % (desktop.desktop_folder_windows, name)
    shown = next((t for t in texts if t.startswith(prefix)), None)
    assert shown, "the error box shows %s, not %r..." % (texts, prefix)
    reason = shown[len(prefix):]
    assert "disk" in reason.lower() or "space" in reason.lower(), "the reason is %r" % reason
    desktop.click(harness.control(box, **{"class": "Button", "text": "OK"}))
    desktop.wait_until_gone("the error box", text="Korvane", **{"class": "#32770"})
    return shown


def steps(desktop):
    if os.geteuid() != 0:
        print("skipped: mounting a file system needs root")
        return
    with mounted_tmpfs(desktop.desktop_folder, "size=1m") as folder:
        names = sorted(common_steps.proposed_names())
        for name in names:
            with open(os.path.join(folder, name), "wb") as file:
                file.write(OLD_CONTENT)
        fill(folder, leave=8 * 1024)
        before = sorted(os.listdir(folder))

        program, icon = common_steps.start_korvane(desktop)
        shown = save_expecting_error(desktop, icon, names[-1], replacing=True)
        print("shown: %s" % shown)
        for name in names:
            with open(os.path.join(folder, name), "rb") as file:
                assert file.read() == OLD_CONTENT, "%s changed" % name
        assert sorted(os.listdir(folder)) == before, "left behind: %s" % os.listdir(folder)

        save_expecting_error(desktop, icon, "new.jpg", replacing=False)
        assert sorted(os.listdir(folder)) == before, "left behind: %s" % os.listdir(folder)

        dialog = common_steps.open_save_dialog_from(desktop, icon)
        common_steps.cancel(desktop, dialog)
        assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
