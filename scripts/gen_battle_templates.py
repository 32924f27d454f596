#!/usr/bin/env python3
"""Writes the battle's templates, animation controllers and atlas:

  assets/Prefab/World/World_{1,2,3}.json        Forest, Desert, Snowfield backdrops with their points
  assets/Prefab/Enemy/<Kind>.json                the eight enemies (Bat ... SnowBomb)
  assets/Prefab/Player/Player.json               the hero
  assets/Prefab/Player/Word_<Kind>.json          the four pickups (Sword, Heart, Bomb, Resurrection)
  assets/Prefab/AttackFx/{Enemy_attack,Bomb,Dagger}.json
  assets/Prefab/SceneFx/{Gold,AttackIncrease,state}.json   the floating texts
  assets/Anim/{Player,Enemy}.json                animation controllers

The backdrops' layers, the enemies, the hero's parts and the coin are sprites of the battle's
atlas (art/battle/*.svg -> Atlas/Battle by scripts/gen_atlas.py); the sky, the sun and the
flying things are the renderer's shapes.

Run it again after changing a number below; the generated files are committed (a test writes
them again into a temporary folder with --out DIR and compares).
  python3 scripts/gen_battle_templates.py [--out DIR]

World: y up, the battlefield in the plane z = 0. A world's root stands at (0, 3, 0) when shown,
just above the board's top edge; its ground line is GROUND_Y above the root, the hero stands on
the left and the three enemy seats on the right of the hero, seat 1 nearest. Everything the
battlefield camera ("MainCamera") draws is on layer 9 ("Battle"); the "state" text of the event
squares is on the board's layer 8, where the squares are.

Drawing: the renderer draws each shape flat in its object's rotated x-y plane. Enemies are turned
(0, -120, 0) by the code, so everything visible on an enemy sits under a child turned back
(0, 120, 0). Each figure carries one child of "Pose" per pose; the AnimatorPose component shows
the one its animator's state names (the animator itself moves nothing).
"""
import json
import math
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")

BATTLE = 9
PINBALL = 8
CANVAS_SCALE = [0.01, 0.01, 1]  # 100 canvas units per world unit

# --- the battlefield's numbers (world-local units) -----------------------------------------
WIDTH = 8.5  # a backdrop is as wide as the scroll, so two backdrops tile while they scroll
TOP = 8.5  # above the top of every screen class
GROUND_Y = 1.25  # the characters' feet
HERO_X = -2.3
SEAT_X = [-0.35, 0.95, 2.25]  # seats 1, 2, 3
SPAWN_X = 4.0  # just off the right edge of every screen class (wide: 3.8)
BODY_Y = GROUND_Y + 0.6  # an enemy's root: the middle of its body
HERO_Y = GROUND_Y + 0.8  # the hero's root: its waist
ENEMY_SCALE = 0.75  # the code keeps enemies at this scale
# Drawing orders: texts, trails and effects draw at order 0 (nearest first among themselves), so
# the figures stay below 0 and the backdrop below them.
BACKDROP_ORDER = -100
ENEMY_ORDER = -30
HERO_ORDER = -20

PALETTE = {
    "sword": [0.55, 0.7, 0.95, 1],
    "bomb": [1.0, 0.55, 0.15, 1],
    "heart": [0.95, 0.3, 0.4, 1],
    "resurrection": [1.0, 0.82, 0.3, 1],
    "gold": [1.0, 0.84, 0.25, 1],
    "gain": [0.19, 0.9, 0.11, 1],
    "loss": [1.0, 0.11, 0.15, 1],
}


def write(rel, obj):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


def rnd(v):
    if isinstance(v, float):
        return round(v, 4)
    if isinstance(v, list):
        return [rnd(x) for x in v]
    return v


