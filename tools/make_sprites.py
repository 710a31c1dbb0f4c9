#!/usr/bin/env python3
"""Draws the game's interface sprites and writes them as PNG files.

    python3 tools/make_sprites.py [OUTPUT_DIR]     (default: content/resources/Sprites)

Every sprite is drawn from signed distance functions (negative inside a shape), one
layer over the other, with one pixel of smoothing at the edges; the output is
straight-alpha RGBA. Only the standard library is used, and the output depends on
nothing but this file, so running it again writes the same bytes.

Glyphs (pause, play, arrows, check, close, lock, gear, crosshair, hit mark, alert, button,
panel) are white so that an Image's colour tints them; the coin, the star, the rifles, the map
thumbnails, the scope and the goggles carry their own colours (tint them white).
A sprite that should be stretched by its border ("nine-slice") says so in a PNG text
chunk "slice" holding the border width in pixels.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# PNG writing


def png_bytes(width, height, pixels, text=None):
    """pixels: bytearray of width*height*4 (RGBA, rows top to bottom)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)  # no filter
        raw += pixels[y * stride:(y + 1) * stride]
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    for key, value in (text or {}).items():
        out += chunk(b"tEXt", key.encode("latin-1") + b"\0" + value.encode("latin-1"))
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += chunk(b"IEND", b"")
    return out


# ---------------------------------------------------------------------------
# Shapes: functions (x, y) -> signed distance in pixels, negative inside.


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # An approximation that is exact on the axes; good enough for one-pixel edges.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return d


def segment(ax, ay, bx, by, width):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - width / 2
    return d


def polyline(points, width):
    parts = [segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)]
    return union(*parts)


def polygon(points, rounding=0.0):
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return (-best if inside else best) - rounding
    return d


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, *holes):
    return lambda x, y: max(shape(x, y), max(-h(x, y) for h in holes))


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def rotated(shape, cx, cy, degrees):
    c, s = math.cos(math.radians(-degrees)), math.sin(math.radians(-degrees))

    def d(x, y):
        dx, dy = x - cx, y - cy
        return shape(cx + dx * c - dy * s, cy + dx * s + dy * c)
    return d


# ---------------------------------------------------------------------------
# Painting

def hex_color(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


WHITE = (1.0, 1.0, 1.0, 1.0)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, shape, color, soft=1.0):
        """Paints `color` (a tuple, or a function (x, y) -> tuple) over the shape."""
        for y in range(self.height):
            for x in range(self.width):
                d = shape(x + 0.5, y + 0.5)
                if d >= soft * 0.5:
                    continue
                coverage = 1.0 if d <= -soft * 0.5 else 0.5 - d / soft
                c = color(x + 0.5, y + 0.5) if callable(color) else color
                self.blend(x, y, c, coverage)

    def erase(self, shape, soft=1.0):
        """Cuts the shape out of what is painted (alpha goes to 0 inside)."""
        for y in range(self.height):
            for x in range(self.width):
                d = shape(x + 0.5, y + 0.5)
                if d >= soft * 0.5:
                    continue
                coverage = 1.0 if d <= -soft * 0.5 else 0.5 - d / soft
                self.pixels[y * self.width + x][3] *= 1.0 - coverage

    def blend(self, x, y, c, coverage):
        p = self.pixels[y * self.width + x]
        a = c[3] * coverage
        out_a = a + p[3] * (1.0 - a)
        if out_a <= 0.0:
            return
        for i in range(3):
            p[i] = (c[i] * a + p[i] * p[3] * (1.0 - a)) / out_a
        p[3] = out_a

    def to_bytes(self):
        out = bytearray()
        for p in self.pixels:
            out += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in p)
        return out


