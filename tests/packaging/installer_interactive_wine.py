"""The Windows installer with its pages, under Wine in a prefix of its own
(the harness's --exe is the installer): its pages show the space that the
entry in the list of installed programs then gives; its finish page runs
Korvane unless unticked; installed again while Korvane runs, it asks, closes
the program and installs. The uninstaller with its pages asks the same in
its own name, closes the program and uninstalls."""

import os
import re

import harness
from desktops.waiting import wait_until
from windows_installation import (APPLICATION_CLASS, INSTALLED_EXE, OLD_BUILD_MARK,
                                  UNINSTALL_KEY, UNINSTALLER, install_folder, make_program_old,
                                  registry_values, wait_for_uninstaller_copies)

SETUP = {"class": "#32770", "text_contains": "Korvane 0.1.0 Setup"}
UNINSTALL = {"class": "#32770", "text_contains": "Korvane 0.1.0 Uninstall"}


def label(control):
    return control["text"].replace("&", "")


def wait_for_control(desktop, text, window=SETUP):
    """The setup window's control of that text, once it is shown."""
    def shown():
        for found in desktop.find_windows(**window):
            for control in found["children"]:
                if label(control) == text and control["visible"] and control["enabled"]:
                    return control
        return None
    return wait_until(shown, '"%s" in the window' % text)


def press(desktop, text, window=SETUP):
    desktop.click(wait_for_control(desktop, text, window))


def answer_closing(desktop, window, question):
    """Answers OK to the question whether to close the running Korvane."""
    message = wait_until(
        lambda: next((w for w in desktop.find_windows(**window)
                      if any("Korvane is running" in c["text"] for c in w["children"])), None),
        "the question whether to close Korvane")
    texts = [c["text"] for c in message["children"] if "Korvane is running" in c["text"]]
    assert texts == [question], "the question reads %s" % texts
    desktop.click(harness.control(message, text="OK"))


def space_required(desktop):
    """The kilobytes the page says the installation takes."""
    def shown():
        for window in desktop.find_windows(**SETUP):
            for control in window["children"]:
                match = re.fullmatch(r"Space required: ([0-9.]+) KB", control["text"])
                if match and control["visible"]:
                    return float(match.group(1))
        return None
    return wait_until(shown, "the space required on the page")


def install_with_pages(desktop, while_running=False):
    """Goes through the pages with their defaults and ends with Finish;
    returns the space the components page said the installation takes."""
    setup = desktop.start(["wine", desktop.exe])
    # Seen on the display first: asking Wine for its windows while it still
    # makes the desktop for the prefix's first window can hang.
    wait_until(desktop.mapped_windows, "the setup window")
    space = space_required(desktop)
    press(desktop, "Next >")
    press(desktop, "Install")
    if while_running:
        answer_closing(desktop, SETUP, "Korvane is running. Setup closes it to go on.")
    wait_for_control(desktop, "Run Korvane")
    press(desktop, "Finish")
    assert setup.wait(timeout=harness.DEFAULT_TIMEOUT) == 0, "setup ended with a failure"
    return space


def uninstall_with_pages(desktop):
    """Confirms the uninstallation while Korvane runs and ends with Close."""
    desktop.start(["wine", UNINSTALLER])
    press(desktop, "Uninstall", UNINSTALL)
    answer_closing(desktop, UNINSTALL, "Korvane is running. The uninstaller closes it to go on.")
    press(desktop, "Close", UNINSTALL)
    wait_until(lambda: not os.path.exists(install_folder(desktop))
               and registry_values(desktop, UNINSTALL_KEY) is None, "the uninstaller to finish")
    wait_for_uninstaller_copies(desktop)


def running_korvane_pids(desktop):
    return set(desktop.run(["wine", desktop.probe_exe, "answering",
                            APPLICATION_CLASS], check=False).stdout.split())


def steps(desktop):
    desktop.start_tray()
    space = install_with_pages(desktop)
    estimated = int(registry_values(desktop, UNINSTALL_KEY)["EstimatedSize"], 16)
    assert space == estimated, "the page said %s KB, the entry says %d KB" % (space, estimated)
    desktop.wait_for_tray_icons(1)
    first = wait_until(lambda: running_korvane_pids(desktop), "Korvane to run")

    exe = make_program_old(desktop)
    install_with_pages(desktop, while_running=True)
    desktop.wait_for_tray_icons(1)
    second = wait_until(lambda: running_korvane_pids(desktop), "Korvane to run again")
    assert not first & second, "the Korvane that ran before setup still runs"
    with open(exe, "rb") as installed:
        assert not installed.read().endswith(OLD_BUILD_MARK), \
            "the old %s is still in place" % INSTALLED_EXE

    uninstall_with_pages(desktop)
    assert not running_korvane_pids(desktop), "Korvane still runs after the uninstallation"


if __name__ == "__main__":
    harness.run_scenario(steps)
