"""The X session manager: a save of the session, and a logout the user
cancels, leave Korvane running; Die ends it with exit code 0; the restart
command it registers starts it again; a manager that breaks the connection
off, or reports an error fatal to it, ends only the session management."""

import os
import unittest

from desktops.waiting import wait_until

from harness.korvane import SAVE_DIALOG_TITLE, Korvane, program_path
from harness.testcase import KorvaneTestCase


class SessionManager:
    """The tests' session manager on the desktop, and what it has heard."""

    def __init__(self, desktop):
        self._orders_path = os.path.join(desktop.runtime, "session-orders")
        os.mkfifo(self._orders_path)
        self.process = desktop.start([os.environ["SESSION_MANAGER_HELPER"], self._orders_path])
        self.address = self.wait_line("listening")[-1][len("listening "):]
        self._orders = open(self._orders_path, "w")

    def close(self):
        self._orders.close()

    def lines(self, kind):
        with open(self.process.log_path) as log:
            return [line.rstrip("\n") for line in log if line.split(" ", 1)[0] == kind]

    def wait_line(self, kind, count=1):
        """The lines of that kind once there are count of them."""
        return wait_until(lambda: (lambda found: found if len(found) >= count else None)(
            self.lines(kind)), f"{count} line(s) {kind!r} from the session manager")

    def order(self, text):
        self._orders.write(text + "\n")
        self._orders.flush()

    def save(self, order):
        """Orders a save and waits until the client has said it is done;
        gives whether it saved."""
        done = len(self.lines("done"))
        self.order(order)
        return self.wait_line("done", done + 1)[-1] == "done 1"

    def restart_command(self):
        return self.wait_line("restart")[-1][len("restart "):].split("\t")


class SessionManagerTest(KorvaneTestCase):
    START_KORVANE = False

    def setUp(self):
        super().setUp()
        self.manager = SessionManager(self.desktop)
        self.addCleanup(self.manager.close)
        # The restart command names the program as a desktop starts it, by
        # the name it is installed under.
        os.symlink(program_path(), os.path.join(self.desktop.bin, "korvane"))
        self.korvane = self.start_managed([program_path()])

    def start_managed(self, command):
        registered = len(self.manager.lines("registered"))
        korvane = Korvane(self.desktop, command=command, SESSION_MANAGER=self.manager.address)
        self.manager.wait_line("registered", registered + 1)
        # The first save, the manager's own, tells the restart command.
        self.manager.wait_line("done", registered + 1)
        return korvane

    def assert_still_running(self):
        """A capture that opens and cancels shows the program is still at
        work: a loop told to end would have ended before taking the press."""
        self.open_save_dialog_by_hotkey()
        self.user.key("Escape")
        self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
        self.assertIsNone(self.korvane.process.poll())

    def test_saving_the_session_or_a_cancelled_logout_leaves_it_running(self):
        self.assertTrue(self.manager.save("checkpoint"))
        self.assert_still_running()
        for save_type in ("both", "global"):
            with self.subTest(save_type=save_type):
                self.assertTrue(self.manager.save(f"shutdown {save_type}"))
                self.manager.order("cancel")
                self.assert_still_running()

    def test_die_after_the_logout_is_agreed_ends_it_with_success(self):
        self.assertTrue(self.manager.save("shutdown both"))
        self.manager.order("die")
        self.assertEqual(self.korvane.wait_exit(), 0)
        self.assertIsNone(self.korvane.tray_icon())

    def test_die_while_the_save_dialog_is_open_cancels_it_and_ends(self):
        self.open_save_dialog_by_hotkey()
        self.manager.order("die")
        self.assertEqual(self.korvane.wait_exit(), 0)
        self.assertEqual(self.desktop_files(), [])

    def event_counters(self):
        """How many eventfd descriptors it has open: one more once the broken
        connection's socket, which would read as ended for ever and keep its
        event loop busy, has been put to rest."""
        folder = f"/proc/{self.korvane.pid}/fd"
        links = []
        for fd in os.listdir(folder):
            try:
                links.append(os.readlink(os.path.join(folder, fd)))
            except FileNotFoundError:
                pass  # closed meanwhile
        return links.count("anon_inode:[eventfd]")

    def end_connection(self, order="drop"):
        """Gives the order that ends the connection from the manager's side,
        and waits until korvane has heard it."""
        counters = self.event_counters()
        self.manager.order(order)
        wait_until(lambda: self.event_counters() > counters or self.korvane.process.poll(),
                   "korvane to hear that the connection broke")
        self.assertIsNone(self.korvane.process.poll(), self.korvane.output())

    def test_a_broken_connection_ends_only_the_session_management(self):
        # What korvane is doing when the manager breaks the connection off:
        # waiting, showing a save dialog, or answering a save of the session
        # (its answer then goes to a connection broken meanwhile).
        for doing in ("waiting", "saving a picture", "answering a save"):
            with self.subTest(doing=doing):
                if doing != "waiting":
                    self.korvane = self.start_managed([program_path()])
                if doing == "saving a picture":
                    self.open_save_dialog_by_hotkey()
                if doing == "answering a save":
                    self.manager.order("checkpoint")
                self.end_connection()
                if doing == "saving a picture":
                    self.user.key("Escape")
                    self.korvane.wait_no_windows(SAVE_DIALOG_TITLE)
                self.assert_still_running()
                self.korvane.process.terminate()
                self.assertEqual(self.korvane.wait_exit(), 0)

    def test_a_fatal_error_from_the_manager_ends_only_the_session_management(self):
        for protocol in ("ice", "xsmp"):
            with self.subTest(protocol=protocol):
                if protocol != "ice":
                    self.korvane = self.start_managed([program_path()])
                self.end_connection(f"fatal {protocol}")
                self.assert_still_running()
                self.korvane.process.terminate()
                self.assertEqual(self.korvane.wait_exit(), 0)

    def test_the_registered_restart_command_starts_it_again(self):
        command = self.manager.restart_command()
        self.assertEqual(command[0], "korvane")
        self.assertEqual(command[1], "-session")
        self.manager.order("die")
        self.assertEqual(self.korvane.wait_exit(), 0)
        self.korvane = self.start_managed(command)
        self.assert_still_running()


if __name__ == "__main__":
    unittest.main()