def vertical(top, bottom, y0, y1):
    """A colour function blending from `top` at y0 to `bottom` at y1."""
    def c(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return c


# ---------------------------------------------------------------------------
# The sprites. Each returns (canvas, text chunks).

def pause():
    c = Canvas(128, 128)
    c.fill(union(box(34, 26, 56, 102, 6), box(72, 26, 94, 102, 6)), WHITE)
    return c, None


def play():
    c = Canvas(128, 128)
    c.fill(polygon([(42, 28), (42, 100), (100, 64)], rounding=4), WHITE)
    return c, None


def arrow(direction):
    def draw():
        c = Canvas(128, 128)
        pts = [(76, 26), (40, 64), (76, 102)]
        if direction == "right":
            pts = [(128 - x, y) for x, y in pts]
        c.fill(polyline(pts, 18), WHITE)
        return c, None
    return draw


def check():
    c = Canvas(128, 128)
    c.fill(polyline([(28, 66), (54, 92), (102, 38)], 16), WHITE)
    return c, None


def close():
    c = Canvas(128, 128)
    c.fill(union(segment(36, 36, 92, 92, 16), segment(92, 36, 36, 92, 16)), WHITE)
    return c, None


def lock():
    c = Canvas(128, 128)
    shackle = subtract(ring(64, 54, 24, 10), box(0, 56, 128, 128))
    legs = union(box(35, 52, 45, 66), box(83, 52, 93, 66))
    c.fill(union(shackle, legs), WHITE)
    c.fill(box(26, 60, 102, 110, 10), WHITE)
    c.erase(union(circle(64, 80, 8), box(60, 80, 68, 98, 2)))
    return c, None


def gear():
    c = Canvas(128, 128)
    teeth = [rotated(box(56, 10, 72, 40, 3), 64, 64, i * 45.0) for i in range(8)]
    c.fill(subtract(union(circle(64, 64, 40), *teeth), circle(64, 64, 17)), WHITE)
    return c, None


def star_points(cx, cy, outer, inner, n=5):
    pts = []
    for i in range(n * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star():
    c = Canvas(128, 128)
    c.fill(polygon(star_points(64, 68, 60, 25), rounding=3), hex_color("#c98a12"))
    c.fill(polygon(star_points(64, 68, 50, 20), rounding=2), vertical(hex_color("#ffe27a"), hex_color("#f5b82a"), 20, 110))
    return c, None


def coin():
    c = Canvas(128, 128)
    c.fill(circle(64, 64, 58), hex_color("#b07a12"))
    c.fill(circle(64, 64, 52), vertical(hex_color("#ffe07a"), hex_color("#e9a823"), 10, 118))
    c.fill(ring(64, 64, 40, 4), hex_color("#c48a18"))
    # A raised star in the middle and a highlight on the upper left.
    c.fill(polygon(star_points(64, 66, 26, 11), rounding=1), hex_color("#c48a18"))
    c.fill(intersect(ring(64, 64, 47, 4), box(0, 0, 60, 60)), (1.0, 1.0, 0.92, 0.7))
    return c, None


def crosshair():
    c = Canvas(128, 128)
    lines = union(box(62, 14, 66, 50, 1), box(62, 78, 66, 114, 1), box(14, 62, 50, 66, 1), box(78, 62, 114, 66, 1))
    dot = circle(64, 64, 3)
    outline = lambda x, y: union(lines, dot)(x, y) - 2.0
    c.fill(outline, (0.0, 0.0, 0.0, 0.6))
    c.fill(union(lines, dot), WHITE)
    return c, None


def alert():
    # A warning sign: a rounded triangle with an exclamation mark cut out of it.
    c = Canvas(128, 128)
    sign = polygon([(64, 12), (120, 112), (8, 112)], rounding=8)
    c.fill(sign, WHITE)
    c.erase(union(box(58, 40, 70, 80, 4), circle(64, 95, 7)))
    return c, None


def hit_mark():
    # Four short diagonal strokes around the centre, clear of the crosshair's dot.
    c = Canvas(128, 128)
    strokes = union(*[segment(64 + dx * 18, 64 + dy * 18, 64 + dx * 46, 64 + dy * 46, 9)
                      for dx, dy in ((-1, -1), (1, -1), (1, 1), (-1, 1))])
    c.fill(lambda x, y: strokes(x, y) - 2.0, (0.0, 0.0, 0.0, 0.6))
    c.fill(strokes, WHITE)
    return c, None


def scope():
    size = 512
    c = Canvas(size, size)
    mid = size / 2
    radius = size * 0.47
    black = (0.02, 0.02, 0.02, 1.0)
    # The dark field outside the lens, a soft shadow just inside its rim.
    c.fill(lambda x, y: -circle(mid, mid, radius)(x, y), black, soft=2.0)
    c.fill(lambda x, y: -circle(mid, mid, radius - 2)(x, y), (0.0, 0.0, 0.0, 0.55), soft=40.0)
    # Reticle: fine lines through the centre, thick posts towards the rim, range marks.
    fine = union(box(mid - 1, mid - radius, mid + 1, mid + radius), box(mid - radius, mid - 1, mid + radius, mid + 1))
    posts = union(box(mid - 5, mid + 70, mid + 5, mid + radius), box(mid - radius, mid - 5, mid - 70, mid + 5),
                  box(mid + 70, mid - 5, mid + radius, mid + 5))
    marks = union(*[box(mid - 8, mid + k * 14 - 1, mid + 8, mid + k * 14 + 1) for k in range(1, 5)],
                  *[box(mid + k * 14 - 1, mid - 6, mid + k * 14 + 1, mid + 6) for k in (-4, -3, -2, -1, 1, 2, 3, 4)])
    c.fill(intersect(union(fine, posts, marks), circle(mid, mid, radius)), black)
    c.fill(ring(mid, mid, 3, 1.5), (0.8, 0.1, 0.1, 1.0))
    return c, None


def goggles():
    c = Canvas(128, 128)
    frame = hex_color("#2c3136")
    c.fill(box(6, 50, 122, 62, 5), hex_color("#1d2124"))  # strap
    c.fill(union(circle(40, 62, 28), circle(88, 62, 28), box(40, 48, 88, 76, 6)), frame)
    c.fill(box(20, 86, 108, 96, 4), frame)  # mount
    c.fill(box(58, 76, 70, 92, 2), frame)
    for cx in (40, 88):
        c.fill(circle(cx, 62, 20), vertical(hex_color("#8dff7a"), hex_color("#1f8a2a"), 42, 82))
        c.fill(circle(cx - 7, 55, 5), (1.0, 1.0, 1.0, 0.55))
    return c, None


def rounded_panel(width, height, radius, top, bottom, slice_border):
    def draw():
        c = Canvas(width, height)
        c.fill(box(0, 0, width, height, radius), vertical(top, bottom, 0, height))
        c.fill(subtract(box(0, 0, width, height, radius), box(3, 3, width - 3, height - 3, radius - 3)), (1.0, 1.0, 1.0, 0.9))
        return c, {"slice": str(slice_border)}
    return draw


RIFLE_METAL = hex_color("#2e3236")
RIFLE_DARK = hex_color("#1a1c1f")
RIFLE_WOOD = hex_color("#7b4a24")


def rifle(kind):
    def draw():
        c = Canvas(256, 96)
        if kind == 1:  # a hunting rifle: wooden stock, long barrel, small scope
            c.fill(polygon([(8, 48), (92, 44), (112, 52), (112, 60), (70, 60), (44, 72), (10, 72)], rounding=2), RIFLE_WOOD)
            c.fill(box(92, 42, 168, 54, 2), RIFLE_METAL)
            c.fill(box(160, 45, 250, 50, 1), RIFLE_DARK)
            c.fill(box(112, 30, 160, 38, 3), RIFLE_DARK)
            c.fill(box(106, 28, 116, 40, 2), RIFLE_DARK)
            c.fill(box(156, 28, 166, 40, 2), RIFLE_DARK)
            c.fill(box(124, 38, 130, 44), RIFLE_DARK)
            c.fill(ring(116, 62, 6, 3), RIFLE_DARK)
        elif kind == 2:  # a sniper rifle: skeleton stock, big scope, bipod
            c.fill(polygon([(4, 40), (84, 40), (84, 56), (56, 56), (40, 72), (6, 72)], rounding=2), RIFLE_METAL)
            c.erase(polygon([(22, 50), (46, 50), (34, 62), (20, 62)], rounding=1))
            c.fill(box(80, 38, 176, 54, 2), RIFLE_METAL)
            c.fill(box(172, 43, 252, 49, 1), RIFLE_DARK)
            c.fill(box(240, 41, 252, 51, 1), RIFLE_DARK)
            c.fill(box(96, 20, 168, 32, 5), RIFLE_DARK)
            c.fill(box(90, 17, 104, 35, 3), RIFLE_DARK)
            c.fill(box(160, 17, 174, 35, 3), RIFLE_DARK)
            c.fill(box(118, 32, 124, 38), RIFLE_DARK)
            c.fill(box(104, 54, 116, 78, 2), RIFLE_DARK)  # magazine
            c.fill(union(segment(196, 50, 184, 86, 4), segment(196, 50, 212, 86, 4)), RIFLE_DARK)
        else:  # a carbine: short barrel, curved magazine, pistol grip
            c.fill(polygon([(10, 44), (70, 42), (70, 58), (40, 62), (14, 72)], rounding=2), RIFLE_DARK)
            c.fill(box(66, 38, 170, 56, 3), RIFLE_METAL)
            c.fill(box(166, 44, 236, 50, 1), RIFLE_DARK)
            c.fill(box(170, 40, 200, 54, 2), RIFLE_METAL)
            c.fill(polygon([(120, 54), (136, 54), (146, 86), (130, 88)], rounding=2), RIFLE_DARK)
            c.fill(polygon([(84, 54), (98, 54), (92, 80), (78, 80)], rounding=2), RIFLE_DARK)
            c.fill(box(96, 30, 136, 38, 2), RIFLE_DARK)
        return c, None
    return draw


def map_desert():
    w, h = 256, 144
    c = Canvas(w, h)
    c.fill(box(0, 0, w, h), vertical(hex_color("#5aa8e6"), hex_color("#f4d9a0"), 0, 90))
    c.fill(circle(196, 34, 16), hex_color("#fff3b0"))
    far = lambda x, y: (78 + 8 * math.sin(x / 23.0) + 4 * math.sin(x / 9.0 + 1.0)) - y
    near = lambda x, y: (100 + 10 * math.sin(x / 31.0 + 2.0)) - y
    c.fill(far, hex_color("#e0b066"))
    c.fill(near, vertical(hex_color("#d99a4a"), hex_color("#b8783a"), 90, 144))
    cactus = union(box(58, 64, 66, 108, 4), box(46, 74, 52, 92, 3), box(46, 88, 62, 94, 3), box(70, 70, 76, 86, 3), box(62, 82, 76, 88, 3))
    c.fill(cactus, hex_color("#3f7a3a"))
    c.fill(ellipse(180, 112, 22, 5), (0.45, 0.28, 0.12, 0.5))
    return c, None


def map_industry():
    w, h = 256, 144
    c = Canvas(w, h)
    c.fill(box(0, 0, w, h), vertical(hex_color("#8c98a6"), hex_color("#d3cfc4"), 0, 100))
    for cx, cy, r in ((70, 26, 12), (84, 18, 15), (102, 12, 13), (190, 30, 10), (202, 22, 12)):
        c.fill(circle(cx, cy, r), (0.85, 0.85, 0.86, 0.8))
    back = hex_color("#5b6168")
    front = hex_color("#3a3f45")
    c.fill(union(box(10, 70, 60, 120), box(150, 64, 240, 120), box(60, 84, 150, 120)), back)
    c.fill(union(box(62, 32, 74, 120), box(180, 40, 190, 120)), back)
    c.fill(union(box(0, 92, 44, 144), box(44, 80, 110, 144), box(110, 96, 176, 144), box(176, 86, 256, 144)), front)
    c.fill(polygon([(44, 80), (66, 68), (88, 80)]), front)
    for x in range(54, 104, 14):
        c.fill(box(x, 92, x + 8, 100, 1), hex_color("#e9c46a", 0.9))
    for x in range(186, 246, 14):
        c.fill(box(x, 98, x + 8, 106, 1), hex_color("#e9c46a", 0.9))
    c.fill(box(0, 132, w, h), hex_color("#2a2d31"))
    return c, None


SPRITES = {
    "pause": pause,
    "play": play,
    "arrow-left": arrow("left"),
    "arrow-right": arrow("right"),
    "check": check,
    "close": close,
    "lock": lock,
    "gear": gear,
    "star": star,
    "coin": coin,
    "crosshair": crosshair,
    "hitmark": hit_mark,
    "alert": alert,
    "scope": scope,
    "goggles": goggles,
    "button": rounded_panel(128, 64, 18, (1.0, 1.0, 1.0, 1.0), (0.78, 0.78, 0.80, 1.0), 22),
    "panel": rounded_panel(128, 128, 24, (0.96, 0.96, 0.96, 1.0), (0.86, 0.86, 0.88, 1.0), 30),
    "rifle-1": rifle(1),
    "rifle-2": rifle(2),
    "rifle-3": rifle(3),
    "map-desert": map_desert,
    "map-industry": map_industry,
}


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "resources", "Sprites")
    only = set(sys.argv[2:])
    os.makedirs(out_dir, exist_ok=True)
    for name, draw in SPRITES.items():
        if only and name not in only:
            continue
        canvas, text = draw()
        with open(os.path.join(out_dir, name + ".png"), "wb") as f:
            f.write(png_bytes(canvas.width, canvas.height, canvas.to_bytes(), text))
        print(f"{name}.png {canvas.width}x{canvas.height}")


if __name__ == "__main__":
    main()
