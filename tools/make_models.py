#!/usr/bin/env python3
"""Builds the game's stand-in models and writes them as binary glTF 2.0 files.

    python3 tools/make_models.py [OUTPUT_DIR]   (default: content/resources/Models)
    python3 tools/make_models.py --check [DIR]  read every .glb back and check it

Every model is put together from a few solids (boxes and tapered boxes with flat
faces, ellipsoids, cylinders and cones with smooth sides), one node per rigid part,
one material per colour (a plain base colour, no textures). The layout is the one
the game's renderer expects: Y up, metres, the model's front along +Z, the origin
on the ground between the feet (weapons: at the grip, the barrel along +Z; +X is
the model's right, as it is the game's).

Animals are animated by node animations only (rotation and translation channels,
linear keys). Their clips carry the names their templates use: "Idle", "Walk",
"Run", "Death" (not looping: it ends on the animal's side and stays there), and
"Attack" for those that bite; birds add "Fly".

Only the standard library is used, and the output depends on nothing but this
file: running it again writes the same bytes. `--check` parses every file back,
checks buffers, accessors, bounds, nodes and clips, and that the files on disk are
the ones this script writes now.

Sections: [GEOMETRY] solids  [MODEL] parts and materials  [ANIMATION] clips
[GLB] writing and checking  [ANIMALS]  [WEAPONS]  [VEHICLES]  [PROPS]
[CATALOGUE] every file and the clips it must hold  [MAIN]
"""

import json
import math
import os
import struct
import sys

# ---------------------------------------------------------------------------
# [GEOMETRY] Solids as (positions, normals, triangles). Every solid is convex, so
# each triangle is wound counter-clockwise seen from outside by checking it
# against the solid's centre.


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(a):
    n = math.sqrt(_dot(a, a))
    if n < 1e-12:
        return (0.0, 1.0, 0.0)
    return (a[0] / n, a[1] / n, a[2] / n)


def _centre(points):
    n = float(len(points))
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


class Solid:
    """Triangles of one solid: flat faces carry their own vertices."""

    def __init__(self):
        self.pos = []
        self.nrm = []
        self.tri = []

    def flat_face(self, corners, inside):
        """A flat polygon (3 or 4 corners, in order round its edge) facing away from `inside`."""
        n = _norm(_cross(_sub(corners[1], corners[0]), _sub(corners[2], corners[0])))
        if _dot(n, _sub(_centre(corners), inside)) < 0:
            corners = list(reversed(corners))
            n = (-n[0], -n[1], -n[2])
        base = len(self.pos)
        for c in corners:
            self.pos.append(c)
            self.nrm.append(n)
        for i in range(1, len(corners) - 1):
            self.tri.append((base, base + i, base + i + 1))

    def smooth(self, points, normals, triangles, inside):
        base = len(self.pos)
        self.pos += points
        self.nrm += [_norm(n) for n in normals]
        for a, b, c in triangles:
            pa, pb, pc = points[a], points[b], points[c]
            n = _cross(_sub(pb, pa), _sub(pc, pa))
            if _dot(n, _sub(_centre([pa, pb, pc]), inside)) < 0:
                b, c = c, b
            self.tri.append((base + a, base + b, base + c))


def hull8(c):
    """Eight corners: c[0..3] the bottom ring, c[4..7] the top ring, same order."""
    s = Solid()
    inside = _centre(c)
    s.flat_face([c[0], c[1], c[2], c[3]], inside)
    s.flat_face([c[4], c[5], c[6], c[7]], inside)
    for i in range(4):
        j = (i + 1) % 4
        s.flat_face([c[i], c[j], c[j + 4], c[i + 4]], inside)
    return s


def box(sx, sy, sz):
    """A box centred on the origin."""
    return taper(sx, sz, sx, sz, sy, y0=-sy / 2)


def taper(bw, bd, tw, td, h, y0=0.0, shift=(0.0, 0.0)):
    """A box from y0 (bw wide, bd deep) to y0+h (tw by td), its top moved by shift (x, z)."""
    y1 = y0 + h
    sx, sz = shift
    c = [(-bw / 2, y0, -bd / 2), (bw / 2, y0, -bd / 2), (bw / 2, y0, bd / 2), (-bw / 2, y0, bd / 2),
         (-tw / 2 + sx, y1, -td / 2 + sz), (tw / 2 + sx, y1, -td / 2 + sz),
         (tw / 2 + sx, y1, td / 2 + sz), (-tw / 2 + sx, y1, td / 2 + sz)]
    return hull8(c)


def ellipsoid(rx, ry, rz, seg=10, rings=6):
    """An ellipsoid centred on the origin with smooth normals."""
    pts, nrm, tris = [], [], []
    pts.append((0.0, ry, 0.0))
    nrm.append((0.0, 1.0, 0.0))
    for r in range(1, rings):
        phi = math.pi * r / rings
        for k in range(seg):
            th = 2 * math.pi * k / seg
            x, y, z = math.sin(phi) * math.sin(th), math.cos(phi), math.sin(phi) * math.cos(th)
            pts.append((x * rx, y * ry, z * rz))
            nrm.append((x / rx, y / ry, z / rz))
    pts.append((0.0, -ry, 0.0))
    nrm.append((0.0, -1.0, 0.0))
    last = len(pts) - 1
    for k in range(seg):
        k2 = (k + 1) % seg
        tris.append((0, 1 + k, 1 + k2))
        tris.append((last, 1 + (rings - 2) * seg + k, 1 + (rings - 2) * seg + k2))
    for r in range(rings - 2):
        for k in range(seg):
            k2 = (k + 1) % seg
            a, b = 1 + r * seg + k, 1 + r * seg + k2
            c, d = a + seg, b + seg
            tris.append((a, b, d))
            tris.append((a, d, c))
    s = Solid()
    s.smooth(pts, nrm, tris, (0.0, 0.0, 0.0))
    return s


def cylinder(r0, r1, h, seg=10, y0=0.0, caps=True):
    """A cylinder (or a cone when r1 is 0) along +Y from y0 to y0+h, smooth sides."""
    s = Solid()
    inside = (0.0, y0 + h / 2, 0.0)
    slope = (r0 - r1) / h if h else 0.0
    pts, nrm, tris = [], [], []
    for k in range(seg):
        th = 2 * math.pi * k / seg
        x, z = math.sin(th), math.cos(th)
        pts.append((x * r0, y0, z * r0))
        pts.append((x * r1, y0 + h, z * r1))
        nrm.append((x, slope, z))
        nrm.append((x, slope, z))
    for k in range(seg):
        k2 = (k + 1) % seg
        a, b, c, d = 2 * k, 2 * k2, 2 * k + 1, 2 * k2 + 1
        if r1 > 1e-6:
            tris.append((a, b, d))
            tris.append((a, d, c))
        else:
            tris.append((a, b, c))
    s.smooth(pts, nrm, tris, inside)
    if caps:
        ring = [(math.sin(2 * math.pi * k / seg), math.cos(2 * math.pi * k / seg)) for k in range(seg)]
        s.flat_face_fan([(x * r0, y0, z * r0) for x, z in ring], inside)
        if r1 > 1e-6:
            s.flat_face_fan([(x * r1, y0 + h, z * r1) for x, z in ring], inside)
    return s


def _flat_face_fan(self, ring, inside):
    n = _norm(_cross(_sub(ring[1], ring[0]), _sub(ring[2], ring[0])))
    if _dot(n, _sub(_centre(ring), inside)) < 0:
        ring = list(reversed(ring))
        n = (-n[0], -n[1], -n[2])
    base = len(self.pos)
    for c in ring:
        self.pos.append(c)
        self.nrm.append(n)
    for i in range(1, len(ring) - 1):
        self.tri.append((base, base + i, base + i + 1))


Solid.flat_face_fan = _flat_face_fan


def rot_matrix(euler):
    """Rotation matrix (rows) for Euler angles in degrees, applied Z, then X, then Y."""
    x, y, z = (math.radians(a) for a in euler)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))

    def mul(a, b):
        return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))
    return mul(ry, mul(rx, rz))


def _apply(m, v):
    return (m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2])


def quat(euler):
    """Quaternion (x, y, z, w) of the same rotation as rot_matrix(euler)."""
    x, y, z = (math.radians(a) / 2 for a in euler)
    qx = (math.sin(x), 0.0, 0.0, math.cos(x))
    qy = (0.0, math.sin(y), 0.0, math.cos(y))
    qz = (0.0, 0.0, math.sin(z), math.cos(z))

    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return (aw * bx + ax * bw + ay * bz - az * by,
                aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw,
                aw * bw - ax * bx - ay * by - az * bz)
    q = mul(qy, mul(qx, qz))
    if q[3] < 0:
        q = tuple(-c for c in q)
    return q


# ---------------------------------------------------------------------------
# [MODEL] A model is a tree of parts; a part is a node with its own triangles,
# grouped by material.


class Part:
    def __init__(self, name, t=(0.0, 0.0, 0.0), r=(0.0, 0.0, 0.0)):
        self.name = name
        self.t = tuple(float(v) for v in t)
        self.r = tuple(float(v) for v in r)
        self.children = []
        self.geo = {}  # material name -> Solid (merged)

    def child(self, name, t=(0.0, 0.0, 0.0), r=(0.0, 0.0, 0.0)):
        p = Part(name, t, r)
        self.children.append(p)
        return p

    def add(self, material, solid, at=(0.0, 0.0, 0.0), rot=None):
        """Adds a solid to this part's triangles, turned by rot (degrees) and moved to at."""
        m = rot_matrix(rot) if rot else None
        dst = self.geo.setdefault(material, Solid())
        base = len(dst.pos)
        for p, n in zip(solid.pos, solid.nrm):
            if m:
                p, n = _apply(m, p), _apply(m, n)
            dst.pos.append(_add(p, at))
            dst.nrm.append(n)
        dst.tri += [(a + base, b + base, c + base) for a, b, c in solid.tri]
        return self

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()


class Model:
    def __init__(self, name, materials):
        # materials: name -> (r, g, b) or (r, g, b, metallic, roughness)
        self.name = name
        self.materials = materials
        self.root = Part(name)
        self.clips = []  # Clip, in the order they are written

    def part(self, name):
        for p in self.root.walk():
            if p.name == name:
                return p
        raise KeyError("%s has no part %s" % (self.name, name))

    def has(self, name):
        return any(p.name == name for p in self.root.walk())


# ---------------------------------------------------------------------------
# [ANIMATION] Clips as keys per node: rotations as Euler offsets from the part's
# rest angles, translations as offsets from its rest position.


class Clip:
    def __init__(self, model, name, length):
        self.model = model
        self.name = name
        self.length = float(length)
        self.channels = {}  # (node, path) -> [(t, value)]

    def rot(self, node, keys):
        """keys: [(time, (x, y, z) degrees)] offsets from the rest angles."""
        if not self.model.has(node):
            return
        rest = self.model.part(node).r
        self.channels[(node, "rotation")] = [(t, quat(_add(rest, e))) for t, e in keys]

    def move(self, node, keys):
        """keys: [(time, (dx, dy, dz))] offsets from the rest position."""
        if not self.model.has(node):
            return
        rest = self.model.part(node).t
        self.channels[(node, "translation")] = [(t, _add(rest, d)) for t, d in keys]

    def cycle(self, node, fn, steps=12, path="rotation"):
        """A looping channel sampled from fn(u), u in 0..1; the last key repeats the first."""
        keys = []
        for i in range(steps + 1):
            u = (i % steps) / steps
            keys.append((self.length * i / steps, fn(u)))
        (self.rot if path == "rotation" else self.move)(node, keys)


def _s(u, k=1.0, phase=0.0):
    return math.sin(2 * math.pi * (k * u + phase))


def _c(u, k=1.0, phase=0.0):
    return math.cos(2 * math.pi * (k * u + phase))


LEGS = ("FL", "FR", "BL", "BR")


def legs_cycle(clip, phases, swing, knee, hind_knee=None):
    """Swings each leg (Leg<id>, its lower part Leg<id>Low) by its phase offset.

    The upper leg swings about X (positive moves the foot back); the lower part bends
    while the foot comes forward, so the foot lifts off the ground."""
    hind_knee = knee if hind_knee is None else hind_knee
    for leg, off in zip(LEGS, phases):
        front = leg[0] == "F"
        clip.cycle("Leg" + leg, lambda u, o=off: (swing * _s(u, 1, o), 0.0, 0.0))
        k = knee if front else -hind_knee
        clip.cycle("Leg" + leg + "Low", lambda u, o=off, k=k: (k * max(0.0, -_c(u, 1, o)), 0.0, 0.0))


