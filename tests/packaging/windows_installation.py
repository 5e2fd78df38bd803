"""What the Windows installer's tests look at in their Wine prefix: the
installed files, the registry and the processes, and the installer and
uninstaller run without questions."""

import os

from desktops.waiting import wait_until

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvane"
RUN_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Run"
INSTALL_FOLDER = r"C:\Program Files\Korvane"
INSTALLED_EXE = INSTALL_FOLDER + r"\Korvane.exe"
UNINSTALLER = INSTALL_FOLDER + r"\Uninstall.exe"
# The class of the window by which the installer finds a running Korvane.
APPLICATION_CLASS = "KorvaneApplication"


def install_folder(desktop, folder=INSTALL_FOLDER):
    """The Unix path of a folder on the prefix's drive C:."""
    return os.path.join(desktop.prefix, "drive_c", *folder[len("C:\\"):].split("\\"))


# Appended to the installed program, it makes an installation older than the
# installer's: the program runs all the same, Windows reading nothing after
# the image's last section.
OLD_BUILD_MARK = b"an older build"


def make_program_old(desktop):
    """Returns the installed program's path, now an older build."""
    path = os.path.join(install_folder(desktop), "Korvane.exe")
    with open(path, "ab") as installed:
        installed.write(OLD_BUILD_MARK)
    return path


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


def autostart(desktop):
    """The command Windows starts at log-on, or None."""
    return (registry_values(desktop, RUN_KEY) or {}).get("Korvane")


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
    """Runs the installer or uninstaller with /S and returns its exit code."""
    return desktop.run(["wine", program, "/S", *options], check=False).returncode


def install_silently(desktop, *options):
    code = run_silently(desktop, desktop.exe, *options)
    assert code == 0, "the installer with /S %s ended with %d" % (" ".join(options), code)


def uninstall_silently(desktop, folder=INSTALL_FOLDER):
    """Uninstalls from the folder, and waits for the uninstaller to end: it
    runs on from a copy of itself in the temporary folder, which Windows
    removes at its next start."""
    code = run_silently(desktop, folder + r"\Uninstall.exe")
    assert code == 0, "the uninstaller with /S ended with %d" % code
    folder = install_folder(desktop, folder)
    wait_until(lambda: not os.path.exists(folder)
               and registry_values(desktop, UNINSTALL_KEY) is None, "the uninstaller to finish")
    wait_for_uninstaller_copies(desktop)


def uninstaller_copies(desktop):
    """The copies the uninstaller runs on from, in the temporary folder."""
    return [name for name in running_programs(desktop) if name.endswith("\\Un.exe")]


def wait_for_uninstaller_copies(desktop):
    wait_until(lambda: not uninstaller_copies(desktop), "the uninstaller's copy to end")
