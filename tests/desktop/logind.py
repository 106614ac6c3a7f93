#!/usr/bin/python3
"""The part of logind that a compositor on a graphics card and the input service need, for the desktop
test's guest.

    logind.py LOG

Owns org.freedesktop.login1 on the system bus with one active session on seat0, and hands its
controller each device it asks for (TakeDevice), as logind does for the user at the seat. The guest
has no logind (nor systemd); KWin's DRM backend opens the card and the input devices only through
one, and the input service serves only the user of the session in front (the seat's ActiveSession,
the session's User and LockedHint). Each session of the test tells it whose session that is with
SetTestUser (not logind's: the test's own). Every call is written to LOG. Standard library and
GObject introspection only.
"""
import os
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

MANAGER = "/org/freedesktop/login1"
SESSION = "/org/freedesktop/login1/session/desktop"
SEAT = "/org/freedesktop/login1/seat/seat0"

INTERFACES = """
<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="GetSession"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
    <method name="GetSessionByPID"><arg type="u" direction="in"/><arg type="o" direction="out"/></method>
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="h" direction="out"/>
    </method>
    <method name="SetTestUser"><arg type="u" direction="in"/></method>
    <signal name="PrepareForSleep"><arg type="b"/></signal>
  </interface>
  <interface name="org.freedesktop.login1.Session">
    <method name="TakeControl"><arg type="b" direction="in"/></method>
    <method name="ReleaseControl"/>
    <method name="TakeDevice">
      <arg type="u" direction="in"/><arg type="u" direction="in"/>
      <arg type="h" direction="out"/><arg type="b" direction="out"/>
    </method>
    <method name="ReleaseDevice"><arg type="u" direction="in"/><arg type="u" direction="in"/></method>
    <method name="PauseDeviceComplete"><arg type="u" direction="in"/><arg type="u" direction="in"/></method>
    <method name="Activate"/>
    <signal name="PauseDevice"><arg type="u"/><arg type="u"/><arg type="s"/></signal>
    <signal name="ResumeDevice"><arg type="u"/><arg type="u"/><arg type="h"/></signal>
    <property name="Active" type="b" access="read"/>
    <property name="Seat" type="(so)" access="read"/>
    <property name="VTNr" type="u" access="read"/>
    <property name="Type" type="s" access="read"/>
    <property name="Class" type="s" access="read"/>
    <property name="State" type="s" access="read"/>
    <property name="User" type="(uo)" access="read"/>
    <property name="LockedHint" type="b" access="read"/>
  </interface>
  <interface name="org.freedesktop.login1.Seat">
    <method name="SwitchTo"><arg type="u" direction="in"/></method>
    <property name="ActiveSession" type="(so)" access="read"/>
  </interface>
</node>
"""

PROPERTIES = {
    "Active": GLib.Variant("b", True),
    "Seat": GLib.Variant("(so)", ("seat0", SEAT)),
    "VTNr": GLib.Variant("u", 0),
    "Type": GLib.Variant("s", "wayland"),
    "Class": GLib.Variant("s", "user"),
    "State": GLib.Variant("s", "active"),
    "LockedHint": GLib.Variant("b", False),
    "ActiveSession": GLib.Variant("(so)", ("desktop", SESSION)),
}


def user_of(uid):
    return GLib.Variant("(uo)", (uid, f"/org/freedesktop/login1/user/_{uid}"))


PROPERTIES["User"] = user_of(0)


def log(line):
    with open(sys.argv[1], "a", encoding="utf-8") as out:
        out.write(line + "\n")


def device_node(major, minor):
    # The kernel names every character device's node in its uevent.
    with open(f"/sys/dev/char/{major}:{minor}/uevent", encoding="utf-8") as uevent:
        for line in uevent:
            if line.startswith("DEVNAME="):
                return "/dev/" + line.strip().split("=", 1)[1]
    raise FileNotFoundError(f"no device {major}:{minor}")


def reply_with_fd(invocation, signature, fd, *rest):
    fds = Gio.UnixFDList.new()
    index = fds.append(fd)
    os.close(fd)
    invocation.return_value_with_unix_fd_list(GLib.Variant(signature, (index, *rest)), fds)


def on_call(connection, sender, path, interface, method, parameters, invocation):
    args = parameters.unpack()
    log(f"{method} {args}")
    try:
        if method in ("GetSession", "GetSessionByPID"):
            invocation.return_value(GLib.Variant("(o)", (SESSION,)))
        elif method == "TakeDevice":
            node = device_node(*args)
            fd = os.open(node, os.O_RDWR | os.O_CLOEXEC | os.O_NOCTTY | os.O_NONBLOCK)
            log(f"TakeDevice gave {node}")
            reply_with_fd(invocation, "(hb)", fd, False)
        elif method == "SetTestUser":
            PROPERTIES["User"] = user_of(args[0])
            connection.emit_signal(None, SESSION, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                   GLib.Variant("(sa{sv}as)", ("org.freedesktop.login1.Session",
                                                                {"User": PROPERTIES["User"]}, [])))
            invocation.return_value(None)
        elif method == "Inhibit":
            read_end, write_end = os.pipe()
            inhibitors.append(write_end)
            reply_with_fd(invocation, "(h)", read_end)
        else:
            invocation.return_value(None)
    except OSError as error:
        log(f"{method} failed: {error}")
        invocation.return_dbus_error("System.Error.ENODEV", str(error))


def on_property(connection, sender, path, interface, name):
    return PROPERTIES[name]


inhibitors = []


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SYSTEM, None)
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACES)
    by_name = {interface.name: interface for interface in info.interfaces}
    for path, name in (
        (MANAGER, "org.freedesktop.login1.Manager"),
        (SESSION, "org.freedesktop.login1.Session"),
        (SEAT, "org.freedesktop.login1.Seat"),
    ):
        bus.register_object(path, by_name[name], on_call, on_property, None)
    loop = GLib.MainLoop()

    def acquired(*_):
        log("ready")

    def lost(*_):
        log("name lost")
        loop.quit()

    Gio.bus_own_name_on_connection(bus, "org.freedesktop.login1", Gio.BusNameOwnerFlags.NONE, acquired, lost)
    loop.run()


if __name__ == "__main__":
    main()
