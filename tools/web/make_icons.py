#!/usr/bin/env python3
"""Draws the app's icons: the robot hero's head, gold on the night-blue of the city, at the sizes phones ask
for. Written as plain PNGs, nothing but the standard library.

Usage: make_icons.py OUT-DIR   (writes icon-<size>.png, icon-maskable-<size>.png, apple-touch-icon.png)

Each picture is drawn from shapes given by their signed distance, so edges are smooth at every size.
"""
import math
import os
import struct
import sys
import zlib

SIZES = (48, 72, 96, 144, 192, 512)  # Android's launcher densities and the install prompt's 512
MASKABLE = (192, 512)
APPLE = 180

NIGHT_TOP = (27, 58, 92)
NIGHT_BOTTOM = (10, 20, 34)
GOLD = (242, 182, 50)
GOLD_DARK = (176, 118, 22)
VISOR = (14, 24, 38)
EYE = (79, 227, 255)
LAMP = (235, 64, 52)


def box(px, py, cx, cy, hw, hh, r):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def head(scale):
    """The head's shapes, each (distance function, colour, bounds), in unit coordinates about the centre;
    `scale` shrinks it into a maskable icon's safe circle."""
    s = scale
    shapes = [
        (lambda x, y: box(x, y, 0.5, 0.5 - 0.28 * s, 0.012 * s, 0.07 * s, 0.006 * s), GOLD_DARK),
        (lambda x, y: circle(x, y, 0.5, 0.5 - 0.36 * s, 0.045 * s), LAMP),
        (lambda x, y: box(x, y, 0.5 - 0.33 * s, 0.5 + 0.02 * s, 0.05 * s, 0.1 * s, 0.03 * s), GOLD_DARK),
        (lambda x, y: box(x, y, 0.5 + 0.33 * s, 0.5 + 0.02 * s, 0.05 * s, 0.1 * s, 0.03 * s), GOLD_DARK),
        (lambda x, y: box(x, y, 0.5, 0.5 + 0.03 * s, 0.29 * s, 0.27 * s, 0.09 * s), GOLD),
        (lambda x, y: box(x, y, 0.5, 0.5 - 0.04 * s, 0.23 * s, 0.08 * s, 0.05 * s), VISOR),
        (lambda x, y: box(x, y, 0.5 - 0.11 * s, 0.5 - 0.04 * s, 0.065 * s, 0.03 * s, 0.025 * s), EYE),
        (lambda x, y: box(x, y, 0.5 + 0.11 * s, 0.5 - 0.04 * s, 0.065 * s, 0.03 * s, 0.025 * s), EYE),
    ]
    # The jaw's vents.
    for i in range(-2, 3):
        cx = 0.5 + i * 0.075 * s
        shapes.append((lambda x, y, cx=cx: box(x, y, cx, 0.5 + 0.17 * s, 0.018 * s, 0.05 * s, 0.012 * s), GOLD_DARK))
    return shapes


def draw(size, maskable):
    """Rows of RGBA bytes. A maskable icon fills its square (the launcher cuts its own shape) and keeps the
    head inside the middle 80 %; the plain icon has rounded corners of its own."""
    shapes = head(0.78 if maskable else 1.0)
    rows = []
    for j in range(size):
        y = (j + 0.5) / size
        t = y
        bg = tuple(round(a + (b - a) * t) for a, b in zip(NIGHT_TOP, NIGHT_BOTTOM))
        row = bytearray()
        for i in range(size):
            x = (i + 0.5) / size
            if maskable:
                cover = 1.0
            else:
                cover = min(max(0.5 - box(x, y, 0.5, 0.5, 0.5, 0.5, 0.18) * size, 0.0), 1.0)
            r, g, b = bg
            if cover > 0.0:
                for dist, colour in shapes:
                    a = 0.5 - dist(x, y) * size
                    if a <= 0.0:
                        continue
                    a = min(a, 1.0)
                    r += (colour[0] - r) * a
                    g += (colour[1] - g) * a
                    b += (colour[2] - b) * a
            row += bytes((round(r), round(g), round(b), round(cover * 255)))
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    jobs = [(f"icon-{s}.png", s, False) for s in SIZES] + [(f"icon-maskable-{s}.png", s, True) for s in MASKABLE]
    jobs.append(("apple-touch-icon.png", APPLE, True))  # the home screen rounds it itself
    for name, size, maskable in jobs:
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(draw(size, maskable), size))


if __name__ == "__main__":
    main()
