"""A close request from the system (taskkill without /f) ends the program as
"Exit" does: the icon goes and the exit code is 0."""

import common_steps
import harness


def steps(desktop):
    program, _icon = common_steps.start_korvane(desktop)
    desktop.run(["wine", "taskkill", "/im", "Korvane.exe"])
    assert program.exit_code() == 0
    harness.wait_for("the icon to go", lambda: not desktop.tray_icons())


if __name__ == "__main__":
    harness.run_scenario(steps)
