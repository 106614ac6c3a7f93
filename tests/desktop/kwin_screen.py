#!/usr/bin/python3
"""Writes what KWin shows on its screen as a PNG, for a failed KDE check that explains itself.

    kwin_screen.py OUT.png

Asks KWin's screenshot object (ScreenShot2) for the active screen, as Plasma's own tools do. KWin
answers a caller without its desktop file's permission only when it was started with
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1, which the test sets for this alone: corvantis itself goes
through the desktop portal, which KWin trusts anyway. Standard library and GObject introspection only.
"""
import os
import struct
import sys
import threading
import zlib

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def read_all(fd, into):
    with os.fdopen(fd, "rb") as pipe:
        into.append(pipe.read())


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    read_end, write_end = os.pipe()
    data = []
    reader = threading.Thread(target=read_all, args=(read_end, data))
    reader.start()
    fds = Gio.UnixFDList.new()
    index = fds.append(write_end)
    os.close(write_end)
    try:
        reply, _ = bus.call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureActiveScreen",
            GLib.Variant("(a{sv}h)", ({}, index)), GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE,
            30000, fds, None)
    finally:
        del fds
    reader.join(60)
    meta = reply.unpack()[0]
    width, height, stride = meta["width"], meta["height"], meta["stride"]
    pixels = data[0] if data else b""
    rows = bytearray()
    # QImage's 32-bit formats: blue, green, red, alpha in memory on this little-endian machine.
    for y in range(height):
        line = pixels[y * stride:y * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows += b"\x00" + rgb
    with open(sys.argv[1], "wb") as out:
        out.write(png(width, height, bytes(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
