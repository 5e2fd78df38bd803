"""The Windows installer and uninstaller while Korvane runs, silently under
Wine in a prefix of its own (the harness's --exe is the installer): an upgrade ends the running program
as "Exit" does and puts the new Korvane.exe in place; a Korvane that does
not close makes both fail with a non-zero exit code and change nothing; the
uninstaller ends the running program and removes its folder."""

import os
import signal
import subprocess

import common_steps
import harness
from desktops.waiting import wait_until
from windows_installation import (APPLICATION_CLASS, INSTALL_FOLDER, INSTALLED_EXE,
                                  RUN_KEY, UNINSTALL_KEY, UNINSTALLER, install_folder,
                                  install_silently, make_program_old, registry_values,
                                  uninstall_silently, wait_for_uninstaller_copies)

OLD_VERSION = "0.0.9"


def make_installation_old(desktop):
    make_program_old(desktop)
    assert desktop.run(["wine", "reg", "add", UNINSTALL_KEY, "/v", "DisplayVersion",
                        "/d", OLD_VERSION, "/f"], check=False).returncode == 0


def installed_exe(desktop):
    with open(os.path.join(install_folder(desktop), "Korvane.exe"), "rb") as installed:
        return installed.read()


def state(desktop):
    """Everything an installer or uninstaller changes: the installed files
    with their contents, the Start-menu entry, the entry in the list of
    installed programs and the autostart."""
    folder = install_folder(desktop)
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as file:
            files[name] = file.read()
    shortcut = os.path.join(desktop.prefix, "drive_c", "ProgramData", "Microsoft", "Windows",
                            "Start Menu", "Programs", "Korvane.lnk")
    return dict(files=files, shortcut=os.path.exists(shortcut),
                entry=registry_values(desktop, UNINSTALL_KEY),
                run=registry_values(desktop, RUN_KEY))


def start_installed_korvane(desktop):
    """Starts the installed program and waits until it runs: its icon is in
    the tray and it takes its messages."""
    program = harness.Program(desktop, INSTALLED_EXE)
    desktop.wait_for_tray_icons(1)
    desktop.wait_until_answering(common_steps.MAIN_FORM_CLASS)
    return program


def short_path(desktop, path):
    return desktop.run(["winepath", "-s", path]).stdout.strip()


def start_stand_in(desktop):
    """Starts the program that will not close and waits until it has made its
    window: it is the first of the prefix's programs to make one, and Wine
    makes the desktop for it meanwhile, which other programs asking for
    windows then must not race."""
    log = open(os.path.join(desktop.folder, "refuses-to-close.log"), "w+")
    stand_in = desktop.start(["wine", os.environ["KORVANE_REFUSES_TO_CLOSE"], APPLICATION_CLASS],
                             stdout=log, stderr=subprocess.DEVNULL)

    def made():
        log.seek(0)
        assert stand_in.poll() is None, "the stand-in ended with %d" % stand_in.returncode
        return log.read() == "made\n"
    wait_until(made, "the stand-in's window")
    desktop.wait_until_answering(APPLICATION_CLASS)
    return stand_in


def check_refused(desktop):
    """A Korvane that ignores the close request: the installer and the
    uninstaller give up with a non-zero exit code, and nothing is changed.
    The uninstaller hands its work to a copy of itself and ends at once,
    with 0 when the copy started; run in its own folder, given with an
    unquoted _?= as the last option, it does the work itself and its exit
    code is the uninstallation's."""
    folder = short_path(desktop, INSTALL_FOLDER)
    cases = (
        ("the installer", [desktop.exe, "/S"], True),
        ("the uninstaller", [UNINSTALLER, "/S"], False),
        ("the uninstaller in its own folder",
         [folder + "\\Uninstall.exe", "/S", "_?=" + folder], True),
    )
    stand_in = start_stand_in(desktop)
    before = state(desktop)
    for what, command, tells in cases:
        code = desktop.run(["wine", *command], check=False).returncode
        assert code != 0 or not tells, "%s ended with 0 while Korvane would not close" % what
        wait_for_uninstaller_copies(desktop)
        after = state(desktop)
        assert after == before, "%s changed %s" % (
            what, [key for key in before if before[key] != after[key]])
    stand_in.send_signal(signal.SIGTERM)
    stand_in.wait(timeout=harness.DEFAULT_TIMEOUT)


def steps(desktop):
    desktop.start_tray()
    install_silently(desktop, "/AUTOSTART")
    make_installation_old(desktop)

    check_refused(desktop)

    old = start_installed_korvane(desktop)
    install_silently(desktop)
    assert old.exit_code() == 0, "the running Korvane did not end as with Exit"
    with open(os.environ["KORVANE_EXE"], "rb") as built:
        assert installed_exe(desktop) == built.read(), "the old Korvane.exe is still in place"
    assert registry_values(desktop, UNINSTALL_KEY)["DisplayVersion"] == "0.1.0"
    assert registry_values(desktop, RUN_KEY).get("Korvane") == '"%s"' % INSTALLED_EXE, \
        "the upgrade without /AUTOSTART switched autostart off"

    running = start_installed_korvane(desktop)
    uninstall_silently(desktop)
    assert running.exit_code() == 0, "the running Korvane did not end as with Exit"
    assert not os.path.exists(install_folder(desktop))


if __name__ == "__main__":
    harness.run_scenario(steps)
