#!/usr/bin/env python3
"""Draws the placeholder UI atlas: assets/Atlas/UI.png and its frame list assets/Atlas/UI.json.

The icons are simple shapes (cross, sword, heart, bomb, a white block) so that the game shows
something before real art exists. Run it again after changing a shape; both files are committed.
Only the standard library is used: each shape is a coverage function sampled 4x4 per pixel, and
the PNG is written with zlib and struct.

The windows' sprites follow the first row (see WINDOW_SPRITES): 64-pixel icons of the screens
(coin, level star, monster, video, speed, boost, arrow, upgrade mark, finger, pillar, ball, cup)
and the rounded panels and buttons. The panels and buttons are SVG art (art/ui/<name>.svg, drawn
in greys so that a window tints them with its palette, rasterised by rsvg-convert through
scripts/gen_atlas.py's reader) and nine-sliced by BORDERS; a button's "<name>_pressed" frame is
the face PressedLook shows while it is held.
"""
import json
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_atlas  # noqa: E402  (rsvg-convert and its PNG reader)

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art", "ui")

CELL = 64
SS = 4  # samples per pixel side

def heart(x, y):
    # (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled into the cell
    x, y = x * 2.6, y * 2.6 + 0.25
    return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0

def cross(x, y):
    return (abs(x) < 0.14 and abs(y) < 0.42) or (abs(y) < 0.14 and abs(x) < 0.42)

def sword_parts(x, y):
    # blade along the diagonal from bottom-left to top-right
    u = (x + y) / math.sqrt(2)  # along the blade
    v = (y - x) / math.sqrt(2)  # across
    if -0.12 < u < 0.45 and abs(v) < min(0.055, 0.46 - u):  # pointed tip
        return "blade"
    if -0.16 < u < -0.11 and abs(v) < 0.18:
        return "guard"
    if -0.36 < u <= -0.16 and abs(v) < 0.045:
        return "grip"
    if -0.42 < u <= -0.36 and abs(v) < 0.07:
        return "guard"
    return None

def bomb_parts(x, y):
    if (x + 0.04) ** 2 + (y + 0.08) ** 2 < 0.30 ** 2:
        return "body"
    if (x - 0.02) ** 2 + (y - 0.25) ** 2 < 0.09 ** 2 and y > 0.18 and abs(x - 0.02) < 0.08:
        return "body"
    # fuse: a short arc up and to the right
    if 0.02 < x < 0.22 and abs(y - (0.30 + 0.5 * x + 0.6 * x * x)) < 0.025:
        return "fuse"
    if (x - 0.26) ** 2 + (y - 0.46) ** 2 < 0.07 ** 2:
        return "spark"
    return None

COLOURS = {
    "cross": (60, 200, 90, 255),
    "heart": (230, 50, 70, 255),
    "blade": (205, 215, 230, 255),
    "guard": (200, 160, 40, 255),
    "grip": (120, 70, 30, 255),
    "body": (40, 40, 50, 255),
    "fuse": (150, 110, 60, 255),
    "spark": (255, 200, 40, 255),
}

def cell_pixels(kind):
    """RGBA rows of one CELL x CELL icon, y down (PNG order)."""
    rows = []
    for py in range(CELL):
        row = []
        for px in range(CELL):
            acc = {}
            for sy in range(SS):
                for sx in range(SS):
                    # centred coordinates in -0.5..0.5, y up
                    x = (px + (sx + 0.5) / SS) / CELL - 0.5
                    y = 0.5 - (py + (sy + 0.5) / SS) / CELL
                    if kind == "cross":
                        part = "cross" if cross(x, y) else None
                    elif kind == "heart":
                        part = "heart" if heart(x, y) else None
                    elif kind == "sword":
                        part = sword_parts(x, y)
                    elif kind == "bomb":
                        part = bomb_parts(x, y)
                    else:
                        part = "white"
                    if part:
                        acc[part] = acc.get(part, 0) + 1
            if not acc:
                row.append((0, 0, 0, 0))
                continue
            part = max(acc, key=acc.get)
            cover = sum(acc.values()) / (SS * SS)
            r, g, b, a = COLOURS.get(part, (255, 255, 255, 255))
            row.append((r, g, b, int(round(a * cover))))
        rows.append(row)
    return rows

