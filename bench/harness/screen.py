"""The screens the benchmarks measure on: private X desktops of the desktops
library (tests/desktops) whose root window shows a plasma fractal."""

import subprocess

from desktops.xvfb import XvfbDesktop


def desktop(width, height, tray=False):
    """A desktop of its own, with no session bus, so that no setting of the
    user's and no service changes what is measured; trayer as its tray if
    wanted. Open it, or use it in a with statement."""
    return XvfbDesktop(width=width, height=height, tray=tray, bus=False,
                       env={"LC_ALL": "C.UTF-8"})


def make_picture(path, width, height, seed=7):
    """A plasma fractal: cloud-like colour at every scale, as hard on a JPEG
    encoder as a photograph, and the same on every run."""
    subprocess.run(["convert", "-size", f"{width}x{height}", "-seed", str(seed),
                    "plasma:fractal", "-depth", "8", path], check=True, timeout=300)


def show_on_root(desktop, picture):
    """Makes the picture the root window's background."""
    desktop.run(["display", "-window", "root", picture], check=False, timeout=120)
