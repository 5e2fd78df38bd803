"""Processes the benchmark starts: each one is remembered and ended by its pid."""

import os
import signal
import subprocess
import sys


class Processes:
    def __init__(self):
        self._running = []
        signal.signal(signal.SIGTERM, self._on_signal)
        signal.signal(signal.SIGINT, self._on_signal)

    def _on_signal(self, number, _frame):
        self.end_all()
        sys.exit(128 + number)

    def start(self, command, **options):
        process = subprocess.Popen(command, **options)
        self._running.append(process)
        return process

    def finished(self, process, returncode):
        """Marks a process reaped by the caller (os.wait4) as gone."""
        process.returncode = returncode
        self._running.remove(process)

    def end(self, process, grace=3.0):
        if process.poll() is None:
            os.kill(process.pid, signal.SIGTERM)
            try:
                process.wait(grace)
            except subprocess.TimeoutExpired:
                os.kill(process.pid, signal.SIGKILL)
                process.wait()
        if process in self._running:
            self._running.remove(process)

    def end_all(self):
        for process in reversed(list(self._running)):
            self.end(process)
