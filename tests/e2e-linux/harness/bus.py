"""A session bus of the test's own, with nothing on it but what the test
starts there, and a StatusNotifierWatcher to put on it."""

import os

from .waiting import wait_until

_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start_bus(session):
    """Starts the bus in the session's runtime folder; its address."""
    socket = os.path.join(session.runtime, "bus")
    config = os.path.join(session.runtime, "bus.conf")
    with open(config, "w") as file:
        file.write(_CONFIG.format(socket=socket))
    session.start(["dbus-daemon", "--nofork", f"--config-file={config}"])
    wait_until(lambda: os.path.exists(socket), "the session bus")
    return f"unix:path={socket}"


class StatusNotifierWatcher:
    """The test's watcher: it tells that a host shows the items and lists
    the bus name of each item that registers with it."""

    def __init__(self, session, address):
        self.session = session
        self.address = address
        self.process = session.start([os.environ["SNI_WATCHER"]],
                                     DBUS_SESSION_BUS_ADDRESS=address)

    def items(self):
        with open(self.process.log_path) as log:
            return [line.strip() for line in log if line.strip()]

    def wait_item(self):
        return wait_until(lambda: (self.items() or [None])[-1], "an item to register")

    def activate(self, item, x=0, y=0):
        """What a host does when the user presses the left button on the item."""
        self.session.run(["dbus-send", "--session", "--type=method_call", f"--dest={item}",
                          "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate",
                          f"int32:{x}", f"int32:{y}"], DBUS_SESSION_BUS_ADDRESS=self.address)
