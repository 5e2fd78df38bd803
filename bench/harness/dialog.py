"""The running tray program's save dialog: how soon it is on screen after
Super+S, beside a bare QFileDialog in another process on the same server
(the two taking turns); how soon the file is complete after Return; and when,
after the key press, the screen's pixels were frozen."""

import ctypes
import os
import select
import statistics
import struct
import subprocess
import time

import screen
from desktops.pictures import Picture
from desktops.saving import whole_jpeg
from desktops.waiting import TimedOut, wait_until
from desktops.xlib import Display
from tray import CLOSE_POLLING, DIALOG_TITLE, start_program

BARE_TITLE = "Bare dialog"
IN_CLOSE_WRITE = 0x08
IN_MOVED_TO = 0x80
IN_CREATE = 0x100
# The square whose colour changes while a capture is under way, in the
# screen's top left corner where no dialog comes.
SQUARE = (0, 0, 32)

_libc = ctypes.CDLL(None, use_errno=True)


class FolderWatch:
    """Names of files finished in a folder: written and closed, moved there
    complete, or made there complete, as a file written without a name and
    then linked into the folder is made (the program's way)."""

    def __init__(self, folder):
        self._folder = folder
        self._fd = _libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self._fd < 0 or _libc.inotify_add_watch(
                self._fd, folder.encode(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) < 0:
            raise OSError(ctypes.get_errno(), "inotify")

    def close(self):
        os.close(self._fd)

    @property
    def fd(self):
        return self._fd

    def forget(self):
        while select.select([self._fd], [], [], 0)[0]:
            os.read(self._fd, 65536)

    def finished(self, suffix):
        """The name of a file finished since the last look whose name ends in
        suffix, or None."""
        found = None
        while select.select([self._fd], [], [], 0)[0]:
            data = os.read(self._fd, 65536)
            offset = 0
            while offset < len(data):
                _wd, mask, _cookie, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode()
                offset += 16 + length
                # A file opened under its name is made empty, and counts
                # once it is written and closed.
                if name.endswith(suffix) and not (
                        mask & IN_CREATE and not whole_jpeg(os.path.join(self._folder, name))):
                    found = found or name
        return found


def _dialog_closed_and_saved(probe, window, watch, deadline_seconds=30.0):
    """After Return: the moments the dialog left the screen and the file was
    finished, each seen as it arrived, and the file's name."""
    deadline = time.monotonic() + deadline_seconds
    closed = saved = name = None
    while closed is None or saved is None:
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimedOut("the dialog did not close or the file was not finished")
        ready = select.select([probe.fd, watch.fd], [], [], min(left, 0.05))[0]
        now = time.monotonic()
        if closed is None:
            closed = probe.unmapped(window)
        if saved is None and watch.fd in ready:
            name = watch.finished(".jpg")
            saved = now if name else None
    return closed, saved, name


def _cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_idle(pid, quiet_seconds=0.3):
    """Returns once the process has used no processor time for a while: the
    work it does after a window has appeared or gone is over."""
    def quiet():
        before = _cpu_ticks(pid)
        time.sleep(quiet_seconds)
        return _cpu_ticks(pid) == before
    wait_until(quiet, "the program to settle", **CLOSE_POLLING)


def _pixel(index):
    """A colour for each of 4096 moments, 16 steps a channel, far enough
    apart to survive JPEG compression."""
    return (((index & 15) * 16 + 8) << 16 | (((index >> 4) & 15) * 16 + 8) << 8
            | ((index >> 8) & 15) * 16 + 8)


def index_of(rgb):
    r, g, b = (min(15, max(0, round((channel - 8) / 16))) for channel in rgb)
    return r | g << 4 | b << 8



def _load():
    return ", ".join(f"{value:.2f}" for value in os.getloadavg())


class Figures:
    def __init__(self, picture, width, height):
        self.picture = picture
        self.label = f"{width}x{height}"
        self.load_before = _load()
        self.load_after = None
        self.dialog_ms = []        # Super+S to the dialog mapped, capture by capture
        self.bare_ms = []          # a line on stdin to the bare dialog mapped
        self.return_ms = []        # Return to the file complete
        self.closing_ms = []       # Return to the dialog off the screen
        self.frozen_ms = []        # Super+S to the pixels the file shows

    @staticmethod
    def summary(values):
        return {"first": values[0], "median": statistics.median(values), "max": max(values),
                "min": min(values)}


class Bare:
    """korvane-bare-dialog: a QFileDialog in save mode, shown when told."""

    def __init__(self, desktop, program):
        self.process = desktop.start([program], stdin=subprocess.PIPE)

    def tell(self, word):
        self.process.stdin.write(word.encode() + b"\n")
        self.process.stdin.flush()
        return time.monotonic()


def _capture_and_save(probe, watch, program, figures):
    probe.forget_events()
    pressed = probe.press_keys("Super_L", "s")
    window, mapped = probe.wait_mapped(DIALOG_TITLE)
    figures.dialog_ms.append((mapped - pressed) * 1000)
    wait_until(lambda: probe.input_focus() == window, "the dialog to have the keyboard",
               **CLOSE_POLLING)
    wait_idle(program.pid)
    watch.forget()
    probe.forget_events()
    pressed = probe.press_keys("Return")
    closed, saved, name = _dialog_closed_and_saved(probe, window, watch)
    figures.return_ms.append((saved - pressed) * 1000)
    figures.closing_ms.append((closed - pressed) * 1000)
    wait_idle(program.pid)
    return name


def _bare_round(bare, probe, figures):
    probe.forget_events()
    told = bare.tell("open")
    _window, mapped = probe.wait_mapped(BARE_TITLE)
    figures.bare_ms.append((mapped - told) * 1000)
    wait_idle(bare.process.pid)
    bare.tell("close")
    wait_idle(bare.process.pid)


def _frozen_round(probe, watch, program, folder, figures):
    """One capture while the square changes colour as fast as the server
    draws it; the colour in the saved file tells when the copy was made."""
    square = probe.square(*SQUARE)
    moments = []
    probe.paint(square, _pixel(0))
    probe.forget_events()
    pressed = probe.press_keys("Super_L", "s")

    def tick():
        probe.paint(square, _pixel(len(moments) + 1))
        moments.append(time.monotonic())

    window, _ = probe.wait_mapped(DIALOG_TITLE, while_waiting=tick)
    probe.destroy(square)
    wait_until(lambda: probe.input_focus() == window, "the dialog to have the keyboard",
               **CLOSE_POLLING)
    wait_idle(program.pid)
    watch.forget()
    probe.forget_events()
    probe.press_keys("Return")
    _closed, _saved, name = _dialog_closed_and_saved(probe, window, watch)
    wait_idle(program.pid)
    path = os.path.join(folder, name)
    shown = index_of(Picture(path).pixel(SQUARE[0] + SQUARE[2] // 2,
                                         SQUARE[1] + SQUARE[2] // 2))
    os.remove(path)
    # Colour n was drawn by moments[n - 1] and replaced by moments[n].
    drawn = pressed if shown == 0 else moments[shown - 1]
    replaced = moments[shown] if shown < len(moments) else drawn
    figures.frozen_ms.append(((drawn + replaced) / 2 - pressed) * 1000)


def measure(korvane, bare_dialog, kind, size, picture, captures):
    """The figures on the screen of size showing picture, a picture of that
    kind (screen.PICTURES)."""
    width, height = size
    figures = Figures(kind, width, height)
    with screen.desktop(width, height, tray=True) as desktop:
        screen.show_on_root(desktop, picture)
        folder = desktop.desktop_folder
        program = start_program(desktop, korvane)
        bare = Bare(desktop, bare_dialog)
        wait_idle(program.pid)
        wait_idle(bare.process.pid)
        # A connection of its own, on which the maps of windows come in.
        probe = Display(desktop.display)
        probe.watch_maps()
        watch = FolderWatch(folder)
        try:
            for _ in range(captures):
                name = _capture_and_save(probe, watch, program, figures)
                os.remove(os.path.join(folder, name))
                _bare_round(bare, probe, figures)
            for _ in range(captures):
                _frozen_round(probe, watch, program, folder, figures)
            figures.load_after = _load()
        finally:
            watch.close()
            probe.close()
        return figures
