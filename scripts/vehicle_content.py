#!/usr/bin/env python3
"""Writes the vehicle template's content: the vehicle looks, the "Bikes/" vehicles,
the vehicle main menu (scene "MainMenu" and template "Menus/MainMenu" with the item
shop), the two level lists, the riding scene "Riding" with its courses, the endless
road and the scene "Level3".

The JSON it writes is the content; this script is how it was made and how to remake
it after a change here (python3 scripts/vehicle_content.py, from the repository root).
Edit the tables below rather than the JSON, or the next run undoes the edit.
"""

import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# ---------------------------------------------------------------------------
# Tables

# The shop's items: name, price, the look's colours, and how the vehicle rides.
VEHICLES = [
    {"name": "Trail Bike", "price": 0, "paint": "Red", "trim": "Chrome",
     "drive": {"top_speed": 14, "acceleration": 6, "turn_rate": 85}, "kind": "bike"},
    {"name": "Road Racer", "price": 250, "paint": "Blue", "trim": "White",
     "drive": {"top_speed": 20, "acceleration": 8, "turn_rate": 65}, "kind": "racer"},
    {"name": "Dirt King", "price": 500, "paint": "Orange", "trim": "Black",
     "drive": {"top_speed": 16, "acceleration": 9, "turn_rate": 95}, "kind": "dirt"},
    {"name": "Chopper", "price": 800, "paint": "Black", "trim": "Chrome",
     "drive": {"top_speed": 18, "acceleration": 6, "turn_rate": 60}, "kind": "chopper"},
    {"name": "Quad", "price": 1200, "paint": "Green", "trim": "Black",
     "drive": {"top_speed": 13, "acceleration": 7, "turn_rate": 110}, "kind": "quad"},
]

COLOURS = {
    "Red": [0.78, 0.12, 0.10], "Blue": [0.12, 0.30, 0.80], "Orange": [0.95, 0.50, 0.08],
    "Black": [0.10, 0.10, 0.12], "Green": [0.20, 0.55, 0.20], "Chrome": [0.75, 0.77, 0.80],
    "White": [0.92, 0.92, 0.92], "Tyre": [0.08, 0.08, 0.08], "Road": [0.33, 0.33, 0.35],
    "Rock": [0.55, 0.45, 0.36], "Tile": [0.85, 0.72, 0.30], "Bomb": [0.55, 0.05, 0.05],
    "Fence": [0.50, 0.32, 0.15], "Gate": [0.95, 0.85, 0.15], "Parking": [0.15, 0.35, 0.90],
    "Item": [1.00, 0.82, 0.10], "Leaf": [0.18, 0.45, 0.16], "Trunk": [0.40, 0.26, 0.12],
    "Zombie": [0.45, 0.62, 0.30], "Fire": [1.00, 0.45, 0.05], "Bird": [0.95, 0.95, 0.95],
    "Arrow": [1.00, 0.90, 0.10], "Ramp": [0.60, 0.58, 0.52], "Stand": [0.40, 0.40, 0.45],
    "Sand": [0.80, 0.68, 0.45],
}

# Road top height: the courses and the endless road run along a ridge, so riding off
# the edge is a fall (the vehicles' fall limit sits just above the plain below).
TOP = 6.0
WIDTH = 8.0
# The vehicle's origin above the ground it rides on (wheel radius + wheel drop).
RIDE_HEIGHT = 0.55

# The courses: (title, description, pieces). Pieces, in riding order along +Z:
#   ("road", length)                       plain road
#   ("jog", dx, length)                    a slanted piece that moves the road sideways
#   ("ramp", length, rise)                 up (rise > 0) or down, then the road goes on at the new height
#   ("jump", rise)                         a ramp up and a drop back to the road
#   ("tiles", count)                       tiles that drop 1 s after a wheel touches them
#   ("bomb", x) / ("hurdle", x, width)     on the road at the current place (take no length)
#   ("gate",)                              a checkpoint, with an item beside it
#   ("bird",) ("flip",) ("tree",)          the course's triggers
COURSES = [
    ("Meadow Run", "An easy ride: steer round the fences.",
     [("road", 30), ("gate",), ("road", 25), ("hurdle", -2.4, 3.0), ("road", 25), ("gate",), ("road", 20),
      ("bird",), ("road", 20), ("hurdle", 2.4, 3.0), ("road", 25), ("gate",), ("road", 30)]),
    ("Bomb Alley", "Bombs on the road: keep to the gaps.",
     [("road", 30), ("gate",), ("road", 20), ("bomb", -2.5), ("bomb", 2.5), ("road", 20), ("bomb", 0), ("road", 20),
      ("gate",), ("jog", 6, 20), ("road", 20), ("bomb", -2), ("road", 15), ("bomb", 2), ("road", 20), ("gate",),
      ("road", 30)]),
    ("Crumbling Bridge", "The tiles fall away: do not stop on them.",
     [("road", 30), ("gate",), ("road", 15), ("tiles", 6), ("road", 20), ("gate",), ("jog", -6, 20), ("road", 15),
      ("tiles", 8), ("road", 20), ("tree",), ("road", 15), ("gate",), ("road", 30)]),
    ("Ridge Jumps", "Ramps over the fences: full speed.",
     [("road", 35), ("gate",), ("road", 20), ("flip",), ("jump", 2.5), ("hurdle", 0, 8), ("road", 30), ("gate",),
      ("road", 20), ("jump", 2.5), ("hurdle", 0, 8), ("road", 30), ("gate",), ("road", 30)]),
    ("Switchbacks", "A winding ridge with bombs in the bends.",
     [("road", 30), ("gate",), ("jog", 7, 25), ("road", 15), ("bomb", 1.5), ("road", 10), ("gate",), ("jog", -10, 30),
      ("road", 15), ("bomb", -1.5), ("road", 10), ("gate",), ("jog", 7, 25), ("road", 20), ("gate",), ("road", 30)]),
    ("Grand Tour", "Everything at once.",
     [("road", 30), ("gate",), ("road", 15), ("hurdle", -2.4, 3.0), ("road", 15), ("tiles", 5), ("road", 15),
      ("gate",), ("ramp", 20, 3), ("road", 20), ("bomb", 0), ("road", 15), ("ramp", 20, -3), ("gate",),
      ("jog", 6, 20), ("road", 15), ("jump", 2.5), ("hurdle", 0, 8), ("road", 30), ("bird",), ("gate",),
      ("road", 30)]),
]
# The two level lists: which courses each shows.
LEVEL_SETS = [("LevelSelection", "Free Ride", [1, 2, 3]), ("LevelSelection1", "Checkpoint Trials", [4, 5, 6])]

