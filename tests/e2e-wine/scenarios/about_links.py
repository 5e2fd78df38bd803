"""The About window's links hand their addresses to the desktop: a click on
"Visit website" opens the web page, a double click opens it once, and a
click on "Contact author" opens a new mail with the subject "Korvane 0.1"."""

import common_steps
import harness
from desktops.waiting import wait_until


def web_pages(desktop):
    return [line for line in desktop.opened() if line.startswith("https://")]


def steps(desktop):
    _program, icon = common_steps.start_korvane(desktop)
    common_steps.choose(desktop, common_steps.open_menu(desktop, icon), first=True)
    about = desktop.wait_for_window('"About"', text="About", **{"class": "KorvaneForm"})
    website = harness.control(about, text="Visit website")
    email = harness.control(about, text="Contact author")

    desktop.click(website)
    wait_until(lambda: len(desktop.opened()) == 1, "the web page to open")
    assert desktop.opened()[0].startswith("https://"), desktop.opened()

    desktop.user.click(*desktop.point_at(website), repeat=2)
    wait_until(lambda: len(web_pages(desktop)) >= 2, "the web page to open again")
    # The mail opens after whatever the double click started.
    desktop.click(email)
    mail = wait_until(lambda: [line for line in desktop.opened() if line.startswith("mailto:")],
                      "the mail to open")
    assert "subject=Korvane 0.1" in mail[0] or "subject=Korvane%200.1" in mail[0], mail
    assert len(web_pages(desktop)) == 2, "a double click opened the web page %d times" % (
        len(web_pages(desktop)) - 1)
    assert desktop.find_windows(text="About"), "a link closed the About window"


if __name__ == "__main__":
    harness.run_scenario(steps)
