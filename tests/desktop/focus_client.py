#!/usr/bin/python3
"""A window of an application of its own, for the desktop test's rules for one application.

    focus_client.py APP_ID

The window goes by APP_ID: its Wayland app id, and its X11 class and instance, and its title.
Prints "ready" once shown, then each key it receives, "+name" when pressed and "-name" when released,
one a line (the key names GDK gives, as the other clients' logs read), and "active SECONDS" or
"inactive SECONDS" whenever the desktop gives it the keyboard focus or takes it away, on the
monotonic clock the program's focus trace uses.
"""
import os
import sys
import time

import gi

from gi.repository import GLib  # noqa: E402

APP_ID = sys.argv[1]
# As light as a window can be, so that it reads the compositor's first events in time under emulation:
# no accessibility bridge and no input method (a test of keys, not of text input).
os.environ["NO_AT_BRIDGE"] = "1"
os.environ["GTK_IM_MODULE"] = "gtk-im-context-simple"
# GTK names the window's application after the program (app_id on Wayland, WM_CLASS on X11), as it
# knows it when it starts: before GTK is loaded.
GLib.set_prgname(APP_ID)
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

Gdk.set_program_class(APP_ID)


def key(_widget, event, sign):
    print(sign + (Gdk.keyval_name(event.keyval) or str(event.keyval)), flush=True)
    return True


window = Gtk.Window(title=APP_ID)
window.set_default_size(320, 240)
window.connect("key-press-event", key, "+")
window.connect("key-release-event", key, "-")
window.connect("destroy", Gtk.main_quit)
window.connect(
    "notify::is-active",
    lambda w, _p: print(f"{'active' if w.is_active() else 'inactive'} {time.monotonic():.6f}", flush=True),
)
window.show_all()
print("ready", flush=True)
Gtk.main()