def quadruped_clips(m, lengths, body_h, body_r, herbivore=True, gallop=True):
    """Idle, Walk, Run, Death (and Attack when the model has a Jaw) for a four-legged model.

    body_h: the height of the body's centre above the ground; body_r: half the body's
    width, the height it lies at on its side."""
    clips = []
    idle = Clip(m, "Idle", lengths.get("Idle", 2.0))
    idle.cycle("Body", lambda u: (0.0, 0.006 * body_h * _s(u, 2), 0.0), path="translation")
    if herbivore:
        idle.cycle("Neck", lambda u: (28.0 * (0.5 - 0.5 * _c(u)) ** 2, 0.0, 0.0))
        idle.cycle("Head", lambda u: (0.0, 18.0 * _s(u), 0.0))
    else:
        idle.cycle("Neck", lambda u: (3.0 * _s(u, 2), 14.0 * _s(u), 0.0))
        idle.cycle("Head", lambda u: (0.0, 10.0 * _s(u), 4.0 * _s(u, 1, 0.25)))
    idle.cycle("Tail", lambda u: (0.0, 20.0 * _s(u, 2), 0.0))
    idle.cycle("EarL", lambda u: (0.0, 0.0, 12.0 * max(0.0, _s(u, 2)) ** 4))
    idle.cycle("EarR", lambda u: (0.0, 0.0, -12.0 * max(0.0, _s(u, 2, 0.3)) ** 4))
    clips.append(idle)

    walk = Clip(m, "Walk", lengths.get("Walk", 1.2))
    legs_cycle(walk, (0.25, 0.75, 0.0, 0.5), 20.0, 35.0, 25.0)
    walk.cycle("Body", lambda u: (0.0, 0.02 * body_h * _s(u, 2), 0.0), path="translation")
    walk.cycle("Neck", lambda u: (4.0 * _s(u, 2), 0.0, 0.0))
    walk.cycle("Tail", lambda u: (0.0, 12.0 * _s(u), 0.0))
    clips.append(walk)

    run = Clip(m, "Run", lengths.get("Run", 0.7))
    if gallop:
        legs_cycle(run, (0.55, 0.65, 0.0, 0.1), 38.0, 60.0, 45.0)
        run.cycle("Body", lambda u: (5.0 * _s(u, 1, 0.3), 0.0, 0.0))
    else:
        legs_cycle(run, (0.0, 0.5, 0.5, 0.0), 32.0, 55.0, 40.0)
    run.cycle("Root", lambda u: (0.0, 0.06 * body_h * max(0.0, _s(u, 1 if gallop else 2)), 0.0), path="translation")
    run.cycle("Neck", lambda u: (-6.0 + 6.0 * _s(u, 1, 0.1), 0.0, 0.0))
    run.cycle("Tail", lambda u: (-20.0 + 8.0 * _s(u), 0.0, 0.0))
    clips.append(run)

    dl = lengths.get("Death", 1.5)
    death = Clip(m, "Death", dl)
    ts = [0.0, 0.25 * dl, 0.55 * dl, 0.8 * dl, dl]
    drop = 0.15 * body_h
    death.rot("Root", list(zip(ts, [(0, 0, 0), (0, 0, 6), (0, 0, 55), (0, 0, 94), (0, 0, 90)])))
    death.move("Root", list(zip(ts, [(0, 0, 0), (0, -drop, 0), (0.45 * body_h, 0.2 * body_r, 0),
                                     (body_h - drop, body_r, 0), (body_h - drop, body_r - 0.02 * body_h, 0)])))
    for leg in LEGS:
        front = leg[0] == "F"
        up = -15.0 if front else 18.0
        death.rot("Leg" + leg, list(zip(ts, [(0, 0, 0), (10 if front else -10, 0, 0), (up, 0, 0), (up, 0, 0), (up, 0, 0)])))
        death.rot("Leg" + leg + "Low", list(zip(ts, [(0, 0, 0), (45 if front else -40, 0, 0), (20 if front else -15, 0, 0),
                                                    (8 if front else -6, 0, 0), (8 if front else -6, 0, 0)])))
    death.rot("Neck", list(zip(ts, [(0, 0, 0), (20, 0, 0), (10, 0, -10), (-8, 0, -20), (-8, 0, -20)])))
    death.rot("Head", list(zip(ts, [(0, 0, 0), (10, 0, 0), (0, 0, 0), (0, 0, -15), (0, 0, -15)])))
    death.rot("Tail", list(zip(ts, [(0, 0, 0), (-10, 0, 0), (10, 0, 0), (25, 0, 0), (25, 0, 0)])))
    clips.append(death)

    if m.has("Jaw"):
        al = lengths.get("Attack", 1.0)
        atk = Clip(m, "Attack", al)
        ts = [0.0, 0.3 * al, 0.5 * al, 0.65 * al, 1.0 * al]
        lunge = 0.55 * body_h
        atk.move("Body", list(zip(ts, [(0, 0, 0), (0, -0.08 * body_h, -0.3 * lunge), (0, 0.1 * body_h, lunge),
                                       (0, 0.02 * body_h, 0.8 * lunge), (0, 0, 0)])))
        atk.rot("Body", list(zip(ts, [(0, 0, 0), (8, 0, 0), (-18, 0, 0), (5, 0, 0), (0, 0, 0)])))
        for leg in ("FL", "FR"):
            atk.rot("Leg" + leg, list(zip(ts, [(0, 0, 0), (10, 0, 0), (-55, 0, 0), (-20, 0, 0), (0, 0, 0)])))
            atk.rot("Leg" + leg + "Low", list(zip(ts, [(0, 0, 0), (30, 0, 0), (40, 0, 0), (10, 0, 0), (0, 0, 0)])))
        for leg in ("BL", "BR"):
            atk.rot("Leg" + leg, list(zip(ts, [(0, 0, 0), (-15, 0, 0), (25, 0, 0), (10, 0, 0), (0, 0, 0)])))
        atk.rot("Neck", list(zip(ts, [(0, 0, 0), (10, 0, 0), (-15, 0, 0), (12, 0, 0), (0, 0, 0)])))
        atk.rot("Jaw", list(zip(ts, [(0, 0, 0), (12, 0, 0), (38, 0, 0), (0, 0, 0), (0, 0, 0)])))
        atk.rot("Tail", list(zip(ts, [(0, 0, 0), (-25, 0, 0), (-35, 0, 0), (-20, 0, 0), (0, 0, 0)])))
        clips.append(atk)

    m.clips = clips


# ---------------------------------------------------------------------------
# [GLB] Writing: one buffer, a view per accessor, float32 data and uint16/uint32
# indices, every view aligned to four bytes.


def _f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


class GlbWriter:
    def __init__(self):
        self.bin = bytearray()
        self.cache = {}
        self.doc = {"asset": {"version": "2.0", "generator": "tools/make_models.py"},
                    "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [], "meshes": [], "materials": [],
                    "accessors": [], "bufferViews": [], "buffers": [], "animations": []}

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        v = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.bin += data
        self.doc["bufferViews"].append(v)
        return len(self.doc["bufferViews"]) - 1

    def floats(self, rows, kind, target=None, bounds=False):
        """An accessor of float rows; bounds adds min/max (positions and key times need them)."""
        key = (kind, target, bounds, tuple(rows))
        if key in self.cache:
            return self.cache[key]
        width = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[kind]
        flat = []
        for r in rows:
            flat += [r] if width == 1 else list(r)
        # Rounded to 10 micrometres (or 1e-5 of a unit vector): the last bits of sin
        # and cos may differ between maths libraries, and the files must not.
        flat = [round(v, 5) + 0.0 for v in flat]
        data = struct.pack("<%df" % len(flat), *flat)
        cols = [[_f32(flat[i]) for i in range(c, len(flat), width)] for c in range(width)]
        acc = {"bufferView": self.view(data, target), "componentType": 5126, "count": len(rows), "type": kind}
        if bounds:
            acc["min"] = [min(c) for c in cols]
            acc["max"] = [max(c) for c in cols]
        self.doc["accessors"].append(acc)
        self.cache[key] = len(self.doc["accessors"]) - 1
        return self.cache[key]

    def indices(self, tris, vertex_count):
        flat = [i for t in tris for i in t]
        big = vertex_count > 65535
        data = struct.pack("<%d%s" % (len(flat), "I" if big else "H"), *flat)
        acc = {"bufferView": self.view(data, 34963), "componentType": 5125 if big else 5123,
               "count": len(flat), "type": "SCALAR"}
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def build(self, model):
        doc = self.doc
        mat_index = {}
        for name, spec in model.materials.items():
            r, g, b = spec[:3]
            metallic = spec[3] if len(spec) > 3 else 0.0
            rough = spec[4] if len(spec) > 4 else 0.85
            mat_index[name] = len(doc["materials"])
            doc["materials"].append({"name": name, "pbrMetallicRoughness": {
                "baseColorFactor": [r, g, b, 1.0], "metallicFactor": metallic, "roughnessFactor": rough}})
        node_index = {}
        parts = list(model.root.walk())
        for i, p in enumerate(parts):
            if p.name in node_index:
                raise ValueError("%s: two parts named %s" % (model.name, p.name))
            node_index[p.name] = i
        for p in parts:
            node = {"name": p.name}
            if any(abs(v) > 1e-9 for v in p.t):
                node["translation"] = list(p.t)
            if any(abs(v) > 1e-9 for v in p.r):
                node["rotation"] = list(quat(p.r))
            if p.children:
                node["children"] = [node_index[c.name] for c in p.children]
            if p.geo:
                prims = []
                for mat in sorted(p.geo, key=lambda k: mat_index[k]):
                    s = p.geo[mat]
                    prims.append({"attributes": {"POSITION": self.floats(s.pos, "VEC3", 34962, bounds=True),
                                                 "NORMAL": self.floats([_norm(n) for n in s.nrm], "VEC3", 34962)},
                                  "indices": self.indices(s.tri, len(s.pos)), "material": mat_index[mat]})
                node["mesh"] = len(doc["meshes"])
                doc["meshes"].append({"name": p.name, "primitives": prims})
            doc["nodes"].append(node)
        for clip in model.clips:
            anim = {"name": clip.name, "channels": [], "samplers": []}
            for (node, path), keys in sorted(clip.channels.items(), key=lambda kv: (node_index[kv[0][0]], kv[0][1])):
                times = self.floats([t for t, _ in keys], "SCALAR", bounds=True)
                values = self.floats([v for _, v in keys], "VEC4" if path == "rotation" else "VEC3")
                anim["samplers"].append({"input": times, "output": values, "interpolation": "LINEAR"})
                anim["channels"].append({"sampler": len(anim["samplers"]) - 1,
                                         "target": {"node": node_index[node], "path": path}})
            doc["animations"].append(anim)
        for key in ("animations", "materials", "meshes"):
            if not doc[key]:
                del doc[key]
        while len(self.bin) % 4:
            self.bin.append(0)
        doc["buffers"] = [{"byteLength": len(self.bin)}]
        js = json.dumps(doc, separators=(",", ":")).encode("utf-8")
        while len(js) % 4:
            js += b" "
        total = 12 + 8 + len(js) + 8 + len(self.bin)
        return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(js), 0x4E4F534A) + js
                + struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin))


def glb_bytes(model):
    return GlbWriter().build(model)


def read_glb(data):
    """(json document, binary chunk) of a .glb; raises ValueError on a malformed file."""
    if len(data) < 20:
        raise ValueError("shorter than a glTF header")
    magic, version, total = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67 or version != 2:
        raise ValueError("not binary glTF 2.0")
    if total != len(data):
        raise ValueError("header says %d bytes, file has %d" % (total, len(data)))
    jlen, jkind = struct.unpack_from("<II", data, 12)
    if jkind != 0x4E4F534A or 20 + jlen > len(data):
        raise ValueError("first chunk is not JSON")
    doc = json.loads(data[20:20 + jlen].decode("utf-8"))
    rest = 20 + jlen
    binary = b""
    if rest < len(data):
        blen, bkind = struct.unpack_from("<II", data, rest)
        if bkind != 0x004E4942 or rest + 8 + blen > len(data):
            raise ValueError("second chunk is not BIN")
        binary = data[rest + 8:rest + 8 + blen]
    return doc, binary


def check_glb(data, expect_clips=()):
    """Problems of one .glb as sentences; empty when it is sound."""
    try:
        return _check_glb(data, expect_clips)
    except (ValueError, KeyError, IndexError, TypeError, AttributeError, struct.error) as e:
        return ["malformed glTF (%s: %s)" % (type(e).__name__, e)]


def _check_glb(data, expect_clips):
    problems = []
    doc, binary = read_glb(data)
    sizes = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
    fmt = {5126: "f", 5123: "H", 5125: "I", 5121: "B"}
    views = doc.get("bufferViews", [])
    if doc.get("buffers", [{}])[0].get("byteLength", -1) > len(binary):
        problems.append("buffer longer than the BIN chunk")

    def values(i):
        a = doc["accessors"][i]
        v = views[a["bufferView"]]
        n = a["count"] * sizes[a["type"]]
        code = fmt[a["componentType"]]
        start = v.get("byteOffset", 0) + a.get("byteOffset", 0)
        if start + n * struct.calcsize(code) > v.get("byteOffset", 0) + v["byteLength"] or \
                v.get("byteOffset", 0) + v["byteLength"] > len(binary):
            raise ValueError("accessor %d reads past its view" % i)
        return struct.unpack_from("<%d%s" % (n, code), binary, start), sizes[a["type"]]

    for i, a in enumerate(doc.get("accessors", [])):
        try:
            vals, w = values(i)
        except (ValueError, KeyError, IndexError) as e:
            problems.append(str(e))
            continue
        if any(not math.isfinite(x) for x in vals):
            problems.append("accessor %d holds a value that is not finite" % i)
        if "min" in a:
            cols = [vals[c::w] for c in range(w)]
            if [min(c) for c in cols] != a["min"] or [max(c) for c in cols] != a["max"]:
                problems.append("accessor %d: min/max do not match its data" % i)
    nodes = doc.get("nodes", [])
    for m in doc.get("meshes", []):
        for prim in m["primitives"]:
            try:
                count = doc["accessors"][prim["attributes"]["POSITION"]]["count"]
                if doc["accessors"][prim["attributes"]["NORMAL"]]["count"] != count:
                    problems.append("mesh %s: normals and positions differ in count" % m.get("name"))
                idx, _ = values(prim["indices"])
                if len(idx) % 3 or (idx and max(idx) >= count):
                    problems.append("mesh %s: indices out of range or not triangles" % m.get("name"))
                normals, _ = values(prim["attributes"]["NORMAL"])
                for k in range(0, len(normals), 3):
                    length = math.sqrt(sum(x * x for x in normals[k:k + 3]))
                    if abs(length - 1.0) > 1e-3:
                        problems.append("mesh %s: a normal is not unit length" % m.get("name"))
                        break
            except (KeyError, IndexError, ValueError) as e:
                problems.append("mesh %s: %s" % (m.get("name"), e))
    for n in nodes:
        for c in n.get("children", []):
            if not 0 <= c < len(nodes):
                problems.append("node %s: child %d does not exist" % (n.get("name"), c))
        if "mesh" in n and not 0 <= n["mesh"] < len(doc.get("meshes", [])):
            problems.append("node %s: mesh does not exist" % n.get("name"))
    names = []
    for anim in doc.get("animations", []):
        names.append(anim.get("name"))
        for ch in anim["channels"]:
            s = anim["samplers"][ch["sampler"]]
            times, _ = values(s["input"])
            out, w = values(s["output"])
            if any(b <= a for a, b in zip(times, times[1:])):
                problems.append("clip %s: key times do not increase" % anim.get("name"))
            if len(out) // w != len(times):
                problems.append("clip %s: keys and values differ in count" % anim.get("name"))
            if not 0 <= ch["target"]["node"] < len(nodes):
                problems.append("clip %s: animates a node that does not exist" % anim.get("name"))
    for clip in expect_clips:
        if clip not in names:
            problems.append("no clip %r" % clip)
    return problems


# ---------------------------------------------------------------------------
# [ANIMALS] Each animal stands on the ground at the origin, its body as long and
# as high as its template's collider. Part names are shared so that one set of
# clips fits them all: Root (at the ground; tips over on death) > Body > Neck >
# Head > Jaw, Ear L/R; Body > Leg FL/FR/BL/BR > Leg..Low; Body > Tail.


def leg(body, name, at, upper, lower, w_top, w_knee, w_foot, mats, hoof=0.0, foot_len=None, back=0.0):
    """A leg of two parts hanging from `at` (in the body's space): the upper part,
    `upper` long, and the lower part with a hoof or paw of `hoof` height."""
    coat, lower_mat, hoof_mat = mats
    hip = body.child("Leg" + name, (at[0], at[1], at[2]))
    hip.add(coat, taper(w_knee, w_knee, w_top, w_top * 1.25, upper, y0=-upper, shift=(0, back)))
    knee = hip.child("Leg" + name + "Low", (0, -upper, 0))
    h = lower - hoof
    knee.add(lower_mat, taper(w_foot, w_foot, w_knee, w_knee, h, y0=-lower + hoof))
    if hoof > 0:
        fl = foot_len or w_foot * 1.3
        knee.add(hoof_mat, taper(w_foot * 1.1, fl, w_foot, w_foot, hoof, y0=-lower, shift=(0, -fl * 0.1)), at=(0, 0, fl * 0.15))
    return hip


