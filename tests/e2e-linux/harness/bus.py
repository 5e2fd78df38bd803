"""A StatusNotifierWatcher of the test's own, to put on the desktop's bus."""

import os

from desktops.waiting import wait_until


class StatusNotifierWatcher:
    """The test's watcher: it tells that a host shows the items and lists
    the bus name of each item that registers with it."""

    def __init__(self, desktop, address):
        self.desktop = desktop
        self.process = desktop.start([os.environ["SNI_WATCHER"]],
                                     DBUS_SESSION_BUS_ADDRESS=address)

    def items(self):
        # The helper's log holds Qt's warnings too, sentences of several
        # words (of a locale the system lacks, say); a bus name is one word.
        with open(self.process.log_path) as log:
            return [line.strip() for line in log if line.strip() and " " not in line.strip()]

    def wait_item(self):
        return wait_until(lambda: (self.items() or [None])[-1], "an item to register")
