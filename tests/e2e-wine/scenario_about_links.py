"""The About window's links hand their addresses to the desktop: a click on
"Visit website" opens the web page, a double click opens it once, and a
click on "Contact author" opens a new mail with the subject "Korvane 0.1"."""

import os

import common_steps
import harness

# Wine hands web addresses to xdg-open and mail addresses to xdg-email;
# these stand-ins write down what they were given.
RECORDER = """#!/bin/sh
printf '%s\\n' "$*" >> "{log}"
"""


def install_recorders(desktop):
    folder = os.path.join(desktop.work, "bin")
    os.mkdir(folder)
    log = os.path.join(desktop.work, "opened.txt")
    for name in ("xdg-open", "xdg-email"):
        path = os.path.join(folder, name)
        with open(path, "w") as script:
            script.write(RECORDER.format(log=log))
        os.chmod(path, 0o755)
    desktop.env["PATH"] = folder + os.pathsep + desktop.env["PATH"]
    return log


def opened(log):
    try:
        with open(log) as file:
            return file.read().splitlines()
    except FileNotFoundError:
        return []


def web_pages(log):
    return [line for line in opened(log) if line.startswith("https://")]


def steps(desktop):
    log = install_recorders(desktop)
    _program, icon = common_steps.start_korvane(desktop)
    common_steps.choose(desktop, common_steps.open_menu(desktop, icon), first=True)
    about = desktop.wait_for_window('"About"', text="About", **{"class": "KorvaneForm"})
    website = harness.control(about, text="Visit website")
    email = harness.control(about, text="Contact author")

    desktop.click(website)
    harness.wait_for("the web page to open", lambda: len(opened(log)) == 1)
    assert opened(log)[0].startswith("https://"), opened(log)

    desktop.point_at(website)
    desktop.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    harness.wait_for("the web page to open again", lambda: len(web_pages(log)) >= 2)
    # The mail opens after whatever the double click started.
    desktop.click(email)
    mail = harness.wait_for("the mail to open", lambda: [line for line in opened(log)
                                                         if line.startswith("mailto:")])
    assert "subject=Korvane 0.1" in mail[0] or "subject=Korvane%200.1" in mail[0], mail
    assert len(web_pages(log)) == 2, "a double click opened the web page %d times" % (
        len(web_pages(log)) - 1)
    assert desktop.find_windows(text="About"), "a link closed the About window"


if __name__ == "__main__":
    harness.run_scenario(steps)
