"""The processes a desktop starts. Each runs in a process group of its own
and is ended by that group, so that what it started itself goes with it;
a process that has ended and been reaped is never signalled, as its number
may belong to another process by then."""

import os
import select
import signal
import subprocess
import time

# Long enough for a loaded machine to end a program that is asked to.
GRACE_SECONDS = 10
# Long enough for a server to start on a loaded machine.
READY_SECONDS = 30


class Processes:
    def __init__(self, log_folder):
        self._log_folder = log_folder
        self._started = []
        self._count = 0  # of all started, the log files' numbers

    def start(self, command, env=None, cwd=None, stdin=subprocess.DEVNULL, stdout=None,
              stderr=None, pass_fds=(), name=None):
        """Starts the command. Its output goes to stdout and stderr if given,
        else both to a log file of its own, named in the process's
        log_path."""
        log = None
        if stdout is None:
            name = name or os.path.basename(command[0])
            log_path = os.path.join(self._log_folder, f"{name}-{self._count}.log")
            log = stdout = open(log_path, "w")
        try:
            process = subprocess.Popen(command, env=env, cwd=cwd, stdin=stdin, stdout=stdout,
                                       stderr=subprocess.STDOUT if stderr is None else stderr,
                                       pass_fds=pass_fds, start_new_session=True)
        finally:
            if log:
                log.close()
        process.log_path = log and log_path
        self._started.append(process)
        self._count += 1
        return process

    def start_reporting(self, command, what, fd_option, env=None, name=None):
        """Starts a server that writes one line on the pipe named after
        fd_option once it is ready; returns the process and the line. A
        server that says nothing in time is ended. Its output goes to its
        log, as that of the programs it starts."""
        read_end, write_end = os.pipe()
        try:
            process = self.start(command + [fd_option, str(write_end)], env=env,
                                 pass_fds=(write_end,), name=name)
            os.close(write_end)
            write_end = None
            try:
                line = _read_line(read_end, what)
            except BaseException:
                self.end(process)
                raise
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        return process, line

    def end(self, process, grace=GRACE_SECONDS):
        """Ends the process's group: asked first, then killed."""
        if process.poll() is None:
            _signal_group(process, signal.SIGTERM)
            try:
                process.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                _signal_group(process, signal.SIGKILL)
                process.wait()
        if process in self._started:
            self._started.remove(process)

    def end_all(self):
        """Ends every process still there, the last started first."""
        for process in reversed(list(self._started)):
            self.end(process)


def _signal_group(process, number):
    try:
        os.killpg(process.pid, number)
    except ProcessLookupError:
        pass  # the group has gone meanwhile; it is reaped by the wait


def _read_line(fd, what):
    line = b""
    deadline = time.monotonic() + READY_SECONDS
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise AssertionError(f"{what} did not say it was ready")
        chunk = os.read(fd, 256)
        if not chunk:
            raise AssertionError(f"{what} ended at start")
        line += chunk
    return line.decode().strip()
