"""What the Wayland desktops' measurements share: a way of taking the
picture with its times, the colour clock that tells from a saved picture
when its pixels were frozen, and a desktop's own screenshot tool run as a
whole process."""

import os
import pwd
import select
import statistics
import subprocess
import threading
import time

from desktops.pictures import Picture
from dialog import index_of
from tray import settled_resident_kib

APP_ID = "example.korvane.Korvane"
CLOCK_APP_ID = "korvane-colour-clock"
DIALOG_TITLE = "Save screenshot"
PROGRAM_TITLE = "Korvane"
POLLING = {"timeout": 60.0, "interval": 0.01}
# Captures after which a tray program's resident set is read, beside the
# one after its start.
MEMORY_CHECKPOINTS = (1, 10)


class Way:
    """One way of taking the picture, with the times measured."""

    def __init__(self, name, note):
        self.name = name
        self.note = note
        self.frozen_ms = []    # press (start) to the pixels frozen
        self.shown_ms = []     # press to the dialog on the screen; a tool: start to exit

    @staticmethod
    def median(values):
        return statistics.median(values) if values else None

    def before_rounds(self):
        """Called once before the first round."""

    def after_round(self):
        """Called after each of its rounds."""


class TrayWay(Way):
    """A tray program on the desktop, its process in self.process, whose
    resident set is read after its start and after the captures of
    MEMORY_CHECKPOINTS."""

    def __init__(self, name, note):
        super().__init__(name, note)
        self.process = None
        self.resident_kib = {}  # by the captures taken, 0: after start
        self._captures = 0

    def before_rounds(self):
        self.resident_kib[0] = settled_resident_kib(self.process.pid)

    def after_round(self):
        self._captures += 1
        if self._captures in MEMORY_CHECKPOINTS:
            self.resident_kib[self._captures] = settled_resident_kib(self.process.pid)


class DesktopResult:
    """The ways measured on one desktop of one size; missing: why none was,
    if the desktop did not come up."""

    def __init__(self, width, height, ways, rounds, load_before, load_after, frame_ms,
                 missing=None):
        self.label = f"{width}x{height}"
        self.ways = ways
        self.rounds = rounds
        self.load_before = load_before
        self.load_after = load_after
        self.frame_ms = frame_ms  # the clock's median paint interval
        self.missing = missing

    def way(self, name):
        return next(way for way in self.ways if way.name == name)


class ColourClock:
    """korvane-colour-clock's output: each painted colour's index with the
    moment it was painted. point: where its colour is read in a picture of
    the output, set once its window is in place."""

    def __init__(self, process):
        self.process = process
        self.point = None
        self.paints = []
        self._lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            index, nanoseconds = line.split()[:2]
            with self._lock:
                self.paints.append((int(index), int(nanoseconds) / 1e9))

    def frame_ms(self):
        """The median interval between paints: the span a frozen moment is
        known within."""
        with self._lock:
            moments = [moment for _index, moment in self.paints]
        return statistics.median(b - a for a, b in zip(moments, moments[1:])) * 1000

    def frozen(self, path, after):
        """The moment the picture in path was copied, from the clock's colour
        in it: colour k is on the output from the clock's next paint (which
        the compositor's frame callback starts once colour k is drawn) to
        the paint after that; the middle of that span, or of its part after
        the moment after, which came before the copy."""
        shown = index_of(Picture(path).pixel(*self.point))
        with self._lock:
            paints = list(self.paints)
        for k, (index, _moment) in enumerate(paints):
            if index % 4096 == shown and k + 2 < len(paints) and paints[k + 2][1] >= after:
                return (max(paints[k + 1][1], after) + paints[k + 2][1]) / 2
        raise RuntimeError(f"the clock's colour {shown} was not painted after the start")


def start_clock(desktop, program, **env):
    """The colour clock on the desktop, its output read as it paints."""
    with open(os.path.join(desktop.folder, "colour-clock.log"), "w") as errors:
        process = desktop.start([program], stdout=subprocess.PIPE, stderr=errors,
                                QT_QPA_PLATFORM="wayland", **env)
    return ColourClock(process)




def load():
    return ", ".join(f"{value:.2f}" for value in os.getloadavg())


class ToolWay(Way):
    """A screenshot tool as a whole process writing to out, as the desktop's
    user: from its start to its exit, and to its pixels frozen."""

    def __init__(self, name, note, command, out):
        super().__init__(name, note)
        self.command = command
        self.out = out

    def round(self, desktop, clock):
        # Started as the desktop's user directly, without runuser's own
        # start in its time.
        account = pwd.getpwnam(desktop.account)
        started = time.monotonic()
        process = subprocess.Popen(self.command, env=desktop.environment(),
                                   user=account.pw_uid, group=account.pw_gid, extra_groups=[],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status = os.waitpid(process.pid, 0)
        ended = time.monotonic()
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0 or not os.path.exists(self.out):
            raise RuntimeError(f"{self.name} failed ({process.returncode}): "
                               f"{process.stderr.read().decode()}")
        process.stderr.close()
        self.shown_ms.append((ended - started) * 1000)
        self.frozen_ms.append((clock.frozen(self.out, started) - started) * 1000)
        os.remove(self.out)


class FloorWay(Way):
    """A program of the bench's that does only the compositor's part of a
    capture, once for each line it is sent, and answers with the
    milliseconds it took (bench/KWinCopyMain.cpp, bench/PortalCopyMain.cpp):
    the floor a tray program's press to its dialog is set against. It
    freezes no pixels the bench could see, so only its time is kept."""

    def __init__(self, name, note, desktop, command):
        super().__init__(name, note)
        self.process = desktop.start(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def round(self, desktop, clock):
        self.process.stdin.write(b"\n")
        self.process.stdin.flush()
        if not select.select([self.process.stdout], [], [], POLLING["timeout"])[0]:
            raise RuntimeError(f"{self.name} did not answer")
        answer = self.process.stdout.readline().decode().strip()
        try:
            self.shown_ms.append(float(answer))
        except ValueError:
            raise RuntimeError(f"{self.name}: {answer or 'ended'}") from None


def take_turns(ways, rounds, desktop, clock):
    """rounds of each way, each round starting with the next."""
    for way in ways:
        way.before_rounds()
    for turn in range(rounds):
        for way in ways[turn % len(ways):] + ways[:turn % len(ways)]:
            way.round(desktop, clock)
            way.after_round()

