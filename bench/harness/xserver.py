"""A private virtual X server of a given size, with a home folder and settings of
its own and a picture on its root window."""

import os
import select
import shutil
import subprocess
import tempfile
import time


# The machine's settings that reach the programs on the server; everything
# else (home folder, configuration, runtime folder, session bus) is the
# server's own, so that no setting of the user's changes what is measured.
PASSED_ON = ("PATH", "USER", "LOGNAME")


class XServer:
    """Xvfb with a home folder of its own; close() ends the server and
    removes the folder."""

    def __init__(self, processes, width, height):
        self.processes = processes
        self.width = width
        self.height = height
        self.home = tempfile.mkdtemp(prefix="korvane-bench-home-")
        read_end, write_end = os.pipe()
        # The server picks a free display itself and names it on the pipe.
        # -noreset: without it the server starts anew, black, whenever its
        # last client leaves, as every one-shot screenshot tool does.
        self.process = processes.start(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
             "-screen", "0", f"{width}x{height}x24"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        try:
            self.display = ":" + self._read_display_number(read_end)
        except BaseException:
            self.close()
            raise
        finally:
            os.close(read_end)
        runtime = os.path.join(self.home, ".runtime")
        os.mkdir(runtime, 0o700)
        self.env = {name: os.environ[name] for name in PASSED_ON if name in os.environ}
        self.env.update(DISPLAY=self.display, HOME=self.home, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_RUNTIME_DIR=runtime,
                        DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(runtime, "no-bus"))

    def close(self):
        self.processes.end(self.process)
        shutil.rmtree(self.home, ignore_errors=True)

    def _read_display_number(self, read_end, deadline_seconds=30.0):
        text = b""
        deadline = time.monotonic() + deadline_seconds
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                raise RuntimeError("Xvfb did not start")
            chunk = os.read(read_end, 64)
            if not chunk:
                raise RuntimeError("Xvfb ended at start")
            text += chunk
        return text.decode().strip()

    def show_on_root(self, picture):
        """Makes the picture the root window's background."""
        subprocess.run(["display", "-window", "root", picture], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


def make_picture(path, width, height, seed=7):
    """A plasma fractal: cloud-like colour at every scale, as hard on a JPEG
    encoder as a photograph, and the same on every run."""
    subprocess.run(["convert", "-size", f"{width}x{height}", "-seed", str(seed),
                    "plasma:fractal", "-depth", "8", path], check=True, timeout=300)
