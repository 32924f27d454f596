#!/usr/bin/env python3
"""Draws the placeholder UI atlas: assets/Atlas/UI.png and its frame list assets/Atlas/UI.json.

The icons are simple shapes (cross, sword, heart, bomb, a white block) so that the game shows
something before real art exists. Run it again after changing a shape; both files are committed.
Only the standard library is used: each shape is a coverage function sampled 4x4 per pixel, and
the PNG is written with zlib and struct.
"""
import json
import math
import os
import struct
import zlib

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
    width, height = CELL * len(icons), CELL
    rows = [[] for _ in range(height)]
    frames = {}
    for i, kind in enumerate(icons):
        cell = cell_pixels(kind)
        for y in range(height):
            rows[y].extend(cell[y])
        frames[kind] = {"x": i * CELL, "y": 0, "w": CELL, "h": CELL, "pivot": [0.5, 0.5]}
    # the white block is also the nine-slice base for plain panels
    frames["white"]["border"] = [8, 8, 8, 8]
    write_png(os.path.join(root, "UI.png"), width, height, rows)
    doc = {"image": "UI.png", "width": width, "height": height, "pixelsPerUnit": 100,
           "frames": frames}
    with open(os.path.join(root, "UI.json"), "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")

if __name__ == "__main__":
    main()