def _quad_frame(name, mats, body_h):
    m = Model(name, mats)
    root = m.root.child("Root")
    body = root.child("Body", (0, body_h, 0))
    return m, root, body


def make_stag():
    mats = {"Coat": (0.58, 0.36, 0.18), "Dark": (0.32, 0.2, 0.1), "Rump": (0.95, 0.92, 0.85),
            "Antler": (0.88, 0.8, 0.62), "Hoof": (0.12, 0.1, 0.08), "Nose": (0.08, 0.07, 0.06)}
    body_h = 1.05
    m, root, body = _quad_frame("Stag", mats, body_h)
    body.add("Coat", ellipsoid(0.31, 0.32, 0.74, seg=12, rings=7))
    body.add("Coat", ellipsoid(0.27, 0.26, 0.25), at=(0, 0.04, 0.42))          # chest
    body.add("Rump", ellipsoid(0.2, 0.22, 0.09), at=(0, 0.04, -0.64))          # white rump patch
    body.add("Dark", ellipsoid(0.14, 0.06, 0.62), at=(0, 0.275, -0.04))           # darker saddle
    neck = body.child("Neck", (0, 0.15, 0.55))
    neck.add("Coat", taper(0.3, 0.34, 0.2, 0.22, 0.47, shift=(0, 0.2)), rot=(20, 0, 0))
    neck.add("Dark", taper(0.2, 0.2, 0.14, 0.12, 0.4, y0=-0.02, shift=(0, 0.2)), at=(0, -0.04, 0.1), rot=(20, 0, 0))
    head = neck.child("Head", (0, 0.45, 0.25))
    head.add("Coat", ellipsoid(0.11, 0.11, 0.13), at=(0, 0.05, 0.0))                       # skull
    head.add("Coat", taper(0.18, 0.16, 0.1, 0.1, 0.26, y0=0.0), rot=(100, 0, 0), at=(0, 0.06, 0.05))  # muzzle
    head.add("Nose", box(0.09, 0.07, 0.05), at=(0, 0.01, 0.31))
    head.add("Nose", box(0.2, 0.03, 0.03), at=(0, 0.09, 0.08))                               # eyes
    for side, sx in (("L", -1), ("R", 1)):
        ear = head.child("Ear" + side, (sx * 0.09, 0.13, -0.05))
        ear.add("Coat", ellipsoid(0.04, 0.09, 0.025, seg=6, rings=4), at=(sx * 0.06, 0.04, 0), rot=(0, 0, -sx * 60))
        # antlers: a beam up and back with three tines
        beam = [((sx * 0.05, 0.13, -0.06), (0, 0, -sx * 20), 0.55),
                ((sx * 0.2, 0.45, -0.15), (-25, 0, -sx * 35), 0.35),
                ((sx * 0.1, 0.3, -0.08), (45, 0, -sx * 10), 0.22),
                ((sx * 0.17, 0.5, -0.12), (40, 0, -sx * 5), 0.2),
                ((sx * 0.28, 0.62, -0.25), (10, 0, -sx * 40), 0.18)]
        for at, rot, length in beam:
            at = (at[0], 0.13 + (at[1] - 0.13) * 0.8, at[2] * 0.8)
            head.add("Antler", cylinder(0.028, 0.012, length * 0.8, seg=6), at=at, rot=rot)
    tail = body.child("Tail", (0, 0.18, -0.7))
    tail.add("Rump", taper(0.1, 0.06, 0.06, 0.04, 0.16, y0=-0.16), rot=(20, 0, 0))
    legm = ("Coat", "Coat", "Hoof")
    for name, x, z in (("FL", -0.15, 0.42), ("FR", 0.15, 0.42), ("BL", -0.16, -0.45), ("BR", 0.16, -0.45)):
        hip_y = -0.1
        total = body_h + hip_y
        leg(body, name, (x, hip_y, z), total * 0.48, total * 0.52, 0.17 if name[0] == "B" else 0.14, 0.08, 0.06,
            legm, hoof=0.07, back=-0.04 if name[0] == "B" else 0.0)
    quadruped_clips(m, {"Idle": 2.0, "Walk": 1.2, "Run": 0.8, "Death": 2.0}, body_h, 0.3, herbivore=True)
    return m


def make_boar():
    mats = {"Bristle": (0.3, 0.22, 0.17), "Mane": (0.16, 0.12, 0.1), "Snout": (0.78, 0.56, 0.5),
            "Tusk": (0.96, 0.93, 0.82), "Hoof": (0.1, 0.08, 0.07), "Eye": (0.05, 0.04, 0.04)}
    body_h = 0.52
    m, root, body = _quad_frame("Boar", mats, body_h)
    body.add("Bristle", ellipsoid(0.34, 0.32, 0.62, seg=12, rings=7))
    body.add("Bristle", ellipsoid(0.36, 0.36, 0.3), at=(0, 0.04, 0.28))        # heavy shoulders
    for i in range(7):                                                        # bristly crest
        body.add("Mane", taper(0.12, 0.1, 0.02, 0.04, 0.12), at=(0, 0.3 + 0.05 * math.sin(i * 0.6), 0.42 - i * 0.14),
                 rot=(-15, 0, 0))
    neck = body.child("Neck", (0, 0.04, 0.56))
    neck.add("Bristle", ellipsoid(0.26, 0.27, 0.18))
    head = neck.child("Head", (0, -0.04, 0.12))
    head.add("Bristle", taper(0.34, 0.3, 0.16, 0.2, 0.36, y0=0.0), rot=(95, 0, 0), at=(0, 0.02, 0.0))
    head.add("Snout", cylinder(0.07, 0.07, 0.05, seg=8), at=(0, -0.05, 0.38), rot=(90, 0, 0))
    head.add("Eye", box(0.26, 0.03, 0.03), at=(0, 0.1, 0.12))
    jaw = head.child("Jaw", (0, -0.1, 0.05))
    jaw.add("Bristle", taper(0.18, 0.1, 0.1, 0.06, 0.28), rot=(95, 0, 0))
    for side, sx in (("L", -1), ("R", 1)):
        jaw.add("Tusk", cylinder(0.026, 0.004, 0.2, seg=6), at=(sx * 0.1, 0.0, 0.27), rot=(-25, 0, sx * 30))
        ear = head.child("Ear" + side, (sx * 0.11, 0.15, 0.02))
        ear.add("Mane", taper(0.09, 0.03, 0.01, 0.01, 0.13), rot=(-20, 0, -sx * 25))
    tail = body.child("Tail", (0, 0.12, -0.6))
    tail.add("Mane", cylinder(0.02, 0.01, 0.22, seg=5, y0=-0.22), rot=(-20, 0, 0))
    legm = ("Bristle", "Mane", "Hoof")
    for name, x, z in (("FL", -0.16, 0.35), ("FR", 0.16, 0.35), ("BL", -0.17, -0.38), ("BR", 0.17, -0.38)):
        hip_y = -0.12
        total = body_h + hip_y
        leg(body, name, (x, hip_y, z), total * 0.5, total * 0.5, 0.16, 0.09, 0.07, legm, hoof=0.05)
    quadruped_clips(m, {"Idle": 2.0, "Walk": 1.0, "Run": 0.6, "Death": 1.2, "Attack": 0.8}, body_h, 0.34,
                    herbivore=True, gallop=False)
    return m


def make_rabbit():
    mats = {"Fur": (0.6, 0.5, 0.4), "Belly": (0.85, 0.8, 0.72), "Tail": (1.0, 1.0, 0.98),
            "EarIn": (0.92, 0.68, 0.66), "Eye": (0.05, 0.04, 0.04)}
    body_h = 0.2
    m, root, body = _quad_frame("Rabbit", mats, body_h)
    body.add("Fur", ellipsoid(0.12, 0.12, 0.18), rot=(-15, 0, 0))
    body.add("Fur", ellipsoid(0.13, 0.13, 0.12), at=(0, 0.0, -0.08))            # haunches
    body.add("Belly", ellipsoid(0.08, 0.07, 0.12), at=(0, -0.06, 0.04))
    neck = body.child("Neck", (0, 0.08, 0.14))
    neck.add("Fur", ellipsoid(0.07, 0.07, 0.06))
    head = neck.child("Head", (0, 0.06, 0.05))
    head.add("Fur", ellipsoid(0.075, 0.075, 0.1), at=(0, 0, 0.03))
    head.add("Eye", box(0.15, 0.02, 0.02), at=(0, 0.025, 0.06))
    head.add("EarIn", ellipsoid(0.015, 0.012, 0.012, seg=6, rings=4), at=(0, -0.01, 0.13))
    for side, sx in (("L", -1), ("R", 1)):
        ear = head.child("Ear" + side, (sx * 0.035, 0.06, -0.02))
        ear.add("Fur", ellipsoid(0.028, 0.11, 0.014, seg=8, rings=5), at=(0, 0.1, 0), rot=(-15, 0, -sx * 12))
        ear.add("EarIn", ellipsoid(0.016, 0.085, 0.006, seg=6, rings=4), at=(0, 0.1, 0.01), rot=(-15, 0, -sx * 12))
    tail = body.child("Tail", (0, 0.05, -0.2))
    tail.add("Tail", ellipsoid(0.045, 0.045, 0.04, seg=8, rings=5))
    for name, x, z, front in (("FL", -0.05, 0.12, True), ("FR", 0.05, 0.12, True),
                              ("BL", -0.08, -0.1, False), ("BR", 0.08, -0.1, False)):
        hip = body.child("Leg" + name, (x, -0.04, z))
        total = body_h - 0.04
        if front:
            hip.add("Fur", taper(0.035, 0.035, 0.05, 0.05, total * 0.5, y0=-total * 0.5))
            low = hip.child("Leg" + name + "Low", (0, -total * 0.5, 0))
            low.add("Belly", taper(0.03, 0.05, 0.035, 0.035, total * 0.5, y0=-total * 0.5), at=(0, 0, 0.005))
        else:
            hip.add("Fur", ellipsoid(0.05, 0.09, 0.08), at=(0, -0.03, 0))
            low = hip.child("Leg" + name + "Low", (0, -total * 0.7, -0.02))
            low.add("Belly", taper(0.04, 0.16, 0.04, 0.06, 0.04, y0=-total * 0.3), at=(0, 0, 0.05))
    quadruped_clips(m, {"Idle": 2.0, "Walk": 0.5, "Run": 0.4, "Death": 0.8}, body_h, 0.12, herbivore=True)
    # a rabbit hops: both hind legs push together and the body arcs
    for clip, height in ((m.clips[1], 0.05), (m.clips[2], 0.1)):
        legs_cycle(clip, (0.1, 0.15, 0.0, 0.0), 35.0, 30.0, 20.0)
        clip.channels.pop(("Body", "translation"), None)
        clip.cycle("Root", lambda u, h=height: (0.0, h * max(0.0, _s(u)), 0.0), path="translation")
        clip.cycle("Body", lambda u: (-12.0 * _s(u), 0.0, 0.0))
    return m


def _predator(name, mats, body_h, body_w, length, head_r, leg_w, ear_pointed, tail_len, bushy, lengths):
    m, root, body = _quad_frame(name, mats, body_h)
    half = length / 2
    body.add("Coat", ellipsoid(body_w / 2, body_w * 0.48, half * 0.78, seg=12, rings=7), at=(0, 0, -0.02 * length))
    body.add("Coat", ellipsoid(body_w * 0.52, body_w * 0.52, half * 0.34), at=(0, 0.02, half * 0.4))
    body.add("Belly", ellipsoid(body_w * 0.36, body_w * 0.3, half * 0.6), at=(0, -body_w * 0.22, 0))
    neck = body.child("Neck", (0, body_w * 0.2, half * 0.66))
    neck.add("Coat", taper(body_w * 0.62, body_w * 0.62, body_w * 0.46, body_w * 0.46, half * 0.35,
                           shift=(0, half * 0.12)), rot=(55, 0, 0), at=(0, -body_w * 0.1, 0))
    head = neck.child("Head", (0, body_w * 0.22, half * 0.32))
    head.add("Coat", ellipsoid(head_r, head_r * 0.9, head_r * 1.05))
    head.add("Muzzle", taper(head_r * 1.0, head_r * 1.0, head_r * 0.7, head_r * 0.75, head_r * 0.6, y0=-head_r * 0.1),
             at=(0, -head_r * 0.15, head_r * 0.8), rot=(90, 0, 0))
    head.add("Nose", box(head_r * 0.4, head_r * 0.25, head_r * 0.14), at=(0, head_r * 0.15, head_r * 1.38))
    head.add("Eye", box(head_r * 1.2, head_r * 0.14, head_r * 0.14), at=(0, head_r * 0.35, head_r * 0.75))
    jaw = head.child("Jaw", (0, -head_r * 0.45, head_r * 0.6))
    jaw.add("Belly", taper(head_r * 0.8, head_r * 0.3, head_r * 0.6, head_r * 0.22, head_r * 0.95), rot=(90, 0, 0))
    for side, sx in (("L", -1), ("R", 1)):
        ear = head.child("Ear" + side, (sx * head_r * 0.55, head_r * 0.7, -head_r * 0.15))
        if ear_pointed:
            ear.add("Coat", cylinder(head_r * 0.32, 0.0, head_r * 0.8, seg=4), rot=(-10, 45, -sx * 15))
        else:
            ear.add("Coat", ellipsoid(head_r * 0.3, head_r * 0.28, head_r * 0.12, seg=8, rings=4), at=(0, head_r * 0.1, 0))
    tail = body.child("Tail", (0, body_w * 0.2, -half * 0.78))
    # the tail hangs back and down from its root, 50 degrees below the horizontal
    down = (0.0, -math.sin(math.radians(50)), -math.cos(math.radians(50)))
    if bushy:
        tail.add("Coat", ellipsoid(body_w * 0.15, body_w * 0.15, tail_len * 0.52), rot=(130, 0, 0),
                 at=tuple(v * tail_len * 0.5 for v in down))
        tail.add("Belly", ellipsoid(body_w * 0.09, body_w * 0.09, tail_len * 0.14), rot=(130, 0, 0),
                 at=tuple(v * tail_len * 0.96 for v in down))
    else:
        tail.add("Coat", cylinder(body_w * 0.06, body_w * 0.05, tail_len, seg=6), rot=(-140, 0, 0))
    legm = ("Coat", "Coat", "Paw")
    for lname, x, z in (("FL", -1, 0.6), ("FR", 1, 0.6), ("BL", -1, -0.55), ("BR", 1, -0.55)):
        hip_y = -body_w * 0.12
        total = body_h + hip_y
        leg(body, lname, (x * body_w * 0.28, hip_y, z * half * 0.95),
            total * 0.5, total * 0.5, leg_w * (1.4 if lname[0] == "B" else 1.2), leg_w, leg_w * 0.95, legm,
            hoof=leg_w * 0.6, foot_len=leg_w * 1.8)
    quadruped_clips(m, lengths, body_h, body_w / 2, herbivore=False, gallop=True)
    return m, body, head