# --- window sprites ---------------------------------------------------------------------------
# Each returns the colour (r, g, b, a) of one sample at (x, y): x across the cell from -aspect/2
# to aspect/2, y up from -0.5 to 0.5, or None where the sample is empty.

GOLD, GOLD_DARK = (255, 200, 50), (190, 120, 20)
OUTLINE = (30, 24, 48)

def rounded_box(x, y, hw, hh, r):
    """Signed distance to a rounded rectangle of half sizes hw, hh and corner radius r."""
    qx, qy = abs(x) - hw + r, abs(y) - hh + r
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r

def seg_dist(x, y, ax, ay, bx, by):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t)

def in_poly(x, y, pts):
    inside = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside

def with_outline(d, fill, width=0.035):
    """A shape given by its signed distance d: the fill inside, a dark rim at its edge."""
    if d > 0:
        return None
    if d > -width:
        return OUTLINE + (255,)
    return fill + (255,)

def coin(x, y):
    d = math.hypot(x, y) - 0.42
    if d > 0:
        return None
    if d > -0.035:
        return GOLD_DARK + (255,)
    inner = math.hypot(x, y) - 0.29
    if abs(inner) < 0.025 or (abs(x) < 0.05 and abs(y) < 0.17):
        return GOLD_DARK + (255,)
    shine = 40 if x + y > 0.25 else 0
    return (min(255, GOLD[0] + shine), min(255, GOLD[1] + shine), GOLD[2] + shine, 255)

def star(x, y):
    pts = []
    for k in range(10):
        r = 0.44 if k % 2 == 0 else 0.19
        a = math.pi / 2 + k * math.pi / 5
        pts.append((r * math.cos(a), r * math.sin(a) - 0.03))
    if not in_poly(x, y, pts):
        return None
    edge = min(seg_dist(x, y, *pts[i - 1], *pts[i]) for i in range(10))
    return (GOLD_DARK if edge < 0.03 else (255, 220, 70)) + (255,)

def monster(x, y):
    body = math.hypot(x, (y + 0.05) * 1.1) - 0.36
    horn = min(math.hypot(x - sx * 0.22, y - 0.34) - 0.05 * (1 + (0.42 - y) * 3) for sx in (-1, 1))
    if y > 0.2 and horn < 0 and y < 0.45:
        return (240, 230, 210, 255)
    if body > 0:
        return None
    if body > -0.035:
        return OUTLINE + (255,)
    for ex in (-0.13, 0.13):
        e = math.hypot(x - ex, y - 0.02)
        if e < 0.05:
            return (20, 20, 30, 255)
        if e < 0.1:
            return (255, 255, 255, 255)
    if abs(y + 0.17) < 0.03 and abs(x) < 0.15:
        return (60, 10, 30, 255)
    return (150, 80, 200, 255)

def video(x, y):
    d = rounded_box(x, y, 0.42, 0.3, 0.1)
    if d > 0:
        return None
    if in_poly(x, y, [(-0.1, -0.16), (-0.1, 0.16), (0.17, 0.0)]):
        return (255, 255, 255, 255)
    return (225, 45, 70, 255) if d < -0.03 else (140, 20, 40, 255)

def speed(x, y):
    for ox in (-0.14, 0.12):
        d = min(seg_dist(x, y, ox - 0.14, 0.26, ox + 0.1, 0.0), seg_dist(x, y, ox + 0.1, 0.0, ox - 0.14, -0.26))
        if d < 0.075:
            return ((20, 80, 110) if d > 0.05 else (90, 220, 255)) + (255,)
    return None

def boost(x, y):
    pts = [(0.08, 0.45), (-0.26, -0.04), (-0.02, -0.04), (-0.1, -0.45), (0.26, 0.06), (0.02, 0.06)]
    if not in_poly(x, y, pts):
        return None
    edge = min(seg_dist(x, y, *pts[i - 1], *pts[i]) for i in range(len(pts)))
    return ((150, 70, 0) if edge < 0.03 else (255, 190, 40)) + (255,)

def arrow(x, y):
    d = min(seg_dist(x, y, -0.12, 0.26, 0.12, 0.0), seg_dist(x, y, 0.12, 0.0, -0.12, -0.26))
    return (255, 255, 255, 255) if d < 0.08 else None

