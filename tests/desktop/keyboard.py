#!/usr/bin/python3
"""A physical keyboard and mouse for the desktop test, made through uinput.

    keyboard.py COMMANDS_FIFO

Creates one USB-like keyboard (every key code up to KEY_MAX of a full keyboard, media keys included)
and one relative mouse, then reads commands from the FIFO, one per line:

    tap KEY...         presses the keys in order and releases them in reverse (a chord)
    type KEY...        taps each key on its own
    press KEY / release KEY
    move DX DY         moves the pointer;  button down|up
    sleep SECONDS

KEY is an evdev name without its KEY_ prefix (LEFTCTRL, C, F13, RIGHTALT). Standard library only,
so it runs with the host's own python3.
"""
import fcntl
import os
import struct
import sys
import time

EV_SYN, EV_KEY, EV_REL = 0, 1, 2
SYN_REPORT = 0
REL_X, REL_Y = 0, 1
BTN_LEFT = 0x110
UI_DEV_CREATE = 0x5501
UI_DEV_SETUP = 0x405C5503
UI_SET_EVBIT = 0x40045564
UI_SET_KEYBIT = 0x40045565
UI_SET_RELBIT = 0x40045566
BUS_USB = 0x03
# Between key events, a human's pace rather than a burst: the display servers see distinct events.
STEP_SECONDS = 0.03

KEYS = {
    "ESC": 1, "1": 2, "2": 3, "3": 4, "4": 5, "5": 6, "6": 7, "7": 8, "8": 9, "9": 10, "0": 11,
    "BACKSPACE": 14, "TAB": 15, "Q": 16, "W": 17, "E": 18, "R": 19, "T": 20, "Y": 21, "U": 22,
    "I": 23, "O": 24, "P": 25, "ENTER": 28, "LEFTCTRL": 29, "A": 30, "S": 31, "D": 32, "F": 33,
    "G": 34, "H": 35, "J": 36, "K": 37, "L": 38, "LEFTSHIFT": 42, "Z": 44, "X": 45, "C": 46,
    "V": 47, "B": 48, "N": 49, "M": 50, "RIGHTSHIFT": 54, "LEFTALT": 56, "SPACE": 57,
    "CAPSLOCK": 58, "F1": 59, "F2": 60, "F3": 61, "F4": 62, "F5": 63, "F6": 64, "F7": 65,
    "F8": 66, "F9": 67, "F10": 68, "F11": 87, "F12": 88, "RIGHTCTRL": 97, "RIGHTALT": 100,
    "LEFTMETA": 125, "RIGHTMETA": 126, "MUTE": 113, "VOLUMEDOWN": 114, "VOLUMEUP": 115,
    "NEXTSONG": 163, "PLAYPAUSE": 164, "PREVIOUSSONG": 165, "F13": 183, "F14": 184, "F15": 185,
    "F16": 186, "F17": 187, "F18": 188, "F19": 189, "F20": 190,
}


def ioctl_int(fd, request, value):
    fcntl.ioctl(fd, request, value)


def create(fd, name, product):
    # struct uinput_setup: struct input_id (4 x u16), char name[80], u32 ff_effects_max
    setup = struct.pack("HHHH80sI", BUS_USB, 0x1D6B, product, 1, name.encode(), 0)
    fcntl.ioctl(fd, UI_DEV_SETUP, setup)
    fcntl.ioctl(fd, UI_DEV_CREATE)


def emit(fd, kind, code, value):
    os.write(fd, struct.pack("llHHi", 0, 0, kind, code, value))


def sync(fd):
    emit(fd, EV_SYN, SYN_REPORT, 0)


def key(fd, name, value):
    emit(fd, EV_KEY, KEYS[name], value)
    sync(fd)
    time.sleep(STEP_SECONDS)


def make_keyboard():
    fd = os.open("/dev/uinput", os.O_WRONLY | os.O_NONBLOCK)
    ioctl_int(fd, UI_SET_EVBIT, EV_KEY)
    for code in range(1, 249):
        ioctl_int(fd, UI_SET_KEYBIT, code)
    create(fd, "Desktop Test Keyboard", 0x0104)
    return fd


def make_mouse():
    fd = os.open("/dev/uinput", os.O_WRONLY | os.O_NONBLOCK)
    ioctl_int(fd, UI_SET_EVBIT, EV_KEY)
    ioctl_int(fd, UI_SET_KEYBIT, BTN_LEFT)
    ioctl_int(fd, UI_SET_KEYBIT, BTN_LEFT + 1)
    ioctl_int(fd, UI_SET_EVBIT, EV_REL)
    ioctl_int(fd, UI_SET_RELBIT, REL_X)
    ioctl_int(fd, UI_SET_RELBIT, REL_Y)
    create(fd, "Desktop Test Mouse", 0x0105)
    return fd


def run(command, keyboard, mouse):
    verb, *args = command.split()
    if verb == "tap":
        for name in args:
            key(keyboard, name, 1)
        for name in reversed(args):
            key(keyboard, name, 0)
    elif verb == "type":
        for name in args:
            key(keyboard, name, 1)
            key(keyboard, name, 0)
    elif verb in ("press", "release"):
        key(keyboard, args[0], 1 if verb == "press" else 0)
    elif verb == "move":
        # Small steps: pointer acceleration would make one big jump land anywhere.
        dx, dy = int(args[0]), int(args[1])
        steps = max(abs(dx), abs(dy)) // 10 + 1
        # The steps add up to the whole move, so that with a flat pointer speed it lands exactly.
        for i in range(steps):
            emit(mouse, EV_REL, REL_X, dx * (i + 1) // steps - dx * i // steps)
            emit(mouse, EV_REL, REL_Y, dy * (i + 1) // steps - dy * i // steps)
            sync(mouse)
            time.sleep(STEP_SECONDS)
    elif verb == "button":
        emit(mouse, EV_KEY, BTN_LEFT, 1 if args[0] == "down" else 0)
        sync(mouse)
        time.sleep(STEP_SECONDS)
    elif verb == "sleep":
        time.sleep(float(args[0]))
    else:
        print(f"keyboard.py: unknown command {command!r}", file=sys.stderr)


def main():
    keyboard = make_keyboard()
    mouse = make_mouse()
    print("keyboard.py: ready", flush=True)
    while True:
        # Reopened after each writer closes it, so every shell `echo >fifo` is one batch.
        with open(sys.argv[1]) as commands:
            for line in commands:
                if line.strip():
                    run(line.strip(), keyboard, mouse)
                    print(f"keyboard.py: done {line.strip()}", flush=True)


if __name__ == "__main__":
    main()
