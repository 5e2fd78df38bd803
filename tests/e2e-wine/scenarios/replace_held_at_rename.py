"""Replacing a file while Wine's server, which makes the renames, is held
after each rename it makes (strace stops it there): at every hold the
desktop's file is the old picture or the whole new one, and once the new
one is in place nothing else is left beside it. The replaced file was its
owner's alone (0600); the new one gives nobody outside the owner's group
any access (Wine gives the group what it gives the owner), and one that
everybody could read stays so. Killed at the rename of one more replace,
the server leaves the file whole as well."""

import contextlib
import os
import signal
import stat
import threading
import time

import common_steps
import harness
from desktops import pictures
from desktops.waiting import wait_until

OLD_CONTENT = b"the picture saved before, for its owner only"
RENAMES = "rename,renameat,renameat2"
STOPPED = "--- stopped by SIGSTOP ---"


class HeldRenames:
    """The prefix's server run under strace, which stops it with SIGSTOP
    after every rename. Each stop after a rename in the desktop folder is
    handed to `at_desktop_rename` with the rename's line and the server's
    pid, to continue the server or to end it; the others, such as the
    registry's, are continued at once, until the server has ended."""

    def __init__(self, desktop, at_desktop_rename):
        self.at_desktop_rename = at_desktop_rename
        self.log_path = os.path.join(desktop.folder, "renames.log")
        windows_user = os.path.basename(os.path.dirname(desktop.desktop_folder))
        self.folder = "/users/%s/Desktop/" % windows_user
        self.failure = None
        open(self.log_path, "w").close()
        self.strace = desktop.start(
            ["strace", "-f", "-qq", "-o", self.log_path, "-e", "trace=" + RENAMES,
             "-e", "signal=SIGSTOP", "-e", "inject=%s:signal=SIGSTOP" % RENAMES,
             "wineserver", "--foreground", "--persistent"])
        self.server = wait_until(self._server_ready, "the server under strace")
        threading.Thread(target=self._watch, daemon=True).start()

    def _server_ready(self):
        """The server's pid once it takes connections: its socket lies in
        the folder it works in."""
        if self.strace.poll() is not None:
            with open(self.log_path) as log:
                raise AssertionError("strace ended with %d: %s" % (self.strace.returncode,
                                                                  log.read()))
        with open("/proc/%d/task/%d/children" % (self.strace.pid, self.strace.pid)) as file:
            children = file.read().split()
        if children and os.path.exists("/proc/%s/cwd/socket" % children[0]):
            return int(children[0])
        return None

    def _watch(self):
        renames = {}
        pending = ""
        with open(self.log_path) as log:
            while True:
                ended = self.strace.poll() is not None
                pending += log.read()
                *lines, pending = pending.split("\n")
                for line in lines:
                    pid, _, event = line.partition(" ")
                    event = event.strip()
                    if event.startswith(tuple(RENAMES.split(","))):
                        renames[pid] = event
                    elif event == STOPPED:
                        self._stopped(int(pid), renames.pop(pid, ""))
                if ended:
                    return
                if not lines:
                    time.sleep(0.02)

    def _stopped(self, pid, rename):
        if self.folder in rename:
            try:
                self.at_desktop_rename(rename, pid)
                return
            except BaseException as error:  # told by check(); the server goes on
                self.failure = self.failure or error
        self.go_on(pid)

    @staticmethod
    def go_on(pid):
        with contextlib.suppress(ProcessLookupError):
            os.kill(pid, signal.SIGCONT)

    def check(self):
        """Raises what went wrong at a hold; None otherwise."""
        if self.failure:
            raise self.failure


def whole_picture_or_old(path):
    """What stands at the path: "old", "new" (a whole JPEG of the screen),
    or what is wrong with it."""
    try:
        with open(path, "rb") as file:
            data = file.read()
    except FileNotFoundError:
        return "nothing"
    if data == OLD_CONTENT:
        return "old"
    try:
        pictures.check_layout(data, harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT)
    except AssertionError as error:
        return "neither the old file nor a whole picture (%s)" % error
    return "new"


def keeps_others_out(mode):
    # Wine gives the owner's group whatever it gives the owner.
    return mode & 0o600 == 0o600 and mode & 0o007 == 0


# The mode of the file replaced, and what the new file's mode must be.
MODES = ((0o600, keeps_others_out), (0o644, lambda mode: mode == 0o644))


def steps(desktop):
    folder = desktop.desktop_folder
    names = sorted(common_steps.proposed_names())
    for name in names:
        with open(os.path.join(folder, name), "wb") as file:
            file.write(OLD_CONTENT)

    replacing = {}
    held_states = []

    def at_desktop_rename(rename, pid):
        state = whole_picture_or_old(os.path.join(folder, replacing["name"]))
        held_states.append((rename, state))
        print("held after %s: %s" % (rename, state))
        os.kill(pid, signal.SIGKILL if replacing.get("kill") else signal.SIGCONT)

    held = HeldRenames(desktop, at_desktop_rename)
    program, icon = common_steps.start_korvane(desktop)

    def replace():
        dialog = common_steps.open_save_dialog_from(desktop, icon)
        replacing["name"] = harness.control(dialog, **{"class": "Edit"})["text"]
        desktop.point_at(dialog)
        desktop.user.key("Return")
        common_steps.confirm_replace(desktop)
        return os.path.join(folder, replacing["name"])

    for before, right in MODES:
        for name in names:
            os.chmod(os.path.join(folder, name), before)
        held_before = len(held_states)
        path = replace()
        wait_until(lambda: held.check() or (
            len(held_states) > held_before and whole_picture_or_old(path) == "new"),
            "the new picture in place")
        desktop.wait_until_gone('"Save screenshot"', **common_steps.SAVE_DIALOG)
        held.check()
        wrong = [(rename, state) for rename, state in held_states if state not in ("old", "new")]
        assert not wrong, "while held: %s" % wrong
        assert sorted(os.listdir(folder)) == names, "left behind: %s" % os.listdir(folder)
        mode = stat.S_IMODE(os.stat(path).st_mode)
        became = "a file of mode %o became one of mode %o" % (before, mode)
        print(became)
        assert right(mode), became
        common_steps.assert_not_hidden(desktop, replacing["name"])
        assert program.running()

    replacing["kill"] = True
    held_before = len(held_states)
    replace()
    wait_until(lambda: held.check() or len(held_states) > held_before,
               "the server killed at a rename")
    state = whole_picture_or_old(path)
    assert state == "new", "after the kill the file is %s" % state
    assert sorted(os.listdir(folder)) == names, "left behind: %s" % os.listdir(folder)


if __name__ == "__main__":
    harness.run_scenario(steps)