def node(name, pos=None, comps=None, children=None, layer=BATTLE, active=True, rot=None,
         scale=None):
    n = {"name": name, "layer": layer}
    if not active:
        n["active"] = False
    if pos is not None:
        n["position"] = rnd(list(pos) + [0] * (3 - len(pos)))
    if rot is not None:
        n["rotation"] = rnd(rot)
    if scale is not None:
        n["scale"] = rnd(scale)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = {k: rnd(v) for k, v in fields.items()}
    return c


# --- sprites of the battle's atlas (art/battle) ------------------------------------------------
ATLAS = "Atlas/Battle/"
ATLAS_PPU = 100  # the atlas's pixels a unit at scale 1
FIGURE_PPU = 160  # the enemies and the hero are drawn at 160 pixels a unit (crisp at 1080 x 1920)
BACKDROP_PPU = 128  # the backdrops' layers and props at 128
FIGURE = ATLAS_PPU / FIGURE_PPU
BACKDROP = ATLAS_PPU / BACKDROP_PPU


def sprite(name, art, pos=(0, 0), scale=1.0, order=0, color=None, rot=0.0, active=True):
    f = {"sprite": ATLAS + art, "sortingOrder": order}
    if color is not None:
        f["color"] = list(color)
        if len(f["color"]) == 3:
            f["color"].append(1)
    return node(name, pos, [{"type": "SpriteRenderer", "fields": rnd(f)}],
                rot=[0, 0, rot] if rot else None, scale=[scale, scale, 1], active=active)


# --- shapes ----------------------------------------------------------------------------------
# A shape is (kind, data, colour, order, pos, rot): drawn by a MeshRenderer on its own node.
def shape(kind, data, color, order=0, pos=(0, 0), rot=0.0, style=None):
    return {"kind": kind, "data": data, "color": list(color), "order": order, "pos": list(pos),
            "rot": rot, "style": style}


def linear(to, angle=90):
    """A gradient from the shape's colour (bottom) to `to` (top)."""
    return {"gradient": "Linear", "gradientColor": list(to), "gradientAngle": angle}


def radial(to, centre=(-0.3, 0.35), radius=1.2):
    """A glossy fill: the shape's colour at an off-centre highlight, `to` at the rim."""
    return {"gradient": "Radial", "gradientColor": list(to), "gradientCenter": list(centre),
            "gradientRadius": radius}


def box(w, h, color, order=0, pos=(0, 0), rot=0.0, style=None):
    return shape("Box", [w, h], color, order, pos, rot, style)


def circle(d, color, order=0, pos=(0, 0), style=None):
    return shape("Circle", [d, d], color, order, pos, style=style)


def poly(points, color, order=0, pos=(0, 0), rot=0.0):
    pts = [list(p) for p in points]
    area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
               for i in range(len(pts)))
    if area < 0:
        pts.reverse()  # counter-clockwise
    return shape("Polygon", pts, color, order, pos, rot)


def ellipse(w, h, color, order=0, pos=(0, 0), rot=0.0, n=24, start=0.0, end=2 * math.pi):
    full = abs(end - start - 2 * math.pi) < 1e-6
    pts = []
    steps = n if full else n + 1
    for i in range(steps):
        a = start + (end - start) * i / (n if full else n)
        pts.append([w / 2 * math.cos(a), h / 2 * math.sin(a)])
    return poly(pts, color, order, pos, rot)


def mix(c, to, t):
    return [c[i] + (to[i] - c[i]) * t for i in range(3)] + [c[3]]


def shade(c, t):
    return mix(c, [0, 0, 0, 1], t)


def light(c, t):
    return mix(c, [1, 1, 1, 1], t)


def shape_node(i, s, recolor=None, base_order=0):
    color = recolor(s["color"]) if recolor else s["color"]
    f = {"shape": s["kind"], "sortingOrder": base_order + s["order"], "color": rnd(color)}
    if s.get("style"):
        st = dict(s["style"])
        if recolor and "gradientColor" in st:
            st["gradientColor"] = recolor(st["gradientColor"])
        f["style"] = rnd(st)
    if s["kind"] == "Polygon":
        f["points"] = rnd(s["data"])
    else:
        f["size"] = rnd(s["data"])
    return node(f"s{i}", s["pos"], [{"type": "MeshRenderer", "fields": f}],
                rot=[0, 0, s["rot"]] if s["rot"] else None)


