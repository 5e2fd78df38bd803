"""The Windows installer, silently under Wine in a prefix of its own (the
harness's --exe is the installer): it puts Korvane.exe under Program Files
with a Start-menu entry and an entry in the list of installed programs, and
no autostart; the installed program captures; installed again, it starts
with Windows as the last /AUTOSTART or /NOAUTOSTART chose; the silent
uninstaller takes all of it away again."""

import os

import common_steps
import harness
from desktops import pictures, saving
from desktops.waiting import wait_until
from windows_installation import (INSTALLED_EXE, UNINSTALL_KEY, UNINSTALLER, autostart,
                                  files_under, install_folder, install_silently,
                                  registry_values, uninstall_silently)

# Autostart as each installation in turn leaves it: a new choice replaces the
# old one, and no choice keeps it.
AUTOSTART_CASES = (
    (("/AUTOSTART",), True),
    ((), True),
    (("/NOAUTOSTART",), False),
    ((), False),
    (("/AUTOSTART",), True),
)


def check_installed(desktop, drive_c):
    folder = install_folder(desktop)
    assert sorted(os.listdir(folder)) == ["Korvane.exe", "LICENSE.txt", "README.txt",
                                          "Uninstall.exe"], os.listdir(folder)
    with open(os.path.join(folder, "Korvane.exe"), "rb") as installed, \
            open(os.environ["KORVANE_EXE"], "rb") as built:
        assert installed.read() == built.read(), "the installed Korvane.exe is another program"
    shortcut = os.path.join(drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu",
                            "Programs", "Korvane.lnk")
    with open(shortcut, "rb") as link:
        assert INSTALLED_EXE.encode() in link.read(), "the Start-menu entry starts another file"
    entry = registry_values(desktop, UNINSTALL_KEY)
    assert entry, "no entry in the list of installed programs"
    assert entry["DisplayName"] == "Korvane" and entry["DisplayVersion"] == "0.1.0", entry
    assert entry["UninstallString"] == '"%s"' % UNINSTALLER, entry
    assert entry["QuietUninstallString"] == '"%s" /S' % UNINSTALLER, entry
    # In kilobytes, every installed file counted, none more than once.
    sizes = [os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder)]
    estimated = int(entry["EstimatedSize"], 16) * 1024
    assert sum(sizes) <= estimated <= sum(sizes) + 1024 * len(sizes), (sizes, entry)
    assert autostart(desktop) is None, "Korvane starts with Windows although nobody chose it"


def capture_with_installed_program(desktop):
    desktop.start_tray()
    program = harness.Program(desktop, INSTALLED_EXE)
    icon = wait_until(lambda: next(iter(desktop.tray_icons()), None), "the tray icon")
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    name = harness.control(dialog, **{"class": "Edit"})["text"]
    desktop.point_at(dialog)
    desktop.user.key("Return")
    path = os.path.join(desktop.desktop_folder, name)
    data = saving.wait_whole(path, "the saved file")
    pictures.check_layout(data, harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
    desktop.wait_until_gone('"Save screenshot"', **common_steps.SAVE_DIALOG)
    common_steps.choose(desktop, common_steps.open_menu(desktop, icon), first=False)
    assert program.exit_code() == 0
    return path


def steps(desktop):
    drive_c = os.path.join(desktop.prefix, "drive_c")
    before = files_under(drive_c)
    install_silently(desktop)
    check_installed(desktop, drive_c)
    picture = capture_with_installed_program(desktop)
    for options, starts in AUTOSTART_CASES:
        install_silently(desktop, *options)
        assert autostart(desktop) == ('"%s"' % INSTALLED_EXE if starts else None), \
            "after /S %s: %s" % (" ".join(options), autostart(desktop))

    uninstall_silently(desktop)
    assert desktop.run(["wineboot", "--restart"], check=False).returncode == 0
    left = files_under(drive_c) - before - {os.path.relpath(picture, drive_c)}
    assert not left, "the uninstaller left %s" % sorted(left)
    assert autostart(desktop) is None


if __name__ == "__main__":
    harness.run_scenario(steps)
