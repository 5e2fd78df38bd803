"""The Windows installer with its pages, under Wine in a prefix of its own
(the harness's --exe is the installer): its finish page runs Korvane unless
unticked; installed again while Korvane runs, it asks, closes the program
and installs."""

import harness
from desktops.waiting import wait_until
from windows_installation import (APPLICATION_CLASS, INSTALLED_EXE, OLD_BUILD_MARK,
                                  make_program_old)

SETUP = {"class": "#32770", "text_contains": "Korvane 0.1.0 Setup"}


def label(control):
    return control["text"].replace("&", "")


def wait_for_control(desktop, text):
    """The setup window's control of that text, once it is shown."""
    def shown():
        for window in desktop.find_windows(**SETUP):
            for control in window["children"]:
                if label(control) == text and control["visible"] and control["enabled"]:
                    return control
        return None
    return wait_until(shown, '"%s" in the setup window' % text)


def press(desktop, text):
    desktop.click(wait_for_control(desktop, text))


def install_with_pages(desktop, while_running=False):
    """Goes through the pages with their defaults and ends with Finish."""
    setup = desktop.start(["wine", desktop.exe])
    # Seen on the display first: asking Wine for its windows while it still
    # makes the desktop for the prefix's first window can hang.
    wait_until(desktop.mapped_windows, "the setup window")
    press(desktop, "Next >")
    press(desktop, "Install")
    if while_running:
        message = wait_until(
            lambda: next((w for w in desktop.find_windows(**SETUP)
                          if any("Korvane is running" in c["text"] for c in w["children"])),
                         None), "the question whether to close Korvane")
        desktop.click(harness.control(message, text="OK"))
    wait_for_control(desktop, "Run Korvane")
    press(desktop, "Finish")
    assert setup.wait(timeout=harness.DEFAULT_TIMEOUT) == 0, "setup ended with a failure"


def running_korvane_pids(desktop):
    return set(desktop.run(["wine", desktop.probe_exe, "answering",
                            APPLICATION_CLASS], check=False).stdout.split())


def steps(desktop):
    desktop.start_tray()
    install_with_pages(desktop)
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


if __name__ == "__main__":
    harness.run_scenario(steps)
