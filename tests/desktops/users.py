"""The system user a desktop runs as when it must not run as root. Runs
side by side on one machine share the user; they make it under a lock, and
a run whose useradd finds the password files locked by another tries again
until the user is there."""

import fcntl
import pwd
import subprocess

from .waiting import wait_until


def system_user(name):
    """The user's password entry, the user made first if it is missing."""
    with open(f"/run/lock/{name}.useradd.lock", "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        return wait_until(lambda: _entry(name) or _add(name), f"the user {name}")


def _entry(name):
    try:
        return pwd.getpwnam(name)
    except KeyError:
        return None


def _add(name):
    subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                    name], capture_output=True, timeout=60)
    return _entry(name)
