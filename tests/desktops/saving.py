"""The files Korvane saves, from the test's side: whether a file is whole,
waiting for a saved picture, and a disk of the test's own that is full or
read-only."""

import contextlib
import os
import subprocess

from .waiting import wait_until

JPEG_END = b"\xff\xd9"


def whole_jpeg(path):
    """The file's bytes once it is there and ends as a JPEG ends, else None."""
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError:
        return None
    return data if data.endswith(JPEG_END) else None


def wait_whole(path, what=None):
    """The file's bytes once it is whole."""
    return wait_until(lambda: whole_jpeg(path), what or f"the file {path}")


def saved_picture(folder, names=None):
    """The path of the first whole file in the folder under one of the names
    (else of any JPEG's name that is not hidden), or None. Korvane writes
    under a hidden name first, so only those count."""
    for name in sorted(os.listdir(folder)):
        wanted = name in names if names is not None else (
            name.endswith(".jpg") and not name.startswith("."))
        path = os.path.join(folder, name)
        if wanted and whole_jpeg(path):
            return path
    return None


def wait_saved(folder, names=None, what="the screenshot saved under the proposed name",
               **waiting):
    """The path of the saved picture (see saved_picture) once it is there."""
    return wait_until(lambda: saved_picture(folder, names), what, **waiting)


@contextlib.contextmanager
def mounted_tmpfs(folder, options):
    """A tmpfs mounted at folder (made first) for the with block, with the
    mount's options such as "size=1m" or "size=64k,ro"; needs root."""
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", folder], check=True,
                   timeout=60)
    try:
        yield folder
    finally:
        # Lazily: the program may still have the folder open.
        subprocess.run(["umount", "--lazy", folder], check=True, timeout=60)


def fill(folder, leave):
    """Fills the file system of folder until `leave` bytes are free."""
    with open(os.path.join(folder, "filler"), "wb") as filler:
        with contextlib.suppress(OSError):
            while True:
                status = os.statvfs(folder)
                free = status.f_bavail * status.f_frsize
                if free <= leave:
                    break
                filler.write(b"\0" * min(free - leave, 64 * 1024))
                filler.flush()