# The endless road: two patches that leapfrog, and what lies on each (lane x, kind).
PATCH_LENGTH = 67.5
ENDLESS_SPEED = 14
PATCH_OBSTACLES = [
    [(15, -2.5, "hurdle"), (30, 2.5, "bomb"), (45, 0, "hurdle"), (58, -2.5, "bomb")],
    [(12, 2.5, "hurdle"), (25, -2.5, "hurdle"), (38, 0, "bomb"), (52, 2.5, "hurdle")],
]
PATCH_ZOMBIES = [[(22, 0), (50, 2.5)], [(18, -1), (44, 1.5), (60, -2.5)]]

# ---------------------------------------------------------------------------
# Helpers


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def mat(colour):
    return {"asset": "Materials/Ride/" + colour}


def obj(name, pos=None, comps=None, children=None, **kw):
    o = {"name": name}
    if pos is not None:
        o["position"] = [round(v, 3) for v in pos]
    for k, v in kw.items():
        o[k] = v
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def look(name, pos, scale, colour, sphere=False, rot=None, **kw):
    """A shape that is only seen: a renderer's stand-in (a unit box or sphere) of the object's scale."""
    o = obj(name, pos, [{"type": "Renderer", "mesh": "Sphere" if sphere else "Box", "material": mat(colour)}], **kw)
    o["scale"] = [round(v, 3) for v in scale]
    if rot:
        o["rotation"] = rot
    return o


def solid(name, pos, size, colour, rot=None, tag=None, extra=None, **kw):
    """A solid box: seen and ridden on."""
    comps = [{"type": "BoxCollider", "size": [round(v, 3) for v in size]}, {"type": "Renderer", "material": mat(colour)}]
    comps += extra or []
    o = obj(name, pos, comps, **kw)
    if rot:
        o["rotation"] = rot
    if tag:
        o["tag"] = tag
    return o


def trigger(name, pos, size, tag, children=None, **kw):
    o = obj(name, pos, [{"type": "BoxCollider", "is_trigger": True, "size": [round(v, 3) for v in size]}], children, **kw)
    o["tag"] = tag
    return o


