#!/usr/bin/env python3
"""Draws the game's application icon and writes it as a PNG file.

    python3 packaging/make_icon.py [OUTPUT.png]   (default: packaging/hunt.png)
    python3 packaging/make_icon.py --check        (fails when the committed icon differs)

A stag on a ridge at dusk, seen through a scope's reticle, on a rounded square. Drawn
from signed distance functions (negative inside a shape), one layer over the other,
with one pixel of smoothing at the edges, 4x4 samples a pixel near the reticle's thin
lines. Only the standard library is used and nothing but this file decides the
output, so running it again writes the same bytes.
"""

import math
import os
import struct
import sys
import zlib

SIZE = 256
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(HERE, "hunt.png")


def png_bytes(width, height, pixels):
    """pixels: bytearray of width*height*4 (straight-alpha RGBA, rows top to bottom)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw += pixels[y * stride:(y + 1) * stride]
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# Shapes: functions (x, y) -> signed distance in pixels, negative inside.


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


def ellipse(cx, cy, rx, ry):
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def rounded_box(cx, cy, hx, hy, r):
    def d(x, y):
        qx = abs(x - cx) - hx + r
        qy = abs(y - cy) - hy + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def capsule(ax, ay, bx, by, r):
    """A segment from a to b, r thick on each side (limbs, antler tines, reticle lines)."""
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def below(curve):
    """Everything below y = curve(x)."""
    return lambda x, y: curve(x) - y


# ---------------------------------------------------------------------------
# The picture

BACKGROUND = rounded_box(128, 128, 120, 120, 36)
SUN = circle(150, 150, 34)
RIDGE = below(lambda x: 176 + 10 * math.sin(x / 23.0) + 6 * math.sin(x / 9.0 + 1.3))

# The stag faces left, standing on the ridge.
STAG = union(
    ellipse(134, 150, 34, 15),                   # body
    capsule(110, 146, 96, 118, 9),               # neck
    ellipse(90, 112, 11, 8),                     # head
    capsule(84, 114, 74, 120, 5),                # muzzle
    capsule(114, 158, 110, 186, 4), capsule(122, 160, 124, 188, 4),  # fore legs
    capsule(148, 158, 154, 186, 4), capsule(158, 156, 164, 186, 4),  # hind legs
    capsule(166, 144, 174, 152, 4),              # tail
    capsule(94, 104, 100, 78, 2.6), capsule(99, 82, 112, 70, 2.2),   # far antler
    capsule(98, 90, 110, 86, 2.0), capsule(97, 96, 88, 82, 2.0),
    capsule(88, 104, 78, 80, 2.6), capsule(79, 82, 68, 70, 2.2),     # near antler
    capsule(80, 92, 66, 88, 2.0), capsule(84, 98, 92, 84, 1.8),
)

RETICLE = union(
    ring(128, 128, 92, 3.0),
    capsule(128, 30, 128, 100, 1.6), capsule(128, 156, 128, 226, 1.6),
    capsule(30, 128, 100, 128, 1.6), capsule(156, 128, 226, 128, 1.6),
    capsule(36, 128, 56, 128, 4.0), capsule(200, 128, 220, 128, 4.0),
    capsule(128, 36, 128, 56, 4.0), capsule(128, 200, 128, 220, 4.0),
)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def coverage(shape, x, y):
    """Area of the pixel centred on (x, y) inside `shape`, one pixel of smoothing."""
    return max(0.0, min(1.0, 0.5 - shape(x, y)))


def sky(y):
    t = max(0.0, min(1.0, (y - 8) / 180.0))
    return mix((0.10, 0.16, 0.32), (0.96, 0.55, 0.25), t * t)


def over(dst, colour, alpha):
    return tuple(dst[i] * (1 - alpha) + colour[i] * alpha for i in range(3))


def pixel(px, py):
    x, y = px + 0.5, py + 0.5
    base = coverage(BACKGROUND, x, y)
    if base <= 0.0:
        return (0, 0, 0, 0)
    c = sky(y)
    c = over(c, (1.0, 0.86, 0.55), coverage(SUN, x, y))
    c = over(c, (0.09, 0.13, 0.10), coverage(RIDGE, x, y))
    c = over(c, (0.05, 0.05, 0.06), coverage(STAG, x, y))
    # The reticle: a dark rim under a light line, sampled 4x4 for the thin strokes.
    # Far from its strokes the centre's distance decides alone.
    d = RETICLE(x, y)
    if d > 3.0:
        dark = light = 0.0
    elif d < -1.0:
        dark = light = 16.0
    else:
        dark = light = 0.0
        for sy in range(4):
            for sx in range(4):
                d = RETICLE(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4)
                light += 1.0 if d < 0 else 0.0
                dark += 1.0 if d < 1.6 else 0.0
    c = over(c, (0.0, 0.0, 0.0), 0.55 * dark / 16)
    c = over(c, (0.96, 0.96, 0.92), light / 16)
    # A thin darker edge keeps the square readable on light panels.
    edge = coverage(lambda a, b: -BACKGROUND(a, b) - 3.0, x, y)
    c = over(c, (0.04, 0.06, 0.10), 0.6 * (1 - edge))
    return tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in c) + (int(round(base * 255)),)


def draw():
    pixels = bytearray(SIZE * SIZE * 4)
    for py in range(SIZE):
        for px in range(SIZE):
            o = (py * SIZE + px) * 4
            pixels[o:o + 4] = bytes(pixel(px, py))
    return png_bytes(SIZE, SIZE, pixels)


def main(argv):
    data = draw()
    if argv[1:] == ["--check"]:
        with open(DEFAULT_OUTPUT, "rb") as f:
            if f.read() != data:
                print("packaging/hunt.png differs from what make_icon.py draws; run python3 packaging/make_icon.py")
                return 1
        print("packaging/hunt.png is what make_icon.py draws")
        return 0
    out = argv[1] if len(argv) > 1 else DEFAULT_OUTPUT
    with open(out, "wb") as f:
        f.write(data)
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
