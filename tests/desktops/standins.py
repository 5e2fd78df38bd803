"""What a headless Wayland desktop lacks, each through its interface's
documented D-Bus contract: the desktop portal's Screenshot (over grim, so its
pictures are real pixels of the headless output) and GlobalShortcuts, and a
StatusNotifierWatcher with a host that activates the items registered with it.

    python3 standins.py BUS_ADDRESS PICTURE_FOLDER [--no-portal] [--refuse]

--no-portal leaves the portal to the desktop's own; --refuse makes it refuse
every screenshot and every shortcut, as a user who says no. The test steers the
stand-ins and reads what happened through org.korvane.e2e.Control at
/org/korvane/Control on the watcher's name."""

import argparse
import json
import os
import time

from gi.repository import Gio, GLib

PORTAL_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
CONTROL_PATH = "/org/korvane/Control"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"

SCREENSHOT_XML = """<node><interface name="org.freedesktop.portal.Screenshot">
  <method name="Screenshot">
    <arg type="s" name="parent_window" direction="in"/>
    <arg type="a{sv}" name="options" direction="in"/>
    <arg type="o" name="handle" direction="out"/>
  </method>
  <property name="version" type="u" access="read"/>
</interface></node>"""

SHORTCUTS_XML = """<node><interface name="org.freedesktop.portal.GlobalShortcuts">
  <method name="CreateSession">
    <arg type="a{sv}" name="options" direction="in"/>
    <arg type="o" name="handle" direction="out"/>
  </method>
  <method name="BindShortcuts">
    <arg type="o" name="session_handle" direction="in"/>
    <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
    <arg type="s" name="parent_window" direction="in"/>
    <arg type="a{sv}" name="options" direction="in"/>
    <arg type="o" name="handle" direction="out"/>
  </method>
  <signal name="Activated">
    <arg type="o" name="session_handle"/>
    <arg type="s" name="shortcut_id"/>
    <arg type="t" name="timestamp"/>
    <arg type="a{sv}" name="options"/>
  </signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""

REQUEST_XML = """<node><interface name="org.freedesktop.portal.Request">
  <method name="Close"/>
  <signal name="Response"><arg type="u" name="response"/><arg type="a{sv}" name="results"/></signal>
</interface></node>"""

SESSION_XML = """<node><interface name="org.freedesktop.portal.Session">
  <method name="Close"/>
  <signal name="Closed"><arg type="a{sv}" name="details"/></signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""

# Qt's tray looks for the host through an introspected proxy, so the
# properties are in the introspection data.
WATCHER_XML = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" name="service" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" name="service" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""

CONTROL_XML = """<node><interface name="org.korvane.e2e.Control">
  <method name="Press"><arg type="s" name="trigger" direction="in"/></method>
  <method name="Activate"><arg type="i" name="x" direction="in"/><arg type="i" name="y" direction="in"/></method>
  <method name="ContextMenu"><arg type="i" name="x" direction="in"/><arg type="i" name="y" direction="in"/></method>
  <method name="SecondaryActivate"><arg type="i" name="x" direction="in"/><arg type="i" name="y" direction="in"/></method>
  <method name="State"><arg type="s" name="json" direction="out"/></method>
</interface></node>"""


def interface(xml):
    return Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]


def sender_element(sender):
    return sender[1:].replace(".", "_")


