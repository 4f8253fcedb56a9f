#!/usr/bin/env python3
"""Writes the demo game's pictures into games/demo/data/: two backgrounds, a sprite on a key
colour and a glow with an alpha channel, as small PNG files drawn from a few shapes."""
import math
import pathlib
import struct
import zlib

DATA = pathlib.Path(__file__).resolve().parent.parent / "games/demo/data"


def write_png(path, width, height, pixel, alpha=False):
    """pixel(x, y) -> (r, g, b) or (r, g, b, a). Rows use the Sub filter, which keeps flat and
    smoothly shaded areas tiny."""
    channels = 4 if alpha else 3
    raw = bytearray()
    for y in range(height):
        row = [pixel(x, y) for x in range(width)]
        raw.append(1)
        previous = (0,) * channels
        for value in row:
            raw.extend((value[i] - previous[i]) & 0xFF for i in range(channels))
            previous = value

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


# Colours are quantised to the 5 bits a channel keeps on screen, so the files stay small.
def q(c):
    return tuple(v & 0xF8 for v in c)


def sky(x, y):
    skyline = 330 + 28 * math.sin(x / 57.0) + 14 * math.sin(x / 23.0 + 1.0)
    if (x - 470) ** 2 + (y - 150) ** 2 < 42 ** 2:
        return q((248, 232, 168))
    if y < skyline:
        return q(mix((32, 64, 160), (240, 168, 104), min(1.0, y / 330.0)))
    far = 360 + 20 * math.sin(x / 31.0 + 2.0)
    return q((56, 112, 64) if y < far else (40, 88, 48))


def room(x, y):
    if 180 <= x < 460 and 60 <= y < 240:  # a window onto the night
        if x in range(316, 324) or y in range(146, 154) or x < 188 or x >= 452 or y < 68 \
                or y >= 232:
            return q((96, 64, 40))
        return q((24, 32, 72) if (x * 7 + y * 13) % 97 else (232, 232, 200))
    if y < 320:
        return q((216, 192, 152) if (x // 40) % 2 else (200, 176, 136))
    return q((136, 88, 56) if ((x // 64) + (y - 320) // 32) % 2 else (112, 72, 48))


KEY = (248, 0, 248)


def chara(x, y):
    # A figure on the key colour: the top-left pixel is the key, so .spr leaves it out.
    if (x - 64) ** 2 + (y - 44) ** 2 < 30 ** 2:
        return (248, 216, 184) if y > 28 else (64, 40, 32)
    half = 18 + (y - 74) * 0.28
    if 74 <= y < 184 and abs(x - 64) < half:
        return (200, 48, 64) if y < 150 else (48, 56, 120)
    return KEY


def glow(x, y):
    d = math.hypot(x - 47.5, y - 47.5) / 48.0
    a = max(0.0, 1.0 - d) ** 1.5
    return (248, 240, 184, int(255 * a) & 0xF0)


def main():
    write_png(DATA / "sky.png", 640, 480, sky)
    write_png(DATA / "room.png", 640, 480, room)
    write_png(DATA / "chara.png", 128, 192, chara)
    write_png(DATA / "glow.png", 96, 96, glow, alpha=True)


if __name__ == "__main__":
    main()
