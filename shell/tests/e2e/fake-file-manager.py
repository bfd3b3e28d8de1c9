# A stand-in for the desktop's file manager on the session bus: owns org.freedesktop.FileManager1 and
# appends every ShowItems call to the file named by its one argument, as one JSON line
# {"uris": [...], "startupId": "..."}. Prints "ready" once the name is owned.
import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = Gio.DBusNodeInfo.new_for_xml(
    """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startupId" direction="in"/>
    </method>
    <method name="ShowFolders">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startupId" direction="in"/>
    </method>
  </interface>
</node>
"""
).interfaces[0]

record_file = sys.argv[1]


def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
    if method != "ShowItems":
        invocation.return_dbus_error("org.freedesktop.DBus.Error.NotSupported", method + " is not recorded")
        return
    uris, startup_id = parameters.unpack()
    with open(record_file, "a", encoding="utf-8") as record:
        record.write(json.dumps({"uris": uris, "startupId": startup_id}) + "\n")
    invocation.return_value(None)


def on_bus(connection, _name):
    connection.register_object("/org/freedesktop/FileManager1", INTERFACE, on_call, None, None)


def on_name_acquired(_connection, _name):
    print("ready", flush=True)


def on_name_lost(_connection, _name):
    sys.exit("lost the name org.freedesktop.FileManager1")


Gio.bus_own_name(
    Gio.BusType.SESSION,
    "org.freedesktop.FileManager1",
    Gio.BusNameOwnerFlags.NONE,
    on_bus,
    on_name_acquired,
    on_name_lost,
)
GLib.MainLoop().run()
