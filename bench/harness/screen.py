"""The screens the benchmarks measure on: private X desktops of the desktops
library (tests/desktops) whose root window shows one of the pictures
below."""

import subprocess

from desktops.xvfb import XvfbDesktop

# The pictures measured on, by name: what each stands for.
PICTURES = {
    "desktop": "a desktop: flat areas, two windows with text, a panel",
    "photo": "a photograph's kind of picture: a plasma fractal, colour at every scale",
}


def desktop(width, height, tray=False):
    """A desktop of its own, with no session bus, so that no setting of the
    user's and no service changes what is measured; trayer as its tray if
    wanted. Open it, or use it in a with statement."""
    return XvfbDesktop(width=width, height=height, tray=tray, bus=False,
                       env={"LC_ALL": "C.UTF-8"})


def _photo(width, height, seed=7):
    """Cloud-like colour at every scale, as hard on a JPEG encoder as a
    photograph, and the same on every run."""
    return ["-size", f"{width}x{height}", "-seed", str(seed), "plasma:fractal"]


def _window(left, top, right, bottom, scale, lines):
    """A window: a frame, a title bar and lines of text in it."""
    title = int(28 * scale)
    draw = ["-fill", "#f4f4f2", "-stroke", "#9a9a9a", "-draw",
            f"rectangle {left},{top} {right},{bottom}", "-stroke", "none",
            "-fill", "#dcdcdc", "-draw", f"rectangle {left},{top} {right},{top + title}",
            "-fill", "#202020", "-pointsize", str(int(13 * scale))]
    for row in range(lines):
        y = top + title + int((24 + 20 * row) * scale)
        if y >= bottom - int(8 * scale):
            break
        # As many characters as the window holds, some lines shorter.
        fits = int((right - left - 24 * scale) / (8 * scale)) * (3 + row % 3) // 5
        words = ("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                 "tempor incididunt ut labore et dolore magna aliqua. " * 4)[:fits]
        draw += ["-annotate", f"+{left + int(12 * scale)}+{y}", words.strip()]
    return draw


def _desktop(width, height):
    """A desktop as people have it: a flat background, a panel, two windows
    of text; the same on every run."""
    scale = width / 1920
    panel = int(36 * scale)
    return (["-size", f"{width}x{height}", "xc:#2f5277", "-font", "DejaVu-Sans",
             "-fill", "#1e1f22", "-draw", f"rectangle 0,{height - panel} {width},{height}"]
            + _window(int(width * 0.08), int(height * 0.1), int(width * 0.55),
                      int(height * 0.7), scale, 24)
            + _window(int(width * 0.45), int(height * 0.3), int(width * 0.9),
                      int(height * 0.85), scale, 18))


def make_picture(path, width, height, kind):
    """The picture of that kind (see PICTURES) at the size, as a PPM."""
    source = {"desktop": _desktop, "photo": _photo}[kind](width, height)
    subprocess.run(["convert", *source, "-depth", "8", path], check=True, timeout=300)


def show_on_root(desktop, picture):
    """Makes the picture the root window's background."""
    desktop.run(["display", "-window", "root", picture], check=False, timeout=120)