def shapes_node(name, shapes, pos=None, rot=None, scale=None, recolor=None, base_order=0,
                active=True):
    return node(name, pos, children=[shape_node(i, s, recolor, base_order)
                                     for i, s in enumerate(shapes)],
                rot=rot, scale=scale, active=active)


def particle(name, pos, color, size=0.12, duration=0.5, life=0.4):
    return node(name, pos, [comp("ParticleSystem", duration=duration, loop=False,
                                 playOnAwake=False, startLifetime=life, startColor=color,
                                 startSize=size)])


# --- world-space interface pieces (canvas units) -----------------------------------------------
def ui(name, pos, size, comps=None, children=None, active=True):
    return node(name, [pos[0], pos[1], 0], [comp("RectTransform", sizeDelta=size)] + (comps or []),
                children, active=active)


def image(color, sprite=None, **extra):
    f = {"color": color, "raycastTarget": False}
    if sprite:
        f["sprite"] = sprite
    f.update(extra)
    return comp("Image", **f)


def text(value, size, color=(1, 1, 1, 1)):
    return comp("Text", text=value, fontSize=size, color=list(color), alignment="MiddleCenter",
                raycastTarget=False, horizontalOverflow="Overflow", verticalOverflow="Overflow")


def canvas(name, pos, size, children, rot=None, order=5):
    return node(name, pos, [comp("RectTransform", sizeDelta=size),
                            comp("Canvas", renderMode="WorldSpace", worldCamera="MainCamera",
                                 sortingOrder=order)],
                children, scale=CANVAS_SCALE, rot=rot)


def life_bar(w, h, fill_color, extra=None, text_size=22):
    """"Image" (the back) with "Image (1)" (the filled part) and "Expand_coin" (the number)."""
    kids = [
        ui("Image", [0, 0], [w, h], [image([0.08, 0.06, 0.1, 0.85])], children=[
            ui("Image (1)", [0, 0], [w - 6, h - 6],
               [image(fill_color, type="Filled", fillMethod="Horizontal", fillOrigin=0,
                      fillAmount=1)]),
        ]),
        ui("Expand_coin", [0, h * 0.95], [w, h], [text("0", text_size)]),
    ]
    return kids + (extra or [])


# --- worlds ------------------------------------------------------------------------------------
# A world is its sky (a gradient box of the renderer, with the sun or the stars) behind four
# sprite layers from far to near: far ridges, near hills, props (trees, cacti) and the ground.
# The layers are as wide as the scroll (WIDTH) and stand on world height LAYER_FOOT, below the
# ground's top; the ground sprite runs from 0 up to GROUND_Y plus the tufts over it.
LAYER_FOOT = 1.0
FAR_H, NEAR_H, GROUND_H = 3.5, 2.5, 1.5  # the layers' heights in units (their files: 128 a unit)


def sky(c_top, c_bottom, order=-20):
    return [box(WIDTH, TOP, c_bottom, order, (0, TOP / 2), style=linear(c_top))]


def layer_middle(art, height):
    """World height of the middle of a layer's picture. A layer is drawn `height` units tall
    (y = height * 128 at LAYER_FOOT), but its file's viewBox may keep only the rows that show."""
    with open(os.path.join(ROOT, "art", "battle", art + ".svg"), encoding="utf-8") as f:
        m = re.search(r'viewBox="0 ([\d.]+) [\d.]+ ([\d.]+)"', f.read())
    top, rows = float(m.group(1)), float(m.group(2))
    return LAYER_FOOT + height - (top + rows / 2) / BACKDROP_PPU