def make_wolf():
    mats = {"Coat": (0.56, 0.55, 0.53), "Belly": (0.86, 0.84, 0.8), "Back": (0.3, 0.29, 0.28),
            "Muzzle": (0.8, 0.78, 0.74), "Nose": (0.06, 0.06, 0.06), "Eye": (0.85, 0.65, 0.15), "Paw": (0.38, 0.36, 0.34)}
    m, body, head = _predator("Wolf", mats, body_h=0.55, body_w=0.36, length=1.2, head_r=0.12, leg_w=0.07,
                              ear_pointed=True, tail_len=0.45, bushy=True,
                              lengths={"Idle": 2.0, "Walk": 0.9, "Run": 0.5, "Death": 1.2, "Attack": 1.0})
    body.add("Back", ellipsoid(0.12, 0.08, 0.4), at=(0, 0.16, -0.02))
    head.add("Back", ellipsoid(0.08, 0.04, 0.1), at=(0, 0.1, 0.0))
    return m


def make_lion():
    mats = {"Coat": (0.86, 0.62, 0.3), "Belly": (0.95, 0.82, 0.58), "Mane": (0.52, 0.28, 0.1),
            "Muzzle": (0.96, 0.86, 0.68), "Nose": (0.35, 0.18, 0.12), "Eye": (0.1, 0.08, 0.05), "Paw": (0.78, 0.55, 0.28)}
    m, body, head = _predator("Lion", mats, body_h=0.68, body_w=0.5, length=1.9, head_r=0.2, leg_w=0.11,
                              ear_pointed=False, tail_len=0.8, bushy=False,
                              lengths={"Idle": 2.0, "Walk": 1.2, "Run": 0.6, "Death": 1.5, "Attack": 1.5})
    head.add("Mane", ellipsoid(0.34, 0.36, 0.24, seg=12, rings=7), at=(0, 0.02, -0.1))
    m.part("Neck").add("Mane", ellipsoid(0.3, 0.33, 0.28), at=(0, 0.08, 0.02))
    m.part("Tail").add("Mane", ellipsoid(0.07, 0.07, 0.11), rot=(130, 0, 0), at=(0, -0.62, -0.52))  # tuft
    return m


def make_tiger():
    mats = {"Coat": (0.96, 0.52, 0.12), "Belly": (0.98, 0.95, 0.9), "Stripe": (0.06, 0.05, 0.05),
            "Muzzle": (0.98, 0.95, 0.9), "Nose": (0.6, 0.3, 0.28), "Eye": (0.3, 0.6, 0.2), "Paw": (0.9, 0.5, 0.15)}
    m, body, head = _predator("Tiger", mats, body_h=0.74, body_w=0.52, length=2.1, head_r=0.21, leg_w=0.12,
                              ear_pointed=False, tail_len=0.95, bushy=False,
                              lengths={"Idle": 2.0, "Walk": 1.2, "Run": 0.5, "Death": 1.5, "Attack": 1.5})
    half = 2.1 / 2
    # stripes: thin dark bands laid round the body from the spine down each flank,
    # a few short boxes each, just outside the coat
    a, b, c = 0.26, 0.52 * 0.48, half * 0.78
    for i in range(10):
        z = c * 0.8 - i * c * 0.17
        k = math.sqrt(max(0.0, 1 - ((z + 0.042) / c) ** 2))
        for sx in (-1, 1):
            for j in range(3):
                th = math.radians(18 + 26 * j + (8 if i % 2 else 0))
                y, x = b * k * math.cos(th) * 1.03, sx * a * k * math.sin(th) * 1.03
                body.add("Stripe", box(0.02, 0.14 * k, 0.045), at=(x, y, z), rot=(0, 0, sx * (90 - math.degrees(th))))
    for i in range(4):
        head.add("Stripe", box(0.3 - i * 0.04, 0.02, 0.025), at=(0, 0.19 - i * 0.008, -0.05 + i * 0.06))
    tail = m.part("Tail")
    for i in range(5):
        d = 0.15 + i * 0.16
        tail.add("Stripe", cylinder(0.034, 0.034, 0.04, seg=6), rot=(-140, 0, 0),
                 at=(0, -d * 0.766, -d * 0.643))
    for lname in ("FL", "FR", "BL", "BR"):
        m.part("Leg" + lname).add("Stripe", box(0.135, 0.02, 0.15), at=(0, -0.12, 0))
    return m


def _bird(name, mats, body_r, length, wing_span, neck_len, beak, flap_lengths, legs_len, tail_len, duck):
    m = Model(name, mats)
    root = m.root.child("Root")
    body = root.child("Body", (0, legs_len + body_r * 0.8, 0))
    body.add("Body", ellipsoid(body_r, body_r * 0.85, length / 2, seg=12, rings=7))
    body.add("Belly", ellipsoid(body_r * 0.8, body_r * 0.6, length * 0.35), at=(0, -body_r * 0.3, 0.02))
    neck = body.child("Neck", (0, body_r * 0.45, length * 0.38))
    neck.add("Head", cylinder(body_r * 0.32, body_r * 0.26, neck_len, seg=8), rot=(25 if duck else 40, 0, 0))
    head = neck.child("Head", (0, neck_len * 0.9, neck_len * (0.42 if duck else 0.6)))
    head.add("Head", ellipsoid(body_r * 0.4, body_r * 0.38, body_r * 0.48))
    head.add("Eye", box(body_r * 0.82, body_r * 0.08, body_r * 0.08), at=(0, body_r * 0.1, body_r * 0.2))
    if duck:
        head.add("Beak", taper(body_r * 0.3, body_r * 0.08, body_r * 0.22, body_r * 0.06, beak, y0=0.0),
                 rot=(85, 0, 0), at=(0, -body_r * 0.08, body_r * 0.38))
    else:
        head.add("Beak", cylinder(body_r * 0.16, 0.0, beak, seg=6), rot=(80, 0, 0), at=(0, 0, body_r * 0.38))
        head.add("Beak", cylinder(body_r * 0.06, 0.0, beak * 0.5, seg=5), rot=(160, 0, 0),
                 at=(0, -body_r * 0.02, body_r * 0.38 + beak * 0.9))
    tail = body.child("Tail", (0, body_r * 0.2, -length * 0.42))
    tail.add("Tail", taper(body_r * 0.5, 0.03, body_r * (0.7 if duck else 1.1), 0.02, tail_len), rot=(-100, 0, 0))
    half = wing_span / 2
    for side, sx in (("L", -1), ("R", 1)):
        wing = body.child("Wing" + side, (sx * body_r * 0.75, body_r * 0.35, length * 0.05))
        inner = half * 0.45
        wing.add("Wing", taper(0.04, length * 0.45, 0.03, length * 0.4, inner, y0=0.0), rot=(0, 0, -sx * 90),
                 at=(0, 0, 0))
        tip = wing.child("Wing" + side + "Tip", (sx * inner, 0, 0))
        outer = half - inner - body_r * 0.75
        tip.add("WingTip", taper(0.03, length * 0.4, 0.02, length * 0.16, outer, y0=0.0, shift=(0, -length * 0.1)),
                rot=(0, 0, -sx * 90))
        legp = body.child("Leg" + side, (sx * body_r * 0.35, -body_r * 0.6, 0))
        legp.add("Feet", cylinder(0.012 * body_r / 0.3, 0.012 * body_r / 0.3, legs_len + body_r * 0.2, seg=5,
                                  y0=-legs_len - body_r * 0.2))
        legp.add("Feet", taper(body_r * 0.3, body_r * 0.35, body_r * 0.1, body_r * 0.1, 0.01 + body_r * 0.02,
                               y0=-legs_len - body_r * 0.2), at=(0, 0, body_r * 0.1))

    def flap(clip, amp, tilt, steps=12):
        clip.cycle("WingL", lambda u: (0.0, 0.0, amp * _s(u) + tilt), steps)
        clip.cycle("WingR", lambda u: (0.0, 0.0, -(amp * _s(u) + tilt)), steps)
        clip.cycle("WingLTip", lambda u: (0.0, 0.0, 0.5 * amp * _s(u, 1, -0.1)), steps)
        clip.cycle("WingRTip", lambda u: (0.0, 0.0, -0.5 * amp * _s(u, 1, -0.1)), steps)
        clip.cycle("Body", lambda u: (0.0, -0.05 * body_r * _s(u), 0.0), steps, path="translation")
        clip.cycle("LegL", lambda u: (70.0, 0.0, 0.0), 2)
        clip.cycle("LegR", lambda u: (70.0, 0.0, 0.0), 2)
        clip.cycle("Tail", lambda u: (4.0 * _s(u, 1, 0.3), 0.0, 0.0), steps)

    clips = []
    fly = Clip(m, "Fly", flap_lengths["Fly"])
    flap(fly, 45.0, -5.0)
    clips.append(fly)
    idle = Clip(m, "Idle", flap_lengths["Idle"])
    if duck:
        # floating or standing: wings folded, the head bobs and looks about
        idle.cycle("WingL", lambda u: (0.0, 0.0, -82.0), 2)
        idle.cycle("WingR", lambda u: (0.0, 0.0, 82.0), 2)
        idle.cycle("Neck", lambda u: (10.0 * max(0.0, _s(u, 2)) ** 2, 0.0, 0.0))
        idle.cycle("Head", lambda u: (0.0, 25.0 * _s(u), 0.0))
        idle.cycle("Tail", lambda u: (0.0, 15.0 * _s(u, 3), 0.0))
    else:
        # soaring: wings held out, slowly rocking, an occasional beat
        idle.cycle("WingL", lambda u: (0.0, 0.0, 6.0 * _s(u) + 10.0 * max(0.0, _s(u, 2)) ** 8))
        idle.cycle("WingR", lambda u: (0.0, 0.0, -6.0 * _s(u) - 10.0 * max(0.0, _s(u, 2)) ** 8))
        idle.cycle("Root", lambda u: (0.0, 0.0, 8.0 * _s(u)))
        idle.cycle("Head", lambda u: (0.0, 15.0 * _s(u, 1, 0.2), 0.0))
        idle.cycle("LegL", lambda u: (70.0, 0.0, 0.0), 2)
        idle.cycle("LegR", lambda u: (70.0, 0.0, 0.0), 2)
    clips.append(idle)
    walk = Clip(m, "Walk", flap_lengths["Walk"])
    flap(walk, 38.0, -8.0)
    clips.append(walk)
    run = Clip(m, "Run", flap_lengths["Run"])
    flap(run, 55.0, -5.0)
    run.cycle("Neck", lambda u: (-5.0, 0.0, 0.0), 2)
    clips.append(run)
    dl = flap_lengths["Death"]
    death = Clip(m, "Death", dl)
    ts = [0.0, 0.2 * dl, 0.5 * dl, 0.8 * dl, dl]
    bh = legs_len + body_r * 0.8
    death.rot("Root", list(zip(ts, [(0, 0, 0), (-15, 0, 25), (0, 0, 70), (0, 0, 95), (0, 0, 90)])))
    death.move("Root", list(zip(ts, [(0, 0, 0), (0, 0.05, 0), (bh * 0.5, 0, 0), (bh, body_r * 0.7, 0),
                                     (bh, body_r * 0.62, 0)])))
    death.rot("WingL", list(zip(ts, [(0, 0, 0), (0, 0, 40), (0, 0, -30), (0, 0, -70), (0, 0, -75)])))
    death.rot("WingR", list(zip(ts, [(0, 0, 0), (0, 0, -40), (0, 0, -20), (0, 0, -70), (0, 0, -80)])))  # folds over the body
    death.rot("WingLTip", list(zip(ts, [(0, 0, 0), (0, 0, 20), (0, 0, -30), (0, 0, -10), (0, 0, -10)])))
    death.rot("WingRTip", list(zip(ts, [(0, 0, 0), (0, 0, -20), (0, 0, 10), (0, 0, -10), (0, 0, -10)])))
    death.rot("Neck", list(zip(ts, [(0, 0, 0), (-20, 0, 0), (30, 0, 0), (50, 0, -20), (50, 0, -20)])))
    death.rot("LegL", list(zip(ts, [(0, 0, 0), (20, 0, 0), (40, 0, 0), (50, 0, 0), (50, 0, 0)])))
    death.rot("LegR", list(zip(ts, [(0, 0, 0), (20, 0, 0), (40, 0, 0), (50, 0, 0), (50, 0, 0)])))
    clips.append(death)
    m.clips = clips
    return m


def make_duck():
    mats = {"Body": (0.55, 0.42, 0.3), "Belly": (0.78, 0.72, 0.62), "Head": (0.08, 0.5, 0.22),
            "Beak": (0.98, 0.78, 0.1), "Eye": (0.03, 0.03, 0.03), "Wing": (0.5, 0.48, 0.46),
            "WingTip": (0.2, 0.3, 0.75), "Tail": (0.15, 0.14, 0.14), "Feet": (0.98, 0.55, 0.1)}
    return _bird("Duck", mats, body_r=0.17, length=0.5, wing_span=0.9, neck_len=0.14, beak=0.11,
                 flap_lengths={"Fly": 0.35, "Idle": 2.0, "Walk": 0.6, "Run": 0.3, "Death": 1.0},
                 legs_len=0.1, tail_len=0.1, duck=True)


def make_eagle():
    mats = {"Body": (0.36, 0.22, 0.12), "Belly": (0.45, 0.3, 0.16), "Head": (0.98, 0.97, 0.94),
            "Beak": (1.0, 0.8, 0.15), "Eye": (0.05, 0.04, 0.02), "Wing": (0.32, 0.2, 0.11),
            "WingTip": (0.14, 0.09, 0.06), "Tail": (0.98, 0.97, 0.94), "Feet": (1.0, 0.8, 0.15)}
    return _bird("Eagle", mats, body_r=0.25, length=0.9, wing_span=2.2, neck_len=0.1, beak=0.1,
                 flap_lengths={"Fly": 0.9, "Idle": 2.0, "Walk": 1.4, "Run": 0.7, "Death": 1.2},
                 legs_len=0.14, tail_len=0.28, duck=False)


# ---------------------------------------------------------------------------
# [WEAPONS] First-person rifles: the origin at the grip, the bore along +Z at
# BORE above it, the stock behind (-Z). A node "Muzzle" marks the barrel's end.

BORE = 0.065


