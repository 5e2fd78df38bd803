"""How a run on a desktop stops early and still ends what it started: a
deadline, or a signal, becomes an exception where the program stands, so
that the `finally` and clean-up code that close the desktop still run. A
process killed outright would leave the desktop's processes behind."""

import signal
import sys


class OutOfTime(AssertionError):
    """The run outlived its deadline, or was told to stop."""


_ARMED = (signal.SIGALRM,)
_armed = _ARMED
_seconds = 0


def _out_of_time(number, _frame):
    # Once: the ending of what the run started is not cut short.
    for other in _armed:
        signal.signal(other, signal.SIG_IGN)
    raise OutOfTime(f"ran out of its {_seconds:.0f} s" if number == signal.SIGALRM
                    else f"was stopped by signal {number}")


def fail_after(seconds, also_on=()):
    """Raises OutOfTime after the seconds, or at the first of the signals
    also_on; the ones after are ignored until disarm()."""
    global _armed, _seconds
    _armed, _seconds = _ARMED + tuple(also_on), seconds
    for number in _armed:
        signal.signal(number, _out_of_time)
    signal.setitimer(signal.ITIMER_REAL, seconds)


def disarm():
    signal.setitimer(signal.ITIMER_REAL, 0)
    for number in _armed:
        signal.signal(number, signal.SIG_DFL)


def exit_on(*numbers):
    """Makes each signal end the program as an exit would, with 128 + its
    number, unwinding through the code that closes its desktops."""
    def leave(number, _frame):
        for other in numbers:
            signal.signal(other, signal.SIG_IGN)
        sys.exit(128 + number)
    for number in numbers:
        signal.signal(number, leave)
