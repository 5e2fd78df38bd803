"""The Windows installer into a folder the administrator chose outside
Program Files, silently under Wine in a prefix of its own (the harness's
--exe is the installer). A folder such as C:\\Korvane that every user may
change (on Windows it inherits "Authenticated Users: Modify"; here, on
Wine's Unix side, it has the mode 0777) gets the permissions of Program
Files, which Wine maps to the Unix mode: other users can no longer write to
the program that starts at everyone's logon, nor to the uninstaller. The
program is installed there, and the uninstaller takes it away again."""

import os
import stat

import harness
from windows_installation import (UNINSTALL_KEY, install_folder, install_silently,
                                  registry_values, uninstall_silently)

CHOSEN_FOLDER = r"C:\Korvane"


def steps(desktop):
    folder = install_folder(desktop, CHOSEN_FOLDER)
    os.mkdir(folder)
    os.chmod(folder, 0o777)
    install_silently(desktop, "/D=" + CHOSEN_FOLDER)
    assert sorted(os.listdir(folder)) == ["Korvane.exe", "LICENSE.txt", "README.txt",
                                          "Uninstall.exe"], os.listdir(folder)
    mode = stat.S_IMODE(os.stat(folder).st_mode)
    assert not mode & stat.S_IWOTH, "other users may still write to the folder (mode %o)" % mode
    entry = registry_values(desktop, UNINSTALL_KEY)
    assert entry["InstallLocation"] == CHOSEN_FOLDER, entry
    uninstall_silently(desktop, CHOSEN_FOLDER)


if __name__ == "__main__":
    harness.run_scenario(steps)
