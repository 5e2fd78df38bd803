"""Files made to hurt the save dialog's picture pane, selected one after the
other (tests/jpeg/hostile_files.py): a progressive file repeating its first
scan 20,000 times, a picture followed by 1.5 GiB of nothing, a sparse file
of a start marker and a tebibyte of nothing, a header claiming
32768 x 32769 pixels, also opened in "Preview". After each the pane shows
its caption, so the dialog answers; the program stays alive and the tray
icon still captures."""

import os
import sys

import common_steps
import harness
from desktops.waiting import wait_until

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                             "jpeg"))
import hostile_files  # noqa: E402  (shared with the Linux end-to-end tests)

PREVIEW_BUTTON = 2002
PREVIEW_CLASS = "KorvanePreview"


def write_crafted(desktop, names):
    desktop.run(["wine", os.environ["KORVANE_JPEG_FIXTURES"], desktop.desktop_folder_windows,
                 *names], check=True)


def wait_caption(desktop, program, name, text):
    """Waits until the pane shows the caption: the dialog has answered."""
    def shown():
        assert program.running(), "the program ended at %s" % name
        dialogs = desktop.find_windows(**common_steps.SAVE_DIALOG)
        return dialogs and harness.control(dialogs[0], text=text)
    wait_until(shown, "the caption %r for %s" % (text, name))


def open_preview(desktop, program, dialog):
    desktop.click(harness.control(dialog, id=PREVIEW_BUTTON))

    # The button's tip says "Preview" too.
    window = {"class": PREVIEW_CLASS, "text": "Preview"}

    def shown():
        assert program.running(), "the program ended at the preview"
        return next(iter(desktop.find_windows(**window)), None)
    preview = wait_until(shown, '"Preview"')
    desktop.point_at(preview)
    desktop.user.key("Escape")
    desktop.wait_until_gone('"Preview"', **window)


def steps(desktop):
    hostile_files.make(desktop.desktop_folder, lambda names: write_crafted(desktop, names))
    program, icon = common_steps.start_korvane(desktop)
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    files = harness.control(dialog, **{"class": "SysListView32"})
    left, top = files["rect"][:2]
    desktop.user.click(left + 50, top + 10)
    for index, (name, caption) in enumerate(hostile_files.FILES):
        if index > 0:
            desktop.user.key("Down")
        wait_caption(desktop, program, name, caption)
    # The last one, at its own size as far as the decoder's bound allows.
    open_preview(desktop, program, dialog)
    common_steps.cancel(desktop, dialog)
    assert program.running()

    dialog = common_steps.open_save_dialog_from(desktop, icon)
    common_steps.cancel(desktop, dialog)
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
