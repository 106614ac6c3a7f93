#!/usr/bin/python3
"""A text field for the desktop test: one window holding one entry, focused, that says what it holds.

    textfield.py

Prints "focus in" and "focus out" as the entry gains and loses the keyboard, and "text: CONTENT" after
every change of its text: what the input method committed and the keys it let through (a syllable
still being composed is not text yet). GTK finds the session's input method as any application does:
GNOME Shell's through Wayland's text-input protocol on GNOME, or the module GTK_IM_MODULE names.
"""
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def say(line):
    print(line, flush=True)


def main():
    window = Gtk.Window(title="Corvantis Text Field")
    window.set_default_size(400, 80)
    entry = Gtk.Entry()
    entry.connect("changed", lambda field: say("text: " + field.get_text()))
    entry.connect("focus-in-event", lambda *_: say("focus in"))
    entry.connect("focus-out-event", lambda *_: say("focus out"))
    window.add(entry)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    entry.grab_focus()
    window.present()
    Gtk.main()


if __name__ == "__main__":
    main()
