#!/usr/bin/python3
"""Reads and drives the corvantis window the way a screen reader does, over AT-SPI.

    accessible.py [--app NAME] COMMAND...   (NAME: another application, a desktop's dialog)
    accessible.py texts            prints the name of every label and text of the window, one a line
    accessible.py toggle NAME      runs the default action of the enabled control whose accessible
                                   name is NAME
    accessible.py present          only checks that the program is on the bus
    accessible.py active           checks that one of its windows is active: the desktop has mapped
                                   it and given it the keyboard
    accessible.py controls         prints the role and name of every node that has an action
    accessible.py apps             prints the name of every application on the bus

The notice footer names its label after the whole notice, so `texts` shows what the user was told.
Exits 1 when the application is not on the accessibility bus.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def application(name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and (app.get_name() or "").lower() == name:
            return app
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for index in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(index), depth + 1)


def texts(app):
    for node in walk(app):
        if node.get_role() in (Atspi.Role.LABEL, Atspi.Role.STATIC) and node.get_name():
            print(node.get_name().replace("\n", " "))


def toggle(app, name):
    # A disabled control does nothing when pressed: it counts as not there yet.
    for node in walk(app):
        if node.get_name() == name and node.get_state_set().contains(Atspi.StateType.ENABLED):
            actions = node.get_action_iface()
            if actions is not None and actions.get_n_actions() > 0:
                actions.do_action(0)
                return 0
    print(f"accessible.py: no enabled control named {name!r}", file=sys.stderr)
    return 1


def active(app):
    for index in range(app.get_child_count()):
        window = app.get_child_at_index(index)
        if window is not None and window.get_state_set().contains(Atspi.StateType.ACTIVE):
            return 0
    return 1


def controls(app):
    for node in walk(app):
        actions = node.get_action_iface()
        if actions is not None and actions.get_n_actions() > 0:
            print(f"{node.get_role_name()}: {node.get_name()}")


def main():
    args = sys.argv[1:]
    name = "corvantis"
    if args[:1] == ["--app"]:
        name, args = args[1].lower(), args[2:]
    if args[0] == "apps":
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            print(desktop.get_child_at_index(index).get_name())
        return 0
    app = application(name)
    if app is None:
        print(f"accessible.py: {name} is not on the accessibility bus", file=sys.stderr)
        return 1
    if args[0] == "present":
        return 0
    if args[0] == "active":
        return active(app)
    if args[0] == "texts":
        texts(app)
        return 0
    if args[0] == "controls":
        controls(app)
        return 0
    return toggle(app, args[1])


if __name__ == "__main__":
    sys.exit(main())
