"""The notification area made anew: the shell loses the icons, then sends
"TaskbarCreated" to every top-level window as it does once its taskbar is
back; Korvane's icon comes back and a left press on it captures."""

import common_steps
import harness


def steps(desktop):
    program, icon = common_steps.start_korvane(desktop)
    forgotten = desktop.run(["wine", desktop.probe_exe, "forget-icons", "KorvaneHidden"]).stdout
    assert "forgot the icon" in forgotten, "no icon to take away: %r" % forgotten
    harness.wait_for("the icon to leave the tray", lambda: not desktop.tray_icons())

    desktop.run(["wine", desktop.probe_exe, "announce-taskbar"], check=True)
    icon = harness.wait_for("the icon to come back",
                            lambda: next(iter(desktop.tray_icons()), None))
    assert len(desktop.tray_icons()) == 1, "icons: %s" % desktop.tray_icons()
    dialog = common_steps.open_save_dialog_from(desktop, icon)
    common_steps.cancel(desktop, dialog)
    assert program.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
