"""The tray menu: a right press opens it at the pointer; "About" shows the
About window with its texts, where Esc does nothing and Enter is OK; "Exit"
removes the icon and ends the program with exit code 0."""

import os

import common_steps
import harness
from desktops.waiting import wait_until

WS_SYSMENU = 0x00080000
WS_EX_TOOLWINDOW = 0x00000080


def steps(desktop):
    program, icon = common_steps.start_korvane(desktop)

    common_steps.choose(desktop, common_steps.open_menu(desktop, icon), first=True)
    about = desktop.wait_for_window('"About"', text="About", **{"class": "KorvaneForm"})
    texts = [c["text"] for c in about["children"]]
    for text in ("Korvane 0.1", "Visit website", "Contact author", "OK"):
        assert text in texts, "%r is not in the About window: %s" % (text, texts)
    assert about["exstyle"] & WS_EX_TOOLWINDOW and not about["style"] & WS_SYSMENU
    assert desktop.find_windows(**{"class": "KorvaneApplication"}), "no taskbar entry"
    desktop.screenshot(os.path.join(desktop.artifacts, "e2e-about.png"))

    desktop.point_at(about)
    desktop.user.key("Escape")
    desktop.user.key("Tab")
    assert desktop.find_windows(text="About"), "Esc or Tab closed the About window"
    desktop.user.key("Return")
    desktop.wait_until_gone('"About"', text="About")
    assert not desktop.find_windows(**{"class": "KorvaneApplication"}), "the taskbar entry stays"

    common_steps.choose(desktop, common_steps.open_menu(desktop, icon), first=False)
    assert program.exit_code() == 0
    wait_until(lambda: not desktop.tray_icons(), "the icon to go")


if __name__ == "__main__":
    harness.run_scenario(steps)
