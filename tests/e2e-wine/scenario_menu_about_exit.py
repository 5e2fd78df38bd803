"""The tray menu: a right press opens it at the pointer; "About" shows the
About window with its texts, where Esc does nothing and Enter is OK; "Exit"
removes the icon and ends the program with exit code 0."""

import os

import common_steps
import harness

MENU = {"class": "#32768"}
WS_SYSMENU = 0x00080000
WS_EX_TOOLWINDOW = 0x00000080


def open_menu(desktop, icon):
    x, y = desktop.point_at(icon)
    desktop.xdotool("mousedown", 3)
    desktop.xdotool("mouseup", 3)
    menu = desktop.wait_for_window("the tray menu", **MENU)
    left, top, right, bottom = menu["rect"]
    # At the pointer, moved by the system to stay on the screen.
    assert left <= x <= right and top <= y <= bottom, "menu %s, pointer %s" % (menu["rect"], (x, y))
    assert right <= harness.SCREEN_WIDTH and bottom <= harness.SCREEN_HEIGHT
    return menu


def choose(desktop, menu, first):
    """Clicks the first entry or the last; the separator lies between."""
    left, top, right, bottom = menu["rect"]
    desktop.xdotool("mousemove", (left + right) // 2, top + 12 if first else bottom - 12)
    desktop.xdotool("click", 1)


def steps(desktop):
    program, icon = common_steps.start_korvane(desktop)

    choose(desktop, open_menu(desktop, icon), first=True)
    about = desktop.wait_for_window('"About"', text="About", **{"class": "KorvaneForm"})
    texts = [c["text"] for c in about["children"]]
    for text in ("Korvane 0.1", "Visit website", "Contact author", "OK"):
        assert text in texts, "%r is not in the About window: %s" % (text, texts)
    assert about["exstyle"] & WS_EX_TOOLWINDOW and not about["style"] & WS_SYSMENU
    assert desktop.find_windows(**{"class": "KorvaneApplication"}), "no taskbar entry"
    desktop.screenshot(os.path.join(desktop.artifacts, "e2e-about.png"))

    desktop.point_at(about)
    desktop.key("Escape")
    desktop.key("Tab")
    assert desktop.find_windows(text="About"), "Esc or Tab closed the About window"
    desktop.key("Return")
    desktop.wait_until_gone('"About"', text="About")
    assert not desktop.find_windows(**{"class": "KorvaneApplication"}), "the taskbar entry stays"

    choose(desktop, open_menu(desktop, icon), first=False)
    assert program.exit_code() == 0
    harness.wait_for("the icon to go", lambda: not desktop.tray_icons())


if __name__ == "__main__":
    harness.run_scenario(steps)