def make_rifle(name, spec):
    """spec: the look of one rifle (see WEAPONS)."""
    mats = {"Stock": spec["stock"], "Metal": (0.16, 0.17, 0.19, 0.8, 0.35), "Dark": (0.07, 0.07, 0.08, 0.2, 0.6),
            "Accent": spec.get("accent", (0.75, 0.6, 0.25, 0.9, 0.3)), "Lens": (0.12, 0.25, 0.45, 0.3, 0.1)}
    if "furniture" in spec:
        mats["Furniture"] = spec["furniture"]
    furn = "Furniture" if "furniture" in spec else "Stock"
    m = Model(name, mats)
    root = m.root
    rec_len = spec["receiver"]
    rec = root.child("Receiver")
    rec.add("Metal", box(0.05, 0.065, rec_len), at=(0, BORE - 0.005, rec_len / 2 - 0.08))
    rec.add("Dark", box(0.012, 0.025, 0.07), at=(0, -0.005, 0.0))                       # trigger guard
    rec.add("Dark", box(0.01, 0.035, 0.01), at=(0, -0.01, 0.035))
    rec.add("Metal", box(0.006, 0.03, 0.008), at=(0, 0.005, 0.0))                      # trigger
    front = rec_len - 0.08
    # stock
    stock = root.child("Stock")
    sl = spec["stock_len"]
    if spec["style"] == "classic":
        c = [(-0.022, -0.005, -0.02), (0.022, -0.005, -0.02), (0.022, -0.09, -sl), (-0.022, -0.09, -sl),
             (-0.026, 0.075, -0.02), (0.026, 0.075, -0.02), (0.026, 0.055, -sl), (-0.026, 0.055, -sl)]
        # corners: bottom ring (front-bottom, back-bottom) paired with top ring, ordered round the edge
        stock.add("Stock", hull8([c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]]))
        stock.add("Stock", taper(0.04, 0.06, 0.045, 0.05, 0.09, y0=-0.085, shift=(0, 0.02)), at=(0, 0, -0.02))  # wrist
        stock.add("Dark", box(0.048, 0.15, 0.015), at=(0, -0.015, -sl - 0.005))                                # butt pad
    else:
        stock.add(furn, taper(0.035, 0.05, 0.03, 0.045, 0.11, y0=-0.11, shift=(0, 0.03)), at=(0, 0, -0.01),
                  rot=(-12, 0, 0))                                                                            # pistol grip
        stock.add("Dark", box(0.03, 0.03, 0.12), at=(0, BORE - 0.01, -0.13))                                  # buffer tube
        stock.add(furn, hull8([(-0.022, 0.01, -0.14), (0.022, 0.01, -0.14), (0.022, -0.07, -sl), (-0.022, -0.07, -sl),
                               (-0.022, 0.075, -0.14), (0.022, 0.075, -0.14), (0.022, 0.07, -sl), (-0.022, 0.07, -sl)]))
        stock.add("Dark", box(0.046, 0.145, 0.015), at=(0, 0.0, -sl - 0.005))
        if spec["style"] == "thumbhole":
            stock.add("Stock", box(0.05, 0.025, 0.2), at=(0, -0.005, -0.12))
    # fore-end or handguard under the barrel
    hg = spec["handguard"]
    fore = root.child("Handguard")
    if spec["style"] == "classic":
        fore.add("Stock", taper(0.044, hg, 0.05, hg, 0.045, y0=BORE - 0.05), at=(0, 0, front + hg / 2 - 0.02))
    else:
        fore.add(furn, box(0.052, 0.055, hg), at=(0, BORE - 0.005, front + hg / 2))
        for i in range(int(hg / 0.04)):                                                 # rail slots
            fore.add("Dark", box(0.056, 0.012, 0.018), at=(0, BORE + 0.026, front + 0.02 + i * 0.04))
    # barrel and muzzle
    bl = spec["barrel"]
    br = spec.get("barrel_r", 0.011)
    barrel = root.child("Barrel")
    barrel.add("Metal", cylinder(br * 1.15, br, bl, seg=10), at=(0, BORE, front), rot=(90, 0, 0))
    end = front + bl
    if spec.get("brake"):
        barrel.add("Dark", cylinder(br * 1.6, br * 1.6, 0.07, seg=8), at=(0, BORE, end - 0.01), rot=(90, 0, 0))
        end += 0.06
    if spec.get("sight") == "iron":
        barrel.add("Dark", box(0.006, 0.02, 0.01), at=(0, BORE + br + 0.01, end - 0.03))
    root.child("Muzzle", (0, BORE, end))
    # optic
    sight = spec.get("sight", "scope")
    optic = root.child("Optic")
    top = BORE + 0.033
    if sight == "scope":
        ln, obj, tube = spec["scope"]
        y = top + 0.012 + obj
        z0 = spec.get("scope_z", -0.05)
        optic.add("Dark", cylinder(tube, tube, ln, seg=12), at=(0, y, z0), rot=(90, 0, 0))
        optic.add("Dark", cylinder(tube, obj, 0.05, seg=12), at=(0, y, z0 + ln), rot=(90, 0, 0))
        optic.add("Dark", cylinder(obj, obj, 0.06, seg=12), at=(0, y, z0 + ln + 0.05), rot=(90, 0, 0))
        optic.add("Lens", cylinder(obj * 0.85, obj * 0.85, 0.004, seg=12), at=(0, y, z0 + ln + 0.108), rot=(90, 0, 0))
        optic.add("Dark", cylinder(tube * 1.35, tube * 1.35, 0.07, seg=12), at=(0, y, z0 - 0.07), rot=(90, 0, 0))
        optic.add("Lens", cylinder(tube * 1.1, tube * 1.1, 0.004, seg=12), at=(0, y, z0 - 0.074), rot=(90, 0, 0))
        optic.add("Dark", cylinder(tube * 1.1, tube * 1.1, 0.03, seg=8), at=(0, y + tube, z0 + ln * 0.45))  # turret
        optic.add("Accent", cylinder(tube * 1.12, tube * 1.12, 0.006, seg=8), at=(0, y, z0 + ln - 0.004), rot=(90, 0, 0))
        for mz in (z0 + 0.03, z0 + ln - 0.04):                                         # rings
            optic.add("Dark", box(0.02, y - top, 0.02), at=(0, (y + top) / 2, mz))
    elif sight == "dot":
        optic.add("Dark", box(0.035, 0.04, 0.06), at=(0, top + 0.025, 0.04))
        optic.add("Dark", cylinder(0.02, 0.02, 0.05, seg=10), at=(0, top + 0.055, 0.015), rot=(90, 0, 0))
        optic.add("Lens", cylinder(0.016, 0.016, 0.004, seg=10), at=(0, top + 0.055, 0.066), rot=(90, 0, 0))
        optic.add("Accent", box(0.004, 0.004, 0.004), at=(0, top + 0.055, 0.07))
    # magazine
    if spec.get("magazine"):
        mw, mh, md, tilt = spec["magazine"]
        mag = root.child("Magazine", (0, BORE - 0.035, 0.07))
        mag.add("Dark", box(mw, mh, md), at=(0, -mh / 2, 0), rot=(tilt, 0, 0))
    # bolt handle on the right
    if spec.get("bolt", True):
        bolt = root.child("Bolt", (0.03, BORE + 0.005, -0.02))
        bolt.add("Metal", cylinder(0.005, 0.005, 0.06, seg=6), rot=(0, 0, -80))
        bolt.add("Metal", ellipsoid(0.011, 0.011, 0.011, seg=8, rings=5), at=(0.06, -0.012, 0))
    if spec.get("bipod"):
        bip = root.child("Bipod", (0, BORE - 0.03, front + hg - 0.04))
        for sx in (-1, 1):
            bip.add("Dark", cylinder(0.006, 0.006, 0.2, seg=6), at=(sx * 0.015, 0, 0), rot=(-100, 0, sx * 4))
    if spec.get("sling"):
        root.child("Sling").add("Metal", box(0.004, 0.02, 0.02), at=(0, -0.005, front + hg - 0.05))
    return m


WEAPONS = {
    # Free Hunting's rack: a hunting rifle, a sniper rifle, a carbine
    "Rifle": {"stock": (0.55, 0.3, 0.13), "style": "classic", "stock_len": 0.36, "receiver": 0.2, "handguard": 0.28,
              "barrel": 0.52, "scope": (0.26, 0.024, 0.013), "sling": True},
    "Sniper": {"stock": (0.2, 0.24, 0.18), "style": "thumbhole", "stock_len": 0.38, "receiver": 0.24,
               "handguard": 0.32, "barrel": 0.72, "barrel_r": 0.014, "brake": True, "scope": (0.34, 0.034, 0.016),
               "bipod": True, "accent": (0.1, 0.5, 0.15, 0.3, 0.4)},
    "Carbine": {"stock": (0.1, 0.1, 0.11), "style": "tactical", "stock_len": 0.3, "receiver": 0.2, "handguard": 0.26,
                "barrel": 0.3, "sight": "dot", "magazine": (0.028, 0.16, 0.07, 12), "bolt": False,
                "accent": (0.9, 0.1, 0.1, 0.0, 0.3)},
    # Desert Hunting's rack: a light scout rifle, a marksman rifle, a long-range rifle
    "Scout": {"stock": (0.78, 0.67, 0.46), "style": "tactical", "stock_len": 0.3, "receiver": 0.18, "handguard": 0.2,
              "barrel": 0.38, "scope": (0.16, 0.02, 0.012), "scope_z": 0.02, "magazine": (0.026, 0.1, 0.06, 5),
              "furniture": (0.72, 0.6, 0.4)},
    "Marksman": {"stock": (0.35, 0.38, 0.23), "style": "tactical", "stock_len": 0.34, "receiver": 0.22,
                 "handguard": 0.34, "barrel": 0.5, "brake": True, "scope": (0.26, 0.028, 0.014),
                 "magazine": (0.03, 0.12, 0.075, 8), "bolt": False},
    "Longshot": {"stock": (0.4, 0.17, 0.07), "style": "classic", "stock_len": 0.4, "receiver": 0.26, "handguard": 0.36,
                 "barrel": 0.82, "barrel_r": 0.013, "brake": True, "scope": (0.4, 0.04, 0.017), "bipod": True,
                 "accent": (0.8, 0.65, 0.2, 0.9, 0.3)},
}


# ---------------------------------------------------------------------------
# [VEHICLES] The ride's bikes and quad, each with its rider, the wheels where the
# Look templates put them (their centres 0.35 m above the origin), and the
# helicopter of the canyon.

WHEEL_Y = 0.35


def wheel(part, name, at, radius, width, rim=(0.0, 0.0, 0.0)):
    w = part.child(name, at)
    w.add("Tyre", cylinder(radius, radius, width, seg=16, y0=-width / 2), rot=(0, 0, 90))
    w.add("Chrome", cylinder(radius * 0.62, radius * 0.62, width * 1.08, seg=12, y0=-width * 0.54), rot=(0, 0, 90))
    w.add("Dark", cylinder(radius * 0.2, radius * 0.2, width * 1.2, seg=8, y0=-width * 0.6), rot=(0, 0, 90))
    return w


def rider(root, colour_mat, lean=10.0, seat=(0.0, 0.95, -0.2), reach=0.5, quad=False):
    """A seated rider in a white suit with a helmet of the bike's colour."""
    r = root.child("Rider", seat)
    r.add("Suit", taper(0.36, 0.22, 0.42, 0.26, 0.55, y0=0.0, shift=(0, 0.1)), rot=(lean, 0, 0))
    r.add("Suit", box(0.36, 0.14, 0.3), at=(0, 0.02, 0.0))                          # hips
    r.add("Suit", cylinder(0.06, 0.06, 0.12, seg=6), at=(0, 0.52, 0.1))                  # neck
    helmet = r.child("Helmet", (0, 0.7, 0.14))
    helmet.add(colour_mat, ellipsoid(0.16, 0.16, 0.18))
    helmet.add("Visor", box(0.24, 0.08, 0.06), at=(0, 0.01, 0.15))
    for sx in (-1, 1):
        # arms from the shoulders to the bars, legs from the hips to the pegs
        r.add("Suit", taper(0.08, 0.08, 0.1, 0.1, reach, y0=0.0), at=(sx * 0.2, 0.48, 0.12), rot=(115, 0, -sx * 8))
        r.add("Dark", box(0.08, 0.07, 0.1), at=(sx * 0.24, 0.28, 0.12 + reach * 0.85))  # gloves
        r.add("Suit", taper(0.13, 0.13, 0.14, 0.14, 0.42, y0=0.0), at=(sx * 0.16, 0.0, 0.05), rot=(100, 0, 0))
        r.add("Suit", taper(0.1, 0.1, 0.12, 0.12, 0.42, y0=-0.42), at=(sx * (0.2 if quad else 0.17), 0.0, 0.46),
              rot=(-20, 0, 0))
        r.add("Dark", box(0.11, 0.1, 0.22), at=(sx * (0.2 if quad else 0.17), -0.42, 0.36))  # boots
    return r


def _vehicle_mats(paint):
    return {"Paint": paint, "Tyre": (0.07, 0.07, 0.08, 0.0, 0.9), "Chrome": (0.75, 0.76, 0.78, 1.0, 0.2),
            "Dark": (0.12, 0.12, 0.13, 0.3, 0.5), "Seat": (0.1, 0.09, 0.09, 0.0, 0.7), "Suit": (0.92, 0.92, 0.9),
            "Visor": (0.1, 0.15, 0.25, 0.5, 0.1), "White": (0.95, 0.95, 0.95), "Lamp": (1.0, 0.95, 0.7)}


def make_look1():
    """Street bike: red tank and frame, chrome fork, black seat."""
    m = Model("Look1", _vehicle_mats((0.85, 0.1, 0.08, 0.3, 0.35)))
    b = m.root.child("Bike")
    wheel(b, "WheelFront", (0, WHEEL_Y, 0.7), 0.35, 0.14)
    wheel(b, "WheelRear", (0, WHEEL_Y, -0.7), 0.35, 0.18)
    b.add("Paint", taper(0.3, 0.5, 0.34, 0.45, 0.22, y0=0.86, shift=(0, -0.02)), at=(0, 0, 0.22))        # tank
    b.add("Dark", taper(0.2, 0.9, 0.16, 1.0, 0.28, y0=0.55), at=(0, 0, -0.05))                        # frame
    b.add("Dark", box(0.3, 0.28, 0.4), at=(0, 0.5, 0.05))                                            # engine
    b.add("Chrome", cylinder(0.04, 0.04, 0.6, seg=6), at=(0.14, 0.38, -0.05), rot=(98, 0, 0))          # exhaust
    b.add("Seat", box(0.26, 0.08, 0.5), at=(0, 0.98, -0.3))
    b.add("Paint", taper(0.22, 0.4, 0.12, 0.3, 0.12, y0=0.86), at=(0, 0, -0.6))                        # tail
    for sx in (-1, 1):
        b.add("Chrome", cylinder(0.025, 0.025, 0.62, seg=6), at=(sx * 0.08, WHEEL_Y, 0.7), rot=(-25, 0, 0))  # fork
    b.add("Chrome", cylinder(0.02, 0.02, 0.7, seg=6, y0=-0.35), at=(0, 1.02, 0.55), rot=(0, 0, 90))     # bars
    b.add("Lamp", cylinder(0.08, 0.08, 0.05, seg=10), at=(0, 0.9, 0.78), rot=(90, 0, 0))
    b.add("Paint", taper(0.16, 0.06, 0.16, 0.06, 0.1, y0=0.66), at=(0, 0, 0.72))                      # mudguard
    rider(m.root, "Paint")
    return m