def rect(size, pos=(0, 0), amin=(0.5, 0.5), amax=None, pivot=None):
    r = {"type": "RectTransform", "anchor_min": list(amin), "anchor_max": list(amax or amin),
         "size": list(size), "anchored_position": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


FULL = dict(size=(0, 0), amin=(0, 0), amax=(1, 1))


def bind(target, comp, method, arg=None):
    b = {"target": target, "component": comp, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def label(name, text, size, pos=(0, 0), font=24, align="MiddleCenter", amin=(0.5, 0.5), colour=None, **kw):
    t = {"type": "Text", "text": text, "font_size": font, "alignment": align, "raycast_target": False}
    if colour:
        t["color"] = colour
    return obj(name, comps=[rect(size, pos, amin), t], **kw)


def fill_label(text, font=24, name="Label"):
    return obj(name, comps=[rect(**FULL), {"type": "Text", "text": text, "font_size": font,
                                           "alignment": "MiddleCenter", "raycast_target": False}])


def panel(name, size, pos=(0, 0), colour=(0, 0, 0, 0.6), amin=(0.5, 0.5), amax=None, children=None, **kw):
    """A backing image that leaves the pointer to what is on it and under it."""
    return obj(name, comps=[rect(size, pos, amin, amax), {"type": "Image", "color": list(colour), "raycast_target": False}],
               children=children, **kw)


def button(name, text, size, pos, onclick, colour="#2d4a6bff", amin=(0.5, 0.5), font=24, interactable=True,
           children=None, **kw):
    b = {"type": "Button", "onClick": onclick}
    if not interactable:
        b["interactable"] = False
    kids = [fill_label(text, font)] if text is not None else []
    return obj(name, comps=[rect(size, pos, amin), {"type": "Image", "color": colour}, b],
               children=kids + (children or []), **kw)


# ---------------------------------------------------------------------------
# Materials and sounds


def materials():
    for name, rgb in COLOURS.items():
        write("resources/Materials/Ride/%s.json" % name, {"asset": "Material", "fields": {"shader": "Standard", "color": rgb}})
    for name, length in [("Ride", 2.0), ("Bird1", 1.0), ("Bird2", 1.2), ("Bird3", 0.8)]:
        write("resources/Audio/%s.json" % name, {"asset": "AudioClip", "fields": {"length": length}})
    write("resources/Effects/Fire.json", obj("Fire", comps=[{"type": "destroyprefab"}], children=[
        look("Flame", (0, 0.6, 0), (1.6, 1.6, 1.6), "Fire", sphere=True),
        look("Smoke", (0, 1.8, 0), (1.0, 1.0, 1.0), "Black", sphere=True)]))


# ---------------------------------------------------------------------------
# Vehicle looks (shared by the shop's display models and the vehicles)


def wheel(name, z, d, colour="Tyre", x=0.0, width=0.22):
    return look(name, (x, -0.2, z), (width, d, d), colour, sphere=True)


def body(v):
    p, t = v["paint"], v["trim"]
    k = v["kind"]
    if k == "bike":
        parts = [wheel("FrontTyre", 0.7, 0.7), wheel("RearTyre", -0.7, 0.7),
                 look("Frame", (0, 0.2, 0), (0.16, 0.45, 1.2), p), look("Tank", (0, 0.45, 0.25), (0.35, 0.25, 0.5), p),
                 look("Seat", (0, 0.5, -0.3), (0.3, 0.1, 0.55), "Black"), look("Fork", (0, 0.25, 0.65), (0.1, 0.7, 0.1), t),
                 look("Bars", (0, 0.62, 0.6), (0.8, 0.07, 0.07), t)]
    elif k == "racer":
        parts = [wheel("FrontTyre", 0.8, 0.6), wheel("RearTyre", -0.8, 0.6),
                 look("Frame", (0, 0.15, 0), (0.3, 0.35, 1.5), p), look("Fairing", (0, 0.35, 0.6), (0.45, 0.4, 0.5), p),
                 look("Screen", (0, 0.6, 0.7), (0.35, 0.2, 0.08), t), look("Tail", (0, 0.4, -0.6), (0.3, 0.2, 0.45), t),
                 look("Seat", (0, 0.42, -0.15), (0.3, 0.08, 0.5), "Black")]
    elif k == "dirt":
        parts = [wheel("FrontTyre", 0.75, 0.85, width=0.28), wheel("RearTyre", -0.7, 0.85, width=0.28),
                 look("Frame", (0, 0.3, 0), (0.15, 0.4, 1.1), p), look("Fender", (0, 0.55, 0.8), (0.25, 0.06, 0.5), p),
                 look("Seat", (0, 0.62, -0.2), (0.28, 0.1, 0.8), t), look("Fork", (0, 0.35, 0.72), (0.1, 0.9, 0.1), "Chrome"),
                 look("Bars", (0, 0.8, 0.65), (0.9, 0.07, 0.07), t), look("Plate", (0, 0.55, 0.9), (0.3, 0.3, 0.04), "White")]
    elif k == "chopper":
        parts = [wheel("FrontTyre", 1.1, 0.6, width=0.16), wheel("RearTyre", -0.75, 0.75, width=0.3),
                 look("Frame", (0, 0.15, 0.1), (0.16, 0.3, 1.6), p), look("Tank", (0, 0.4, 0.3), (0.3, 0.25, 0.55), p),
                 look("Fork", (0, 0.45, 0.95), (0.08, 1.1, 0.08), t, rot=[-30, 0, 0]),
                 look("ApeBars", (0, 1.0, 0.75), (0.9, 0.07, 0.07), t), look("Seat", (0, 0.3, -0.35), (0.4, 0.12, 0.6), "Black"),
                 look("Sissy", (0, 0.75, -0.65), (0.08, 0.7, 0.08), t)]
    else:  # quad
        parts = [wheel("FrontLeft", 0.6, 0.7, x=-0.5, width=0.3), wheel("FrontRight", 0.6, 0.7, x=0.5, width=0.3),
                 wheel("RearLeft", -0.6, 0.75, x=-0.5, width=0.35), wheel("RearRight", -0.6, 0.75, x=0.5, width=0.35),
                 look("Body", (0, 0.25, 0), (0.8, 0.35, 1.3), p), look("Nose", (0, 0.35, 0.7), (0.7, 0.25, 0.35), p),
                 look("Seat", (0, 0.5, -0.2), (0.4, 0.12, 0.6), t), look("Bars", (0, 0.7, 0.45), (0.9, 0.07, 0.07), "Chrome"),
                 look("Rack", (0, 0.5, -0.65), (0.8, 0.05, 0.35), "Chrome")]
    # The rider, in the vehicle's paint.
    parts += [look("Rider", (0, 0.95, -0.15), (0.45, 0.6, 0.3), "White" if p != "White" else "Black"),
              look("Helmet", (0, 1.4, -0.1), (0.38, 0.38, 0.38), p, sphere=True)]
    return obj("Look", children=parts)


def looks():
    for i, v in enumerate(VEHICLES, start=1):
        write("resources/Vehicles/Look%d.json" % i, body(v))


# ---------------------------------------------------------------------------
# The vehicles: "Bikes/bike1" .. one per shop item


def bikes():
    for i, v in enumerate(VEHICLES, start=1):
        n = "bike%d" % i
        me = "@" + n
        drive = {"type": "BikeDrive", "wheels": [me + "/FrontWheel#WheelCollider", me + "/RearWheel#WheelCollider"],
                 "fall_limit": TOP - 5.0}
        drive.update(v["drive"])
        hud = obj("Hud", comps=[{"type": "Canvas", "sort_order": 1}], children=[
            panel("Checkpoints", (260, 70), (150, -50), amin=(0, 1), children=[
                label("Caption", "Checkpoints left", (240, 28), (0, 14), font=18),
                label("Count", "", (240, 34), (0, -14), font=28)]),
            panel("Vehicle", (260, 40), (-150, -40), amin=(1, 1), children=[label("Name", v["name"], (240, 36), font=22)]),
            label("Controls", "W / S or the arrows: throttle and brake    A / D: steer", (900, 36), (0, 30), font=20,
                  amin=(0.5, 0)),
            button("FlipButton", "Flip!", (200, 90), (-160, 160), [bind(me, "playercontrol", "flipover")],
                   colour="#c0501aff", amin=(1, 0), font=32, active=False),
        ])
        arrow = obj("Arrow", (0, 2.4, 0), [{"type": "lookcheckpoint"}], children=[
            look("Pointer", (0, 0, 0.4), (0.15, 0.15, 0.9), "Arrow"), look("Tip", (0, 0, 0.9), (0.35, 0.12, 0.3), "Arrow")])
        write("resources/Bikes/%s.json" % n, obj(n, tag="Player", comps=[
            {"type": "RigidBody", "kinematic": True, "use_gravity": False},
            {"type": "BoxCollider", "is_trigger": True, "size": [0.9, 1.4, 2.0], "center": [0, 0.3, 0]},
            {"type": "playercontrol", "firePrefacb": {"template": "Effects/Fire"}, "fl": me + "/FrontWheel#WheelCollider",
             "birdssounds": [{"asset": "Audio/Bird1"}, {"asset": "Audio/Bird2"}, {"asset": "Audio/Bird3"}],
             "flipbutton": me + "/Hud/FlipButton", "rb": me + "#RigidBody", "audio": me + "/Birds#AudioSource",
             "checkpointtext": me + "/Hud/Checkpoints/Count#Text"},
            drive,
        ], children=[
            obj("FrontWheel", (0, -0.2, 0.7), [{"type": "WheelCollider", "radius": 0.35, "suspension_distance": 0.3}]),
            obj("RearWheel", (0, -0.2, -0.7), [{"type": "WheelCollider", "radius": 0.35, "suspension_distance": 0.3}]),
            obj("Birds", comps=[{"type": "AudioSource", "volume": 1}]),
            obj("Biker", (0, 0.8, 0), tag="biker"),
            {"template": "Vehicles/Look%d" % i, "name": "Look"},
            arrow,
            hud,
        ]))


# ---------------------------------------------------------------------------
# Courses


class Course:
    def __init__(self, number, pieces):
        self.n = number
        self.x, self.z, self.y = 0.0, 0.0, TOP
        self.gates, self.items, self.rest = [], [], []
        self.count = {}
        for p in pieces:
            getattr(self, "p_" + p[0])(*p[1:])
        # The parking at the end.
        self.road(14)
        park_z = self.z - 7
        self.rest.append(trigger("Parking", (self.x, self.y + 1.5, park_z), (WIDTH, 3, 6), "parking", children=[
            look("Pad", (0, -1.45, 0), (WIDTH - 0.5, 0.06, 5.5), "Parking"),
            look("Sign", (WIDTH / 2 + 0.3, 1.5, 0), (0.2, 3.0, 0.2), "White"),
            look("Board", (WIDTH / 2 + 0.3, 3.2, 0), (0.2, 1.2, 1.2), "Parking")]))
        self.road(6)

    def name(self, kind):
        self.count[kind] = self.count.get(kind, 0) + 1
        return "%s%d" % (kind, self.count[kind])

    def road(self, length, colour="Road"):
        name = self.name("Road")
        self.rest.append(solid(name, (self.x, self.y - 0.5, self.z + length / 2), (WIDTH, 1, length + 0.02), colour))
        # The ridge under the road, down to the plain.
        base = self.y - 1.0
        self.rest.append(look(name + "Ridge", (self.x, base / 2, self.z + length / 2), (WIDTH - 1.0, base, length), "Rock"))
        self.z += length

    def p_road(self, length):
        self.road(length)

    def p_jog(self, dx, length):
        run = math.hypot(dx, length)
        yaw = math.degrees(math.atan2(dx, length))
        self.rest.append(solid(self.name("Bend"), (self.x + dx / 2, self.y - 0.5, self.z + length / 2),
                               (WIDTH, 1, run + WIDTH * abs(math.sin(math.radians(yaw)))), "Road", rot=[0, round(yaw, 3), 0]))
        self.x += dx
        self.z += length

    def p_ramp(self, length, rise):
        run = math.hypot(length, rise)
        pitch = -math.degrees(math.atan2(rise, length))
        self.rest.append(solid(self.name("Ramp"), (self.x, self.y + rise / 2 - 0.5, self.z + length / 2),
                               (WIDTH, 1, run + 0.4), "Ramp", rot=[round(pitch, 3), 0, 0]))
        self.y += rise
        self.z += length

    def p_jump(self, rise):
        length = rise * 4
        run = math.hypot(length, rise)
        pitch = -math.degrees(math.atan2(rise, length))
        self.rest.append(solid(self.name("Kicker"), (self.x, self.y + rise / 2 - 0.5, self.z + length / 2),
                               (WIDTH, 1, run), "Ramp", rot=[round(pitch, 3), 0, 0]))
        # The kicker's face, so the ramp reads as one block from the side.
        self.rest.append(look(self.name("Lip"), (self.x, self.y + rise / 2 - 0.5, self.z + length - 0.3),
                              (WIDTH, rise + 1, 0.6), "Ramp"))
        self.z += length
        self.road(4)
        self.z -= 4  # the hurdle goes over the landing road

    def p_tiles(self, count):
        for _ in range(count):
            self.rest.append(obj(self.name("Tile"), (self.x, self.y - 0.25, self.z + 1.25), [
                {"type": "BoxCollider", "size": [1, 1, 1]},
                {"type": "RigidBody", "kinematic": True},
                {"type": "tilefall"},
                {"type": "Renderer", "material": mat("Tile")}], tag="tile", scale=[WIDTH, 0.5, 2.4]))
            self.z += 2.5

    def p_bomb(self, x):
        self.rest.append(solid(self.name("Bomb"), (self.x + x, self.y + 0.12, self.z), (1.4, 0.25, 1.4), "Bomb", tag="bomb",
                               children=[look("Shell", (0, 0.35, 0), (0.8, 0.6, 0.8), "Black", sphere=True),
                                         look("Fuse", (0, 0.8, 0), (0.1, 0.3, 0.1), "Fire")]))

    def p_hurdle(self, x, width):
        self.rest.append(trigger(self.name("Fence"), (self.x + x, self.y + 0.6, self.z), (width, 1.2, 0.5), "hurdle",
                                 children=[look("Rail", (0, 0.25, 0), (width, 0.25, 0.2), "Fence"),
                                           look("Board", (0, -0.2, 0), (width, 0.25, 0.2), "Fence"),
                                           look("PostL", (-width / 2, 0, 0), (0.2, 1.2, 0.3), "Trunk"),
                                           look("PostR", (width / 2, 0, 0), (0.2, 1.2, 0.3), "Trunk")]))

    def p_gate(self):
        k = len(self.gates) + 1
        self.gates.append(trigger("Checkpoint%d" % k, (self.x, self.y + 2, self.z), (WIDTH, 4, 1), "checkpoint", children=[
            look("PostL", (-WIDTH / 2 - 0.2, 0, 0), (0.3, 4, 0.3), "Gate"),
            look("PostR", (WIDTH / 2 + 0.2, 0, 0), (0.3, 4, 0.3), "Gate"),
            look("Banner", (0, 2.1, 0), (WIDTH + 0.7, 0.6, 0.15), "Gate")]))
        self.items.append(obj("Item%d" % k, (self.x + WIDTH / 2 + 1.5, self.y + 1.2, self.z),
                              [{"type": "rotatethis"}], tag="item",
                              children=[look("Coin", (0, 0, 0), (0.9, 0.9, 0.2), "Item", sphere=True)]))

    def p_bird(self):
        self.rest.append(trigger(self.name("Birds"), (self.x, self.y + 2, self.z), (WIDTH, 4, 1), "bird", children=[
            look("Bird%d" % i, (dx, 3 + 0.3 * i, dz), (0.5, 0.2, 0.3), "Bird", sphere=True)
            for i, (dx, dz) in enumerate([(-2, 0), (0.5, 1), (2.5, -0.5)])]))

    def p_flip(self):
        self.rest.append(trigger(self.name("FlipZone"), (self.x, self.y + 2, self.z), (WIDTH, 4, 1), "fliptrigger"))

    def p_tree(self):
        self.rest.append(trigger(self.name("TreeFall"), (self.x, self.y + 2, self.z), (WIDTH, 4, 1), "treefall"))
        self.rest.append(obj(self.name("LeaningTree"), (self.x + WIDTH / 2 + 2, self.y, self.z), rotation=[0, 0, 20],
                             children=[look("Trunk", (0, 2, 0), (0.5, 4, 0.5), "Trunk"),
                                       look("Crown", (0, 4.5, 0), (2.5, 2.5, 2.5), "Leaf", sphere=True)]))

    def build(self):
        start = obj("Start", (0, TOP + RIDE_HEIGHT, 3))
        # The ridge under the course: rock down to the plain, under every road piece.
        children = self.gates + [start] + self.items + self.rest
        return obj("Level%02d(Clone)" % self.n, active=False, children=children)


# ---------------------------------------------------------------------------
# Scenery


def tree(name, pos, h=4.0):
    return obj(name, pos, children=[look("Trunk", (0, h / 2, 0), (0.5, h, 0.5), "Trunk"),
                                    look("Crown", (0, h + 0.8, 0), (2.6, 2.6, 2.6), "Leaf", sphere=True)])


def windmill(name, pos):
    return obj(name, pos, children=[
        look("Tower", (0, 5, 0), (1.2, 10, 1.2), "White"),
        obj("Hub", (0, 10, -0.8), [{"type": "RotateanyObject", "speed": 60}], children=[
            look("BladeA", (0, 2.2, 0), (0.5, 4.4, 0.1), "White"), look("BladeB", (0, -2.2, 0), (0.5, 4.4, 0.1), "White"),
            look("BladeC", (2.2, 0, 0), (4.4, 0.5, 0.1), "White"), look("BladeD", (-2.2, 0, 0), (4.4, 0.5, 0.1), "White")])])


def helicopter(name, pos):
    return obj(name, pos, children=[
        look("Cabin", (0, 0, 0), (1.6, 1.4, 3.0), "Blue"), look("Tail", (0, 0.3, -2.6), (0.3, 0.3, 2.5), "Blue"),
        obj("Rotor", (0, 0.9, 0), [{"type": "bladeobs"}], children=[
            look("BladeA", (0, 0, 0), (0.3, 0.05, 7), "Black"), look("BladeB", (0, 0, 0), (7, 0.05, 0.3), "Black")]),
        obj("TailRotor", (0.25, 0.4, -3.8), [{"type": "helicopter"}], children=[
            look("Blade", (0, 0, 0), (0.05, 1.4, 0.2), "Black")])])


def scenery_sets():
    meadow = [tree("Tree%d" % i, (x, 0, z)) for i, (x, z) in
              enumerate([(-18, 20), (16, 45), (-22, 80), (20, 110), (-15, 150), (24, 190), (-20, 230), (18, 270)], 1)]
    meadow += [windmill("Windmill", (-35, 0, 120))]
    canyon = [solid("Rock%d" % i, (x, h / 2, z), (w, h, w), "Rock") for i, (x, z, w, h) in
              enumerate([(-20, 30, 6, 10), (22, 70, 7, 14), (-25, 120, 8, 9), (18, 160, 5, 12), (-18, 210, 7, 15),
                         (26, 250, 6, 8)], 1)]
    canyon += [helicopter("Helicopter", (30, 18, 140))]
    return obj("Scenery", comps=[{"type": "sceneenabler", "scene": "@Scenery/Meadow", "scene1": "@Scenery/Canyon"}],
               children=[obj("Meadow", active=False, children=meadow), obj("Canyon", active=False, children=canyon)])


# ---------------------------------------------------------------------------
# The endless road


def endless_road():
    patches = []
    for k in (1, 2):
        start = -10 + (k - 1) * PATCH_LENGTH
        centre = start + PATCH_LENGTH / 2
        items = [solid("Road", (0, -0.5, 0), (WIDTH, 1, PATCH_LENGTH + 0.05), "Road"),
                 look("Ridge", (0, -(TOP - 1.0) / 2 - 1.0, 0), (WIDTH - 1.0, TOP - 1.0, PATCH_LENGTH), "Rock"),
                 trigger("End", (0, 2, PATCH_LENGTH / 2), (30, 10, 1), "trigger%d" % k),
                 look("Edge", (-WIDTH / 2, 0.1, 0), (0.3, 0.2, PATCH_LENGTH), "White"),
                 look("Edge2", (WIDTH / 2, 0.1, 0), (0.3, 0.2, PATCH_LENGTH), "White")]
        for j, (z, x, kind) in enumerate(PATCH_OBSTACLES[k - 1], 1):
            local_z = z - PATCH_LENGTH / 2
            if kind == "hurdle":
                items.append(trigger("Barrier%d" % j, (x, 0.6, local_z), (2.4, 1.2, 0.5), "hurdle", children=[
                    look("Board", (0, 0, 0), (2.4, 1.0, 0.3), "Fence"),
                    look("Stripe", (0, 0.2, -0.16), (2.4, 0.2, 0.02), "White")]))
            else:
                items.append(solid("Mine%d" % j, (x, 0.12, local_z), (1.4, 0.25, 1.4), "Bomb", tag="bomb",
                                   children=[look("Shell", (0, 0.35, 0), (0.8, 0.6, 0.8), "Black", sphere=True)]))
        zombies = [trigger("Zombie%d" % j, (x, 0.9, z - PATCH_LENGTH / 2), (0.8, 1.8, 0.6), "hurdle", children=[
            look("Body", (0, 0, 0), (0.7, 1.2, 0.4), "Zombie"), look("Head", (0, 0.85, 0), (0.45, 0.45, 0.45), "Zombie", sphere=True),
            look("Arms", (0, 0.35, 0.3), (0.9, 0.15, 0.6), "Zombie")])
            for j, (z, x) in enumerate(PATCH_ZOMBIES[k - 1], 1)]
        items.append(obj("Zombies", active=False, children=zombies))
        items += [tree("Tree%d" % i, (side * 9, -TOP, dz)) for i, (side, dz) in enumerate([(-1, -20), (1, 5), (-1, 25)], 1)]
        patches.append(obj("Patch%d" % k, (0, TOP, centre), children=items))
    runner = obj("Runner", (0, TOP + RIDE_HEIGHT, 0), [
        {"type": "endlessmove", "speed": ENDLESS_SPEED, "patch1": "@EndlessRoad/Patch1", "patch2": "@EndlessRoad/Patch2"},
        {"type": "RigidBody", "kinematic": True, "use_gravity": False},
        {"type": "BoxCollider", "is_trigger": True, "size": [1, 1, 1]}])
    hint = obj("Hud", comps=[{"type": "Canvas"}], children=[
        label("Hint", "Endless road: A / D or the arrows to dodge. How far can you go?", (900, 36), (0, -30), font=22,
              amin=(0.5, 1))])
    write("resources/Rides/EndlessRoad.json", obj("EndlessRoad", children=patches + [runner, hint]))


# ---------------------------------------------------------------------------
# Scenes


def common_objects(music=True):
    objs = [obj("Main Camera", (0, TOP + 4, -8), [
        {"type": "Camera", "far_clip": 500, "background": [0.62, 0.78, 0.92]},
        {"type": "SmoothFollow", "distance": 7, "height": 3}], tag="MainCamera"),
        obj("Menus", comps=[{"type": "UIManager", "buttonsound": "@Menus/Click#AudioSource"},
                            {"type": "SniperMode.UIManager", "buttonsound": "@Menus/Click#AudioSource"}],
            children=[obj("Click", comps=[{"type": "AudioSource", "clip": {"asset": "Audio/Click"}}])]),
        obj("Music", comps=[{"type": "AudioSource", "clip": {"asset": "Audio/Music"}, "loop": True, "play_on_awake": True,
                             "volume": 0.6}]),
        obj("TyreSound", comps=[{"type": "AudioSource", "clip": {"asset": "Audio/Ride"}, "loop": True}], tag="cycletyre"),
        obj("NeutralSound", comps=[{"type": "AudioSource", "clip": {"asset": "Audio/Ride"}, "loop": True, "pitch": 0.7}],
            tag="cycleneutral")]
    return objs


def riding_scene():
    courses = [Course(i, c[2]).build() for i, c in enumerate(COURSES, 1)]
    zombies = ["@EndlessRoad/Patch1/Zombies", "@EndlessRoad/Patch2/Zombies"]
    objs = common_objects() + [
        obj("CourseManager", comps=[{"type": "GameManager", "StoryMode": "@Courses", "SceneData": "@Scenery",
                                     "PlayerObj": "@RideHud", "wapon": "@CourseManager/Rack", "bgmusic": "@Music#AudioSource"}],
            children=[obj("Rack")]),
        obj("Ride", comps=[{"type": "RideSetup", "courses": "@Courses", "course_manager": "@CourseManager",
                            "endless_road": "@EndlessRoad", "runner": "@EndlessRoad/Runner", "zombies": zombies,
                            "onRideStart": [bind("@CourseManager", "GameManager", "InstantiateBike")]}]),
        scenery_sets(),
        obj("Courses", children=courses),
        {"template": "Rides/EndlessRoad", "name": "EndlessRoad", "active": False},
        obj("RideHud", active=False, comps=[{"type": "Canvas"}], children=[
            label("Goal", "Ride to the blue parking at the end of the ridge. Off the edge is a fall!", (900, 36), (0, -30),
                  font=22, amin=(0.5, 1))]),
    ]
    write("scenes/Riding.json", {"objects": objs})


def level3_scene():
    zombies = ["@EndlessRoad/Patch1/Zombies", "@EndlessRoad/Patch2/Zombies"]
    objs = common_objects() + [
        obj("GameManager", comps=[{"type": "SniperMode.GameManager", "ZombieMode": "@EndlessRoad/Patch1/Zombies",
                                   "bgmusic": "@Music#AudioSource"}]),
        obj("Ride", comps=[{"type": "RideSetup", "always_endless": True, "endless_road": "@EndlessRoad",
                            "runner": "@EndlessRoad/Runner", "zombies": zombies,
                            "onRideStart": [bind("@GameManager", "SniperMode.GameManager", "InstantiateBike")]}]),
        {"template": "Rides/EndlessRoad", "name": "EndlessRoad"},
        obj("Plain", children=[tree("Tree%d" % i, (x, 0, z)) for i, (x, z) in
                               enumerate([(-20, 30), (22, 60), (-25, 100), (18, 140), (-15, 180)], 1)]),
    ]
    write("scenes/Level3.json", {"objects": objs})


# ---------------------------------------------------------------------------
# The vehicle main menu


def shop_panel():
    me = "@MainMenu/Canvas/Shop"
    n = len(VEHICLES)
    width = 170
    row = []
    for i, v in enumerate(VEHICLES):
        x = (i - (n - 1) / 2) * (width + 16)
        row.append(button("Item%d" % (i + 1), None, (width, 78), (x, 0),
                          [bind("@MainMenu/Canvas/Shop", "CarSelection", "SelectByIndex", i)], colour="#1f3347ee",
                          children=[label("Label", v["name"], (width - 10, 30), (0, 14), font=20),
                                    label("Price", "Owned" if v["price"] == 0 else "$%d" % v["price"], (width - 10, 26),
                                          (0, -18), font=18, colour=[1, 0.85, 0.3, 1]),
                                    obj("Selected", active=(i == 0), comps=[rect((width + 10, 8), (0, -46)),
                                                                           {"type": "Image", "color": "#ffd21aff",
                                                                            "raycast_target": False}])]))
    stats = []
    for i, v in enumerate(VEHICLES):
        d = v["drive"]
        stats.append(panel("Stats%d" % (i + 1), (300, 150), (170, 40), colour=(0, 0, 0, 0.55), amin=(0, 0.5),
                           active=(i == 0), children=[
                               label("Heading", "Ride", (280, 30), (0, 50), font=22),
                               label("Speed", "Top speed  %d" % d["top_speed"], (280, 28), (0, 15), font=20),
                               label("Pull", "Acceleration  %d" % d["acceleration"], (280, 28), (0, -15), font=20),
                               label("Turn", "Steering  %d" % d["turn_rate"], (280, 28), (0, -45), font=20)]))
    cars = ["@MainMenu/Stand/Cars/Display%d" % (i + 1) for i in range(n)]
    return obj("Shop", active=False, comps=[
        rect(**FULL),
        {"type": "CarSelection", "acc": [me + "/Stats%d" % (i + 1) for i in range(n)],
         "carsprice": [v["price"] for v in VEHICLES], "Names": [v["name"] for v in VEHICLES],
         "ObjButtons": [me + "/Row/Item%d" % (i + 1) for i in range(n)], "bikes": "@MainMenu/Stand",
         "bikeselection": me, "menupanel": "@MainMenu/Canvas/Main", "buybutton": me + "/Buy", "scorebg": me + "/PriceTag",
         "nextbutton": me + "/Continue#Button", "score": "@MainMenu/Canvas/Balance#Text", "Namestxt": me + "/Name#Text",
         "nextObjectToInstantiate": "Loading"}],
        children=[
            label("Title", "Item Shop", (500, 60), (0, -45), font=40, amin=(0.5, 1)),
            label("Name", "", (500, 50), (0, -100), font=32, amin=(0.5, 1)),
            obj("DragArea", comps=[rect((460, 300), (0, 40)), {"type": "Image", "color": [1, 1, 1, 0]},
                                   {"type": "DragEvents",
                                    "onDrag": [bind("@MainMenu/Canvas/Shop", "CarSelection", "RotateVehicles")]}]),
            label("DragHint", "Drag the vehicle to turn it", (460, 28), (0, -125), font=18),
            *stats,
            obj("Row", comps=[rect((n * (width + 16), 90), (0, 95), amin=(0.5, 0))], children=row),
            button("Previous", "<", (70, 78), (-(n * (width + 16)) / 2 - 50, 95), [bind(me, "CarSelection", "Left")],
                   amin=(0.5, 0), font=36),
            obj("PriceTag", comps=[rect((220, 50), (-170, 110), amin=(1, 0.5)), {"type": "Image", "color": "#00000099"}],
                children=[fill_label("", 28, name="Price")], active=False),
            # The shop writes the new balance without its "$"; the menu's reload puts it back.
            button("Buy", None, (220, 70), (-170, 40), [bind(me, "CarSelection", "Buy"),
                                                        bind("@MainMenu/Canvas", "MainMenus", "ReloadCoins")],
                   colour="#2f7a2fff",
                   amin=(1, 0.5), active=False,
                   children=[label("Amount", "", (100, 40), (50, 0), font=26), label("Label", "Buy", (100, 40), (-50, 0), font=26)]),
            button("Continue", "Ride", (220, 70), (-170, -40),
                   [bind("@MainMenu/Canvas", "RideMenu", "Ride"), bind(me, "CarSelection", "LoadScene"),
                    bind(me, "CarSelection", "Next")], colour="#c0501aff", amin=(1, 0.5), font=28),
            button("Back", "Back", (180, 60), (120, -45), [bind(me, "CarSelection", "Back")], amin=(0, 1)),
        ])


def main_menu_template():
    c = "@MainMenu/Canvas"
    m = c + "/Main"
    col_x = 230
    buttons = [
        ("Missions", "Missions", [bind(c, "MainMenus", "missionSelection")], 140),
        ("ItemShop", "Item Shop", [bind(c, "MainMenus", "waponSelection")], 65),
    ]
    main_children = [
        label("Title", "Ridge Riders", (600, 80), (330, -70), font=56, amin=(0, 1)),
        label("Subtitle", "Stunt vehicles on the ridge", (600, 36), (330, -125), font=24, amin=(0, 1)),
    ]
    for name, text, click, y in buttons:
        main_children.append(button(name, text, (340, 62), (col_x, y), click, amin=(0, 0.5)))
    lock_note = [("Endless", "Endless Road", "PlayEndlessMode", -10, "Clear 6 rides to unlock", "EndlessLocked"),
                 ("EndlessZombie", "Endless Zombies", "PlayEndlessZombieMode", -85, "Clear 11 rides to unlock",
                  "ZombieLocked")]
    for name, text, method, y, note, lock in lock_note:
        clicks = [bind(c, "RideMenu", "Endless"), bind(c, "MainMenus", method)] if name == "Endless" else \
            [bind(c, "MainMenus", method)]
        main_children.append(button(name, text, (340, 62), (col_x, y), clicks, amin=(0, 0.5), interactable=False,
                                    children=[obj(lock, comps=[rect(**FULL), {"type": "Image", "color": "#161c24ff",
                                                                              "raycast_target": False}],
                                                  children=[fill_label(text + ": " + note.lower(), 18)])]))
    for name, text, click, y in [("Settings", "Settings", [bind(c, "MainMenus", "OpenSettings")], -160),
                                 ("PrivacyPolicy", "Privacy Policy", [bind(c, "MainMenus", "privacylink")], -235),
                                 ("Quit", "Quit", [bind(c, "MainMenus", "Quit")], -310)]:
        main_children.append(button(name, text, (340, 56), (col_x, y), click, amin=(0, 0.5), font=22))
    main_children.append(button("Hunting", None, (400, 130), (-240, -60), [bind(c, "RideMenu", "Hunting")],
                                colour="#8a5a14ff", amin=(1, 0.5), children=[
                                    label("Label", "HUNTING", (380, 60), (0, 18), font=48),
                                    label("Note", "Back to the hunting main menu", (380, 30), (0, -35), font=20)]))
    main = obj("Main", tag="MainMenu", comps=[rect(**FULL)], children=[
        panel("Column", (420, 720), (230, 0), colour=(0.05, 0.08, 0.12, 0.55), amin=(0, 0.5))] + main_children)
    privacy = obj("Privacy", active=False, comps=[rect(**FULL), {"type": "Image", "color": [0.04, 0.06, 0.1, 0.96]}],
                  children=[
                      label("Notice", "We keep your progress, coins and vehicles on this device.\n"
                                      "Read the privacy policy before you ride.", (900, 160), (0, 80), font=28),
                      button("Accept", "Accept", (260, 64), (140, -100), [bind(c, "MainMenus", "Accept")],
                             colour="#2f7a2fff"),
                      button("Policy", "Privacy Policy", (260, 64), (-140, -100), [bind(c, "MainMenus", "privacylink")]),
                      button("Hunting", "Back to Hunting", (300, 56), (0, -230), [bind(c, "RideMenu", "Hunting")],
                             colour="#8a5a14ff")])
    canvas = obj("Canvas", comps=[
        {"type": "Canvas"},
        {"type": "MainMenus", "bikeselection": c + "/Shop", "mainmenu": m, "privacy": c + "/Privacy",
         "Endlessmodebtn": m + "/Endless#Button", "ZombieModeBtn": m + "/EndlessZombie#Button",
         "EndlessModeLocked": m + "/Endless/EndlessLocked", "EndlessModeLockedZombie": m + "/EndlessZombie/ZombieLocked",
         "score": c + "/Balance#Text"},
        {"type": "RideMenu"}], children=[
            # One balance for the main panel and the shop, first on the screen (under
            # the privacy notice).
            label("Balance", "", (240, 50), (-140, -40), font=30, amin=(1, 1), colour=[1, 0.85, 0.3, 1]),
            main, shop_panel(), privacy])
    displays = []
    for i in range(len(VEHICLES)):
        displays.append({"template": "Vehicles/Look%d" % (i + 1), "name": "Display%d" % (i + 1), "position": [0, 1.05, 0],
                         "rotation": [0, 150, 0], "active": i == 0})
    stand = obj("Stand", active=False, children=[
        solid("Platform", (0, 0.2, 0), (5, 0.4, 5), "Stand"),
        obj("Cars", tag="cars", children=displays)])
    write("resources/Menus/MainMenu.json", obj("MainMenu", children=[canvas, stand]))


def level_lists():
    for template, title, numbers in LEVEL_SETS:
        me = "@" + template
        tabs = []
        for k, (tab_title, method) in enumerate([("Free Ride", "Mode1"), ("Checkpoint Trials", "Mode2")]):
            on = tab_title == title
            tabs.append(button("Tab%d" % (k + 1), tab_title, (300, 56), ((k - 0.5) * 320, -120),
                               [bind(me, "GameMode", method)], colour="#c0501aff" if on else "#2d4a6bff", amin=(0.5, 1)))
        rows = []
        for j, n in enumerate(numbers):
            name, desc, _ = COURSES[n - 1]
            rows.append(button("Course%d" % n, None, (760, 110), (0, 110 - j * 130),
                               [bind(me, "RideMenu", "RideCourse", n)], colour="#1f3347ee", children=[
                                   label("Number", str(n), (80, 80), (-320, 0), font=48),
                                   label("Name", name, (560, 40), (40, 20), font=30, align="MiddleLeft"),
                                   label("About", desc, (560, 34), (40, -22), font=20, align="MiddleLeft")]))
        hint = ("Checkpoints are optional: ride to the parking." if title == "Free Ride"
                else "Pass the gates one by one: the parking opens once you are at least halfway.")
        write("resources/Menus/%s.json" % template, obj(template, comps=[
            {"type": "Canvas", "sort_order": 5}, {"type": "GameMode"}, {"type": "RideMenu"}], children=[
            obj("Panel", comps=[rect(**FULL), {"type": "Image", "color": [0.04, 0.06, 0.1, 0.93]}], children=[
                label("Title", title, (700, 70), (0, -50), font=48, amin=(0.5, 1)),
                *tabs,
                label("Hint", hint, (900, 32), (0, -180), font=20, amin=(0.5, 1)),
                *rows,
                button("Back", "Back", (180, 60), (120, -45), [bind(me, "GameMode", "Back")], amin=(0, 1))])]))


def main_menu_scene():
    views = [((3.2, 2.4, -4.6), (0, 1.2, 0)), ((3.6, 2.3, -5.0), (0, 1.1, 0)), ((3.4, 2.6, -4.8), (0, 1.3, 0)),
             ((3.8, 2.5, -5.4), (0, 1.2, 0.2)), ((4.0, 2.6, -5.2), (0, 1.1, 0))]
    backdrop = [solid("Ground", (0, -0.25, 0), (60, 0.5, 60), "Sand"),
                solid("Ramp", (-9, 0.8, 6), (5, 0.4, 8), "Ramp", rot=[-15, 30, 0]),
                solid("Ridge", (12, 2, 14), (6, 4, 20), "Rock", rot=[0, -20, 0]),
                windmill("Windmill", (-16, 0, 18)), helicopter("Helicopter", (10, 12, 20))]
    backdrop += [tree("Tree%d" % i, (x, 0, z)) for i, (x, z) in
                 enumerate([(-12, -8), (14, -6), (-20, 4), (20, 4), (-6, 20), (4, 24)], 1)]
    objs = [
        obj("Main Camera", (0, 5, -14), [{"type": "Camera", "background": [0.62, 0.78, 0.92]}], tag="MainCamera",
            rotation=[19.65, 0, 0]),
        obj("Music", comps=[{"type": "AudioSource", "clip": {"asset": "Audio/Music"}, "loop": True, "play_on_awake": True}],
            tag="menumusic"),
        obj("Menus", comps=[{"type": "UIManager", "buttonsound": "@Menus/Click#AudioSource"},
                            {"type": "SniperMode.UIManager", "buttonsound": "@Menus/Click#AudioSource"},
                            {"type": "Coins"}],
            children=[obj("Click", comps=[{"type": "AudioSource", "clip": {"asset": "Audio/Click"}}])]),
        obj("SceneHandler", comps=[{"type": "scenehandler", "menuscene": "@Backdrop", "mainmenu": "@MainMenu/Canvas/Main",
                                    "privacypolicy": "@MainMenu/Canvas/Privacy", "garage": "@MainMenu/Stand",
                                    "menurotatepoint": "@Orbit/Centre", "menurotstartpoint": "@Orbit/Start",
                                    "points": ["@Garage/View%d#Transform" % (i + 1) for i in range(len(views))],
                                    "lookatpoints": ["@Garage/Look%d" % (i + 1) for i in range(len(views))]}]),
        obj("Orbit", children=[obj("Centre", (0, 0, 0)), obj("Start", (0, 5, -14))]),
        obj("Garage", children=[obj("View%d" % (i + 1), v) for i, (v, _) in enumerate(views)] +
            [obj("Look%d" % (i + 1), l) for i, (_, l) in enumerate(views)]),
        obj("Backdrop", children=backdrop),
        {"template": "Menus/MainMenu", "name": "MainMenu", "overrides": {
            "Canvas/Privacy/Accept#Button": {"onClick": [bind("@MainMenu/Canvas", "MainMenus", "Accept"),
                                                         bind("@SceneHandler", "scenehandler", "Aceept")]}}},
    ]
    write("scenes/MainMenu.json", {"objects": objs})


def main():
    materials()
    looks()
    bikes()
    endless_road()
    riding_scene()
    level3_scene()
    main_menu_template()
    level_lists()
    main_menu_scene()


if __name__ == "__main__":
    main()
