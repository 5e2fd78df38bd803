"""korvane-bench's stage table, and libjpeg-turbo's own benchmark as a second
measure of the library's speed."""

import json
import re
import subprocess
import tempfile


def run_korvane_bench(korvane_bench, desktop, repetitions):
    with tempfile.TemporaryDirectory(prefix="korvane-bench-") as out:
        result = subprocess.run(
            [korvane_bench, "-n", str(repetitions), "--scratch", "/dev/shm", "--out", out,
             "--json"], env=desktop.environment(), capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        raise RuntimeError(f"korvane-bench failed: {result.stderr}")
    return json.loads(result.stdout)


def run_tjbench(picture, width, height):
    """Milliseconds libjpeg-turbo's tjbench needs for one compression of the
    picture from BGRX rows, 4:2:0, quality 85, accurate DCT; None if it gives
    no figure."""
    result = subprocess.run(
        ["tjbench", picture, "85", "-bgrx", "-subsamp", "420", "-accuratedct", "-componly",
         "-nowrite", "-quiet", "-benchtime", "2", "-warmup", "0.5"],
        capture_output=True, text=True, timeout=120)
    for line in result.stdout.splitlines():
        fields = line.split()
        if fields[:1] == ["BGRX"] and re.fullmatch(r"[0-9.]+", fields[-3] if len(fields) > 3 else ""):
            megapixels_per_second = float(fields[-3])
            return width * height / 1e6 / megapixels_per_second * 1000
    return None