def layers(key, props, clouds=()):
    """The sprite layers of a world: art/battle/<key>_{far,near,ground}.svg, the props as
    (sprite, x, height in units, its file's height in units) and clouds as (x, y, width)."""
    b = BACKDROP_ORDER
    out = [sprite(f"Cloud{i}", "cloud", (x, y), BACKDROP * w / 2, b - 18)
           for i, (x, y, w) in enumerate(clouds)]
    out += [sprite("Far", key + "_far", (0, layer_middle(key + "_far", FAR_H)), BACKDROP, b - 16),
            sprite("Near", key + "_near", (0, layer_middle(key + "_near", NEAR_H)), BACKDROP,
                   b - 14)]
    out += [sprite(f"Prop{i}", art, (x, GROUND_Y - 0.05), BACKDROP * h / file_h, b - 12)
            for i, (art, x, h, file_h) in enumerate(props)]
    out.append(sprite("Ground", key + "_ground", (0, GROUND_H / 2), BACKDROP, b - 8))
    return out


def world_forest():
    props = [("pine", x, h, 2.5) for x, h in [(-3.7, 2.6), (-1.1, 2.2), (1.6, 2.8), (3.6, 2.3),
                                               (-3.0, 1.7), (0.4, 1.8)]]
    return (sky([0.35, 0.62, 0.85, 1], [0.72, 0.88, 0.8, 1]),
            layers("forest", props, clouds=[(-2.6, 6.6, 1.6), (1.8, 7.3, 1.2), (3.2, 5.8, 1.0)]))


def world_desert():
    s = sky([0.95, 0.62, 0.35, 1], [1.0, 0.88, 0.6, 1])
    s += [circle(1.3, [1.0, 0.95, 0.7, 1], -19, (2.4, 6.4)),
          circle(1.0, [1.0, 0.98, 0.85, 1], -18, (2.4, 6.4))]
    props = [("cactus", x, h, 1.5) for x, h in [(-0.9, 1.3), (1.5, 1.0), (3.7, 1.5)]]
    return s, layers("desert", props)


def world_snowfield():
    s = sky([0.42, 0.5, 0.72, 1], [0.82, 0.88, 0.95, 1])
    for x, y in [(-3.5, 7.5), (-2.2, 5.8), (-0.4, 7.9), (0.9, 6.4), (2.4, 7.6), (3.6, 6.0),
                 (-1.4, 4.6), (1.9, 4.9), (-3.0, 4.2), (3.1, 3.9)]:
        s.append(circle(0.09, [1, 1, 1, 0.9], -17, (x, y)))
    props = [("snowpine", x, h, 2.5) for x, h in [(-3.6, 2.0), (-0.9, 1.6), (1.4, 2.2), (3.7, 1.8)]]
    return s, layers("snow", props, clouds=[(-1.8, 6.9, 1.4), (2.9, 7.6, 1.0)])


WORLDS = {1: ("Forest", world_forest), 2: ("Desert", world_desert), 3: ("Snowfield", world_snowfield)}


def world(k):
    title, art = WORLDS[k]
    shapes, sprites = art()
    character = node("Character", children=[
        node("PlayerPoint", [HERO_X, HERO_Y]),
        node("CreactEnemyPoint", [SPAWN_X, BODY_Y]),
        node("EnemyOnePoint", [SEAT_X[0], BODY_Y]),
        node("EnemyTwoPoint", [SEAT_X[1], BODY_Y]),
        node("EnemyThreePoint", [SEAT_X[2], BODY_Y]),
    ])
    backdrop = shapes_node("Backdrop", shapes, base_order=BACKDROP_ORDER)
    backdrop["children"] += sprites
    return node(f"World_{k}", children=[backdrop, character, node("Enemy")])


# --- enemies (art units, before the enemies' 0.75 scale; the root is the body's middle) -------
# Each kind is one drawing, art/battle/<kind>.svg (its origin is the root; the flyers are drawn
# 0.35 above it), shown by every pose: the poses move, turn, tint and lay it down.
ENEMIES = {"Bat": True, "Bee": True, "Fungi": False, "Shell": False, "Spider": False,
           "Flower": False, "Snake": False, "SnowBomb": False}  # kind: flies