def make_look2():
    """Sport bike: blue fairing with a white screen and tail."""
    m = Model("Look2", _vehicle_mats((0.1, 0.3, 0.85, 0.3, 0.3)))
    b = m.root.child("Bike")
    wheel(b, "WheelFront", (0, WHEEL_Y, 0.8), 0.3, 0.14)
    wheel(b, "WheelRear", (0, WHEEL_Y, -0.8), 0.3, 0.2)
    b.add("Paint", taper(0.3, 1.3, 0.3, 1.1, 0.35, y0=0.35), at=(0, 0, 0.0))                          # frame and belly
    b.add("Paint", taper(0.46, 0.55, 0.3, 0.35, 0.45, y0=0.45, shift=(0, -0.05)), at=(0, 0, 0.6))      # fairing
    b.add("White", taper(0.3, 0.06, 0.22, 0.04, 0.22, y0=0.88, shift=(0, -0.12)), at=(0, 0, 0.72), rot=(-10, 0, 0))
    b.add("Lamp", box(0.22, 0.08, 0.04), at=(0, 0.72, 0.88))
    b.add("White", taper(0.3, 0.5, 0.14, 0.3, 0.2, y0=0.75, shift=(0, -0.1)), at=(0, 0, -0.62))       # tail
    b.add("Seat", box(0.28, 0.08, 0.5), at=(0, 0.88, -0.18))
    b.add("Paint", taper(0.32, 0.45, 0.28, 0.38, 0.16, y0=0.8), at=(0, 0, 0.22))                      # tank
    b.add("Dark", box(0.28, 0.3, 0.45), at=(0, 0.4, 0.0))
    for sx in (-1, 1):
        b.add("Chrome", cylinder(0.025, 0.025, 0.55, seg=6), at=(sx * 0.09, WHEEL_Y, 0.8), rot=(-24, 0, 0))
    b.add("Chrome", cylinder(0.05, 0.04, 0.5, seg=6), at=(0.12, 0.5, -0.35), rot=(-70, 0, 0))            # exhaust
    rider(m.root, "Paint", lean=30.0, seat=(0, 0.9, -0.2), reach=0.55)
    return m


def make_look3():
    """Dirt bike: orange plastics, high fender, number plate, long seat, knobbly wheels."""
    m = Model("Look3", _vehicle_mats((0.98, 0.45, 0.05, 0.1, 0.5)))
    b = m.root.child("Bike")
    wheel(b, "WheelFront", (0, WHEEL_Y, 0.75), 0.425, 0.14)
    wheel(b, "WheelRear", (0, WHEEL_Y, -0.7), 0.425, 0.18)
    for i in range(12):                                                               # knobs on the tyres
        a = 2 * math.pi * i / 12
        for z in (0.75, -0.7):
            b.add("Tyre", box(0.16, 0.06, 0.06), at=(0, WHEEL_Y + 0.43 * math.cos(a), z + 0.43 * math.sin(a)),
                  rot=(math.degrees(-a), 0, 0))
    b.add("Dark", taper(0.14, 1.0, 0.14, 0.9, 0.35, y0=0.45), at=(0, 0, 0.0))
    b.add("Dark", box(0.26, 0.3, 0.35), at=(0, 0.55, 0.05))
    b.add("Paint", taper(0.3, 0.4, 0.28, 0.5, 0.2, y0=0.85), at=(0, 0, 0.25))                          # tank
    b.add("Seat", box(0.26, 0.08, 0.85), at=(0, 1.02, -0.2))
    b.add("Paint", taper(0.22, 0.6, 0.18, 0.5, 0.08, y0=0.92, shift=(0, -0.1)), at=(0, 0, -0.6))       # rear fender
    b.add("Paint", box(0.22, 0.05, 0.55), at=(0, 0.95, 0.85), rot=(-12, 0, 0))                          # front fender
    b.add("White", box(0.3, 0.3, 0.03), at=(0, 1.0, 0.93), rot=(-15, 0, 0))                             # number plate
    b.add("Dark", box(0.06, 0.16, 0.04), at=(0, 1.0, 0.95), rot=(-15, 0, 0))
    for sx in (-1, 1):
        b.add("Chrome", cylinder(0.03, 0.03, 0.8, seg=6), at=(sx * 0.09, WHEEL_Y, 0.75), rot=(-22, 0, 0))
    b.add("Dark", cylinder(0.02, 0.02, 0.9, seg=6, y0=-0.45), at=(0, 1.2, 0.62), rot=(0, 0, 90))
    b.add("Chrome", cylinder(0.045, 0.04, 0.6, seg=6), at=(0.15, 0.75, -0.2), rot=(-100, 0, 0))
    rider(m.root, "Paint", lean=18.0, seat=(0, 1.05, -0.25), reach=0.55)
    return m


def make_look4():
    """Chopper: long raked chrome fork, ape-hanger bars, low seat, sissy bar, all black."""
    m = Model("Look4", _vehicle_mats((0.08, 0.08, 0.09, 0.6, 0.25)))
    b = m.root.child("Bike")
    wheel(b, "WheelFront", (0, WHEEL_Y, 1.1), 0.3, 0.1)
    wheel(b, "WheelRear", (0, WHEEL_Y, -0.75), 0.375, 0.24)
    b.add("Paint", taper(0.16, 1.5, 0.14, 1.4, 0.2, y0=0.4), at=(0, 0, 0.15))
    b.add("Paint", taper(0.26, 0.5, 0.2, 0.45, 0.22, y0=0.72), at=(0, 0, 0.35))                         # tank
    b.add("Chrome", box(0.3, 0.32, 0.38), at=(0, 0.5, 0.05))                                             # engine
    b.add("Chrome", cylinder(0.08, 0.08, 0.3, seg=8), at=(0.1, 0.75, 0.1), rot=(0, 0, 20))
    b.add("Chrome", cylinder(0.08, 0.08, 0.3, seg=8), at=(-0.1, 0.75, 0.1), rot=(0, 0, -20))
    b.add("Seat", box(0.38, 0.1, 0.55), at=(0, 0.62, -0.4))
    for sx in (-1, 1):
        b.add("Chrome", cylinder(0.022, 0.022, 1.2, seg=6), at=(sx * 0.07, WHEEL_Y, 1.1), rot=(-35, 0, 0))   # fork
        b.add("Chrome", cylinder(0.02, 0.02, 0.45, seg=6), at=(sx * 0.3, 1.0, 0.6))                       # ape hangers
        b.add("Chrome", cylinder(0.02, 0.02, 0.55, seg=6), at=(sx * 0.12, 0.62, -0.65), rot=(-10, 0, 0))  # sissy bar
        b.add("Chrome", cylinder(0.04, 0.045, 1.0, seg=6), at=(sx * 0.17, 0.3, 0.15), rot=(-95, 0, 0))    # pipes
    b.add("Chrome", cylinder(0.02, 0.02, 0.62, seg=6, y0=-0.31), at=(0, 1.45, 0.6), rot=(0, 0, 90))
    b.add("Chrome", cylinder(0.02, 0.02, 0.26, seg=6, y0=-0.13), at=(0, 1.17, -0.7), rot=(0, 0, 90))
    b.add("Lamp", cylinder(0.09, 0.09, 0.06, seg=10), at=(0, 0.95, 0.85), rot=(90, 0, 0))
    b.add("Paint", taper(0.3, 0.5, 0.3, 0.5, 0.05, y0=0.74), at=(0, 0, -0.78))                           # fender
    r = rider(m.root, "Paint", lean=-8.0, seat=(0, 0.7, -0.4), reach=0.62)
    r.add("Paint", box(0.44, 0.5, 0.3), at=(0, 0.3, -0.02))                                           # leather jacket
    return m


def make_look5():
    """Quad: green body and nose, four fat wheels, a luggage rack."""
    m = Model("Look5", _vehicle_mats((0.15, 0.6, 0.2, 0.2, 0.45)))
    b = m.root.child("Quad")
    for name, x, z, r in (("WheelFrontLeft", -0.5, 0.6, 0.35), ("WheelFrontRight", 0.5, 0.6, 0.35),
                          ("WheelRearLeft", -0.5, -0.6, 0.375), ("WheelRearRight", 0.5, -0.6, 0.375)):
        wheel(b, name, (x, WHEEL_Y, z), r, 0.28)
    b.add("Paint", taper(0.8, 1.3, 0.7, 1.1, 0.35, y0=0.42), at=(0, 0, 0))
    b.add("Paint", taper(0.75, 0.45, 0.6, 0.3, 0.22, y0=0.62, shift=(0, 0.05)), at=(0, 0, 0.68))         # nose
    for sx in (-1, 1):
        b.add("Paint", taper(0.34, 0.6, 0.3, 0.55, 0.06, y0=0.72), at=(sx * 0.5, 0, 0.6))                # fenders
        b.add("Paint", taper(0.34, 0.6, 0.3, 0.55, 0.06, y0=0.75), at=(sx * 0.5, 0, -0.6))
        b.add("Lamp", box(0.12, 0.08, 0.04), at=(sx * 0.2, 0.75, 0.95))
    b.add("Seat", box(0.38, 0.12, 0.6), at=(0, 0.83, -0.2))
    b.add("Dark", box(0.4, 0.35, 0.5), at=(0, 0.4, 0.0))
    b.add("Chrome", cylinder(0.03, 0.03, 0.3, seg=6), at=(0, 0.8, 0.45))
    b.add("Chrome", cylinder(0.022, 0.022, 0.9, seg=6, y0=-0.45), at=(0, 1.05, 0.45), rot=(0, 0, 90))
    b.add("Chrome", box(0.8, 0.04, 0.35), at=(0, 0.9, -0.65))                                            # rack
    for sx in (-0.38, 0.0, 0.38):
        b.add("Chrome", box(0.03, 0.06, 0.35), at=(sx, 0.93, -0.65))
    rider(m.root, "Paint", lean=8.0, seat=(0, 0.9, -0.2), reach=0.5, quad=True)
    return m


def make_helicopter():
    """A small blue helicopter without its rotors (they turn on their own objects)."""
    mats = {"Paint": (0.12, 0.35, 0.8, 0.3, 0.35), "Glass": (0.55, 0.75, 0.9, 0.4, 0.1),
            "Dark": (0.12, 0.12, 0.13, 0.4, 0.5), "White": (0.95, 0.95, 0.95)}
    m = Model("Helicopter", mats)
    h = m.root.child("Body", (0, 1.0, 0))
    h.add("Paint", ellipsoid(0.85, 0.75, 1.6, seg=14, rings=8))
    h.add("Glass", ellipsoid(0.75, 0.55, 0.7, seg=12, rings=6), at=(0, 0.12, 0.95))
    h.add("White", box(1.72, 0.12, 2.2), at=(0, -0.15, -0.1))
    h.add("Paint", taper(0.45, 0.45, 0.2, 0.25, 3.4, y0=0.0), at=(0, 0.2, -1.2), rot=(-92, 0, 0))       # boom
    h.add("Paint", taper(0.08, 0.7, 0.06, 0.4, 0.9, y0=0.0, shift=(0, -0.25)), at=(0, 0.2, -4.3))       # fin
    h.add("Paint", box(1.2, 0.06, 0.35), at=(0, 0.3, -3.9))                                           # tailplane
    h.add("Dark", cylinder(0.25, 0.2, 0.3, seg=10), at=(0, 0.72, 0))                                   # mast
    for sx in (-1, 1):
        h.add("Dark", cylinder(0.04, 0.04, 2.6, seg=6, y0=-1.3), at=(sx * 0.7, -0.95, 0.1), rot=(90, 0, 0))  # skids
        h.add("Dark", cylinder(0.03, 0.03, 0.5, seg=5), at=(sx * 0.6, -0.95, 0.6), rot=(0, 0, sx * 20))
        h.add("Dark", cylinder(0.03, 0.03, 0.5, seg=5), at=(sx * 0.6, -0.95, -0.5), rot=(0, 0, sx * 20))
    return m


VEHICLES = {"Look1": make_look1, "Look2": make_look2, "Look3": make_look3, "Look4": make_look4, "Look5": make_look5,
            "Helicopter": make_helicopter}


# ---------------------------------------------------------------------------
# [PROPS] Scenery: plants and rocks for the maps, the industry yard's buildings
# at the sizes of their colliders. Rocks are one metre each way (scale them to
# the collider); everything else is drawn at its own size.


def _rng(seed):
    """A small deterministic generator (the same numbers on every machine)."""
    state = [seed & 0xFFFFFFFF or 1]

    def next_float():
        x = state[0]
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        state[0] = x & 0xFFFFFFFF
        return state[0] / 4294967296.0
    return next_float


def lumpy(rx, ry, rz, seed, amount=0.18, seg=9, rings=6, flat_bottom=True):
    """A rock: an ellipsoid with its points pushed in and out, flat faces, sitting on y=0."""
    rnd = _rng(seed)
    base = ellipsoid(1.0, 1.0, 1.0, seg=seg, rings=rings)
    pushed = {}
    s = Solid()
    for a, b, c in base.tri:
        pts = []
        for i in (a, b, c):
            p = base.pos[i]
            key = (round(p[0], 4), round(p[1], 4), round(p[2], 4))
            if key not in pushed:
                pushed[key] = 1.0 + amount * (2 * rnd() - 1)
            k = pushed[key]
            y = p[1] * ry * k
            if flat_bottom:
                y = max(y, -ry * 0.2)
            pts.append((p[0] * rx * k, y + ry * 0.2 if flat_bottom else y, p[2] * rz * k))
        s.flat_face(pts, (0.0, ry * 0.2 if flat_bottom else 0.0, 0.0))
    return s


def make_rock(name, seed, colour, dark, amount=0.22):
    m = Model(name, {"Rock": colour, "Dark": dark})
    r = m.root.child("Stone")
    # one metre across and one high from the ground up, so that a child object scaled
    # to a collider's size covers it
    r.add("Rock", _scaled(lumpy(0.5, 0.5, 0.5, seed, amount), 1.0, 1.0 / 1.2, 1.0))
    r.add("Dark", _scaled(lumpy(0.22, 0.2, 0.2, seed + 7, amount), 1.0, 1.0, 1.0), at=(0.3, 0.0, -0.25))
    return m


def _scaled(solid, sx, sy, sz):
    out = Solid()
    out.pos = [(p[0] * sx, p[1] * sy, p[2] * sz) for p in solid.pos]
    out.nrm = [_norm((n[0] / sx, n[1] / sy, n[2] / sz)) for n in solid.nrm]
    out.tri = list(solid.tri)
    return out