def up(x, y):
    d = min(seg_dist(x, y, 0, -0.3, 0, 0.25), seg_dist(x, y, -0.22, 0.05, 0, 0.28),
            seg_dist(x, y, 0.22, 0.05, 0, 0.28))
    if d < 0.1:
        return ((20, 90, 30) if d > 0.07 else (80, 230, 90)) + (255,)
    return None

FINGER_TILT = math.radians(-30)  # the hand leans to the right: it points up and to the right

def finger(x, y):
    # drawn upright in the hand's own frame (u across, v along the index finger), then tilted
    c, s_ = math.cos(-FINGER_TILT), math.sin(-FINGER_TILT)
    x, y = x + 0.08, y + 0.06
    u, v = x * c - y * s_, x * s_ + y * c
    index = seg_dist(u, v, 0.0, -0.05, 0.0, 0.33) - 0.075
    palm = rounded_box(u + 0.06, v + 0.2, 0.16, 0.15, 0.09)
    folded = min(math.hypot(u - 0.1 + 0.0, v + 0.05 - 0.0) - 0.07,
                 math.hypot(u - 0.13, v + 0.15) - 0.065)
    thumb = seg_dist(u, v, -0.1, -0.17, -0.19, -0.02) - 0.055
    d = min(index, palm, folded, thumb)
    if d > 0:
        return None
    if d > -0.035:
        return OUTLINE + (255,)
    if abs(folded) < 0.018 and u > 0.04:
        return (205, 160, 130, 255)
    return (255, 224, 195, 255)

def finger_tip():
    """The fingertip as a fraction of the cell (0, 0 bottom-left): the sprite's pivot."""
    c, s_ = math.cos(FINGER_TILT), math.sin(FINGER_TILT)
    u, v = 0.0, 0.33 + 0.075
    x, y = u * c - v * s_ - 0.08, u * s_ + v * c - 0.06
    return [round(x + 0.5, 3), round(y + 0.5, 3)]

def pillar(x, y):
    head = math.hypot(x, y - 0.12) - 0.22
    stem = rounded_box(x, y + 0.2, 0.09, 0.2, 0.04)
    d = min(head, stem)
    if d > 0:
        return None
    if d > -0.035:
        return OUTLINE + (255,)
    return ((150, 230, 255) if math.hypot(x + 0.07, y - 0.2) < 0.07 else (70, 160, 240)) + (255,)

def ball(x, y):
    d = math.hypot(x, y) - 0.36
    if d > 0:
        return None
    if d > -0.035:
        return OUTLINE + (255,)
    g = math.hypot(x + 0.12, y - 0.12)
    k = max(0.0, 1 - g / 0.3)
    return (int(200 + 55 * k), int(200 + 55 * k), int(215 + 40 * k), 255)

def cup(x, y):
    pts = [(-0.36, 0.22), (0.36, 0.22), (0.22, -0.3), (-0.22, -0.3)]
    if not in_poly(x, y, pts):
        return None
    edge = min(seg_dist(x, y, *pts[i - 1], *pts[i]) for i in range(4))
    if edge < 0.035:
        return OUTLINE + (255,)
    return (255, 130, 60, 255) if abs(y - 0.05) > 0.05 else (255, 210, 120, 255)

def gear(x, y):
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    outer = 0.4 if math.cos(a * 8) > 0.3 else 0.32
    if r > outer or r < 0.12:
        return None
    return ((60, 60, 80) if r > outer - 0.03 or r < 0.15 else (220, 225, 240)) + (255,)

def chart(x, y):
    # three bars rising left to right on a base line: the statistics
    for cx, top, colour in ((-0.24, -0.02, (90, 200, 255)), (0.0, 0.18, (120, 230, 120)),
                            (0.24, 0.36, (255, 200, 60))):
        d = rounded_box(x - cx, y - (top - 0.34) / 2, 0.09, (top + 0.34) / 2, 0.03)
        if d <= 0:
            return (OUTLINE if d > -0.03 else colour) + (255,)
    if abs(y + 0.36) < 0.035 and abs(x) < 0.4:
        return OUTLINE + (255,)
    return None

