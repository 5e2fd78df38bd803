"""A second copy cannot have the hotkey: it adds its icon, says so in the
message window captioned "Korvane", and after OK its icon captures."""

import os

import common_steps
import harness

MESSAGE = "Could not assign [Windows-key] + [s] combination as hotkey!"


def steps(desktop):
    common_steps.start_korvane(desktop)
    second = desktop.start_program()
    message = desktop.wait_for_window("the message window", text="Korvane",
                                      **{"class": "#32770"})
    assert harness.control(message, text=MESSAGE), "the message window shows %s" % [
        c["text"] for c in message["children"]]
    buttons = [c for c in message["children"] if c["class"] == "Button"]
    assert [b["text"] for b in buttons] == ["OK"], "buttons: %s" % buttons
    desktop.screenshot(os.path.join(desktop.artifacts, "e2e-message-window.png"))
    icons = desktop.wait_for_tray_icons(2)

    desktop.click(buttons[0])
    desktop.wait_until_gone("the message window", text="Korvane", **{"class": "#32770"})
    # The second copy's icon came into the tray last.
    second_icon = max(icons, key=lambda icon: int(icon["id"], 16))
    dialog = common_steps.open_save_dialog_from(desktop, second_icon)
    assert dialog["pid"] == message["pid"], "the first copy captured"
    common_steps.cancel(desktop, dialog)
    assert second.running()


if __name__ == "__main__":
    harness.run_scenario(steps)
