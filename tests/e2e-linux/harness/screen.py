"""Pictures of the test desktop: kept as artifacts, and read back as text."""

import os
import re
import shutil
import subprocess
import tempfile

from desktops.waiting import TimedOut, wait_until


def artifacts_folder():
    return os.environ.get("KORVANE_E2E_ARTIFACTS", tempfile.gettempdir())


# A window that X shows but its program has not drawn yet shows the
# background behind it, a handful of colours; a drawn one shows many.
_DRAWN_COLOURS = 8


def _grab(desktop, window, *output):
    """Runs import on a picture of the window as the screen shows it, cut
    out of the root window's: of a window that has closed meanwhile (a tip
    that timed out, say) import would wait for ever; this gives the screen
    instead."""
    area = None if window == "root" else desktop.x.geometry(window)
    crop = ["-crop", "{2}x{3}+{0}+{1}".format(*area), "+repage"] if area else []
    # -screen: a compositing window manager's screen reads as black through
    # the root window itself.
    return desktop.run(["import", "-screen", "-window", "root", *crop, *output]).stdout


def _colours(desktop, window):
    output = _grab(desktop, window, "-format", "%k", "info:")
    return int(output.strip() or 0)


def wait_drawn(desktop, window):
    wait_until(lambda: _colours(desktop, window) > _DRAWN_COLOURS, f"window {window} drawn")


def save_screenshot(desktop, name, window="root"):
    """Saves a picture of the screen (or one window) as name in the artifacts."""
    path = os.path.join(artifacts_folder(), name)
    _grab(desktop, window, path)
    return path


def read_text(desktop, window, area=None, zoom=400):
    """The text that OCR reads in a window, or in an area (x, y, width,
    height) of it, in lines, blanks folded; the picture is enlarged by zoom
    per cent first."""
    # In the desktop's runtime folder, where its user, who takes and
    # enlarges the picture, may write.
    with tempfile.TemporaryDirectory(dir=desktop.runtime) as folder:
        if desktop.user:
            shutil.chown(folder, desktop.user)
        picture = os.path.join(folder, "window.png")
        enlarged = os.path.join(folder, "enlarged.png")
        _grab(desktop, window, picture)
        crop = ["-crop", "{2}x{3}+{0}+{1}".format(*area), "+repage"] if area else []
        # A frame drawn around the text would be read as letters.
        desktop.run(["convert", picture, "-alpha", "off", *crop, "-shave", "2x2",
                     "-resize", f"{zoom}%", "-bordercolor", "white", "-border", "20", enlarged])
        return ocr_lines(enlarged)


def ocr_lines(picture):
    """The text tesseract reads in a picture file, in lines, blanks folded.
    On one thread: its threads wait for each other by spinning, and on a
    machine whose cores are all busy one reading then takes minutes."""
    result = subprocess.run(["tesseract", picture, "-", "--psm", "6"], capture_output=True,
                            text=True, timeout=60, env={**os.environ, "OMP_THREAD_LIMIT": "1"})
    lines = (re.sub(r"\s+", " ", line).strip() for line in result.stdout.splitlines())
    return [line for line in lines if line]


def wait_text(desktop, window, expected, area=None, zoom=400):
    """Waits until OCR finds the expected text in the window (or an area of
    it), one wrong character in ten forgiven; returns all text read."""
    def found():
        lines = read_text(desktop, window, area, zoom)
        return lines if _fuzzy_find(expected, " ".join(lines)) else None
    try:
        return wait_until(found, f"the text {expected!r} in window {window}")
    except TimedOut as error:
        raise TimedOut(f"{error}; read {read_text(desktop, window, area, zoom)}") from None


def has_text(lines, expected):
    """Whether lines read by read_text hold the text, as wait_text finds it."""
    return _fuzzy_find(expected, " ".join(lines))


def _fuzzy_find(needle, haystack):
    if needle in haystack:
        return True  # what OCR read right, found without the slow search
    allowed = len(needle) // 10
    for start in range(0, max(1, len(haystack) - len(needle) + 1 + allowed)):
        for length in range(len(needle) - allowed, len(needle) + allowed + 1):
            if _distance(needle, haystack[start:start + length]) <= allowed:
                return True
    return False


def _distance(a, b):
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i]
        for j, cb in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1,
                               previous[j - 1] + (ca != cb)))
        previous = current
    return previous[-1]