def moon(x, y):
    # a crescent: what the game earned while the player slept
    d = max(math.hypot(x, y) - 0.38, -(math.hypot(x - 0.17, y - 0.12) - 0.3))
    return with_outline(d, (255, 225, 120))

ICONS64 = {"coin": coin, "star": star, "monster": monster, "video": video, "speed": speed,
           "boost": boost, "arrow": arrow, "up": up, "finger": finger, "pillar": pillar,
           "ball": ball, "cup": cup, "gear": gear, "chart": chart, "moon": moon}
# the panels and buttons drawn below the icons, from art/ui/<name>.svg (their own width and height)
PANELS = ["panel", "panel_wide", "button", "button_pressed", "button_round",
          "button_round_pressed", "bar", "tab", "tab_pressed"]
# the pivot of a frame where it is not the centre: the finger's tip
PIVOTS = {"finger": finger_tip()}
# nine-slice borders (left, bottom, right, top) in pixels: the corners keep their shape however
# a window stretches the panel
BORDERS = {"panel": [44, 44, 44, 44], "panel_wide": [40, 40, 40, 40], "button": [30, 36, 30, 36],
           "button_round": [40, 40, 40, 40], "bar": [30, 30, 30, 30], "tab": [40, 50, 40, 50]}
for _held in ("button", "button_round", "tab"):
    BORDERS[_held + "_pressed"] = BORDERS[_held]

def draw_cell(shape, w, h):
    """RGBA rows of a w x h cell drawn by `shape` (coordinates in units of the height)."""
    aspect = w / h
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            r = g = b = a = 0.0
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / h - aspect / 2
                    y = 0.5 - (py + (sy + 0.5) / SS) / h
                    c = shape(x, y)
                    if c:
                        k = c[3] / 255.0
                        r, g, b, a = r + c[0] * k, g + c[1] * k, b + c[2] * k, a + k
            n = SS * SS
            if a <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(round(r / a)), int(round(g / a)), int(round(b / a)),
                            int(round(255 * a / n))))
        rows.append(row)
    return rows

def window_sprites():
    """The windows' frames and their pixels: [(name, x, y, w, h, rows)], placed from y = 64."""
    out = []
    per_row = 8
    for i, (name, shape) in enumerate(ICONS64.items()):
        out.append((name, (i % per_row) * CELL, CELL + (i // per_row) * CELL, CELL, CELL,
                    draw_cell(shape, CELL, CELL)))
    y = CELL + ((len(ICONS64) + per_row - 1) // per_row) * CELL
    x = 0
    row_h = 0
    for name in PANELS:
        w, h, png_rows = gen_atlas.rasterise(os.path.join(ART, name + ".svg"))
        cell = [[tuple(r[i:i + 4]) for i in range(0, 4 * w, 4)] for r in png_rows]
        if x + w > per_row * CELL:
            x, y, row_h = 0, y + row_h, 0
        out.append((name, x, y, w, h, cell))
        x += w
        row_h = max(row_h, h)
    return out, y + row_h

def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)

def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Atlas")
    icons = ["cross", "sword", "heart", "bomb", "white"]
    extra, height = window_sprites()
    width = max(CELL * len(icons), max(x + w for _, x, _, w, _, _ in extra))
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]
    frames = {}
    for i, kind in enumerate(icons):
        cell = cell_pixels(kind)
        for y in range(CELL):
            rows[y][i * CELL:(i + 1) * CELL] = cell[y]
        frames[kind] = {"x": i * CELL, "y": 0, "w": CELL, "h": CELL, "pivot": [0.5, 0.5]}
    # the white block is also the nine-slice base for plain panels
    frames["white"]["border"] = [8, 8, 8, 8]
    for name, x0, y0, w, h, cell in extra:
        for y in range(h):
            rows[y0 + y][x0:x0 + w] = cell[y]
        frames[name] = {"x": x0, "y": y0, "w": w, "h": h, "pivot": PIVOTS.get(name, [0.5, 0.5])}
        if name in BORDERS:
            frames[name]["border"] = BORDERS[name]
    write_png(os.path.join(root, "UI.png"), width, height, rows)
    doc = {"image": "UI.png", "width": width, "height": height, "pixelsPerUnit": 100,
           "frames": frames}
    with open(os.path.join(root, "UI.json"), "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")

if __name__ == "__main__":
    main()
