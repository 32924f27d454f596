#!/usr/bin/env python3
"""Writes the board's templates and data: the board, the floor, the pillar slot and the pillar,
the four attack balls, the floating "+{0}" text, the exit path and the two animation controllers.

  assets/Prefab/Pinball/PinBall.json               the board (launchers, walls, squares, exit area)
  assets/Prefab/Pinball/Pill/{Floor,Pill,Pillar}.json
  assets/Prefab/Pinball/Ball/Pinball_{Sword,Heart,Bomb,Resurrection}.json
  assets/Prefab/SceneFx/Increase.json
  assets/Path/Climb.json                           the exit path of "Type/TransmitArea"
  assets/Anim/{EventSquare,Pillar}.json            animation controllers

The twenty physics balls come from gen_ball_templates.py. Run this again after changing a number
below; the generated files are committed.
  python3 scripts/gen_board_templates.py

World: y up, the board in the plane z = 0, one unit between floors and between pegs. Objects drawn
by the board camera are on layer 8 ("Pinball"), their world-space panels on layer 10
("PinballUI"). A panel is a canvas of 100 canvas units per world unit (scale 0.01), placed a
little in front of the board (z = -0.1) so that it is drawn over what it labels.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")

PINBALL = 8
PINBALL_UI = 10
PANEL_SCALE = [0.01, 0.01, 1]

# --- the board's numbers --------------------------------------------------------------------
WALL_X = 2.6  # inner faces of the side walls
WALL_TOP = 2.6  # the cover over the launchers
WALL_BOTTOM = -11.0  # below the lowest square row (nine floors open)
WALL_THICK = 0.08
LAUNCHER_Y = 1.9
# launcher x and the launch direction: (forward of "CreactBallPoint") down and towards the middle.
# Euler (a, +-90, 0) turns forward (0, 0, 1) into (+-cos a, -sin a, 0).
LAUNCHERS = [(1, -1.5, [70, 90, 0]), (2, 0.0, [80, -90, 0]), (3, 1.5, [70, -90, 0])]
TYPE_Y = 6.0  # L(2) on a wide screen; the code moves it
SQUARE_Y = -7.6  # Type-local: the square row sits on the line of the next floor to unlock
SQUARE_W = 0.75
CUP_HALF_H = 0.3  # cup walls from +0.3 to -0.3 about the square's centre
# square number -> x: the exit path passes them 0.75 apart in the order 5, 3, 1, 2, 4, 6
SQUARE_X = {5: -1.875, 3: -1.125, 1: -0.375, 2: 0.375, 4: 1.125, 6: 1.875}
AREA_Y = -8.0  # Type-local: "TransmitArea", just under the cups
PATH_BOTTOM = -1.7  # area-local: the drop of an attack ball ends on the path's bottom run
PATH_X0, PATH_X1, PATH_TOP = -2.625, 2.95, 11.5
ARRIVAL_Y = 3.5  # board-local: where an attack ball reaches the battlefield, whatever the floors
PIPE_COLOUR = [0.16, 0.2, 0.3, 1]
DELE_Y = -9.5  # Type-local: the trigger that reclaims a ball that got past the squares

# The board object in the world: scaled and raised so that the start-up view of the board camera
# (which cannot scroll before the third floor opens) shows the launchers, both open floors and the
# square row under them, and so that the camera's lowest scroll still reaches the squares with all
# floors open. Floor 1 then stands at world y 1.1, just under the pillars' drag ceiling of 1.3.
BOARD_Y = 1.1
BOARD_SCALE = 0.75

PILLAR_RADIUS = 0.15
PILLAR_BOUNCE = 0.4


def write(rel, obj):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(obj, f, indent=2, ensure_ascii=False)
        f.write("\n")


def node(name, pos=None, comps=None, children=None, layer=PINBALL, tag=None, active=True,
         rot=None, scale=None):
    n = {"name": name, "layer": layer}
    if tag:
        n["tag"] = tag
    if not active:
        n["active"] = False
    if pos is not None:
        n["position"] = pos
    if rot is not None:
        n["rotation"] = rot
    if scale is not None:
        n["scale"] = scale
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def mesh(shape, size=None, color=None, material=None, order=0, points=None, style=None):
    f = {"shape": shape, "sortingOrder": order}
    if style is not None:
        f["style"] = style
    if size is not None:
        f["size"] = size
    if points is not None:
        f["points"] = points
    if color is not None:
        f["color"] = color
    if material is not None:
        f["material"] = "Atlas/Materials/" + material
    return comp("MeshRenderer", **f)


# --- interface pieces (canvas units) ---------------------------------------------------------
def ui(name, pos, size, comps=None, children=None, active=True):
    return node(name, [pos[0], pos[1], 0], [comp("RectTransform", sizeDelta=size)] + (comps or []),
                children, layer=PINBALL_UI, active=active)


def image(color, raycast=True, sprite=None, style=None):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    if style:
        f["style"] = style
    return comp("Image", **f)


def button_face(color, h):
    """A raised pill-shaped face: rounded ends, lighter at the top, a soft shadow under it."""
    top = [min(1, v * 1.25 + 0.08) for v in color[:3]] + [color[3]]
    return {"cornerRadius": h / 2, "gradient": "Linear", "gradientAngle": 90,
            "gradientColor": [round(v, 3) for v in top],
            "shadowColor": [0, 0, 0, 0.35], "shadowOffset": [0, -2], "shadowBlur": 4}


def text(value, size, color=(1, 1, 1, 1), align="MiddleCenter"):
    return comp("Text", text=value, fontSize=size, color=list(color), alignment=align,
                raycastTarget=False, horizontalOverflow="Overflow", verticalOverflow="Overflow")


def panel(name, pos, size, children, active=True, order=1):
    """A world-space canvas of the board, drawn and clicked through the board camera."""
    return node(name, pos,
                [comp("RectTransform", sizeDelta=size),
                 comp("Canvas", renderMode="WorldSpace", worldCamera="PinballCamera",
                      sortingOrder=order),
                 comp("VelaGraphicRaycaster")],
                children, layer=PINBALL_UI, active=active, scale=PANEL_SCALE)


TAG_FACE = [0.13, 0.15, 0.22, 0.92]  # price tag background


def COIN_STYLE(d):
    """A round gold coin with a shine."""
    return {"cornerRadius": d / 2, "gradient": "Radial", "gradientColor": [0.85, 0.55, 0.1, 1],
            "gradientCenter": [-0.3, 0.35], "gradientRadius": 1.3}


# pegs: a highlight up and to the left over the level colour the code gives, and a soft shadow
PEG_STYLE = {"gradient": "Radial", "gradientColor": [0.55, 0.55, 0.6, 1],
             "gradientCenter": [-0.35, 0.4], "gradientRadius": 1.4,
             "shadowColor": [0, 0, 0, 0.45], "shadowOffset": [0.03, -0.04], "shadowBlur": 0.08}
BUY_FACE = [0.22, 0.62, 0.32, 1]  # affordable face
COIN = [1.0, 0.82, 0.25, 1]


def price_tag_children(w, h, click=None, button_on=None, label_size=None):
    """"Yes" (affordable face, hidden), "No" (the tag), "Expand_coin" (price) and optionally the
    click area; `button_on` names the face that carries the Button."""
    yes = [image(BUY_FACE, style=button_face(BUY_FACE, h))] + (
        [comp("Button")] if button_on == "Yes" else [])
    no = [image(TAG_FACE, style=button_face(TAG_FACE, h))] + (
        [comp("Button")] if button_on == "No" else [])
    coin_d = h * 0.55
    kids = [
        ui("Yes", [0, 0], [w, h], yes, active=False),
        ui("No", [0, 0], [w, h], no),
        ui("Coin", [-w / 2 + coin_d * 0.8, 0], [coin_d, coin_d],
           [image(COIN, raycast=False, style=COIN_STYLE(coin_d))]),
        ui("Expand_coin", [coin_d * 0.5, 0], [w - coin_d * 1.6, h],
           [text("0", label_size or int(h * 0.6))]),
    ]
    if click:
        kids.append(ui(click, [0, 0], [w, h], [image([0, 0, 0, 0]), comp("EventTrigger")]))
    return kids


# --- the pillar slot, the pillar, the floor --------------------------------------------------
def pillar():
    return node("Pillar", tag="Pillar",
                comps=[comp("CapsuleCollider", radius=PILLAR_RADIUS, height=2 * PILLAR_RADIUS,
                            direction=2, bounciness=PILLAR_BOUNCE, friction=0.05),
                       comp("BehaviouCollideTrigger"), comp("PillBehaviour"),
                       comp("Animator", controller="Anim/Pillar"),
                       mesh("Circle", [2 * PILLAR_RADIUS, 2 * PILLAR_RADIUS], material="Pillar",
                            style=PEG_STYLE)],
                children=[
                    # the level: bold white with a dark rim, readable on every level's colour
                    node("Pillar", [0, 0, -0.05],
                         [comp("RichText", text="1", fontSize=21, color=[1, 1, 1, 1],
                               fontStyle="Bold", alignment="MiddleCenter", raycastTarget=False),
                          comp("Outline", effectColor=[0.05, 0.04, 0.1, 0.85],
                               effectDistance=[1.2, 1.2])]),
                    # the merge's burst: a wide gold ring with a quicker white one inside it
                    node("Synthesis", comps=[comp("ParticleSystem", duration=0.5, loop=False,
                                                  playOnAwake=False, startLifetime=0.5,
                                                  startColor=[1, 0.85, 0.3, 1],
                                                  startSize=0.14)],
                         children=[node("Ring", comps=[comp("ParticleSystem", duration=0.35,
                                                            loop=False, playOnAwake=False,
                                                            startLifetime=0.35,
                                                            startColor=[1, 1, 1, 0.95],
                                                            startSize=0.08)])]),
                    node("LootRay", comps=[comp("ParticleSystem", duration=0.3, loop=False,
                                                playOnAwake=False, startLifetime=0.3,
                                                startColor=[1, 1, 1, 0.9], startSize=0.04)]),
                ])


def lock_cross(r, w):
    """A flat x of half-size r and bar width w (concave outline, counter-clockwise)."""
    a, b = w / 2, r
    return [[0, -a * 1.41], [b - a, -b], [b, -b + a], [a * 1.41, 0], [b, b - a], [b - a, b],
            [0, a * 1.41], [-b + a, b], [-b, b - a], [-a * 1.41, 0], [-b, -b + a], [-b + a, -b]]


def slot():
    return node("Pill", children=[
        node("PillPar"),
        node("Space", comps=[mesh("Circle", [0.44, 0.44], color=[0.16, 0.19, 0.27, 1], order=-1,
                                  style={"gradient": "Radial",
                                         "gradientColor": [0.24, 0.28, 0.38, 1],
                                         "gradientCenter": [0.2, -0.3], "gradientRadius": 1.2})]),
        node("Unlock_Disable",
             comps=[mesh("Polygon", points=lock_cross(0.1, 0.05), color=[0.45, 0.47, 0.52, 1],
                         order=0)]),
        panel("Unlock_Buy", [0, 0, -0.1], [84, 32],
              price_tag_children(84, 32, click="Click", label_size=20), active=False),
    ])


# An open floor is a shelf of the board's cabinet: a framed compartment (a steel rim along the
# walls, a dark back lit from below) over a plank whose shadow falls on the floor under it. Only
# shapes and three small sprites (art/board/shelf_plank.svg stretched over the width, shelf_end.svg
# at each end), all behind the pegs, the balls and the prices. The plank's top is the floor's
# line less SHELF_TOP; a floor's frame reaches up to the plank of the floor above (1 unit up),
# which covers it there, so only the first floor shows the frame's top.
SHELF_TOP = -0.45  # floor-local: the plank's top face
SHELF_RIM = 0.065  # the frame's width along the walls and over the first floor
FRAME_COLOURS = ([0.15, 0.19, 0.3, 1], [0.3, 0.36, 0.53, 1])  # bottom, top (lit from above)
BACK_COLOURS = ([0.118, 0.141, 0.22, 1], [0.075, 0.09, 0.145, 1])  # bottom (lit), top (shadow)


def shelf():
    top = SHELF_TOP + 1  # the plank of the floor above
    frame_h = top - (SHELF_TOP - 0.05)
    back_h = frame_h - SHELF_RIM
    plank_y = round(SHELF_TOP - 0.135, 4)  # the sprites' middles: 0.27 units tall from the plank's top
    end_x = WALL_X - 0.1  # a 0.2-unit end plate against each wall

    def box(name, y, w, h, colours, r, order):
        return node(name, [0, round(y, 4), 0],
                    [mesh("Box", [round(w, 4), round(h, 4)], color=colours[0], order=order,
                          style={"cornerRadius": r, "gradient": "Linear", "gradientAngle": 90,
                                 "gradientColor": colours[1]})])

    def art(name, x, sprite, order, sx=0.5, flip=False):
        f = {"sprite": "Atlas/Board/" + sprite, "sortingOrder": order}
        if flip:
            f["flipX"] = True
        return node(name, [x, plank_y, -0.01], scale=[sx, 0.5, 1],
                    comps=[comp("SpriteRenderer", **f)])

    return node("Shelf", children=[
        box("Frame", top - frame_h / 2, 2 * WALL_X, frame_h, FRAME_COLOURS, 0.08, -7),
        box("Back", top - SHELF_RIM - back_h / 2, 2 * (WALL_X - SHELF_RIM), back_h, BACK_COLOURS,
            0.05, -6),
        # an 8-pixel column (0.08 units before the scale) across the floor
        art("Plank", 0, "shelf_plank", -5, sx=round(2 * WALL_X / 0.08, 4)),
        art("EndLeft", -end_x, "shelf_end", -4),
        art("EndRight", end_x, "shelf_end", -4, flip=True),
    ])


def floor():
    w, h = 360, 56
    return node("Floor", children=[
        node("Pill"),
        shelf(),  # shown while the floor is open (FloorView)
        # a locked floor's line under the square row: a rounded bar, lit from above, with a shadow
        node("Strip", [0, -0.5, 0],
             [mesh("Box", [2 * WALL_X - 0.04, 0.07], color=[0.2, 0.24, 0.36, 1], order=-2,
                   style={"cornerRadius": 0.035, "gradient": "Linear",
                          "gradientColor": [0.42, 0.48, 0.66, 1],
                          "shadowColor": [0, 0, 0, 0.4], "shadowOffset": [0, -0.04],
                          "shadowBlur": 0.08})]),
        # below the floor's line: a locked floor's line is where the square row stands
        panel("Expand", [0, -0.85, -0.1], [400, 60], [
            ui("MoneyUnlock", [0, 0], [w, h], children=[
                ui("Title", [-110, 0], [140, h], [text("New floor", 24)]),
                ui("Yes", [70, 0], [210, h - 6], [image(BUY_FACE), comp("Button")]),
                ui("No", [70, 0], [210, h - 6], [image([0.35, 0.36, 0.42, 0.95])],
                   active=False),
                ui("Coin", [0, 0], [24, 24], [image(COIN, raycast=False)]),
                ui("Expand_coin", [85, 0], [170, h], [text("0", 30)]),
            ]),
            ui("AdUnlock", [0, 0], [w, h], active=False, children=[
                ui("Bg", [0, 0], [w, h - 6], [image([0.45, 0.3, 0.75, 1]), comp("Button")],
                   children=[ui("Text", [0, 0], [w, h], [text("Free floor (ad)", 28)])]),
            ]),
        ], active=False),
    ])


# --- the board --------------------------------------------------------------------------------
def launcher(index, x, rot):
    mouth = [[-0.15, -0.18], [0.15, -0.18], [0.36, 0.18], [-0.36, 0.18]]
    return node(f"Exit_{index}", [x, LAUNCHER_Y, 0],
                [mesh("Polygon", points=mouth, material="Exit")],
                [node("CreactBallPoint", [0, -0.3, 0], rot=rot),
                 # shading, rim and throat over the shape (art/board/launcher.svg, drawn at twice
                 # the atlas's scale, so crisp at 1080 x 1920)
                 node("Art", [0, 0, -0.01], scale=[0.5, 0.5, 1],
                      comps=[comp("SpriteRenderer", sprite="Atlas/Board/launcher",
                                  sortingOrder=1)]),
                 panel("unlock", [0, 0.02, -0.1], [110, 36],
                       price_tag_children(110, 36, button_on="No", label_size=22),
                       active=False)])


def wall(name, x, tag=None):
    # the object sits half a thickness outside the face, so the drawn wall lies beyond it
    out = -1 if x < 0 else 1
    cx = x + out * WALL_THICK / 2
    cy = (WALL_TOP + WALL_BOTTOM) / 2
    half = (WALL_TOP - WALL_BOTTOM) / 2
    face = -out * WALL_THICK / 2
    return node(name, [cx, cy, 0],
                [comp("EdgeCollider", points=[[face, half], [face, -half]], bounciness=0.3,
                      friction=0.0),
                 mesh("Box", [WALL_THICK, 2 * half], material="Wall", order=0)], tag=tag)


def square(k):
    hw, hh = SQUARE_W / 2, CUP_HALF_H
    cup_art = [[-hw, hh], [-hw, -hh], [hw, -hh], [hw, hh], [hw - 0.05, hh], [hw - 0.05, -hh + 0.05],
               [-hw + 0.05, -hh + 0.05], [-hw + 0.05, hh]]
    face = [[-hw + 0.05, -hh + 0.05], [hw - 0.05, -hh + 0.05], [hw - 0.05, hh],
            [-hw + 0.05, hh]]
    hat_art = [[-hw, -0.06], [hw, -0.06], [hw - 0.08, 0.02], [0.16, 0.04], [0.1, 0.16],
               [-0.1, 0.16], [-0.16, 0.04], [-hw + 0.08, 0.02]]
    pw, ph = 72, 56
    canvas = panel("Canvas", [0, -0.05, -0.1], [pw, ph], [
        ui("txtMul", [12, -8], [44, 24], [text("×1", 20)], children=[
            ui("Icon", [-33, 0], [28, 28], [image([1, 1, 1, 1], raycast=False,
                                                   sprite="Atlas/UI/sword")])]),
        ui("Unlock_No", [0, -8], [60, 24], [image([0.3, 0.31, 0.36, 0.9], raycast=False)],
           children=[ui("Lock", [0, 0], [60, 24], [text("locked", 14, (0.8, 0.8, 0.85, 1))])]),
        ui("Unlock_Ui", [0, 0], [pw, ph], active=False, children=[
            ui("unlock", [0, -8], [66, 26], children=[
                ui("Yes", [0, 0], [66, 26], [image(BUY_FACE)], active=False),
                ui("No", [0, 0], [66, 26], [image(TAG_FACE)],
                   children=[ui("Click", [0, 0], [66, 26],
                                [image([0, 0, 0, 0]), comp("EventTrigger")])]),
                ui("Coin", [-23, 0], [14, 14], [image(COIN, raycast=False)]),
                ui("Expand_coin", [7, 0], [50, 26], [text("0", 18)]),
            ])]),
    ], order=2)
    return node(f"EventSquare_{k}", [SQUARE_X[k], SQUARE_Y, 0],
                [comp("Animator", controller="Anim/EventSquare")],
                [
                    node("Pillar", children=[
                        node("pillar",
                             comps=[mesh("Polygon", points=cup_art, material="Exit"),
                                    comp("EdgeCollider",
                                         points=[[-hw, hh], [-hw, -hh], [hw, -hh], [hw, hh]],
                                         bounciness=0.1, friction=0.2)],
                             children=[
                                 node("Face", comps=[mesh("Polygon", points=face,
                                                          color=[0.08, 0.09, 0.13, 0.55],
                                                          order=-1)]),
                                 # the walls' shading and rims (art/board/cup.svg)
                                 node("Art", [0, 0, -0.01], scale=[0.5, 0.5, 1],
                                      comps=[comp("SpriteRenderer", sprite="Atlas/Board/cup",
                                                  sortingOrder=1)]),
                                 node("Trigger", [0, -0.08, 0], tag="EventSquare",
                                      comps=[comp("BoxCollider", isTrigger=True,
                                                  size=[SQUARE_W - 0.15, 0.3]),
                                             comp("EventSquareBehaviou")]),
                             ]),
                    ]),
                    node("hat", children=[
                        node("hat", [0, hh + 0.06, 0], tag="EventSquareHat",
                             comps=[comp("BoxCollider", size=[SQUARE_W, 0.12], bounciness=0.0,
                                         friction=0.4),
                                    comp("EventSquareBehaviou"),
                                    mesh("Polygon", points=hat_art, material="Hat")]),
                    ]),
                    canvas,
                ])


def transmit_area():
    x0, x1, yb, top = PATH_X0, PATH_X1, PATH_BOTTOM, PATH_TOP
    r = 0.16  # half width of the drawn pipe
    pipe = [[x0 - r, yb - r], [x1 + r, yb - r], [x1 + r, yb + r], [x0 - r, yb + r]]
    points = [node(f"Point_{k}", [SQUARE_X[k], 0, 0]) for k in range(1, 7)]
    return node("TransmitArea", [0, AREA_Y, 0], [comp("SplinePath", path="Path/Climb")], [
        node("Pipe", comps=[mesh("Polygon", points=pipe, color=PIPE_COLOUR, order=-1)]),
        node("BallPar"),
        node("CreactBallPoint", children=points),
    ])


def board():
    funnel_top = SQUARE_Y + CUP_HALF_H + 0.35
    cup_top = SQUARE_Y + CUP_HALF_H
    edge = 3 * SQUARE_W  # the row's outer edges
    funnels = []
    for side, name in ((-1, "FunnelLeft"), (1, "FunnelRight")):
        a, b = [side * WALL_X, funnel_top], [side * edge, cup_top]
        t = 0.05
        art = [[a[0], a[1]], [b[0], b[1]], [b[0], b[1] - t], [a[0], a[1] - t]]
        if side < 0:
            art.reverse()
        funnels.append(node(name, comps=[comp("EdgeCollider", points=[a, b], bounciness=0.2,
                                              friction=0.0),
                                         mesh("Polygon", points=art, material="Wall", order=0)]))
    cover_y = WALL_TOP + WALL_THICK / 2
    return node("PinBall", [0, BOARD_Y, 0], scale=[BOARD_SCALE] * 3, children=[
        node("FloorPar"),
        node("BallPar"),
        node("Exit", children=[launcher(i, x, rot) for i, x, rot in LAUNCHERS]),
        wall("WallLeft", -WALL_X),
        wall("WallRight", WALL_X, tag="WallRight"),
        # the lift of the exit path, drawn up to where attack balls arrive
        node("Lift", comps=[mesh("Box", [0.32, ARRIVAL_Y - WALL_BOTTOM], color=PIPE_COLOUR,
                                 order=-1)],
             pos=[PATH_X1, (ARRIVAL_Y + WALL_BOTTOM) / 2, 0]),
        node("Top", [0, cover_y, 0],
             [comp("EdgeCollider", points=[[-WALL_X, -WALL_THICK / 2], [WALL_X, -WALL_THICK / 2]],
                   bounciness=0.3, friction=0.0),
              mesh("Box", [2 * WALL_X + 2 * WALL_THICK, WALL_THICK], material="Wall")]),
        node("Type", [0, TYPE_Y, 0], children=[square(k) for k in range(1, 7)] + funnels + [
            node("DeleWall", [0, DELE_Y, 0], tag="DeleWall",
                 comps=[comp("BoxCollider", isTrigger=True, size=[2 * WALL_X + 1, 0.4])]),
            transmit_area(),
        ]),
    ])


# --- attack balls, the floating text ---------------------------------------------------------
# kind: (colour, icon of the board atlas art/board/<icon>.svg). One colour a kind everywhere:
# Sword steel blue, Heart pink-red, Bomb orange, Resurrection gold.
ATTACK = {
    "Sword": ([0.55, 0.7, 0.95, 1], "sword"),
    "Heart": ([0.95, 0.3, 0.4, 1], "heart"),
    "Bomb": ([1.0, 0.55, 0.15, 1], "bomb"),
    "Resurrection": ([0.98, 0.8, 0.25, 1], "resurrection"),
}


def attack_ball(kind):
    color, sprite = ATTACK[kind]
    return node(f"Pinball_{kind}",
                comps=[comp("SplineFollower", speed=0),
                       mesh("Circle", [0.4, 0.4], color=[round(1 - (1 - v) * 0.4, 3) for v in color[:3]] + [1],
                            style={"gradient": "Radial",
                                   "gradientColor": [round(v * 0.7, 3) for v in color[:3]] + [1],
                                   "gradientCenter": [-0.35, 0.4], "gradientRadius": 1.35})],
                children=[node("Icon", [0, 0, -0.01], scale=[0.45, 0.45, 1],
                               comps=[comp("SpriteRenderer", sprite="Atlas/Board/" + sprite)])])


def increase():
    return node("Increase", children=[
        node("number", [0, 0, -0.3],
             [comp("RichText", text="+0", fontSize=28, color=[1, 0.9, 0.35, 1],
                   alignment="MiddleCenter", raycastTarget=False)])])


def climb_path():
    return {"interpolation": "Linear",
            "points": [[PATH_X0, PATH_BOTTOM, 0], [PATH_X1, PATH_BOTTOM, 0],
                       [PATH_X1, PATH_TOP, 0]]}


def controllers():
    square = {
        "default": "Idle",
        "states": [{"name": "Idle", "duration": 0, "loop": True},
                   {"name": "Event", "duration": 0.25, "next": "Idle"},
                   {"name": "Hat", "duration": 0.2, "next": "Idle"}],
        "transitions": [{"from": "Any", "to": "Event", "trigger": "Event"},
                        {"from": "Any", "to": "Hat", "trigger": "hat"}],
    }
    pillar_ctl = {
        "default": "Idle",
        "states": [{"name": "Idle", "duration": 0, "loop": True}],
    }
    return square, pillar_ctl


def main():
    write("Prefab/Pinball/PinBall.json", board())
    write("Prefab/Pinball/Pill/Floor.json", floor())
    write("Prefab/Pinball/Pill/Pill.json", slot())
    write("Prefab/Pinball/Pill/Pillar.json", pillar())
    for kind in ATTACK:
        write(f"Prefab/Pinball/Ball/Pinball_{kind}.json", attack_ball(kind))
    write("Prefab/SceneFx/Increase.json", increase())
    write("Path/Climb.json", climb_path())
    sq, pl = controllers()
    write("Anim/EventSquare.json", sq)
    write("Anim/Pillar.json", pl)


if __name__ == "__main__":
    main()
