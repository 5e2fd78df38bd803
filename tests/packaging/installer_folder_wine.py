"""The Windows installer into a folder the administrator chose outside
Program Files, silently under Wine in a prefix of its own (the harness's
--exe is the installer). Such a folder, C:\\Korvane, inherits on Windows the
right of every user who logs on to change it, and here on Wine's Unix side
it has the mode 0777. Made beforehand by someone else, it is refused: setup
ends with exit code 3 and changes nothing. A new folder is made with the
permissions of Program Files, and installed into again (an installation of
an older setup whose folder others may change) it gets them back, which
Wine maps to the Unix mode: other users can no longer write to the program
that starts at everyone's logon, nor to the uninstaller. The uninstaller
takes it all away again."""

import os
import stat

import harness
from windows_installation import (UNINSTALL_KEY, install_folder, install_silently,
                                  registry_values, run_silently, uninstall_silently)

CHOSEN_FOLDER = r"C:\Korvane"


def make_writable_by_all(folder):
    os.chmod(folder, 0o777)


def steps(desktop):
    folder = install_folder(desktop, CHOSEN_FOLDER)
    option = "/D=" + CHOSEN_FOLDER

    os.mkdir(folder)
    make_writable_by_all(folder)
    code = run_silently(desktop, desktop.exe, option)
    assert code == 3, "setup into a folder made beforehand ended with %d" % code
    assert os.listdir(folder) == [], "setup wrote %s" % os.listdir(folder)
    assert registry_values(desktop, UNINSTALL_KEY) is None, "setup made its entry"
    os.rmdir(folder)

    install_silently(desktop, option)
    assert sorted(os.listdir(folder)) == ["Korvane.exe", "LICENSE.txt", "README.txt",
                                          "Uninstall.exe"], os.listdir(folder)
    assert registry_values(desktop, UNINSTALL_KEY)["InstallLocation"] == CHOSEN_FOLDER

    make_writable_by_all(folder)
    install_silently(desktop, option)
    mode = stat.S_IMODE(os.stat(folder).st_mode)
    assert not mode & stat.S_IWOTH, "other users may still write to the folder (mode %o)" % mode

    uninstall_silently(desktop, CHOSEN_FOLDER)


if __name__ == "__main__":
    harness.run_scenario(steps)