class StandIns:
    def __init__(self, bus, pictures, portal, refuse):
        self.bus = bus
        self.pictures = pictures
        self.refuse = refuse
        self.screenshots = []  # picture files handed out, or "refused"
        self.sessions = {}  # path -> {"shortcuts": {id: trigger}, "closed": bool}
        self.items = []  # (owner, service)
        self.activations = []
        self._objects = {}
        if portal:
            self._register(PORTAL_PATH, SCREENSHOT_XML, self._screenshot_call)
            self._register(PORTAL_PATH, SHORTCUTS_XML, self._shortcuts_call)
        self._register(WATCHER_PATH, WATCHER_XML, self._watcher_call, self._watcher_property)
        self._register(CONTROL_PATH, CONTROL_XML, self._control_call)
        bus.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                             "/org/freedesktop/DBus", None, Gio.DBusSignalFlags.NONE,
                             self._name_owner_changed)
        for name in (WATCHER_NAME, PORTAL_NAME) if portal else (WATCHER_NAME,):
            bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", (name, 4)), None,
                          Gio.DBusCallFlags.NONE, 5000, None)

    def _register(self, path, xml, call, get_property=None):
        def on_call(connection, sender, object_path, interface_name, method, parameters,
                    invocation):
            try:
                call(sender, object_path, method, parameters.unpack(), invocation)
            except Exception as error:  # reported to the caller, as a portal would
                invocation.return_dbus_error("org.korvane.e2e.Error", repr(error))

        def on_get(connection, sender, object_path, interface_name, name):
            return get_property(name) if get_property else GLib.Variant("u", 1)
        key = (path, xml)
        self._objects[key] = self.bus.register_object(path, interface(xml), on_call, on_get, None)

    def _unregister(self, path, xml):
        registration = self._objects.pop((path, xml), None)
        if registration:
            self.bus.unregister_object(registration)

    def _request(self, sender, options):
        path = f"{PORTAL_PATH}/request/{sender_element(sender)}/{options['handle_token']}"
        self._register(path, REQUEST_XML, lambda *call: self._close_request(path, call[-1]))
        return path

    def _close_request(self, path, invocation):
        self._unregister(path, REQUEST_XML)
        invocation.return_value(None)

    def _respond(self, sender, path, code, results):
        self.bus.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                             GLib.Variant("(ua{sv})", (code, results)))
        self._unregister(path, REQUEST_XML)

    def _screenshot_call(self, sender, object_path, method, arguments, invocation):
        _, options = arguments
        path = self._request(sender, options)
        invocation.return_value(GLib.Variant("(o)", (path,)))
        if self.refuse:
            self.screenshots.append("refused")
            GLib.idle_add(lambda: self._respond(sender, path, 1, {}))
            return
        picture = os.path.join(self.pictures, f"Screenshot-{len(self.screenshots)}.png")
        grim = Gio.Subprocess.new(["grim", picture], Gio.SubprocessFlags.NONE)

        def taken(process, result):
            ok = process.wait_check_finish(result)
            self.screenshots.append(picture)
            if ok:
                self._respond(sender, path, 0, {"uri": GLib.Variant("s", "file://" + picture)})
            else:
                self._respond(sender, path, 2, {})
        grim.wait_check_async(None, taken)

    def _shortcuts_call(self, sender, object_path, method, arguments, invocation):
        if method == "CreateSession":
            (options,) = arguments
            session = (f"{PORTAL_PATH}/session/{sender_element(sender)}/"
                       f"{options['session_handle_token']}")
            self.sessions[session] = {"shortcuts": {}, "closed": False}
            self._register(session, SESSION_XML,
                           lambda *call: self._close_session(session, call[-1]))
            path = self._request(sender, options)
            invocation.return_value(GLib.Variant("(o)", (path,)))
            GLib.idle_add(lambda: self._respond(sender, path, 0,
                                                {"session_handle": GLib.Variant("s", session)}))
        elif method == "BindShortcuts":
            session, shortcuts, _, options = arguments
            path = self._request(sender, options)
            invocation.return_value(GLib.Variant("(o)", (path,)))
            state = self.sessions[session]
            bound = []
            for shortcut_id, properties in shortcuts:
                trigger = properties.get("preferred_trigger", "")
                state["shortcuts"][shortcut_id] = trigger
                bound.append((shortcut_id, {
                    "description": GLib.Variant("s", properties.get("description", "")),
                    "trigger_description": GLib.Variant("s", trigger)}))
            if self.refuse:
                GLib.idle_add(lambda: self._respond(sender, path, 1, {}))
                return
            GLib.idle_add(lambda: self._respond(
                sender, path, 0, {"shortcuts": GLib.Variant("a(sa{sv})", bound)}))

    def _close_session(self, session, invocation):
        self.sessions[session]["closed"] = True
        self._unregister(session, SESSION_XML)
        invocation.return_value(None)

    def _watcher_call(self, sender, object_path, method, arguments, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = arguments
            self.items.append((sender, service))
            self.bus.emit_signal(None, WATCHER_PATH, WATCHER_NAME, "StatusNotifierItemRegistered",
                                 GLib.Variant("(s)", (service,)))
        invocation.return_value(None)

    def _watcher_property(self, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [service for _, service in self.items])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def _name_owner_changed(self, connection, sender, path, interface_name, signal, parameters):
        name, _, new_owner = parameters.unpack()
        if new_owner:
            return
        for item in [item for item in self.items if name in item]:
            self.items.remove(item)
            self.bus.emit_signal(None, WATCHER_PATH, WATCHER_NAME,
                                 "StatusNotifierItemUnregistered", GLib.Variant("(s)", (item[1],)))

    def _call_items(self, method, x, y):
        for owner, service in self.items:
            # An item registers by its bus name, or by its path on its
            # connection.
            name, path = (owner, service) if service.startswith("/") else (service,
                                                                          "/StatusNotifierItem")
            self.bus.call(name, path, ITEM_INTERFACE, method, GLib.Variant("(ii)", (x, y)), None,
                          Gio.DBusCallFlags.NONE, 5000, None, None)

    def _control_call(self, sender, object_path, method, arguments, invocation):
        if method == "Press":
            (trigger,) = arguments
            for session, state in self.sessions.items():
                for shortcut_id, bound in state["shortcuts"].items():
                    if bound == trigger and not state["closed"]:
                        self.activations.append(shortcut_id)
                        self.bus.emit_signal(
                            None, PORTAL_PATH, "org.freedesktop.portal.GlobalShortcuts",
                            "Activated", GLib.Variant("(osta{sv})", (
                                session, shortcut_id, int(time.monotonic() * 1000), {})))
            invocation.return_value(None)
        elif method in ("Activate", "ContextMenu", "SecondaryActivate"):
            self._call_items(method, *arguments)
            invocation.return_value(None)
        elif method == "State":
            state = {"screenshots": self.screenshots, "sessions": self.sessions,
                     "items": [service for _, service in self.items],
                     "activations": self.activations}
            invocation.return_value(GLib.Variant("(s)", (json.dumps(state),)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("address")
    parser.add_argument("pictures")
    parser.add_argument("--refuse", action="store_true")
    parser.add_argument("--no-portal", action="store_true")
    arguments = parser.parse_args()
    bus = Gio.DBusConnection.new_for_address_sync(
        arguments.address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    StandIns(bus, arguments.pictures, not arguments.no_portal, arguments.refuse)
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
