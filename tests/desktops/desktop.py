"""What every desktop of the library has: a folder of its own holding its
home (with the XDG user directories and a desktop folder), its runtime
folder, a folder of programs put first on its PATH, and its logs; its own
session bus, or an address where none answers; and the processes started
on it, each ended by its process group when the desktop closes, also when
starting it failed. A desktop may run everything as a system user of its
own, for programs that refuse to run as root.

Every kind of desktop offers the tests the same few things, each in its
own way:
- user: the user's keyboard and mouse, with key(*combinations),
  type(text), move(x, y), click(x, y, button=1, repeat=1, between=None)
  and hotkey(combination), the keys written as keys.py has them;
- grab(name, rect=None): the path of a PNG picture of the screen, or of a
  rect of it (a dict of x, y, width and height), kept in its shots folder;
- windows(app=None, title=None): the windows it shows, as window.Window;
- activate_item(item, x, y) and open_item_menu(item, x, y): what a tray
  host does with a StatusNotifierItem on a left or a right press;
- accessible_windows(app, title=None): what a program's windows show, as
  the accessibility bus has it, once start_accessibility() has started it.

A kind of desktop is a subclass that starts its display server and shell
in _start(), in the order they need, names its display in
_display_environment(), and sets user once its input is there. A version
of a desktop that differs from another in a few ways is a subclass of
that one, in a file of its own."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

from . import bus, stopping
from .processes import Processes
from .users import system_user
from .waiting import wait_until

# The machine's settings that reach the desktop's programs; everything else
# is the desktop's own, so that no setting of the user's changes what they do.
PASSED_ON = ("PATH", "USER", "LOGNAME", "TMPDIR")
INSTALLED_PORTALS = "/usr/share/xdg-desktop-portal/portals"


class Desktop:
    def __init__(self, width, height, background=(), bus=True, desktop_folder="Desktop",
                 openers=(), env=None, account=None, parent=None, deadline=None):
        """A screen of width x height pixels. background: (x, y, width,
        height, (red, green, blue)) rectangles drawn on it in turn, for the
        subclass to show; bus: a session bus of its own (else an address
        where none answers); desktop_folder: the name of the desktop folder
        in its home, or the path of a folder outside it to take as it is;
        openers: names of programs put on its PATH that write down what they
        are asked to open (see opened()); env: settings of its own for every
        program; account: the name of a system user to run everything as;
        parent: the folder to make the desktop's folder in; deadline: seconds
        after which the desktop's run fails where it stands
        (stopping.OutOfTime)."""
        self.width, self.height = width, height
        self.background = list(background)
        self._bus_wanted = bus
        self.bus = None
        self._desktop_folder_name = desktop_folder
        self._openers = openers
        self._env = dict(env or {})
        self.account = account
        self._parent = parent
        self._deadline = deadline
        self._account_entry = None
        self.processes = None
        self.user = None
        self._reader = None
        self.folder = None

    def open(self):
        """Starts the desktop; on a failure, ends what had started."""
        if self._deadline:
            stopping.fail_after(self._deadline)
        try:
            self.folder = tempfile.mkdtemp(prefix="korvane-desktop-", dir=self._parent)
            if self.account:
                self._account_entry = system_user(self.account)
                os.chmod(self.folder, 0o755)
            self.processes = Processes(self.folder)
            self._make_folders()
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __enter__(self):
        # A desktop opened before the with statement is not opened again.
        return self if self.processes else self.open()

    def __exit__(self, *exc):
        self.close()

    def close(self):
        """Ends every process started on the desktop, the last first, and
        removes its folder."""
        try:
            if self.processes:
                self._end()
        finally:
            if self.folder:
                shutil.rmtree(self.folder, ignore_errors=True)
                self.folder = None
            if self._deadline:
                stopping.disarm()

    def _start(self):
        """Starts the desktop's servers and shell; the subclass's."""
        if self._bus_wanted:
            self.start_bus()

    def _end(self):
        """Ends the desktop's processes; a subclass adds what its servers need."""
        if self.bus:
            self.bus.close_sync(None)
            self.bus = None
        self.processes.end_all()

    def _display_environment(self):
        return {}

    def background_colour(self, x, y):
        """The colour the background shows at a point, or None."""
        colour = None
        for left, top, width, height, rgb in self.background:
            if left <= x < left + width and top <= y < top + height:
                colour = rgb
        return colour

    # --- its folders ---------------------------------------------------------

    def _make_folder(self, path, mode=0o755):
        os.makedirs(path)
        self.give_to_account(path)
        os.chmod(path, mode)
        return path

    def _make_folders(self):
        self.runtime = self._make_folder(os.path.join(self.folder, "runtime"), 0o700)
        self.bin = self._make_folder(os.path.join(self.folder, "bin"))
        self.bus_address = bus.address(self.runtime)
        self.shots = self._make_folder(os.path.join(self.folder, "shots"))
        self.home = self._make_folder(os.path.join(self.folder, "home"))
        if os.path.isabs(self._desktop_folder_name):
            self.desktop_folder = self._desktop_folder_name
            named = self.desktop_folder
        else:
            self.desktop_folder = self._make_folder(
                os.path.join(self.home, self._desktop_folder_name))
            named = f"$HOME/{self._desktop_folder_name}"
        config = self._make_folder(os.path.join(self.home, ".config"))
        with open(os.path.join(config, "user-dirs.dirs"), "w") as dirs:
            dirs.write(f'XDG_DESKTOP_DIR="{named}"\n')
        self._opened_log = os.path.join(self.folder, "opened")
        for name in self._openers:
            with open(os.path.join(self.bin, name), "w") as script:
                script.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{self._opened_log}"\n')
            os.chmod(os.path.join(self.bin, name), 0o755)

    def give_to_account(self, path):
        """Makes the desktop's system user, if it has one, own the file."""
        if self._account_entry:
            os.chown(path, self._account_entry.pw_uid, self._account_entry.pw_gid)

    def background_picture(self):
        """The background drawn on a PNG picture of the screen's size, for a
        desktop that shows one; its path."""
        path = os.path.join(self.folder, "background.png")
        draw = []
        for x, y, width, height, colour in self.background:
            draw += ["-fill", "rgb(%d,%d,%d)" % colour,
                     "-draw", f"rectangle {x},{y} {x + width - 1},{y + height - 1}"]
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "xc:black", *draw,
                        path], check=True, timeout=60)
        return path

    def portal_backends(self, names):
        """A folder holding only the named ones of the machine's desktop
        portal backends (such as "gtk.portal"), for XDG_DESKTOP_PORTAL_DIR:
        the portal starts every backend it finds for the desktop's names,
        and borrows other desktops' for what those lack."""
        folder = self._make_folder(os.path.join(self.folder, "portals"))
        for name in names:
            shutil.copy(os.path.join(INSTALLED_PORTALS, name), folder)
        return folder

    def install(self, program, folder=None):
        """A copy of the program in the desktop's folder of programs, or in
        a folder of that name in the desktop's folder, where its user can
        run it whoever owns the original."""
        if folder:
            folder = os.path.join(self.folder, folder)
            if not os.path.isdir(folder):
                self._make_folder(folder)
        copy = os.path.join(folder or self.bin, os.path.basename(program))
        shutil.copy(program, copy)
        os.chmod(copy, 0o755)
        return copy

    def install_entry(self, name, text):
        """The desktop entry name.desktop in the user's own applications
        folder, where an installed program's entry is found."""
        folder = self.home
        for part in (".local", "share", "applications"):
            folder = os.path.join(folder, part)
            if not os.path.isdir(folder):
                self._make_folder(folder)
        path = os.path.join(folder, f"{name}.desktop")
        with open(path, "w") as file:
            file.write(text)
        self.give_to_account(path)
        return path

    def opened(self):
        """What the openers were asked to open, in order."""
        try:
            with open(self._opened_log) as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    # --- its bus ---------------------------------------------------------------

    def start_bus(self, services=False, **env):
        """The desktop's session bus; with services, the machine's session
        services start on it on demand, with the bus's settings and env."""
        config = os.path.join(self.folder, "bus.conf")
        bus.write_config(config, self.runtime, services)
        process, _ = self.start_reporting(bus.command(config), "the session bus",
                                          bus.ADDRESS_FD_OPTION, **env)
        return process

    def connect_to_bus(self):
        """The test's own connection to the desktop's session bus, as bus,
        closed when the desktop ends. It speaks through GLib's Python
        bindings, which Debian's own Python has."""
        from . import items
        self.bus = wait_until(lambda: items.connect(self.bus_address),
                              "a connection to the session bus")
        return self.bus

    # --- what its programs tell the accessibility bus ---------------------------

    def start_accessibility(self):
        """Starts the desktop's accessibility bus, unless a program of its
        own has started it already, and returns once it is there; programs
        started with accessibility.SETTINGS from then on tell it what their
        windows show."""
        from . import accessibility, items
        if not self.bus:
            self.connect_to_bus()
        if not items.has_name(self.bus, accessibility.BUS_NAME):
            self.start([accessibility.LAUNCHER])
            wait_until(lambda: items.has_name(self.bus, accessibility.BUS_NAME),
                       "the accessibility bus")
        self._reader = self.install(accessibility.READER)

    def accessible_windows(self, app, title=None):
        """The shown windows of the program named app (its application's
        name) as the accessibility bus has them, of that title if given:
        dicts of title, role (such as "dialog", "tool tip") and texts,
        everything shown in the window in order."""
        windows = json.loads(self.run([sys.executable, "-B", self._reader, app]).stdout)
        return [window for window in windows if title in (None, window["title"])]

    # --- the tray's items ------------------------------------------------------

    def activate_item(self, item, x=0, y=0):
        """What a tray host does on a left press at x, y on the item, named
        as a watcher names it; not waited for, as a host does not wait."""
        from . import items
        items.send(self.bus, item, "Activate", x, y)

    def open_item_menu(self, item, x=0, y=0):
        """What a tray host does on a right press on an item that shows its
        own menu."""
        from . import items
        items.send(self.bus, item, "ContextMenu", x, y)

    # --- its programs --------------------------------------------------------

    def environment(self, **extra):
        """The settings of the desktop's programs, with extra ones; a setting
        given as None is left out."""
        env = {name: os.environ[name] for name in PASSED_ON if name in os.environ}
        env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   LANG="C.UTF-8")
        if self.account:
            env.update(USER=self.account, LOGNAME=self.account)
        env.update(PATH=self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
                   XDG_RUNTIME_DIR=self.runtime, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        env.update(self._display_environment())
        env.update(self._env)
        env.update(extra)
        return {name: value for name, value in env.items() if value is not None}

    def _command(self, command, env):
        """The command and the settings to start it with: as the desktop's
        user if it has one, with nothing of the caller's."""
        settings = self.environment(**env)
        if not self.account:
            return command, settings
        # setpriv becomes the program, which then ends at once when asked;
        # runuser would stay as its parent and wait two seconds after it.
        return ["setpriv", f"--reuid={self.account}", f"--regid={self.account}", "--init-groups",
                "--", "env", "-i", *(f"{name}={value}" for name, value in settings.items()),
                *command], None

    def start(self, command, cwd=None, stdin=subprocess.DEVNULL, stdout=None, stderr=None,
              **env):
        """Starts a program on the desktop, in the folder cwd if given, with
        extra settings env. Its output goes to stdout and stderr if given,
        else to a log file named in the process's log_path."""
        full, settings = self._command(command, env)
        return self.processes.start(full, env=settings, cwd=cwd, stdin=stdin, stdout=stdout,
                                    stderr=stderr, name=os.path.basename(command[0]))

    def start_reporting(self, command, what, fd_option, **env):
        """Starts a server that says it is ready in a line (see
        Processes.start_reporting); returns it and the line."""
        full, settings = self._command(command, env)
        return self.processes.start_reporting(full, what, env=settings, fd_option=fd_option,
                                              name=os.path.basename(command[0]))

    def run(self, command, check=True, timeout=60, **env):
        """Runs a command on the desktop to its end; fails if check and it
        fails."""
        full, settings = self._command(command, env)
        result = subprocess.run(full, env=settings, capture_output=True, text=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise AssertionError(f"{command[0]} failed ({result.returncode}): "
                                 f"{result.stderr.strip()}")
        return result

    def stop(self, process):
        """Ends a program started on the desktop."""
        self.processes.end(process)
