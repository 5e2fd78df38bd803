"""Waiting for something to become true, by polling it until a deadline."""

import time

# Long enough for a loaded machine of two cores, under Wine too; a wait ends
# as soon as what it waits for is there.
DEFAULT_TIMEOUT = 60.0
POLL_INTERVAL = 0.05


class TimedOut(AssertionError):
    """What was waited for did not come: the test fails there."""


def wait_until(condition, what, timeout=DEFAULT_TIMEOUT, interval=POLL_INTERVAL):
    """Returns the first true value of condition(); fails after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimedOut(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def repeat_until(action, condition, what, timeout=DEFAULT_TIMEOUT, patience=1.0):
    """Does the action until the condition holds, waiting a while after each
    time: for input that may reach the program before it is ready for it, and
    that does no harm when it comes twice."""
    deadline = time.monotonic() + timeout
    while True:
        action()
        try:
            return wait_until(condition, what, timeout=min(patience, deadline - time.monotonic()))
        except TimedOut:
            if time.monotonic() > deadline:
                raise
