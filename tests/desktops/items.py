"""A connection to a desktop's session bus from the test's side, and what
the desktop's StatusNotifierWatcher knows through it: the tray host, the
registered items and their properties. It speaks D-Bus through Debian's
Python bindings of GLib, so it runs on Debian's own Python."""

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
# Where an item that registered by its bus name alone has its object.
ITEM_PATH = "/StatusNotifierItem"
_TIMEOUT_MS = 10000


def connect(address):
    """A connection to the bus at the address, or None while none answers."""
    try:
        return Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    except GLib.Error:
        return None


def call(bus, destination, path, interface, method, signature=None, *arguments):
    """The method's reply, unpacked; fails with GLib.Error."""
    parameters = GLib.Variant(signature, arguments) if signature else None
    return bus.call_sync(destination, path, interface, method, parameters, None,
                         Gio.DBusCallFlags.NO_AUTO_START, _TIMEOUT_MS, None).unpack()


def has_name(bus, name):
    return call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "NameHasOwner", "(s)", name)[0]


def property_of(bus, destination, path, interface, name):
    return call(bus, destination, path, "org.freedesktop.DBus.Properties", "Get", "(ss)",
                interface, name)[0]


def _watcher_property(bus, name, missing):
    try:
        return property_of(bus, WATCHER, WATCHER_PATH, WATCHER, name)
    except GLib.Error:
        return missing  # no watcher yet


def host_registered(bus):
    """Whether a tray host has told the watcher it is there."""
    return _watcher_property(bus, "IsStatusNotifierHostRegistered", False)


def registered_items(bus):
    """The items as the watcher names them: "bus-name/path" (Plasma's) or
    "bus-name@/path" (GNOME's AppIndicator extension's)."""
    return _watcher_property(bus, "RegisteredStatusNotifierItems", [])


def item_address(item):
    """The bus name and object path of an item named as a watcher names it:
    "bus-name/path", "bus-name@/path" or the bus name alone."""
    if "/" not in item:
        return item, ITEM_PATH
    start = item.index("/")
    return item[:start].removesuffix("@"), item[start:]


def item_property(bus, item, name):
    """A property of an item named as a watcher names it."""
    return property_of(bus, *item_address(item), ITEM_INTERFACE, name)


def send(bus, item, method, x, y):
    """Calls one of the item's methods that take a point on the screen
    (Activate, ContextMenu), as a tray host does, without waiting for the
    answer: the item may answer only once the window it opens has closed."""
    service, path = item_address(item)
    message = Gio.DBusMessage.new_method_call(service, path, ITEM_INTERFACE, method)
    message.set_body(GLib.Variant("(ii)", (x, y)))
    message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
    bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
    bus.flush_sync(None)


class Monitor:
    """What is said on the bus that the match rules pick, from the moment it
    is made: a test's record of whom a program asks. It watches on a
    connection of its own, which says nothing once it monitors, and hears
    the messages on GDBus's own thread, without a main loop."""

    def __init__(self, address, rules):
        self._messages = []
        self._bus = connect(address)
        self._filter = self._bus.add_filter(self._heard)
        call(self._bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.Monitoring", "BecomeMonitor", "(asu)", list(rules), 0)

    def _heard(self, _bus, message, incoming):
        if not incoming or message.get_message_type() != Gio.DBusMessageType.METHOD_CALL:
            return message  # the bus's answer to BecomeMonitor, say
        body = message.get_body()
        self._messages.append((message.get_interface(), message.get_member(),
                               body.unpack() if body is not None else ()))
        return None  # not for this connection to answer: a monitor says nothing

    def calls(self, interface=None):
        """The methods called so far, as (interface, member), in order."""
        return [heard[:2] for heard in list(self._messages) if interface in (None, heard[0])]

    def arguments(self, interface, member):
        """The arguments of each call of that method so far, in order."""
        return [heard[2] for heard in list(self._messages) if heard[:2] == (interface, member)]

    def close(self):
        self._bus.remove_filter(self._filter)
        self._bus.close_sync(None)
