#!/usr/bin/env python3
"""Writes the battle's templates, animation controllers and atlas:

  assets/Prefab/World/World_{1,2,3}.json        Forest, Desert, Snowfield backdrops with their points
  assets/Prefab/Enemy/<Kind>.json                the eight enemies (Bat ... SnowBomb)
  assets/Prefab/Player/Player.json               the hero
  assets/Prefab/Player/Word_<Kind>.json          the four pickups (Sword, Heart, Bomb, Resurrection)
  assets/Prefab/AttackFx/{Enemy_attack,Bomb,Dagger}.json
  assets/Prefab/SceneFx/{Gold,AttackIncrease,state}.json   the floating texts
  assets/Anim/{Player,Enemy}.json                animation controllers
  assets/Atlas/Battle.{png,json}                 the battle's own sprites (the coin)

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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_ui_atlas  # noqa: E402  (its PNG writer and sampling)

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


def tri(a, b, c, color, order=0):
    return poly([a, b, c], color, order)


def mix(c, to, t):
    return [c[i] + (to[i] - c[i]) * t for i in range(3)] + [c[3]]


def shade(c, t):
    return mix(c, [0, 0, 0, 1], t)


def light(c, t):
    return mix(c, [1, 1, 1, 1], t)


def grey(c):
    g = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
    return [g * 0.8 + 0.1, g * 0.8 + 0.1, g * 0.85 + 0.12, c[3]]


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


def eye(x, y, d=0.2, pupil=(0.1, 0.08, 0.12, 1), white=(1, 1, 1, 1), order=4, look=0.03):
    return [circle(d, white, order, (x, y)), circle(d * 0.5, pupil, order + 1, (x - look, y))]


def x_eye(x, y, s=0.09, color=(0.15, 0.1, 0.15, 1), order=5):
    return [box(s * 2.4, s * 0.5, color, order, (x, y), 45), box(s * 2.4, s * 0.5, color, order,
                                                                 (x, y), -45)]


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
def band(y0, y1, color, order, x0=-WIDTH / 2, x1=WIDTH / 2):
    return box(x1 - x0, y1 - y0, color, order, ((x0 + x1) / 2, (y0 + y1) / 2))


def sky(c_top, c_bottom, order=-20):
    return [box(WIDTH, TOP, c_bottom, order, (0, TOP / 2), style=linear(c_top))]


def hills(y, amp, color, order, phase, n=12, step=None):
    xs = [-WIDTH / 2 + WIDTH * i / n for i in range(n + 1)]
    pts = [[-WIDTH / 2, 0.0]]
    for i, x in enumerate(xs):
        pts.append([x, y + amp * (0.5 + 0.5 * math.sin(phase + i * 1.3 + (i % 3) * 0.7))])
    pts.append([WIDTH / 2, 0.0])
    return poly(pts, color, order)


def tree(x, y, h, color, trunk=(0.35, 0.22, 0.12, 1), order=-12, snow=None):
    out = [box(0.14 * h, 0.3 * h, trunk, order, (x, y + 0.15 * h))]
    for k in range(3):
        w = h * (0.7 - 0.15 * k)
        b = y + 0.25 * h + k * 0.22 * h
        out.append(tri([x - w / 2, b], [x + w / 2, b], [x, b + 0.45 * h], shade(color, 0.1 * k),
                       order + 1))
        if snow:
            out.append(tri([x - w / 6, b + 0.3 * h], [x + w / 6, b + 0.3 * h], [x, b + 0.45 * h],
                           snow, order + 2))
    return out


def cactus(x, y, h, color=(0.25, 0.55, 0.3, 1), order=-12):
    w = 0.16 * h
    return [box(w, h, color, order, (x, y + h / 2)),
            box(w * 0.8, h * 0.35, color, order, (x - w * 1.2, y + h * 0.55)),
            box(w * 1.6, w * 0.7, color, order, (x - w * 0.6, y + h * 0.4)),
            box(w * 0.8, h * 0.3, color, order, (x + w * 1.2, y + h * 0.7)),
            box(w * 1.6, w * 0.7, color, order, (x + w * 0.6, y + h * 0.57))]


def cloud(x, y, s, color=(1, 1, 1, 0.85), order=-18):
    return [ellipse(1.2 * s, 0.5 * s, color, order, (x, y)),
            circle(0.6 * s, color, order, (x - 0.25 * s, y + 0.15 * s)),
            circle(0.7 * s, color, order, (x + 0.2 * s, y + 0.2 * s))]


def ground(color, edge, order=-8):
    return [box(WIDTH, GROUND_Y, shade(color, 0.25), order, (0, GROUND_Y / 2), style=linear(color)),
            band(GROUND_Y - 0.08, GROUND_Y, edge, order + 1)]


def world_forest():
    s = sky([0.35, 0.62, 0.85, 1], [0.72, 0.88, 0.8, 1])
    s += cloud(-2.6, 6.6, 1.3) + cloud(1.8, 7.3, 1.0) + cloud(3.2, 5.8, 0.8)
    s += [hills(2.6, 1.2, [0.3, 0.55, 0.42, 1], -16, 0.3),
          hills(1.8, 0.9, [0.22, 0.45, 0.3, 1], -15, 2.0)]
    for x, h in [(-3.7, 2.6), (-1.1, 2.2), (1.6, 2.8), (3.6, 2.3), (-3.0, 1.7), (0.4, 1.8)]:
        s += tree(x, GROUND_Y - 0.05, h, [0.13, 0.42, 0.2, 1])
    s += ground([0.28, 0.5, 0.2, 1], [0.45, 0.72, 0.3, 1])
    for i in range(14):  # tufts of grass along the edge
        x = -WIDTH / 2 + 0.3 + i * 0.6
        s.append(tri([x - 0.09, GROUND_Y - 0.02], [x + 0.09, GROUND_Y - 0.02],
                     [x + 0.03, GROUND_Y + 0.17], [0.4, 0.68, 0.25, 1], -6))
    for i in range(9):  # stones in the earth
        s.append(ellipse(0.3, 0.14, [0.22, 0.38, 0.16, 1], -7,
                         (-3.8 + i * 0.95, 0.35 + 0.4 * ((i * 7) % 3) / 2)))
    return s


def world_desert():
    s = sky([0.95, 0.62, 0.35, 1], [1.0, 0.88, 0.6, 1])
    s += [circle(1.3, [1.0, 0.95, 0.7, 1], -19, (2.4, 6.4)),
          circle(1.0, [1.0, 0.98, 0.85, 1], -18, (2.4, 6.4))]
    s += [hills(2.2, 1.0, [0.9, 0.68, 0.4, 1], -16, 1.0, n=8),
          hills(1.6, 0.7, [0.85, 0.6, 0.33, 1], -15, 3.0, n=7)]
    # a far pyramid
    s.append(tri([-3.4, 1.8], [-1.2, 1.8], [-2.3, 3.6], [0.82, 0.6, 0.35, 1], -15))
    s.append(tri([-2.3, 1.8], [-1.2, 1.8], [-2.3, 3.6], [0.7, 0.5, 0.28, 1], -14))
    for x, h in [(-0.9, 1.3), (1.5, 1.0), (3.7, 1.5)]:
        s += cactus(x, GROUND_Y - 0.05, h)
    s += ground([0.9, 0.72, 0.45, 1], [0.97, 0.82, 0.55, 1])
    for i in range(10):  # ripples in the sand
        s.append(ellipse(0.7, 0.07, [0.82, 0.62, 0.38, 1], -7,
                         (-3.8 + i * 0.85, 0.3 + 0.35 * ((i * 5) % 3) / 2)))
    s.append(poly([[3.0, GROUND_Y + 0.05], [3.2, GROUND_Y + 0.3], [3.5, GROUND_Y + 0.05]],
                  [0.95, 0.93, 0.88, 1], -6))  # a bleached horn
    return s


def world_snowfield():
    s = sky([0.42, 0.5, 0.72, 1], [0.82, 0.88, 0.95, 1])
    for x, y in [(-3.5, 7.5), (-2.2, 5.8), (-0.4, 7.9), (0.9, 6.4), (2.4, 7.6), (3.6, 6.0),
                 (-1.4, 4.6), (1.9, 4.9), (-3.0, 4.2), (3.1, 3.9)]:
        s.append(circle(0.09, [1, 1, 1, 0.9], -17, (x, y)))
    for x0, w, h in [(-4.3, 3.8, 3.4), (-1.2, 3.6, 2.6), (1.6, 3.4, 3.1)]:
        s.append(tri([x0, 1.2], [x0 + w, 1.2], [x0 + w / 2, 1.2 + h], [0.5, 0.56, 0.7, 1], -16))
        s.append(tri([x0 + w * 0.34, 1.2 + h * 0.68], [x0 + w * 0.66, 1.2 + h * 0.68],
                     [x0 + w / 2, 1.2 + h], [0.97, 0.98, 1.0, 1], -15))
    for x, h in [(-3.6, 2.0), (-0.9, 1.6), (1.4, 2.2), (3.7, 1.8)]:
        s += tree(x, GROUND_Y - 0.05, h, [0.12, 0.32, 0.3, 1], snow=[0.95, 0.97, 1, 1])
    s += ground([0.85, 0.9, 0.97, 1], [1.0, 1.0, 1.0, 1])
    for i in range(8):  # drifts
        s.append(ellipse(0.9, 0.18, [0.75, 0.82, 0.93, 1], -7,
                         (-3.7 + i * 1.05, 0.35 + 0.35 * ((i * 5) % 3) / 2)))
    return s


WORLDS = {1: ("Forest", world_forest), 2: ("Desert", world_desert), 3: ("Snowfield", world_snowfield)}


def world(k):
    title, art = WORLDS[k]
    character = node("Character", children=[
        node("PlayerPoint", [HERO_X, HERO_Y]),
        node("CreactEnemyPoint", [SPAWN_X, BODY_Y]),
        node("EnemyOnePoint", [SEAT_X[0], BODY_Y]),
        node("EnemyTwoPoint", [SEAT_X[1], BODY_Y]),
        node("EnemyThreePoint", [SEAT_X[2], BODY_Y]),
    ])
    return node(f"World_{k}", children=[
        shapes_node("Backdrop", art(), base_order=BACKDROP_ORDER),
        character,
        node("Enemy"),
    ])


# --- enemies (art units, before the enemies' 0.75 scale; the root is the body's middle) -------
def bat():
    c = [0.45, 0.3, 0.62, 1]
    wing = [[0, 0.1], [0.95, 0.45], [0.85, 0.1], [0.7, 0.2], [0.6, -0.1], [0.45, 0.05],
            [0.3, -0.15]]
    s = [poly([[-x, y] for x, y in wing], shade(c, 0.25), 1, (-0.15, 0.35)),
         poly(wing, shade(c, 0.25), 1, (0.15, 0.35)),
         ellipse(0.75, 0.85, c, 2, (0, 0.35)),
         tri([-0.3, 0.65], [-0.08, 0.72], [-0.25, 1.0], c, 2),
         tri([0.08, 0.72], [0.3, 0.65], [0.25, 1.0], c, 2),
         ellipse(0.45, 0.4, light(c, 0.35), 3, (0, 0.2))]
    s += eye(-0.14, 0.48, 0.2, (0.85, 0.1, 0.15, 1)) + eye(0.14, 0.48, 0.2, (0.85, 0.1, 0.15, 1))
    s += [tri([-0.1, 0.22], [-0.02, 0.22], [-0.06, 0.1], [1, 1, 1, 1], 5),
          tri([0.02, 0.22], [0.1, 0.22], [0.06, 0.1], [1, 1, 1, 1], 5)]
    return s, True


def bee():
    y = [1.0, 0.82, 0.2, 1]
    k = [0.12, 0.1, 0.1, 1]
    s = [ellipse(0.5, 0.7, [0.8, 0.92, 1.0, 0.7], 1, (-0.15, 0.75), rot=25),
         ellipse(0.5, 0.7, [0.8, 0.92, 1.0, 0.7], 1, (0.2, 0.75), rot=-25),
         ellipse(1.0, 0.75, y, 2, (0, 0.3)),
         box(0.12, 0.62, k, 3, (0.05, 0.3)), box(0.12, 0.56, k, 3, (0.3, 0.3)),
         tri([0.48, 0.2], [0.48, 0.4], [0.75, 0.3], k, 2),
         circle(0.5, y, 3, (-0.4, 0.42))]
    s += eye(-0.5, 0.48, 0.2) + eye(-0.32, 0.5, 0.2)
    s += [box(0.03, 0.35, k, 2, (-0.45, 0.8), 20), circle(0.08, k, 2, (-0.5, 0.97)),
          box(0.03, 0.35, k, 2, (-0.3, 0.8), -10), circle(0.08, k, 2, (-0.27, 0.97))]
    return s, True


def fungi():
    cap = [0.85, 0.18, 0.2, 1]
    s = [box(0.5, 0.65, [0.95, 0.88, 0.75, 1], 1, (0, -0.25)),
         ellipse(1.3, 0.95, cap, 2, (0, 0.2), start=0.0, end=math.pi, n=16),
         box(1.3, 0.08, shade(cap, 0.3), 2, (0, 0.2)),
         circle(0.2, [1, 1, 1, 1], 3, (-0.3, 0.45)), circle(0.14, [1, 1, 1, 1], 3, (0.15, 0.55)),
         circle(0.18, [1, 1, 1, 1], 3, (0.4, 0.32))]
    s += eye(-0.12, -0.15, 0.16) + eye(0.12, -0.15, 0.16)
    s += [box(0.18, 0.04, [0.35, 0.15, 0.1, 1], 4, (0, -0.35)),
          box(0.18, 0.12, [0.8, 0.72, 0.6, 1], 0, (-0.18, -0.62)),
          box(0.18, 0.12, [0.8, 0.72, 0.6, 1], 0, (0.18, -0.62))]
    return s, False


def shell():
    body = [0.55, 0.72, 0.5, 1]
    sh = [0.65, 0.42, 0.22, 1]
    s = [ellipse(1.5, 0.4, body, 1, (-0.1, -0.45)),
         box(0.08, 0.45, body, 1, (-0.7, -0.1), 15), box(0.08, 0.45, body, 1, (-0.5, -0.1), -5),
         circle(0.14, [1, 1, 1, 1], 2, (-0.75, 0.12)), circle(0.07, [0.1, 0.1, 0.1, 1], 3,
                                                               (-0.78, 0.12)),
         circle(0.14, [1, 1, 1, 1], 2, (-0.48, 0.14)), circle(0.07, [0.1, 0.1, 0.1, 1], 3,
                                                               (-0.51, 0.14)),
         circle(1.05, sh, 2, (0.2, 0.05)),
         circle(0.75, light(sh, 0.25), 3, (0.24, 0.08)),
         circle(0.48, sh, 4, (0.27, 0.1)),
         circle(0.24, light(sh, 0.4), 5, (0.29, 0.12)),
         box(0.14, 0.04, [0.2, 0.3, 0.2, 1], 2, (-0.62, -0.45))]
    return s, False


def spider():
    k = [0.18, 0.16, 0.2, 1]
    s = []
    for i, a in enumerate([30, 55, 125, 150]):
        for side in (-1, 1):
            r = math.radians(a)
            x = side * 0.3 * math.cos(r) * 0 + side * 0.2
            s.append(box(0.75, 0.07, k, 1, (x + side * 0.3 * abs(math.cos(r)),
                                             -0.05 + 0.25 * math.sin(r) - 0.1), side * (a - 90) *
                         0.6 + (15 if i % 2 else -15)))
    s += [circle(1.0, k, 2, (0.15, 0.05)), circle(0.6, shade(k, -0.2), 3, (-0.35, -0.05)),
          box(0.2, 0.1, [0.7, 0.1, 0.1, 1], 4, (0.2, 0.3), 0),
          box(0.1, 0.2, [0.7, 0.1, 0.1, 1], 4, (0.2, 0.3), 0)]
    for x, y in [(-0.5, 0.05), (-0.32, 0.08), (-0.45, -0.1), (-0.27, -0.08)]:
        s.append(circle(0.12, [0.95, 0.2, 0.2, 1], 5, (x, y)))
    s += [tri([-0.55, -0.25], [-0.47, -0.25], [-0.5, -0.4], [0.9, 0.9, 0.9, 1], 4),
          tri([-0.35, -0.25], [-0.27, -0.25], [-0.3, -0.4], [0.9, 0.9, 0.9, 1], 4)]
    return s, False


def flower():
    stem = [0.25, 0.6, 0.25, 1]
    petal = [0.95, 0.45, 0.7, 1]
    s = [box(0.14, 0.9, stem, 1, (0.05, -0.35)),
         ellipse(0.5, 0.2, stem, 1, (0.3, -0.45), rot=30),
         ellipse(0.5, 0.2, stem, 1, (-0.2, -0.3), rot=-30)]
    for i in range(8):
        a = i * math.pi / 4
        s.append(circle(0.42, petal if i % 2 else light(petal, 0.2), 2,
                        (0.05 + 0.38 * math.cos(a), 0.35 + 0.38 * math.sin(a))))
    s += [circle(0.6, [1.0, 0.85, 0.2, 1], 3, (0.05, 0.35))]
    s += eye(-0.1, 0.45, 0.15) + eye(0.17, 0.45, 0.15)
    s += [ellipse(0.3, 0.16, [0.55, 0.1, 0.15, 1], 4, (0.03, 0.22)),
          tri([-0.06, 0.28], [0.0, 0.28], [-0.03, 0.2], [1, 1, 1, 1], 5),
          tri([0.06, 0.28], [0.12, 0.28], [0.09, 0.2], [1, 1, 1, 1], 5)]
    return s, False


def snake():
    g = [0.45, 0.62, 0.25, 1]
    belly = [0.9, 0.82, 0.5, 1]
    s = []
    for i, (x, y, d) in enumerate([(0.55, -0.55, 0.36), (0.3, -0.6, 0.4), (0.0, -0.55, 0.42),
                                   (-0.25, -0.4, 0.42), (-0.3, -0.12, 0.4), (-0.15, 0.1, 0.38),
                                   (0.05, 0.3, 0.36)]):
        s.append(circle(d, g if i % 2 else shade(g, 0.15), 1 + (i // 4), (x, y)))
        s.append(circle(d * 0.45, belly, 1 + (i // 4), (x, y - d * 0.15)))
    s += [ellipse(0.7, 0.45, g, 3, (-0.2, 0.5)),
          circle(0.17, [1.0, 0.85, 0.1, 1], 4, (-0.25, 0.58)),
          box(0.04, 0.12, [0.1, 0.1, 0.1, 1], 5, (-0.27, 0.58)),
          box(0.3, 0.04, [0.85, 0.1, 0.2, 1], 3, (-0.62, 0.42)),
          tri([-0.77, 0.42], [-0.85, 0.48], [-0.85, 0.36], [0.85, 0.1, 0.2, 1], 3)]
    return s, False


def snowbomb():
    w = [0.96, 0.97, 1.0, 1]
    s = [circle(1.2, [0.7, 0.8, 0.95, 1], 1, (0.03, -0.05)),
         circle(1.12, w, 2, (0, 0)),
         ellipse(0.5, 0.3, [0.85, 0.9, 1.0, 1], 3, (0.2, -0.3)),
         box(0.18, 0.2, [0.3, 0.3, 0.35, 1], 3, (0.05, 0.6)),
         box(0.05, 0.25, [0.55, 0.4, 0.25, 1], 3, (0.1, 0.8), -20),
         circle(0.16, [1.0, 0.6, 0.1, 1], 4, (0.16, 0.95)),
         circle(0.08, [1.0, 0.95, 0.4, 1], 5, (0.16, 0.95))]
    s += eye(-0.22, 0.12, 0.18) + eye(0.12, 0.12, 0.18)
    s += [box(0.22, 0.05, [0.2, 0.25, 0.4, 1], 6, (-0.22, 0.25), -20),
          box(0.22, 0.05, [0.2, 0.25, 0.4, 1], 6, (0.12, 0.25), 20)]
    for x in (-0.2, -0.08, 0.04, 0.16):  # coal mouth
        s.append(circle(0.07, [0.15, 0.15, 0.18, 1], 5, (x - 0.05, -0.18 + 0.03 * abs(x))))
    return s, False


ENEMIES = {"Bat": bat, "Bee": bee, "Fungi": fungi, "Shell": shell, "Spider": spider,
           "Flower": flower, "Snake": snake, "SnowBomb": snowbomb}


def enemy(name):
    art, flies = ENEMIES[name]()
    lift = 0.35 if flies else 0.0
    face = [0, 120, 0]  # turns the drawing back into the view (the root is turned -120)
    poses = node("Pose", children=[
        shapes_node("Idle", art, pos=[0, lift], base_order=ENEMY_ORDER),
        shapes_node("Attack", art, pos=[-0.3, lift + 0.05], rot=[0, 0, 10], scale=[1.08, 1.08, 1],
                    base_order=ENEMY_ORDER, active=False),
        shapes_node("Hit", art, pos=[0.12, lift], rot=[0, 0, -6],
                    recolor=lambda c: light(c, 0.6), base_order=ENEMY_ORDER, active=False),
        shapes_node("Dead", art, pos=[0, -0.45 if flies else -0.2], rot=[0, 0, 180 if flies else 90],
                    scale=[1, 0.8, 1], recolor=grey, base_order=ENEMY_ORDER, active=False),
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


# --- the hero (the root is its waist; it faces right) -----------------------------------------
SKIN = [1.0, 0.82, 0.66, 1]
TUNIC = [0.25, 0.42, 0.78, 1]
CAPE = [0.78, 0.18, 0.22, 1]
HAIR = [0.45, 0.28, 0.12, 1]
BOOT = [0.3, 0.2, 0.15, 1]
STEEL = PALETTE["sword"]


def hero_art(pose):
    """Shapes of one pose: 'Idle', 'Run', 'Attack' or 'Dead' (drawn standing; Dead is laid)."""
    leg_a, leg_b = {"Run": (30, -35), "Attack": (12, -18)}.get(pose, (4, -4))
    arm = {"Attack": 125, "Run": -40}.get(pose, -20)  # the front arm, degrees from down
    lean = {"Run": -10, "Attack": -5}.get(pose, 0)
    s = [poly([[-0.15, 0.55], [0.1, 0.55], [-0.05, -0.35], [-0.55, -0.45]], CAPE, 1),
         box(0.17, 0.6, BOOT, 2, (-0.08 + 0.15 * math.sin(math.radians(leg_a)), -0.52),
             leg_a),
         box(0.17, 0.6, shade(BOOT, 0.2), 1, (0.1 + 0.15 * math.sin(math.radians(leg_b)), -0.52),
             leg_b),
         poly([[-0.3, -0.25], [0.3, -0.25], [0.22, 0.55], [-0.22, 0.55]], TUNIC, 3),
         box(0.62, 0.09, [0.4, 0.26, 0.12, 1], 4, (0, -0.08)),
         box(0.1, 0.1, PALETTE["gold"], 5, (0.05, -0.08)),
         circle(0.55, SKIN, 5, (0.02, 0.88)),
         ellipse(0.62, 0.34, HAIR, 6, (-0.04, 1.06), start=0.0, end=math.pi, n=12),
         circle(0.2, HAIR, 6, (-0.25, 0.95)),
         circle(0.1, [1, 1, 1, 1], 7, (0.14, 0.9)),
         circle(0.06, [0.15, 0.2, 0.35, 1], 8, (0.16, 0.9)),
         box(0.1, 0.03, [0.6, 0.3, 0.25, 1], 7, (0.14, 0.74))]
    # the back arm
    s.append(box(0.13, 0.5, shade(SKIN, 0.15), 2, (-0.22, 0.22), 15))
    # the front arm with its dagger
    r = math.radians(arm)
    sx, sy = 0.16, 0.45  # shoulder
    hx, hy = sx + 0.45 * math.sin(r), sy - 0.45 * math.cos(r)
    s.append(box(0.13, 0.45, SKIN, 8, ((sx + hx) / 2, (sy + hy) / 2), arm))
    blade_r = r + math.radians(80)
    bx, by = hx + 0.25 * math.sin(blade_r), hy - 0.25 * math.cos(blade_r)
    s.append(box(0.07, 0.42, STEEL, 9, (bx, by), math.degrees(blade_r)))
    s.append(box(0.18, 0.05, PALETTE["gold"], 9, (hx, hy), math.degrees(blade_r)))
    return s, lean


def hero():
    poses = []
    for p in ("Idle", "Run", "Attack", "Dead"):
        art, lean = hero_art("Idle" if p == "Dead" else p)
        if p == "Dead":
            poses.append(shapes_node(p, art, pos=[-0.1, -0.62], rot=[0, 0, 90], recolor=grey,
                                     base_order=HERO_ORDER, active=False))
        else:
            poses.append(shapes_node(p, art, rot=[0, 0, lean], base_order=HERO_ORDER,
                                     active=(p == "Idle")))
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


# --- the battle's atlas ------------------------------------------------------------------------
def coin(x, y):
    r = math.hypot(x, y)
    if r < 0.28:
        return "rim" if r > 0.22 or (abs(x) < 0.05 and abs(y) < 0.14) else "face"
    if r < 0.34:
        return "edge"
    return None


def write_atlas():
    colours = {"face": (255, 214, 64, 255), "rim": (214, 150, 30, 255),
               "edge": (150, 95, 20, 255)}
    cell, ss = gen_ui_atlas.CELL, gen_ui_atlas.SS
    rows = []
    for py in range(cell):
        row = []
        for px in range(cell):
            acc = {}
            for sy in range(ss):
                for sx in range(ss):
                    x = (px + (sx + 0.5) / ss) / cell - 0.5
                    y = 0.5 - (py + (sy + 0.5) / ss) / cell
                    part = coin(x, y)
                    if part:
                        acc[part] = acc.get(part, 0) + 1
            if not acc:
                row.append((0, 0, 0, 0))
                continue
            part = max(acc, key=acc.get)
            r, g, b, a = colours[part]
            row.append((r, g, b, int(round(a * sum(acc.values()) / (ss * ss)))))
        rows.append(row)
    root = os.path.join(ASSETS, "Atlas")
    os.makedirs(root, exist_ok=True)
    gen_ui_atlas.write_png(os.path.join(root, "Battle.png"), cell, cell, rows)
    doc = {"image": "Battle.png", "width": cell, "height": cell, "pixelsPerUnit": 100,
           "frames": {"coin": {"x": 0, "y": 0, "w": cell, "h": cell, "pivot": [0.5, 0.5]}}}
    with open(os.path.join(root, "Battle.json"), "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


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
    write_atlas()


if __name__ == "__main__":
    main()
