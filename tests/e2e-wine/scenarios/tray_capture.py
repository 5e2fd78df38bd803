"""Start, and captures from the tray icon: the icon docks with its tip and
nothing else shows; a left press opens "Save screenshot" proposing the
desktop folder and today's name; Save writes the screen as a JPEG file. A
second capture's picture pane shows the first file and opens it in
"Preview"; cancelled, it writes nothing."""

import os

import common_steps
import harness
from common_steps import proposed_names
from desktops import pictures
from desktops.saving import wait_whole
from desktops.waiting import wait_until

# Left half and right half of the screen in two colours, above the tray, so
# that the saved picture shows that it is the screen, the right way round.
LEFT_COLOUR = (200, 40, 30)
RIGHT_COLOUR = (30, 90, 200)
PAINTED_HEIGHT = 700
PREVIEW_BUTTON = 2002


def paint_screen(desktop):
    half = harness.SCREEN_WIDTH // 2
    desktop.paint(LEFT_COLOUR, 0, 0, half, PAINTED_HEIGHT)
    desktop.paint(RIGHT_COLOUR, half, 0, harness.SCREEN_WIDTH, PAINTED_HEIGHT)


def steps(desktop):
    program, icon = common_steps.start_korvane(desktop)
    assert "Korvane 0.1" in wait_until(
        lambda: [t for t in desktop.tooltip_texts() if t == "Korvane 0.1"], "the tip")
    assert desktop.mapped_windows() == [], "windows shown at start: %s" % desktop.mapped_windows()
    assert desktop.program_windows() == [], "windows at start: %s" % desktop.program_windows()

    paint_screen(desktop)
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    folder = harness.control(dialog, id=1137)  # "Save in"
    name = harness.control(dialog, **{"class": "Edit"})
    assert folder and folder["text"] == "Desktop", "the dialog is in %s" % folder
    assert name and name["text"] in proposed_names(), "the proposal is %s" % name
    assert harness.control(dialog, text="Picture:"), "no picture pane"
    desktop.point_at(dialog)
    desktop.user.key("Return")
    path = os.path.join(desktop.desktop_folder, name["text"])
    data = wait_whole(path, "the saved file")
    desktop.wait_until_gone('"Save screenshot"', text="Save screenshot")
    pictures.check_layout(data, harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
    # Written as a hidden file beside it first, the file itself is not hidden.
    common_steps.assert_not_hidden(desktop, name["text"])
    picture = pictures.Picture(path)
    assert (picture.width, picture.height) == (harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
    # Averages of large areas: they match more closely than single pixels.
    for area, colour, what in (((40, 40, 400, 400), LEFT_COLOUR, "the left half"),
                               ((620, 40, 980, 400), RIGHT_COLOUR, "the right half")):
        pictures.assert_close(picture.average(*area), colour, what, tolerance=12)

    dialog = common_steps.open_save_dialog_from(desktop, icon)
    look_at_picture_pane(desktop, dialog)
    common_steps.cancel(desktop, dialog)
    assert os.listdir(desktop.desktop_folder) == [name["text"]], \
        "a cancelled capture left %s" % os.listdir(desktop.desktop_folder)
    with open(path, "rb") as file:
        assert file.read() == data, "a cancelled capture changed the file"
    assert program.running()


def look_at_picture_pane(desktop, dialog):
    common_steps.select_first_file(desktop, dialog)
    desktop.screenshot(os.path.join(desktop.artifacts, "e2e-save-dialog.png"))

    preview_button = harness.control(dialog, id=PREVIEW_BUTTON)
    desktop.click(preview_button)
    preview = desktop.wait_for_window('"Preview"', text="Preview")
    application = desktop.find_windows(**{"class": "KorvaneApplication"})
    assert application and preview["owner"] == application[0]["hwnd"], \
        "the preview is not the application's, or the taskbar entry is hidden"
    desktop.point_at(preview)
    desktop.user.key("Escape")
    desktop.wait_until_gone('"Preview"', text="Preview")
    assert not desktop.find_windows(**{"class": "KorvaneApplication"}), \
        "the taskbar entry stays after the preview"


if __name__ == "__main__":
    harness.run_scenario(steps)
