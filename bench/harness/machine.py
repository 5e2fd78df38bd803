"""What the figures were measured on."""

import os
import platform
import subprocess


def _cpu_model():
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return platform.processor() or "unknown"


def _memory_gib():
    with open("/proc/meminfo") as meminfo:
        for line in meminfo:
            if line.startswith("MemTotal:"):
                return int(line.split()[1]) / (1 << 20)
    return 0


def _package_version(name):
    result = subprocess.run(["dpkg-query", "-W", "-f", "${Version}\n", name],
                            capture_output=True, text=True)
    versions = result.stdout.split()
    return versions[0] if versions else "not installed"


def offered_version(name):
    """The version of a package this system's sources offer, installed or
    not."""
    result = subprocess.run(["apt-cache", "policy", name], capture_output=True, text=True)
    for line in result.stdout.splitlines():
        if line.strip().startswith("Candidate:"):
            return line.split(":", 1)[1].strip()
    return "not offered"


def _distribution():
    try:
        with open("/etc/os-release") as release:
            for line in release:
                if line.startswith("PRETTY_NAME="):
                    return line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    return "unknown"


def describe():
    packages = ["libjpeg62-turbo", "scrot", "maim", "imagemagick", "xvfb", "sway", "grim",
                "xdg-desktop-portal", "xdg-desktop-portal-wlr", "kwin-wayland", "plasma-workspace",
                "xdg-desktop-portal-kde", "kde-spectacle", "gnome-shell",
                "xdg-desktop-portal-gnome"]
    return {
        "cpu": _cpu_model(),
        "cores": os.cpu_count(),
        "memory": f"{_memory_gib():.1f} GiB",
        "system": f"{_distribution()}, Linux {platform.release()}",
        "packages": ", ".join(f"{p} {_package_version(p)}" for p in packages),
        "versions": {p: _package_version(p) for p in packages},
        "wayland-protocols": offered_version("wayland-protocols"),
        # Other work on the machine moves every figure; this says how much there was.
        "load": "load average %.2f, %.2f, %.2f at the start" % os.getloadavg(),
    }