HIT_TINT = [1.0, 0.62, 0.6, 1]  # flushed red for a moment when struck
DEAD_TINT = [0.5, 0.52, 0.6, 1]  # greyed when beaten


def enemy(name):
    flies = ENEMIES[name]
    lift = 0.35 if flies else 0.0
    face = [0, 120, 0]  # turns the drawing back into the view (the root is turned -120)

    def pose(p, pos, rot=None, scale=None, color=None, active=False):
        art = sprite("Art", name.lower(), scale=FIGURE, order=ENEMY_ORDER + 2, color=color)
        return node(p, pos, children=[art], rot=rot, scale=scale, active=active)

    poses = node("Pose", children=[
        pose("Idle", [0, lift], active=True),
        pose("Attack", [-0.3, lift + 0.05], rot=[0, 0, 10], scale=[1.08, 1.08, 1]),
        pose("Hit", [0.12, lift], rot=[0, 0, -6], color=HIT_TINT),
        pose("Dead", [0, -0.45 if flies else -0.2], rot=[0, 0, 180 if flies else 90],
             scale=[1, 0.8, 1], color=DEAD_TINT),
    ])
    shadow = shapes_node("Shadow", [ellipse(1.1, 0.22, [0, 0, 0, 0.28], -1)], base_order=ENEMY_ORDER,
                         pos=[0, -(BODY_Y - GROUND_Y) / ENEMY_SCALE + 0.05])
    body = node("Body", rot=face, children=[shadow, poses])
    life = canvas("Life", [0, 1.15 + lift], [130, 18], life_bar(130, 18, [0.9, 0.2, 0.25, 1]),
                  rot=face)
    return node(name, scale=[ENEMY_SCALE] * 3, comps=[
        comp("Animator", controller="Anim/Enemy"),
        comp("AnimatorPose", poses={"Walk": "Idle", "Die": "Dead"}),
        comp("EnemyControl", parHit="Body/Hit"),
    ], children=[
        body,
        life,
        particle("Gold coin", [0, 0.3, -0.2], PALETTE["gold"], size=0.15, duration=0.8, life=0.6),
    ] + [])


def with_hit(e):
    # the hit effect lives under the turned-back body so it sits on the drawing
    for c in e["children"]:
        if c["name"] == "Body":
            c["children"].append(particle("Hit", [0, 0.1, -0.1], [1, 0.95, 0.7, 1], size=0.12,
                                          duration=0.3, life=0.2))
    return e


# --- the hero (the root is its waist; he faces right) ----------------------------------------
# Drawn in parts (art/battle/hero_*.svg, each with its pivot at its joint): the body with the head,
# two legs from the hips, the far arm and the near arm with the dagger from the shoulders. A pose
# turns the limbs.
STEEL = PALETTE["sword"]
HIPS = [(-0.08, -0.22), (0.1, -0.22)]  # near, far
SHOULDERS = [(0.16, 0.45), (-0.2, 0.45)]  # near, far
FAR_SHADE = [0.78, 0.78, 0.82, 1]  # the far limbs, a little in shadow
DEAD_HERO = [0.55, 0.56, 0.62, 1]


def hero_art(pose, tint=None):
    """Parts of one pose: 'Idle', 'Run' or 'Attack' (the dead hero is the idle one laid down)."""
    leg_a, leg_b = {"Run": (30, -35), "Attack": (12, -18)}.get(pose, (4, -4))
    arm = {"Attack": 125, "Run": -40}.get(pose, -20)  # the near arm, degrees from down
    lean = {"Run": -10, "Attack": -5}.get(pose, 0)
    o = HERO_ORDER
    far = FAR_SHADE if tint is None else [a * b for a, b in zip(FAR_SHADE, tint)]
    parts = [sprite("LegFar", "hero_leg", HIPS[1], FIGURE, o + 1, far, leg_b),
             sprite("ArmFar", "hero_arm_back", SHOULDERS[1], FIGURE, o + 1, far, 15),
             sprite("LegNear", "hero_leg", HIPS[0], FIGURE, o + 2, tint, leg_a),
             sprite("Body", "hero_body", (0, 0), FIGURE, o + 3, tint),
             sprite("ArmNear", "hero_arm", SHOULDERS[0], FIGURE, o + 8, tint, arm)]
    return parts, lean


