"""Waiting for something to become true, by polling it until a deadline."""

import time

# Long enough for a loaded machine of two cores; a wait ends as soon as what
# it waits for is there.
DEFAULT_TIMEOUT = 60.0
_POLL_INTERVAL = 0.05


def wait_until(condition, what, timeout=DEFAULT_TIMEOUT):
    """Returns the first true value of condition(); fails after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(_POLL_INTERVAL)


def repeat_until(action, condition, what, timeout=DEFAULT_TIMEOUT, patience=1.0):
    """Does the action until the condition holds, waiting a while after each
    time: for input that may reach the program before it is ready for it, and
    that does no harm when it comes twice."""
    deadline = time.monotonic() + timeout
    while True:
        action()
        try:
            return wait_until(condition, what, timeout=min(patience, deadline - time.monotonic()))
        except AssertionError:
            if time.monotonic() > deadline:
                raise