def make_tree():
    m = Model("Tree", {"Bark": (0.4, 0.27, 0.16), "Leaf": (0.22, 0.55, 0.18), "Leaf2": (0.3, 0.62, 0.2)})
    t = m.root.child("Trunk")
    t.add("Bark", cylinder(0.28, 0.2, 3.2, seg=8))
    t.add("Bark", cylinder(0.12, 0.07, 1.4, seg=6), at=(0, 2.4, 0), rot=(0, 0, -40))
    t.add("Bark", cylinder(0.1, 0.06, 1.2, seg=6), at=(0, 2.6, 0), rot=(35, 0, 25))
    c = m.root.child("Crown", (0, 4.6, 0))
    for i, (x, y, z, r) in enumerate(((0, 0, 0, 1.8), (1.1, -0.4, 0.3, 1.2), (-1.0, -0.3, -0.4, 1.3),
                                      (0.2, 0.9, -0.6, 1.1), (-0.3, 0.5, 1.0, 1.1))):
        c.add("Leaf" if i % 2 == 0 else "Leaf2", lumpy(r, r * 0.85, r, 31 + i, 0.12, seg=10, rings=6, flat_bottom=False),
              at=(x, y, z))
    return m


def make_pine():
    m = Model("Pine", {"Bark": (0.36, 0.24, 0.15), "Needles": (0.1, 0.36, 0.18), "Snow": (0.95, 0.97, 1.0)})
    t = m.root.child("Trunk")
    t.add("Bark", cylinder(0.22, 0.1, 2.0, seg=8))
    c = m.root.child("Crown", (0, 1.4, 0))
    for i, (y, r, h) in enumerate(((0.0, 2.0, 2.6), (1.6, 1.6, 2.3), (3.0, 1.15, 2.0), (4.2, 0.7, 1.6))):
        c.add("Needles", cylinder(r, 0.0, h, seg=10), at=(0, y, 0))
        c.add("Snow", cylinder(r * 0.5, 0.0, h * 0.5, seg=10), at=(0, y + h * 0.5 + 0.03, 0))
    return m


def make_bush():
    m = Model("Bush", {"Leaf": (0.26, 0.5, 0.18), "Leaf2": (0.34, 0.58, 0.2)})
    b = m.root.child("Leaves")
    for i, (x, z, r) in enumerate(((0, 0, 0.7), (0.5, 0.3, 0.5), (-0.5, 0.2, 0.55), (0.1, -0.5, 0.5))):
        b.add("Leaf" if i % 2 == 0 else "Leaf2", lumpy(r, r * 0.8, r, 51 + i, 0.15, seg=8, rings=5), at=(x, -r * 0.1, z))
    return m


def make_saguaro():
    m = Model("Cactus", {"Cactus": (0.3, 0.55, 0.25), "Rib": (0.22, 0.44, 0.2), "Flower": (0.98, 0.9, 0.5)})
    c = m.root.child("Plant")
    c.add("Cactus", cylinder(0.3, 0.28, 4.0, seg=10))
    c.add("Cactus", ellipsoid(0.28, 0.3, 0.28), at=(0, 4.0, 0))
    for k in range(5):                                                             # ribs
        a = 2 * math.pi * k / 5
        c.add("Rib", box(0.05, 3.8, 0.05), at=(0.29 * math.sin(a), 2.0, 0.29 * math.cos(a)), rot=(0, math.degrees(a), 0))
    for sx, y, up in ((-1, 1.6, 1.4), (1, 2.3, 1.1)):                              # arms: out, then up
        c.add("Cactus", cylinder(0.18, 0.18, 0.7, seg=8), at=(sx * 0.2, y, 0), rot=(0, 0, -sx * 90))
        c.add("Cactus", ellipsoid(0.18, 0.18, 0.18), at=(sx * 0.9, y, 0))
        c.add("Cactus", cylinder(0.18, 0.16, up, seg=8), at=(sx * 0.9, y, 0))
        c.add("Cactus", ellipsoid(0.16, 0.18, 0.16), at=(sx * 0.9, y + up, 0))
    c.add("Flower", ellipsoid(0.08, 0.05, 0.08), at=(0, 4.28, 0))
    return m


def make_barrel_cactus():
    m = Model("BarrelCactus", {"Cactus": (0.32, 0.58, 0.28), "Rib": (0.24, 0.46, 0.22), "Flower": (0.98, 0.4, 0.3)})
    c = m.root.child("Cactus")
    c.add("Cactus", ellipsoid(0.4, 0.45, 0.4, seg=12, rings=7), at=(0, 0.38, 0))
    for k in range(8):
        a = 2 * math.pi * k / 8
        c.add("Rib", box(0.05, 0.6, 0.05), at=(0.38 * math.sin(a), 0.38, 0.38 * math.cos(a)), rot=(0, math.degrees(a), 0))
    for k in range(5):
        a = 2 * math.pi * k / 5
        c.add("Flower", ellipsoid(0.06, 0.04, 0.06), at=(0.12 * math.sin(a), 0.82, 0.12 * math.cos(a)))
    return m


def make_dune_grass():
    m = Model("DuneGrass", {"Grass": (0.72, 0.66, 0.35), "Dry": (0.6, 0.5, 0.28)})
    g = m.root.child("Grass")
    rnd = _rng(77)
    for i in range(14):
        a = 360.0 * rnd()
        tilt = 10 + 30 * rnd()
        h = 0.4 + 0.4 * rnd()
        g.add("Grass" if i % 3 else "Dry", taper(0.05, 0.01, 0.0, 0.0, h), at=(0.15 * (rnd() - 0.5), 0, 0.15 * (rnd() - 0.5)),
              rot=(tilt, a, 0))
    return m


def make_dune():
    """A sand mound one metre each way, its steep side to -Z (scale it to the collider)."""
    m = Model("Dune", {"Sand": (0.88, 0.74, 0.5), "Ridge": (0.8, 0.66, 0.42)})
    d = m.root.child("Sand")
    d.add("Sand", _scaled(lumpy(0.5, 1.0, 0.5, 91, 0.06, seg=12, rings=7), 1.0, 1.0 / 1.2, 1.0))
    d.add("Ridge", taper(0.8, 0.06, 0.3, 0.02, 0.05, y0=0.78), at=(0, 0, -0.05))
    return m


def make_mesa():
    """A flat-topped red rock with layered bands, one metre each way."""
    m = Model("Mesa", {"Rock": (0.72, 0.38, 0.22), "Band": (0.85, 0.55, 0.35), "Top": (0.6, 0.32, 0.2)})
    r = m.root.child("Layers")
    layers = ((0.0, 0.35, 1.0, 0.95, "Rock"), (0.35, 0.15, 0.95, 0.9, "Band"), (0.5, 0.3, 0.9, 0.82, "Rock"),
              (0.8, 0.12, 0.82, 0.8, "Band"), (0.92, 0.08, 0.8, 0.78, "Top"))
    for y, h, w0, w1, mat in layers:
        r.add(mat, taper(w0, w0, w1, w1, h, y0=y))
    return m


def _shell(part, mat, w, h, d):
    """The walls of a building as one block standing on the ground."""
    part.add(mat, box(w, h, d), at=(0, h / 2, 0))


def _windows(part, mat, wall_w, wall_d, y, rows, cols_x, cols_z, size=(1.2, 1.4), step=4.0):
    """Window panes just outside the walls: cols_x along each wall facing Z, cols_z along
    each wall facing X, `rows` storeys `step` apart from height y."""
    ww, wh = size
    for r in range(rows):
        yy = y + r * step
        for sx in (-1, 1):
            for k in range(cols_z):
                z = -wall_d / 2 + (k + 0.5) * wall_d / cols_z
                part.add(mat, box(0.06, wh, ww), at=(sx * (wall_w / 2 + 0.03), yy, z))
            for k in range(cols_x):
                x = -wall_w / 2 + (k + 0.5) * wall_w / cols_x
                part.add(mat, box(ww, wh, 0.06), at=(x, yy, sx * (wall_d / 2 + 0.03)))


def _industry_mats(**extra):
    mats = {"Brick": (0.62, 0.3, 0.22), "Concrete": (0.66, 0.65, 0.62), "Steel": (0.55, 0.58, 0.62, 0.7, 0.4),
            "Rust": (0.58, 0.32, 0.18, 0.3, 0.7), "Dark": (0.12, 0.13, 0.15, 0.2, 0.5),
            "Glass": (0.35, 0.5, 0.62, 0.5, 0.1), "Trim": (0.85, 0.85, 0.82)}
    mats.update(extra)
    return mats


def make_warehouse():
    """24 x 10 x 36 m, brick walls under a rust-red roof, a steel roller door on the +X side."""
    m = Model("Warehouse", _industry_mats())
    w = m.root.child("Building")
    _shell(w, "Brick", 24, 10, 36)
    for k in range(7):                                                          # pilasters
        z = -18 + k * 6
        for sx in (-1, 1):
            w.add("Brick", box(0.5, 10, 0.8), at=(sx * 12.1, 5, z))
    w.add("Trim", box(24.3, 0.4, 36.3), at=(0, 9.2, 0))
    _windows(w, "Glass", 24, 36, 7.5, 1, 4, 6, size=(2.6, 1.2))
    roof = m.root.child("Roof", (0, 10.4, 0))
    roof.add("Rust", box(25, 0.8, 37))
    for k in range(13):                                                          # roof ribs
        roof.add("Rust", box(0.15, 0.2, 37), at=(-12 + k * 2, 0.5, 0))
    door = m.root.child("Door", (12.2, 3.0, 0))
    door.add("Steel", box(0.4, 6, 8))
    for k in range(10):
        door.add("Dark", box(0.45, 0.06, 7.8), at=(0, -2.8 + k * 0.6, 0))
    w.add("Dark", box(0.3, 0.3, 0.3), at=(12.3, 6.4, 4.3))                       # door motor
    for z in (-17, 17):
        w.add("Steel", cylinder(0.12, 0.12, 10, seg=6), at=(12.2, 0, z))          # downpipes
    return m


def make_workshop():
    """20 x 8 x 28 m, concrete with a steel roof, a big door and a row of skylights."""
    m = Model("Workshop", _industry_mats())
    w = m.root.child("Building")
    _shell(w, "Concrete", 20, 8, 28)
    for k in range(5):
        z = -14 + k * 7
        for sx in (-1, 1):
            w.add("Concrete", box(0.5, 8, 0.6), at=(sx * 10.1, 4, z))
    _windows(w, "Glass", 20, 28, 5.5, 1, 3, 5, size=(2.4, 1.4))
    w.add("Dark", box(6, 5.5, 0.15), at=(0, 2.75, 14.05))                          # door in the front wall
    w.add("Steel", box(6.4, 0.3, 0.3), at=(0, 5.6, 14.1))
    roof = m.root.child("Roof", (0, 8.4, 0))
    roof.add("Steel", box(21, 0.8, 29))
    for k in range(4):
        roof.add("Glass", taper(3, 2.2, 0.4, 2.2, 1.0, y0=0.4), at=(0, 0, -10.5 + k * 7))
    return m


def make_office():
    """14 x 14 x 12 m, four floors of windows; the glazed side is +X."""
    m = Model("Office", _industry_mats())
    o = m.root.child("Building")
    _shell(o, "Concrete", 14, 14, 12)
    for k in range(4):
        o.add("Trim", box(14.2, 0.25, 12.2), at=(0, 3.5 * (k + 1) - 0.2, 0))
    _windows(o, "Glass", 14, 12, 1.9, 4, 4, 0, size=(2.0, 1.6), step=3.5)
    glass = m.root.child("Windows", (7.1, 9.0, 0))
    glass.add("Glass", box(0.2, 6, 10))
    for k in range(5):
        glass.add("Dark", box(0.25, 6, 0.12), at=(0, 0, -5 + k * 2.5))
    o.add("Dark", box(2.5, 0.8, 2.5), at=(-3, 14.4, 2))                          # roof plant
    o.add("Dark", box(2.0, 2.6, 0.12), at=(0, 1.3, -6.04))                       # back door
    return m


def make_boiler_house():
    """14 x 8 x 14 m of brick with a short stack and pipes on its roof."""
    m = Model("BoilerHouse", _industry_mats())
    b = m.root.child("Building")
    _shell(b, "Brick", 14, 8, 14)
    b.add("Trim", box(14.3, 0.4, 14.3), at=(0, 7.85, 0))
    _windows(b, "Glass", 14, 14, 5.2, 1, 3, 3, size=(1.6, 2.0))
    b.add("Dark", box(3, 4, 0.15), at=(0, 2, 7.05))
    b.add("Brick", cylinder(0.9, 0.75, 4, seg=10), at=(3.5, 8, -3.5))
    b.add("Dark", cylinder(0.8, 0.8, 0.3, seg=10), at=(3.5, 12, -3.5))
    b.add("Rust", cylinder(0.35, 0.35, 6, seg=8, y0=-3), at=(-2, 8.6, 0), rot=(90, 0, 0))
    return m


def make_chimney():
    """A 28 m brick stack, 3 m at its foot."""
    m = Model("Chimney", _industry_mats())
    c = m.root.child("Stack")
    c.add("Brick", cylinder(1.5, 1.05, 28, seg=14))
    for y in (8, 16, 24):
        r = 1.5 - 0.45 * y / 28
        c.add("Dark", cylinder(r + 0.06, r + 0.06, 0.5, seg=14), at=(0, y, 0))
    c.add("Dark", cylinder(1.15, 1.15, 0.8, seg=14), at=(0, 27.3, 0))
    c.add("Trim", cylinder(1.2, 1.2, 1.0, seg=14), at=(0, 20.5, 0))           # a painted band
    return m


def make_gantry():
    """A 40 m steel crane gantry: a truss beam on two legs 38 m apart, 9.5 m high."""
    m = Model("Gantry", _industry_mats(Yellow=(0.95, 0.75, 0.1, 0.3, 0.5)))
    g = m.root.child("Truss")
    for y in (8.55, 9.45):
        for sz in (-1, 1):
            g.add("Yellow", box(40, 0.16, 0.16), at=(0, y, sz * 1.4))
    for k in range(21):
        x = -20 + k * 2
        for sz in (-1, 1):
            g.add("Yellow", box(0.12, 0.9, 0.12), at=(x, 9.0, sz * 1.4))
            g.add("Yellow", box(0.1, 1.25, 0.1), at=(x + 1, 9.0, sz * 1.4), rot=(0, 0, 45 if k % 2 else -45))
        g.add("Yellow", box(0.1, 0.1, 2.8), at=(x, 8.55, 0))
    for sx in (-1, 1):
        g.add("Steel", box(1, 8.5, 1), at=(sx * 19, 4.25, 0))
        g.add("Dark", box(1.6, 0.4, 3.2), at=(sx * 19, 0.2, 0))
    hook = m.root.child("Trolley", (4, 8.3, 0))
    hook.add("Dark", box(1.6, 0.5, 2.4))
    hook.add("Steel", cylinder(0.03, 0.03, 4, seg=4, y0=-4))
    hook.add("Dark", box(0.4, 0.5, 0.2), at=(0, -4.2, 0))
    return m