def hero():
    poses = []
    for p in ("Idle", "Run", "Attack"):
        parts, lean = hero_art(p)
        poses.append(node(p, rot=[0, 0, lean] if lean else None, children=parts,
                          active=(p == "Idle")))
    parts, _ = hero_art("Idle", DEAD_HERO)
    poses.append(node("Dead", [-0.1, -0.62], rot=[0, 0, 90], children=parts, active=False))
    life = canvas("Life", [0, 1.55], [170, 22], life_bar(170, 22, [0.3, 0.85, 0.35, 1], [
        ui("dagger", [-50, 40], [70, 34], children=[
            ui("Icon", [-18, 0], [34, 34], [image([1, 1, 1, 1], sprite="Atlas/UI/sword")]),
            ui("Text", [16, 0], [44, 34], [text("X0", 22)]),
        ]),
        ui("bomb", [50, 40], [70, 34], children=[
            ui("Icon", [-18, 0], [34, 34], [image([1, 1, 1, 1], sprite="Atlas/UI/bomb")]),
            ui("Text", [16, 0], [44, 34], [text("X0", 22)]),
        ]),
    ], text_size=20))
    # where the attack balls arrive, at the top of the board's lift (world (2.2, 3.7))
    start = [2.2 - HERO_X, 3.7 - (3.0 + HERO_Y), -0.1]
    return node("Player", comps=[
        comp("Animator", controller="Anim/Player"),
        comp("AnimatorPose", poses={"Die": "Dead"}),
    ], children=[
        shapes_node("Shadow", [ellipse(1.0, 0.2, [0, 0, 0, 0.3], -1)], base_order=HERO_ORDER,
                    pos=[0, GROUND_Y - HERO_Y + 0.05]),
        node("Pose", children=poses),
        node("metarig", children=[node("spine", [0, 0.2], children=[
            node("End"),
            node("spine.001", children=[node("spine.002", children=[
                particle("attack ball", [0, 0, -0.2], PALETTE["sword"], size=0.15)])])])]),
        node("BallPar", children=[node("Start", start)]),
        node("AttackPoint", [0.55, 0.55, -0.1]),
        particle("Player_upgrade", [0, 0.2, -0.2], PALETTE["gold"], size=0.3, duration=0.8,
                 life=0.6),
        particle("enemy_hit", [0.05, 0.35, -0.2], PALETTE["loss"], size=0.15, duration=0.3,
                 life=0.2),
        particle("recover ball", [0, 0.2, -0.2], PALETTE["heart"], size=0.25, duration=0.6),
        particle("revive ball", [0, 0.2, -0.2], PALETTE["resurrection"], size=0.35, duration=0.9,
                 life=0.6),
        life,
    ])


