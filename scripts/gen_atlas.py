#!/usr/bin/env python3
"""Turns the SVG art under art/<pack>/ into the atlas assets/Atlas/<Pack>.png and its frame list
assets/Atlas/<Pack>.json (the format engine/render/sprite.h reads).

Each SVG is rasterised at its own width and height by rsvg-convert (Debian librsvg2-bin), the
pictures are packed in rows (tallest first, then by name) with a clear border of PAD pixels
round each, and the atlas is written with a fixed zlib level and no row filters: running this
again on the same art writes the same bytes (the tests check it). A frame is named after its
file ("art/board/sword.svg" is the sprite "Atlas/Board/sword"), pivot in the middle, 100 pixels a
world unit.

  python3 scripts/gen_atlas.py               every pack under art/
  python3 scripts/gen_atlas.py --out DIR     write the atlases into DIR instead of assets/Atlas
Only the packs listed in PACKS are built (the interface atlas has its own generator).
"""
import json
import os
import struct
import subprocess
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ART = os.path.join(ROOT, "art")
OUT = os.path.join(ROOT, "assets", "Atlas")
PACKS = {"board": "Board"}  # art folder -> atlas name
PAD = 2  # clear pixels round every frame: bilinear filtering and mip levels never reach a neighbour
WIDTH = 256  # atlas width; the height grows to fit, in steps of 4 pixels
PIXELS_PER_UNIT = 100


def read_png(data):
    """8-bit RGBA (or RGB) PNG bytes, as written by rsvg-convert: (width, height, rows of RGBA)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, w = 8, b"", 0
    while at < len(data):
        (n,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6) and body[12] == 0, "unexpected PNG format"
            ch = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * ch, [], bytearray(w * ch)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - ch] if i >= ch else 0
            b = prev[i]
            c = prev[i - ch] if i >= ch else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if ch == 3:
            line = bytearray(b"".join(bytes(line[k:k + 3]) + b"\xff" for k in range(0, stride, 3)))
        rows.append(bytes(line))
    return w, h, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def rasterise(svg):
    out = subprocess.run(["rsvg-convert", "--format", "png", svg], check=True,
                         capture_output=True).stdout
    return read_png(out)


def build(folder, name, out_dir):
    files = sorted(f for f in os.listdir(folder) if f.endswith(".svg"))
    pics = [(os.path.splitext(f)[0], rasterise(os.path.join(folder, f))) for f in files]
    pics.sort(key=lambda p: (-p[1][1], p[0]))
    # rows of frames, left to right
    x, y, row_h, place = 0, 0, 0, {}
    for key, (w, h, _) in pics:
        if x + w + 2 * PAD > WIDTH:
            x, y, row_h = 0, y + row_h, 0
        place[key] = (x + PAD, y + PAD)
        x += w + 2 * PAD
        row_h = max(row_h, h + 2 * PAD)
    height = (y + row_h + 3) // 4 * 4
    canvas = [bytearray(WIDTH * 4) for _ in range(height)]
    frames = {}
    for key, (w, h, rows) in pics:
        px, py = place[key]
        for j in range(h):
            canvas[py + j][px * 4:(px + w) * 4] = rows[j]
        frames[key] = {"x": px, "y": py, "w": w, "h": h, "pivot": [0.5, 0.5]}
    os.makedirs(out_dir, exist_ok=True)
    write_png(os.path.join(out_dir, name + ".png"), WIDTH, height, [bytes(r) for r in canvas])
    meta = {"image": name + ".png", "width": WIDTH, "height": height,
            "pixelsPerUnit": PIXELS_PER_UNIT, "frames": dict(sorted(frames.items()))}
    with open(os.path.join(out_dir, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(meta, f, indent=2)
        f.write("\n")


def main():
    out = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else OUT
    for folder, name in PACKS.items():
        build(os.path.join(ART, folder), name, out)


if __name__ == "__main__":
    main()
