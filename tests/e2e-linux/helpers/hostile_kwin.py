"""A hostile KWin on a desktop's session bus: it owns KWin's name and
answers every call of its screenshot interface (org.kde.KWin.ScreenShot2)
with the answer given, writing the bytes given into the caller's pipe.

    python3 hostile_kwin.py BUS_ADDRESS ANSWER_JSON PIPE_BYTES

ANSWER_JSON maps the answer's keys to numbers (sent as unsigned 32-bit
values) or texts. It prints "ready" once it owns the name and "called" for
each call it answers."""

import json
import os
import sys

from gi.repository import Gio, GLib

NAME = "org.kde.KWin"
PATH = "/org/kde/KWin/ScreenShot2"
XML = """<node><interface name="org.kde.KWin.ScreenShot2">
  <method name="CaptureScreen">
    <arg type="s" name="name" direction="in"/>
    <arg type="a{sv}" name="options" direction="in"/>
    <arg type="h" name="pipe" direction="in"/>
    <arg type="a{sv}" name="results" direction="out"/>
  </method>
</interface></node>"""


def variant(value):
    return GLib.Variant("s", value) if isinstance(value, str) else GLib.Variant("u", value)


def main():
    address, answer, pipe_bytes = sys.argv[1], json.loads(sys.argv[2]), int(sys.argv[3])
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    results = GLib.Variant("(a{sv})", ({key: variant(value) for key, value in answer.items()},))

    def on_call(_connection, _sender, _path, _interface, _method, parameters, invocation):
        fds = invocation.get_message().get_unix_fd_list()
        pipe = fds.get(parameters.unpack()[2])
        try:
            os.write(pipe, bytes(pipe_bytes))
        except OSError:
            pass  # the caller stopped reading
        os.close(pipe)
        invocation.return_value(results)
        print("called", flush=True)

    interface = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    bus.register_object(PATH, interface, on_call, None, None)
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "RequestName", GLib.Variant("(su)", (NAME, 4)), None, Gio.DBusCallFlags.NONE,
                  5000, None)
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
