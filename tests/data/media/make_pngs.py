#!/usr/bin/env python3
"""Writes the small PNG fixtures of this folder (run from it)."""
import struct
import zlib


def png(path, width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + b"".join(bytes(rgba(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# Two by two cells of 20 x 16, each a colour of its own.
png("gfx/Sheet.png", 40, 32, lambda x, y: (255 * (x >= 20), 255 * (y >= 16), 128, 255))
# Four glyph cells of 18 x 20.
png("gfx/glyphs.png", 72, 20, lambda x, y: (255, 255, 255, 255 if (x % 18) not in (0, 17) else 0))
