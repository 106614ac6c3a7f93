#!/usr/bin/python3
"""Reads and drives the corvantis window the way a screen reader does, over AT-SPI.

    accessible.py texts            prints the name of every label and text of the window, one a line
    accessible.py toggle NAME      runs the default action of the control whose accessible name is NAME
    accessible.py present          only checks that the window is there

The notice footer names its label after the whole notice, so `texts` shows what the user was told.
Exits 1 when no corvantis application is on the accessibility bus.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def application():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and (app.get_name() or "").lower() == "corvantis":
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
    for node in walk(app):
        if node.get_name() == name:
            actions = node.get_action_iface()
            if actions is not None and actions.get_n_actions() > 0:
                actions.do_action(0)
                return 0
    print(f"accessible.py: no control named {name!r}", file=sys.stderr)
    return 1


def main():
    app = application()
    if app is None:
        print("accessible.py: corvantis is not on the accessibility bus", file=sys.stderr)
        return 1
    if sys.argv[1] == "present":
        return 0
    if sys.argv[1] == "texts":
        texts(app)
        return 0
    return toggle(app, sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