def controllers():
    player = {
        "default": "Idle",
        "states": [{"name": "Idle", "duration": 0, "loop": True},
                   {"name": "Run", "duration": 0.5, "loop": True},
                   {"name": "Die", "duration": 0.4, "next": "Dead"},
                   {"name": "Dead", "duration": 0, "loop": True}],
        "transitions": [{"from": "Any", "to": "Die", "trigger": "Die"},
                        {"from": "Idle", "to": "Run", "bool": "Run", "value": True},
                        {"from": "Run", "to": "Idle", "bool": "Run", "value": False},
                        {"from": "Dead", "to": "Idle", "bool": "IsDie", "value": False},
                        {"from": "Die", "to": "Idle", "bool": "IsDie", "value": False}],
        "layers": [{"name": "Attack", "weight": 0, "default": "Empty",
                    "states": [{"name": "Empty", "duration": 0, "loop": True},
                               {"name": "Attack", "duration": 0.35, "next": "Empty"}],
                    "transitions": [{"from": "Any", "to": "Attack", "trigger": "Attack"}]}],
    }
    enemy_ctl = {
        "default": "Walk",
        "states": [{"name": "Walk", "duration": 0.6, "loop": True},
                   {"name": "Idle", "duration": 0, "loop": True},
                   {"name": "Attack", "duration": 0.3, "next": "Idle"},
                   {"name": "Hit", "duration": 0.2, "next": "Idle"},
                   {"name": "Die", "duration": 0.4, "next": "Dead"},
                   {"name": "Dead", "duration": 0, "loop": True}],
        "transitions": [{"from": "Any", "to": "Die", "trigger": "Die"},
                        {"from": "Idle", "to": "Attack", "trigger": "Attack"},
                        {"from": "Idle", "to": "Hit", "trigger": "Hit"},
                        {"from": "Walk", "to": "Hit", "trigger": "Hit"},
                        {"from": "Attack", "to": "Hit", "trigger": "Hit"},
                        {"from": "Hit", "to": "Hit", "trigger": "Hit", "canTransitionToSelf": True},
                        {"from": "Walk", "to": "Idle", "bool": "IsIdle", "value": True},
                        {"from": "Idle", "to": "Walk", "bool": "IsIdle", "value": False}],
    }
    return player, enemy_ctl


# --- flying things -----------------------------------------------------------------------------
def word(kind, color, sprite):
    return node(f"Word_{kind}", children=[
        shapes_node("Ball", [circle(0.5, light(color, 0.45), 10),
                             circle(0.42, light(color, 0.5), 11, style=radial(shade(color, 0.2))),
                             circle(0.14, [1, 1, 1, 0.7], 12, (-0.1, 0.1))]),
        node("Icon", [0, 0, -0.02], scale=[0.4, 0.4, 1],
             comps=[comp("SpriteRenderer", sprite="Atlas/UI/" + sprite, sortingOrder=13)]),
    ])


def enemy_attack():
    return node("Enemy_attack", comps=[comp("MeshRenderer", shape="Circle", size=[0.3, 0.3],
                                            color=[0.65, 0.25, 0.85, 1], sortingOrder=20)],
                children=[
                    shapes_node("Glow", [circle(0.45, [0.8, 0.5, 1.0, 0.35], 19),
                                         circle(0.12, [1, 0.9, 1, 1], 21)]),
                    node("smear", comps=[comp("TrailRenderer", time=0.15, startWidth=0.2,
                                              endWidth=0.0, minVertexDistance=0.05,
                                              startColor=[0.8, 0.5, 1.0, 0.7],
                                              endColor=[0.8, 0.5, 1.0, 0])])])


def bomb():
    c = PALETTE["bomb"]
    return node("Bomb", comps=[comp("MeshRenderer", shape="Circle", size=[0.42, 0.42],
                                    color=[0.18, 0.16, 0.2, 1], sortingOrder=20)],
                children=[
                    shapes_node("Shine", [circle(0.12, [1, 1, 1, 0.5], 21, (-0.08, 0.08)),
                                          box(0.1, 0.1, [0.5, 0.45, 0.4, 1], 21, (0.0, 0.22)),
                                          circle(0.1, c, 22, (0.06, 0.3))]),
                    node("smear", comps=[comp("TrailRenderer", time=0.2, startWidth=0.18,
                                              endWidth=0.0, minVertexDistance=0.05,
                                              startColor=[1.0, 0.7, 0.3, 0.6],
                                              endColor=[1.0, 0.7, 0.3, 0])]),
                    node("Fx", [0, 0, -0.2], comps=[comp("ParticleSystem", duration=0.5,
                                                         loop=False, playOnAwake=False,
                                                         startLifetime=0.4, startColor=c,
                                                         startSize=0.35)]),
                ])


