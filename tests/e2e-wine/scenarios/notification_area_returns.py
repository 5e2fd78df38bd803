"""The notification area made anew: the shell loses the icons, then sends
"TaskbarCreated" to every top-level window as it does once its taskbar is
back; Korvane's icon comes back and a left press on it captures."""

import common_steps
import harness
from desktops.waiting import wait_until


def steps(desktop):
    program, icon = common_steps.start_korvane(desktop)
    forgotten = desktop.run(["wine", desktop.probe_exe, "forget-icons", "KorvaneHidden"],
                            check=False).stdout
    assert "forgot the icon" in forgotten, "no icon to take away: %r" % forgotten
    wait_until(lambda: not desktop.tray_icons(), "the icon to leave the tray")

    desktop.run(["wine", desktop.probe_exe, "announce-taskbar"])
    icon = wait_until(lambda: next(iter(desktop.tray_icons()), None), "the icon to come back")
    assert len(desktop.tray_icons()) == 1, "icons: %s" % desktop.tray_icons()
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    common_steps.cancel(desktop, dialog)
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
