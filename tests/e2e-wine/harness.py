"""The desktop the end-to-end tests drive Korvane.exe on: the desktops
library's X desktop, trayer as the notification area once a scenario starts
it, and a Wine prefix and a browser and mailer of its own, all ended when
the test is over, also when it fails or runs out of time.

Everything that waits polls with a deadline; nothing sleeps for a fixed time.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

from desktops import stopping
from desktops.desktop import PASSED_ON
from desktops.waiting import DEFAULT_TIMEOUT, TimedOut, wait_until
from desktops.xvfb import XvfbDesktop

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768
# Wine's side of the tray: the docked icons and their tips; Wine 10 names
# its icons' windows __wine_tray_icon, Wine 8 __winex11_tray_icon.
TRAY_CLASSES = ("__wine_x11_foreign_window", "__winex11_tray_icon", "__wine_tray_icon",
                "tooltips_class32")
# What Wine hands web and mail addresses to: programs of these names that the
# desktop provides, whatever the machine has installed.
BROWSER = "korvane-e2e-browser"
MAILER = "korvane-e2e-mailer"
# The template prefix's settings: the short date format is one that can stand
# in a file name, and Wine's lists of browsers and mailers hold only the
# desktop's own.
TEMPLATE_SETTINGS = (
    (r"HKCU\Control Panel\International", "sShortDate", "yyyy-MM-dd"),
    (r"HKCU\Control Panel\International", "sDate", "-"),
    (r"HKCU\Software\Wine\WineBrowser", "Browsers", BROWSER),
    (r"HKCU\Software\Wine\WineBrowser", "Mailers", MAILER),
)


def wine_settings(prefix):
    return dict(
        WINEPREFIX=prefix,
        WINEARCH="win32",
        WINEDEBUG="-all",
        # No Mono and no Gecko: nothing here needs them.
        WINEDLLOVERRIDES="mscoree,mshtml=",
        LC_ALL="C.UTF-8",
    )


def _template_environment(prefix, home):
    env = {name: os.environ[name] for name in PASSED_ON if name in os.environ}
    env.update(wine_settings(prefix), HOME=home, LANG="C.UTF-8",
               # No session bus: nothing here needs one, and none is started
               # on demand.
               DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(home, "no-bus"))
    return env


def make_template_prefix(prefix):
    """A 32-bit Wine prefix for the tests to copy: the user's folders are
    folders of the prefix (not links into a home folder), and the settings
    above are made. A prefix made with other settings or by another Wine is
    made again: a newer Wine would update the copies' files, which are
    linked to the template's."""
    ready = os.path.join(prefix, ".korvane-e2e-ready")
    wine = subprocess.run(["wine", "--version"], check=True, timeout=60, capture_output=True,
                          text=True).stdout.strip()
    settings = json.dumps([wine, TEMPLATE_SETTINGS])
    try:
        with open(ready) as marker:
            if marker.read() == settings:
                return
    except FileNotFoundError:
        pass
    shutil.rmtree(prefix, ignore_errors=True)
    home = tempfile.mkdtemp(prefix="korvane-e2e-home-")
    try:
        env = _template_environment(prefix, home)
        quiet = dict(env=env, check=True, timeout=240, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
        subprocess.run(["wineboot", "--init"], **quiet)
        users = os.path.join(prefix, "drive_c", "users")
        for user in os.listdir(users):
            for entry in os.scandir(os.path.join(users, user)):
                if entry.is_symlink():
                    os.unlink(entry.path)
                    os.mkdir(entry.path)
        for key, name, value in TEMPLATE_SETTINGS:
            subprocess.run(["wine", "reg", "add", key, "/v", name, "/d", value, "/f"], **quiet)
        subprocess.run(["wineserver", "-w"], **quiet)
    finally:
        subprocess.run(["wineserver", "-k"], env=_template_environment(prefix, home), timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(home, ignore_errors=True)
    with open(ready, "w") as marker:
        marker.write(settings)


def copy_prefix(template, prefix):
    """Hard links the template's files, except those Wine rewrites."""
    subprocess.run(["cp", "-al", template, prefix], check=True)
    for root, _dirs, files in os.walk(prefix):
        for name in files:
            if name.endswith((".reg", ".ini")) or root == prefix:
                path = os.path.join(root, name)
                if os.path.islink(path):
                    continue
                copy = path + ".copy"
                shutil.copy2(path, copy)
                os.replace(copy, path)


def arguments():
    """What CTest hands every scenario."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, help="Korvane.exe")
    parser.add_argument("--probe", required=True, help="the window probe program")
    parser.add_argument("--template", required=True, help="the Wine prefix to copy")
    parser.add_argument("--artifacts", required=True, help="folder for screenshots")
    parser.add_argument("--deadline", type=float, default=240,
                        help="seconds after which the scenario fails and ends what it started")
    return parser.parse_args()


def processes_of_prefix(prefix):
    """The ids of the processes running in the Wine prefix."""
    mark = ("WINEPREFIX=%s" % prefix).encode()
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as environ:
                if mark in environ.read().split(b"\0"):
                    found.append(int(name))
        except OSError:
            pass  # ended meanwhile, or not ours to read
    return found

class WineDesktop(XvfbDesktop):
    """The library's X desktop with a Wine prefix of its own, copied from the
    template, and the browser and mailer Wine hands addresses to; use as a
    context manager. The tray comes when a scenario starts it."""

    def __init__(self, exe, probe, template, artifacts):
        self.exe = exe
        self.probe_exe = probe
        self.template_prefix = template
        self.artifacts = artifacts
        self.prefix = None
        # Beside the template, so that its files can be linked, not copied.
        super().__init__(width=SCREEN_WIDTH, height=SCREEN_HEIGHT, bus=False,
                         openers=(BROWSER, MAILER),
                         parent=os.path.dirname(os.path.abspath(template)))

    def _start(self):
        self.prefix = os.path.join(self.folder, "prefix")
        copy_prefix(self.template_prefix, self.prefix)
        super()._start()
        users = os.path.join(self.prefix, "drive_c", "users")
        windows_user = next(u for u in os.listdir(users) if u != "Public")
        self.desktop_folder = os.path.join(users, windows_user, "Desktop")
        self.desktop_folder_windows = "C:\\users\\%s\\Desktop" % windows_user

    def environment(self, **extra):
        return super().environment(**{**wine_settings(self.prefix), **extra})

    def _end(self):
        # The prefix's own server ends every Wine process of this desktop,
        # also those Wine started itself. A scenario that killed the server
        # leaves its processes waiting for it forever: those are ended by
        # their ids.
        self._wineserver("-k")
        super()._end()
        self._wineserver("-w")
        if self.prefix:
            for pid in processes_of_prefix(self.prefix):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass

    def _wineserver(self, option):
        if not self.prefix:
            return
        try:
            subprocess.run(["wineserver", option], env=self.environment(),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        except subprocess.TimeoutExpired:
            pass

    def start_program(self):
        return Program(self, self.exe)

    def paint(self, colour, left, top, right, bottom):
        """Shows a Windows window of one colour (red, green, blue) until the
        desktop goes, as something on the screen to capture."""
        self.start(["wine", self.probe_exe, "paint", "%02X%02X%02X" % colour, str(left), str(top),
                    str(right), str(bottom)])
        wait_until(lambda: self.find_windows(text="paint", rect=[left, top, right, bottom]),
                   "the painted rectangle")

    # --- looking at the screen -------------------------------------------

    def x_windows(self, name=None, viewable_only=False):
        """The X windows, as dictionaries with id, name, instance, x, y (on
        the screen), width, height, parents (the ids above it, the root
        left out) and top_level."""
        listing = self.run(["xwininfo", "-root", "-tree"], check=False).stdout
        found = []
        stack = []
        pattern = re.compile(
            r'^(\s*)(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \((?:"([^"]*)" "[^"]*")?\)\s+'
            r'(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)')
        for line in listing.splitlines():
            match = pattern.match(line)
            if not match:
                continue
            indent = len(match.group(1))
            while stack and stack[-1][0] >= indent:
                stack.pop()
            window = dict(id=match.group(2), name=match.group(3), instance=match.group(4),
                          width=int(match.group(5)), height=int(match.group(6)),
                          x=int(match.group(7)), y=int(match.group(8)),
                          parents=[s[1] for s in stack])
            stack.append((indent, window["id"]))
            found.append(window)
        for window in found:
            window["top_level"] = not window["parents"]
        if name is not None:
            found = [w for w in found if w["name"] == name]
        if viewable_only:
            found = [w for w in found if self.is_viewable(w["id"])]
        return found

    def is_viewable(self, window_id):
        info = self.run(["xwininfo", "-id", window_id], check=False).stdout
        return "Map State: IsViewable" in info

    def mapped_windows(self):
        """Viewable top-level windows, the tray's own left out."""
        return [w for w in self.x_windows(viewable_only=True)
                if w["top_level"] and w["instance"] not in ("panel", "trayer")
                and w["name"] not in ("panel", "trayer")]

    def tray_icons(self):
        """The icons docked into the tray's panel and laid out there: each
        lies inside the panel and beside the others. While trayer docks an
        icon, the icon first shows at a place and size of its own, and a
        press there misses it."""
        windows = self.x_windows()
        panels = {w["id"]: w for w in windows if w["name"] == "panel"}
        icons = [w for w in windows
                 if w["instance"] == "explorer.exe" and set(w["parents"]) & set(panels)
                 and w["width"] > 4]
        for icon in icons:
            panel = panels[next(p for p in icon["parents"] if p in panels)]
            if not inside(icon, panel):
                return []
        for index, icon in enumerate(icons):
            if any(overlap(icon, other) for other in icons[index + 1:]):
                return []
        return icons

    def wait_for_tray_icons(self, count):
        """The count icons once trayer has laid them out, the same in two
        looks in a row."""
        looks = []

        def settled():
            icons = self.tray_icons()
            places = [(i["id"], i["x"], i["y"], i["width"], i["height"]) for i in icons]
            looks.append(places)
            return len(icons) == count and looks[-2:] == [places, places] and icons
        return wait_until(settled, "%d icon(s) in the tray" % count)

    def wait_until_answering(self, window_class, count=1):
        """Waits until count programs with top-level windows of that class
        take their messages: they have finished what they did at start."""
        wait_until(lambda: len(set(self.run(["wine", self.probe_exe, "answering", window_class],
                                            check=False).stdout.split())) >= count,
                   "%d program(s) to take their messages" % count)

    def screenshot(self, path):
        shutil.copy(self.grab(os.path.basename(path)), path)

    # --- asking Wine what its windows show ------------------------------

    def windows_of_wine(self):
        """The visible top-level Windows windows, with their controls, as
        Wine tells them to a Windows program (the X windows are windows())."""
        output = self.run(["wine", self.probe_exe, "windows"], check=False).stdout
        return [json.loads(line) for line in output.splitlines() if line.startswith("{")]

    def program_windows(self):
        """Visible windows other than those of Wine's tray."""
        return [w for w in self.windows_of_wine() if w["class"] not in TRAY_CLASSES]

    def tooltip_texts(self):
        output = self.run(["wine", self.probe_exe, "tooltips"], check=False).stdout
        return [json.loads(line) for line in output.splitlines() if line.startswith('"')]

    def find_windows(self, **match):
        return [w for w in self.windows_of_wine() if matches(w, match)]

    def wait_for_window(self, what, timeout=DEFAULT_TIMEOUT, **match):
        return wait_until(lambda: next(iter(self.find_windows(**match)), None), what, timeout)

    def wait_until_gone(self, what, timeout=DEFAULT_TIMEOUT, **match):
        wait_until(lambda: not self.find_windows(**match), what + " to close", timeout)

    # --- acting as the user ----------------------------------------------

    def press(self, x, y, button=1):
        self.user.click(x, y, button)

    def point_at(self, window):
        """Rests the pointer on the middle of an X window (a dictionary of
        x_windows) or a Windows window (a dictionary of windows); with no
        window manager, the keyboard goes where the pointer is."""
        if "rect" in window:
            left, top, right, bottom = window["rect"]
            x, y = (left + right) // 2, (top + bottom) // 2
        else:
            x = window["x"] + window["width"] // 2
            y = window["y"] + window["height"] // 2
        self.user.move(x, y)
        return x, y

    def click(self, window, button=1):
        self.user.click(*self.point_at(window), button)


class Program:
    """Korvane.exe under Wine; its exit code once it has ended."""

    def __init__(self, desktop, exe):
        self.process = desktop.start(["wine", exe])

    def exit_code(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise TimedOut("the program did not end") from None

    def running(self):
        return self.process.poll() is None


def inside(window, outer):
    return (outer["x"] <= window["x"]
            and window["x"] + window["width"] <= outer["x"] + outer["width"]
            and outer["y"] <= window["y"]
            and window["y"] + window["height"] <= outer["y"] + outer["height"])


def overlap(one, other):
    return (one["x"] < other["x"] + other["width"] and other["x"] < one["x"] + one["width"]
            and one["y"] < other["y"] + other["height"]
            and other["y"] < one["y"] + one["height"])


def matches(window, match):
    for key, value in match.items():
        if key == "text_contains":
            if value not in window["text"]:
                return False
        elif window.get(key) != value:
            return False
    return True


def control(window, **match):
    """The window's control that matches, or None."""
    return next((c for c in window["children"] if matches(c, match)), None)


def run_scenario(steps):
    """Runs the scenario's steps on a desktop of their own. When a step
    fails, what the screen showed is kept beside the other pictures and the
    windows are listed. A scenario that outlives its deadline, or is
    stopped, fails the same way and still ends all it started: CTest's own
    time limit would kill this process, and Wine's server and programs
    would outlive it."""
    args = arguments()
    stopping.fail_after(args.deadline, also_on=(signal.SIGTERM, signal.SIGHUP))
    with WineDesktop(args.exe, args.probe, args.template, args.artifacts) as desktop:
        try:
            steps(desktop)
        except BaseException:
            scenario = os.path.splitext(os.path.basename(sys.argv[0]))[0]
            desktop.screenshot(os.path.join(args.artifacts, "e2e-failed-%s.png" % scenario))
            for window in desktop.windows_of_wine():
                print(json.dumps(window))
            raise
    print("passed")
