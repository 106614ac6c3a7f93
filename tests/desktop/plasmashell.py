#!/usr/bin/python3
"""Stands in for Plasma's shell in the desktop test's KDE session, which does not run it.

    plasmashell.py LOG

Owns org.kde.plasmashell on the session bus and answers /PlasmaShell's activateLauncherMenu, which
KWin calls when Meta is pressed and released on its own (its default modifier-only shortcut): the
real shell opens its launcher there. Every method call that reaches it is written to LOG, one a line
("activateLauncherMenu"), as the stand-in ddcutil logs its calls.
"""
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """
<node>
  <interface name="org.kde.PlasmaShell">
    <method name="activateLauncherMenu"/>
  </interface>
</node>
"""


def log(line):
    with open(sys.argv[1], "a", encoding="utf-8") as out:
        out.write(line + "\n")


def seen(connection, message, incoming):
    # Every call addressed to the shell, whatever its arguments, before the bus library judges it.
    if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL:
        if message.get_path() == "/PlasmaShell":
            log(message.get_member())
    return message


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.add_filter(seen)
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    bus.register_object(
        "/PlasmaShell", info.interfaces[0], lambda *call: call[-1].return_value(None), None, None
    )
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(
        bus, "org.kde.plasmashell", Gio.BusNameOwnerFlags.NONE, lambda *_: log("ready"), lambda *_: loop.quit()
    )
    loop.run()


if __name__ == "__main__":
    main()
