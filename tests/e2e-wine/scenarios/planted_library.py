"""A DLL planted beside Korvane.exe never loads into it: the program is
unpacked into a folder of its own, as the zip is, with a DLL beside it.
While the save dialog is open (the system loads the dialog's parts by name),
a thread of the program asks for that DLL by name: it is not loaded, and the
mark that it leaves when it loads never appears. The DLL is the test's own."""

import os
import shutil

import common_steps
import harness

PLANTED = "korvane-planted.dll"


def steps(desktop):
    folder = os.path.join(desktop.prefix, "drive_c", "unpacked")
    os.mkdir(folder)
    exe = os.path.join(folder, "Korvane.exe")
    shutil.copy(desktop.exe, exe)
    shutil.copy(os.environ["KORVANE_PLANTED_LIBRARY"], os.path.join(folder, PLANTED))

    desktop.start_tray()
    program = desktop.start(["wine", exe])
    icon = desktop.wait_for_tray_icons(1)[0]
    desktop.wait_until_answering(common_steps.MAIN_FORM_CLASS)
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    answer = desktop.run(["wine", desktop.probe_exe, "load-library", str(dialog["pid"]),
                          PLANTED]).stdout.strip()
    assert answer == "not loaded", "the DLL beside the program was loaded"
    marks = [name for name in os.listdir(folder) if name.endswith(".loaded")]
    assert not marks, "the planted DLL ran in the program: %s" % marks
    common_steps.cancel(desktop, dialog)
    assert program.poll() is None, "the program ended"


if __name__ == "__main__":
    harness.run_scenario(steps)