def dagger():
    # the blade along local +y: the throw's fixed turn points +y at the enemies
    return node("Dagger", children=[
        shapes_node("Blade", [
            poly([[-0.06, 0.0], [0.06, 0.0], [0.0, 0.55]], STEEL, 20),
            box(0.03, 0.45, light(STEEL, 0.5), 21, (0, 0.2)),
            box(0.26, 0.06, PALETTE["gold"], 21, (0, 0.0)),
            box(0.06, 0.18, [0.4, 0.26, 0.12, 1], 20, (0, -0.1))]),
        node("smear", comps=[comp("TrailRenderer", time=0.12, startWidth=0.1, endWidth=0.0,
                                  minVertexDistance=0.05, startColor=[0.8, 0.9, 1.0, 0.6],
                                  endColor=[0.8, 0.9, 1.0, 0])]),
    ])


# --- floating texts ----------------------------------------------------------------------------
# bold with a dark rim, readable over every backdrop (sky, sand, snow)
def outline(width=2.2):
    return comp("Outline", effectColor=[0.07, 0.05, 0.12, 0.9], effectDistance=[width, width])


def label(value, size, color, pos=(0, 0, -0.5)):
    return node("number", list(pos), [comp("RichText", text=value, fontSize=size, color=color,
                                           fontStyle="Bold", alignment="MiddleCenter",
                                           raycastTarget=False), outline()])


def gold_text():
    return node("Gold", children=[
        label("+0", 34, PALETTE["gold"], (0.15, 0, -0.5)),
        node("Image", [-0.32, 0, -0.5], scale=[0.4, 0.4, 1],
             comps=[comp("SpriteRenderer", sprite="Atlas/Battle/coin", sortingOrder=40)]),
    ])


def attack_increase():
    return node("AttackIncrease", children=[label("+0", 30, [1, 1, 1, 1])])


def state_text():
    return node("state", layer=PINBALL, children=[
        node("number", [0.14, 0, -0.3], layer=PINBALL,
             comps=[comp("RichText", text="0", fontSize=24, color=[1, 1, 1, 1],
                         fontStyle="Bold", alignment="MiddleCenter", raycastTarget=False),
                    outline(1.6)]),
        node("Image", [-0.16, 0, -0.3], layer=PINBALL, scale=[0.28, 0.28, 1],
             comps=[comp("SpriteRenderer", sprite="Atlas/UI/sword", sortingOrder=40)]),
    ])


def main():
    global ASSETS
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        ASSETS = sys.argv[2]
    elif len(sys.argv) != 1:
        sys.exit("usage: gen_battle_templates.py [--out DIR]")
    for k in WORLDS:
        write(f"Prefab/World/World_{k}.json", world(k))
    for name in ENEMIES:
        write(f"Prefab/Enemy/{name}.json", with_hit(enemy(name)))
    write("Prefab/Player/Player.json", hero())
    for kind, colour, sprite in [("Sword", PALETTE["sword"], "sword"),
                                 ("Heart", PALETTE["heart"], "heart"),
                                 ("Bomb", PALETTE["bomb"], "bomb"),
                                 ("Resurrection", PALETTE["resurrection"], "cross")]:
        write(f"Prefab/Player/Word_{kind}.json", word(kind, colour, sprite))
    write("Prefab/AttackFx/Enemy_attack.json", enemy_attack())
    write("Prefab/AttackFx/Bomb.json", bomb())
    write("Prefab/AttackFx/Dagger.json", dagger())
    write("Prefab/SceneFx/Gold.json", gold_text())
    write("Prefab/SceneFx/AttackIncrease.json", attack_increase())
    write("Prefab/SceneFx/state.json", state_text())
    player, enemy_ctl = controllers()
    write("Anim/Player.json", player)
    write("Anim/Enemy.json", enemy_ctl)


if __name__ == "__main__":
    main()
