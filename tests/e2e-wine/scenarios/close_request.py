"""A close request from the system (taskkill without /f) ends the program as
"Exit" does: the icon goes and the exit code is 0."""

import common_steps
import harness
from desktops.waiting import wait_until


def steps(desktop):
    program, _icon = common_steps.start_korvane(desktop)
    desktop.run(["wine", "taskkill", "/im", "Korvane.exe"], check=False)
    assert program.exit_code() == 0
    wait_until(lambda: not desktop.tray_icons(), "the icon to go")


if __name__ == "__main__":
    harness.run_scenario(steps)
