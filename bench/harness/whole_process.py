"""Screenshot tools timed as whole processes, side by side, taking turns."""

import os
import statistics
import subprocess
import tempfile
import time


class Tool:
    def __init__(self, name, command, note=""):
        self.name = name
        self.command = command  # a function of the output path
        self.note = note
        self.seconds = []
        self.peak_kib = []
        self.check = ""
        self.file_bytes = 0

    def median_ms(self):
        return statistics.median(self.seconds) * 1000

    def min_ms(self):
        return min(self.seconds) * 1000


def peers(korvane_shot):
    return [
        Tool("korvane-shot", lambda out: [korvane_shot, out]),
        Tool("scrot", lambda out: ["scrot", "-q", "85", "-o", out], "`scrot -q 85`"),
        # maim's -m takes 1 to 10 and gives JPEG quality 66, 77, 88, 100 for
        # 7 to 10: 9 is the nearest to 85.
        Tool("maim", lambda out: ["maim", "-u", "-f", "jpg", "-m", "9", out],
             "`maim -u -f jpg -m 9` (JPEG quality 88; no setting gives 85)"),
        Tool("import", lambda out: ["import", "-silent", "-window", "root", "-quality", "85",
                                    out], "ImageMagick `import -window root -quality 85`"),
    ]


def run_once(desktop, command, error_path):
    """Wall time and peak resident set (KiB) of one run; raises on failure."""
    with open(error_path, "wb") as errors:
        start = time.perf_counter()
        process = desktop.start(command, stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
    # Reaped here for its resource use: the process takes its exit code from
    # here, and the desktop sees it has ended.
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        with open(error_path, errors="replace") as errors:
            raise RuntimeError(f"{command[0]} failed ({process.returncode}): {errors.read()}")
    return elapsed, usage.ru_maxrss


def check_picture(path, width, height, reference):
    """What a saved file holds, against the picture shown on the screen."""
    size = subprocess.run(["identify", "-format", "%wx%h", path], capture_output=True,
                          text=True, check=True).stdout.strip()
    psnr = subprocess.run(["compare", "-metric", "PSNR", path, reference, "null:"],
                          capture_output=True, text=True).stderr.strip()
    ok = size == f"{width}x{height}" and float(psnr) >= 25.0
    return ok, f"{size}, {float(psnr):.1f} dB PSNR against the screen's picture"


def time_peers(desktop, tools, rounds, reference):
    with tempfile.TemporaryDirectory(prefix="korvane-bench-") as folder:
        error_path = os.path.join(folder, "errors.txt")
        for turn in range(rounds):
            # Each round starts with the next tool, so none is always first.
            order = tools[turn % len(tools):] + tools[:turn % len(tools)]
            for tool in order:
                out = os.path.join(folder, tool.name + ".jpg")
                if os.path.exists(out):
                    os.remove(out)
                seconds, peak = run_once(desktop, tool.command(out), error_path)
                tool.seconds.append(seconds)
                tool.peak_kib.append(peak)
                if turn == 0:
                    ok, tool.check = check_picture(out, desktop.width, desktop.height,
                                                   reference)
                    if not ok:
                        raise RuntimeError(f"{tool.name} saved a wrong picture: {tool.check}")
                    tool.file_bytes = os.path.getsize(out)
