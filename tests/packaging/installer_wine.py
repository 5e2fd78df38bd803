"""The Windows installer, silently under Wine in a prefix of its own (the
harness's --exe is the installer): it puts Korvane.exe under Program Files
with a Start-menu entry and an entry in the list of installed programs, and
no autostart; the installed program captures; installed again with
/AUTOSTART, it starts with Windows; the silent uninstaller takes all of it
away again."""

import os

import common_steps
import harness
import jpeg_file
from desktops.waiting import wait_until

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvane"
RUN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
INSTALLED_EXE = r"C:\Program Files\Korvane\Korvane.exe"
UNINSTALLER = r"C:\Program Files\Korvane\Uninstall.exe"


def files_under(folder):
    found = set()
    for root, dirs, files in os.walk(folder):
        found.update(os.path.relpath(os.path.join(root, name), folder) for name in dirs + files)
    return found


def registry_values(desktop, key):
    """The key's values by name, or None when the key does not exist."""
    result = desktop.run(["wine", "reg", "query", key], check=False)
    if result.returncode != 0:
        return None
    values = {}
    for line in result.stdout.splitlines():
        fields = line.strip().split(None, 2)
        if len(fields) == 3 and fields[1].startswith("REG_"):
            values[fields[0]] = fields[2]
    return values


def running_programs(desktop):
    """The Windows command names of the processes in the test's prefix."""
    names = []
    marker = ("WINEPREFIX=" + desktop.prefix).encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as environ:
                if marker not in environ.read().split(b"\0"):
                    continue
            with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                names.append(cmdline.read().split(b"\0")[0].decode(errors="replace"))
        except OSError:
            continue  # ended meanwhile, or not ours to read
    return names


def run_silently(desktop, program, *options):
    result = desktop.run(["wine", program, "/S", *options], check=False)
    assert result.returncode == 0, "%s /S ended with %d" % (program, result.returncode)


def check_installed(desktop, drive_c):
    folder = os.path.join(drive_c, "Program Files", "Korvane")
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
    assert "Korvane" not in (registry_values(desktop, RUN_KEY) or {}), \
        "Korvane starts with Windows although nobody chose it"


def capture_with_installed_program(desktop):
    desktop.start_tray()
    program = harness.Program(desktop, INSTALLED_EXE)
    icon = wait_until(lambda: next(iter(desktop.tray_icons()), None), "the tray icon")
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    name = harness.control(dialog, **{"class": "Edit"})["text"]
    desktop.point_at(dialog)
    desktop.key("Return")
    path = os.path.join(desktop.desktop_folder, name)
    data = wait_until(lambda: common_steps.complete_jpeg(path), "the saved file")
    jpeg_file.check_layout(data, harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
    desktop.wait_until_gone('"Save screenshot"', **common_steps.SAVE_DIALOG)
    common_steps.choose(desktop, common_steps.open_menu(desktop, icon), first=False)
    assert program.exit_code() == 0
    return path


def steps(desktop):
    drive_c = os.path.join(desktop.prefix, "drive_c")
    before = files_under(drive_c)
    run_silently(desktop, desktop.exe)
    check_installed(desktop, drive_c)
    picture = capture_with_installed_program(desktop)
    run_silently(desktop, desktop.exe, "/AUTOSTART")
    assert registry_values(desktop, RUN_KEY).get("Korvane") == '"%s"' % INSTALLED_EXE

    run_silently(desktop, UNINSTALLER)
    # The uninstaller runs on from a copy of itself in the temporary folder,
    # which Windows removes at its next start.
    folder = os.path.join(drive_c, "Program Files", "Korvane")
    wait_until(lambda: not os.path.exists(folder)
               and registry_values(desktop, UNINSTALL_KEY) is None, "the uninstaller to finish")
    wait_until(lambda: not [name for name in running_programs(desktop)
                            if name.endswith("\\Un.exe")], "the uninstaller's copy to end")
    assert desktop.run(["wineboot", "--restart"], check=False).returncode == 0
    left = files_under(drive_c) - before - {os.path.relpath(picture, drive_c)}
    assert not left, "the uninstaller left %s" % sorted(left)
    assert "Korvane" not in (registry_values(desktop, RUN_KEY) or {})


if __name__ == "__main__":
    harness.run_scenario(steps)