def make_silo():
    """An 18 m steel silo of 4 m radius on a conical hopper and legs."""
    m = Model("Silo", _industry_mats())
    s = m.root.child("Bin")
    s.add("Steel", cylinder(3.9, 3.9, 11, seg=16), at=(0, 3.5, 0))
    s.add("Steel", cylinder(3.9, 0.5, 2.5, seg=16), at=(0, 14.5, 0))
    s.add("Steel", cylinder(0.6, 3.9, 2.5, seg=16), at=(0, 1.0, 0))
    for k in range(4):
        s.add("Dark", cylinder(3.95, 3.95, 0.2, seg=16), at=(0, 5 + k * 2.8, 0))
        a = math.pi / 4 + k * math.pi / 2
        s.add("Dark", box(0.35, 3.6, 0.35), at=(3.3 * math.sin(a), 1.8, 3.3 * math.cos(a)))
    s.add("Dark", box(0.08, 13.5, 0.6), at=(3.95, 7.5, 0))                       # ladder
    return m


def make_water_tank():
    """A rusty spherical water tank of 4.5 m radius on four legs."""
    m = Model("WaterTank", _industry_mats())
    t = m.root.child("Tank")
    t.add("Rust", ellipsoid(4.5, 4.3, 4.5, seg=16, rings=10), at=(0, 6.6, 0))
    t.add("Dark", cylinder(4.55, 4.55, 0.3, seg=16), at=(0, 6.4, 0))
    t.add("Rust", cylinder(0.8, 0.4, 0.8, seg=10), at=(0, 10.8, 0))
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        t.add("Dark", box(0.4, 6.5, 0.4), at=(3.6 * math.sin(a), 3.2, 3.6 * math.cos(a)), rot=(0, math.degrees(a), 0))
    t.add("Steel", cylinder(0.3, 0.3, 3, seg=8), at=(0, 0, 0))
    return m


def make_pipe(name, length, height, along_x):
    """A rusty pipe `length` long, its axis `height` above the ground, on supports."""
    m = Model(name, _industry_mats())
    p = m.root.child("Pipe")
    rot = (0, 0, 90) if along_x else (90, 0, 0)
    p.add("Rust", cylinder(0.5, 0.5, length, seg=12, y0=-length / 2), at=(0, height, 0), rot=rot)
    n = max(2, int(length / 8) + 1)
    for k in range(n):
        c = -length / 2 + 0.6 + k * (length - 1.2) / (n - 1)
        at = (c, height, 0) if along_x else (0, height, c)
        p.add("Dark", cylinder(0.58, 0.58, 0.25, seg=12, y0=-0.125), at=at, rot=rot)   # flanges
        foot = (c, 0, 0) if along_x else (0, 0, c)
        p.add("Steel", box(0.25, height - 0.5, 0.25), at=(foot[0], (height - 0.5) / 2, foot[2]))
        p.add("Steel", box(1.2 if not along_x else 0.25, 0.2, 0.25 if not along_x else 1.2),
              at=(foot[0], height - 0.55, foot[2]))
    return m


def make_container(name, paint):
    """A 6 m shipping container, 2.4 m wide and 2.6 m high, its doors at -Z."""
    m = Model(name, _industry_mats(Paint=paint))
    c = m.root.child("Container")
    c.add("Paint", box(2.4, 2.6, 6), at=(0, 1.3, 0))
    for k in range(15):                                                          # corrugations
        z = -2.8 + k * 0.4
        for sx in (-1, 1):
            c.add("Paint", box(0.08, 2.3, 0.18), at=(sx * 1.22, 1.3, z))
    for sy in (0.08, 2.52):
        for sx in (-1, 1):
            c.add("Dark", box(0.16, 0.16, 6.02), at=(sx * 1.14, sy, 0))
    for sx in (-0.3, 0.3):
        c.add("Dark", box(0.06, 2.3, 0.06), at=(sx, 1.3, -3.03))                   # door bars
    c.add("Dark", box(0.04, 2.4, 0.04), at=(0, 1.3, -3.02))
    return m


def make_crate():
    """A 1.2 m wooden crate with its planks and cross braces."""
    m = Model("Crate", {"Wood": (0.72, 0.52, 0.3), "Plank": (0.56, 0.38, 0.2)})
    c = m.root.child("Boards")
    c.add("Wood", box(1.16, 1.16, 1.16), at=(0, 0.6, 0))
    for a in (-0.55, 0.55):                                                     # edge battens
        for b in (-0.55, 0.55):
            c.add("Plank", box(1.22, 0.12, 0.12), at=(0, 0.6 + a, b))
            c.add("Plank", box(0.12, 1.22, 0.12), at=(a, 0.6, b))
            c.add("Plank", box(0.12, 0.12, 1.22), at=(a, 0.6 + b, 0))
    for sx in (-1, 1):
        c.add("Plank", box(0.04, 0.12, 1.45), at=(sx * 0.6, 0.6, 0), rot=(45, 0, 0))
        c.add("Plank", box(1.45, 0.12, 0.04), at=(0, 0.6, sx * 0.6), rot=(0, 0, 45))
    return m


def make_barrel(name, paint):
    """An oil drum, 0.9 m across and 1.2 m high."""
    m = Model(name, {"Paint": paint, "Rim": (0.25, 0.25, 0.27, 0.6, 0.4)})
    b = m.root.child("Drum")
    b.add("Paint", cylinder(0.44, 0.44, 1.2, seg=14))
    for y in (0.0, 0.38, 0.8, 1.17):
        b.add("Rim", cylinder(0.46, 0.46, 0.04, seg=14), at=(0, y, 0))
    b.add("Rim", cylinder(0.05, 0.05, 0.03, seg=6), at=(0.2, 1.2, 0.1))
    return m


def make_forklift():
    """A yellow forklift, 1.4 x 2 x 2.6 m, its forks to +Z."""
    m = Model("Forklift", {"Yellow": (0.98, 0.76, 0.08, 0.2, 0.5), "Dark": (0.12, 0.12, 0.13, 0.3, 0.5),
                           "Tyre": (0.07, 0.07, 0.08, 0.0, 0.9), "Steel": (0.55, 0.58, 0.62, 0.7, 0.4),
                           "Seat": (0.15, 0.15, 0.15)})
    f = m.root.child("Chassis")
    f.add("Yellow", box(1.2, 0.8, 1.9), at=(0, 0.7, -0.25))
    f.add("Yellow", box(1.2, 0.5, 0.6), at=(0, 1.2, -0.95))                       # counterweight
    f.add("Seat", box(0.5, 0.25, 0.5), at=(0, 1.25, -0.4))
    for sx, sz in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        f.add("Dark", box(0.06, 1.2, 0.06), at=(sx * 0.55, 1.7, sz * 0.5 - 0.4))    # cage posts
        f.add("Tyre", cylinder(0.3, 0.3, 0.24, seg=12, y0=-0.12), at=(sx * 0.6, 0.3, 0.45 if sz > 0 else -0.85),
              rot=(0, 0, 90))
    f.add("Dark", box(1.2, 0.06, 1.1), at=(0, 2.3, -0.4))
    mast = m.root.child("Mast", (0, 0, 0.8))
    for sx in (-1, 1):
        mast.add("Steel", box(0.1, 2.2, 0.12), at=(sx * 0.35, 1.1, 0))
        mast.add("Dark", box(0.12, 0.06, 0.9), at=(sx * 0.25, 0.15, 0.5))          # forks
    mast.add("Steel", box(0.8, 0.4, 0.06), at=(0, 0.45, 0.06))
    return m


def make_fence():
    """A wooden ranch fence, 3 m long: two rails between two posts."""
    m = Model("Fence", {"Wood": (0.6, 0.42, 0.24), "Post": (0.42, 0.28, 0.16)})
    f = m.root.child("Rails")
    for sx in (-1, 1):
        f.add("Post", box(0.18, 1.25, 0.18), at=(sx * 1.45, 0.62, 0))
        f.add("Post", cylinder(0.1, 0.0, 0.12, seg=4), at=(sx * 1.45, 1.25, 0), rot=(0, 45, 0))
    for y in (0.45, 0.95):
        f.add("Wood", box(3.0, 0.2, 0.06), at=(0, y, 0.06))
    f.add("Wood", box(0.12, 1.2, 0.05), at=(0, 0.6, 0.1), rot=(0, 0, 62))
    return m


def make_wall(name, length):
    """A brick boundary wall, 4 m high and 1 m thick, `length` along X, with piers and a coping."""
    m = Model(name, _industry_mats())
    w = m.root.child("Wall")
    w.add("Brick", box(length, 3.8, 0.9), at=(0, 1.9, 0))
    w.add("Concrete", box(length, 0.2, 1.0), at=(0, 3.9, 0))
    n = int(length / 10)
    for k in range(n + 1):
        x = -length / 2 + k * length / n
        w.add("Brick", box(0.8, 4.2, 1.2), at=(x, 2.1, 0))
        w.add("Concrete", box(0.9, 0.15, 1.3), at=(x, 4.25, 0))
    return m


def make_snow_drift():
    m = Model("SnowDrift", {"Snow": (0.94, 0.96, 1.0), "Shade": (0.82, 0.86, 0.94)})
    d = m.root.child("Drift")
    d.add("Snow", _scaled(lumpy(0.5, 1.0, 0.5, 123, 0.05, seg=12, rings=7), 1.0, 1.0 / 1.2, 1.0))
    d.add("Shade", _scaled(lumpy(0.25, 0.6, 0.25, 124, 0.05), 1.0, 1.0 / 1.2, 1.0), at=(0.3, 0, 0.2))
    return m


PROPS = {
    "Tree": make_tree, "Pine": make_pine, "Bush": make_bush,
    "Rock": lambda: make_rock("Rock", 11, (0.55, 0.52, 0.48), (0.45, 0.42, 0.38)),
    "Rock2": lambda: make_rock("Rock2", 23, (0.5, 0.47, 0.44), (0.62, 0.58, 0.52), amount=0.3),
    "DesertRock": lambda: make_rock("DesertRock", 37, (0.78, 0.5, 0.32), (0.66, 0.4, 0.26)),
    "Boulder": lambda: make_rock("Boulder", 41, (0.7, 0.56, 0.42), (0.58, 0.46, 0.34), amount=0.12),
    "Rubble": lambda: make_rock("Rubble", 53, (0.62, 0.61, 0.58), (0.5, 0.49, 0.47), amount=0.35),
    "Cactus": make_saguaro, "BarrelCactus": make_barrel_cactus, "DuneGrass": make_dune_grass, "Dune": make_dune,
    "Mesa": make_mesa, "SnowDrift": make_snow_drift,
    "Warehouse": make_warehouse, "Workshop": make_workshop, "Office": make_office, "BoilerHouse": make_boiler_house,
    "Chimney": make_chimney, "Gantry": make_gantry, "Silo": make_silo, "WaterTank": make_water_tank,
    "PipeRun": lambda: make_pipe("PipeRun", 40, 3, False), "PipeBridge": lambda: make_pipe("PipeBridge", 16, 6, True),
    "ContainerRed": lambda: make_container("ContainerRed", (0.75, 0.15, 0.1, 0.3, 0.6)),
    "ContainerBlue": lambda: make_container("ContainerBlue", (0.12, 0.3, 0.7, 0.3, 0.6)),
    "ContainerRust": lambda: make_container("ContainerRust", (0.58, 0.32, 0.18, 0.3, 0.7)),
    "Crate": make_crate,
    "Barrel": lambda: make_barrel("Barrel", (0.58, 0.32, 0.18, 0.3, 0.7)),
    "BarrelBlue": lambda: make_barrel("BarrelBlue", (0.12, 0.3, 0.7, 0.3, 0.5)),
    "Forklift": make_forklift, "Fence": make_fence,
    "Wall180": lambda: make_wall("Wall180", 180), "Wall200": lambda: make_wall("Wall200", 200),
}


# ---------------------------------------------------------------------------
# [CATALOGUE] What is written, under Models/<folder>/<name>.glb.

ANIMALS = {"Stag": make_stag, "Boar": make_boar, "Rabbit": make_rabbit, "Wolf": make_wolf,
           "Lion": make_lion, "Tiger": make_tiger, "Duck": make_duck, "Eagle": make_eagle}

# The clips each file must hold: every name its template's Animation, Animator or
# AnimalController asks for.
CLIPS = {
    "Animals/Stag": ("Idle", "Walk", "Run", "Death"),
    "Animals/Boar": ("Idle", "Walk", "Run", "Death", "Attack"),
    "Animals/Rabbit": ("Idle", "Walk", "Run", "Death"),
    "Animals/Wolf": ("Idle", "Walk", "Run", "Death", "Attack"),
    "Animals/Lion": ("Idle", "Walk", "Run", "Death", "Attack"),
    "Animals/Tiger": ("Idle", "Walk", "Run", "Death", "Attack"),
    "Animals/Duck": ("Idle", "Walk", "Run", "Death", "Fly"),
    "Animals/Eagle": ("Idle", "Walk", "Run", "Death", "Fly"),
}


def all_models():
    """Relative path without extension -> Model, in a fixed order."""
    out = {}
    for name, make in ANIMALS.items():
        out["Animals/" + name] = make()
    for name, spec in WEAPONS.items():
        out["Weapons/" + name] = make_rifle(name, spec)
    for name, make in VEHICLES.items():
        out["Vehicles/" + name] = make()
    for name, make in PROPS.items():
        out["Props/" + name] = make()
    return out


# ---------------------------------------------------------------------------
# [MAIN]


def check(folder):
    problems = []
    models = all_models()
    for rel, model in models.items():
        path = os.path.join(folder, rel + ".glb")
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            problems.append("%s: cannot be read (%s)" % (path, e.strerror))
            continue
        problems += ["%s: %s" % (path, p) for p in check_glb(data, CLIPS.get(rel, ()))]
        if data != glb_bytes(model):
            problems.append("%s: differs from what tools/make_models.py writes now: run it again" % path)
    total = 0
    for base, _, files in os.walk(folder):
        for f in files:
            total += os.path.getsize(os.path.join(base, f))
    if total > 3 * 1024 * 1024:
        problems.append("%s: %d bytes, more than 3 MB" % (folder, total))
    for p in problems:
        print(p)
    print("%d models checked, %d problems" % (len(models), len(problems)))
    return 1 if problems else 0


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in argv if a != "--check"]
    folder = os.path.normpath(args[0] if args else os.path.join(here, "..", "content", "resources", "Models"))
    if "--check" in argv:
        return check(folder)
    total = 0
    for rel, model in all_models().items():
        data = glb_bytes(model)
        path = os.path.join(folder, rel + ".glb")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        total += len(data)
        print("%-28s %7d bytes, %d nodes, %d clips" % (rel + ".glb", len(data), sum(1 for _ in model.root.walk()),
                                                        len(model.clips)))
    print("%d bytes in all" % total)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
