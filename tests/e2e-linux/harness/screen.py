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


def window_area(desktop, window, area=None):
    """The rect of the screen that an X window covers, or an area (x, y,
    width, height) of it; the whole screen for "root" or for a window that
    has closed meanwhile (a tip that timed out, say)."""
    geometry = None if window == "root" else desktop.x.geometry(window)
    left, top = geometry[:2] if geometry else (0, 0)
    width, height = geometry[2:] if geometry else (desktop.width, desktop.height)
    if area:
        left, top, width, height = left + area[0], top + area[1], area[2], area[3]
    return dict(x=left, y=top, width=width, height=height)


def _grab(desktop, window, name):
    return desktop.grab(name, window_area(desktop, window))


def _colours(desktop, window):
    picture = _grab(desktop, window, "colours.png")
    return int(desktop.run(["identify", "-format", "%k", picture]).stdout.strip() or 0)


def wait_drawn(desktop, window):
    wait_until(lambda: _colours(desktop, window) > _DRAWN_COLOURS, f"window {window} drawn")


def save_screenshot(desktop, name, window="root"):
    """Saves a picture of the screen (or one window) as name in the artifacts."""
    path = os.path.join(artifacts_folder(), name)
    shutil.copy(_grab(desktop, window, name), path)
    return path


def read_area(desktop, rect=None, zoom=400):
    """The text that OCR reads on the screen, or in a rect of it, in lines,
    blanks folded; the picture is enlarged by zoom per cent first."""
    picture = desktop.grab("text.png", rect)
    enlarged = os.path.join(desktop.shots, "enlarged.png")
    # A frame drawn around the text would be read as letters.
    desktop.run(["convert", picture, "-alpha", "off", "-shave", "2x2", "-resize", f"{zoom}%",
                 "-bordercolor", "white", "-border", "20", enlarged])
    return ocr_lines(enlarged)


def read_text(desktop, window, area=None, zoom=400):
    """The text that OCR reads in an X window, or in an area (x, y, width,
    height) of it, as read_area."""
    return read_area(desktop, window_area(desktop, window, area), zoom)


def ocr_lines(picture):
    """The text tesseract reads in a picture file, in lines, blanks folded.
    On one thread: its threads wait for each other by spinning, and on a
    machine whose cores are all busy one reading then takes minutes."""
    result = subprocess.run(["tesseract", picture, "-", "--psm", "6"], capture_output=True,
                            text=True, timeout=60, env={**os.environ, "OMP_THREAD_LIMIT": "1"})
    lines = (re.sub(r"\s+", " ", line).strip() for line in result.stdout.splitlines())
    return [line for line in lines if line]


def wait_read(desktop, where, *expected, zoom=400):
    """Waits until OCR finds each of the expected texts in one reading of
    the rect that where() gives, asked anew each time, as the window it
    names may move; one wrong character in ten forgiven. Returns all text
    read."""
    def found():
        lines = read_area(desktop, where(), zoom)
        return lines if all(has_text(lines, text) for text in expected) else None
    try:
        return wait_until(found, f"the texts {expected!r}")
    except TimedOut as error:
        raise TimedOut(f"{error}; read {read_area(desktop, where(), zoom)}") from None


def wait_text(desktop, window, expected, area=None, zoom=400):
    """Waits until OCR finds the expected text in an X window (or an area of
    it), as wait_read."""
    return wait_read(desktop, lambda: window_area(desktop, window, area), expected, zoom=zoom)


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
