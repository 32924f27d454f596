#!/usr/bin/env python3
"""Turns the SVG art under art/<pack>/ into the atlas assets/Atlas/<Pack>.png and its frame list
assets/Atlas/<Pack>.json (the format engine/render/sprite.h reads).

Each SVG is rasterised at its own width and height by rsvg-convert (Debian librsvg2-bin), the
pictures are packed on shelves (tallest first, then by name; each goes on the first shelf with
room) with a clear border of PAD pixels round each, and the atlas is written with a fixed zlib
level and no row filters: running this again on the same art writes the same bytes (the tests
check it). A frame is named after its file ("art/board/sword.svg" is the sprite
"Atlas/Board/sword"), 100 pixels a world unit. Its pivot is the middle, unless the file's viewBox
starts elsewhere than at 0 0 and holds the origin, on its edge or inside (viewBox="-160 -176 320
320", or "-80 -320 160 320" for a tree standing on its foot): then the origin is the pivot, so a
figure's root, a tree's foot or a limb's joint can be drawn at (0, 0).

  python3 scripts/gen_atlas.py               every pack under art/
  python3 scripts/gen_atlas.py --out DIR     write the atlases into DIR instead of assets/Atlas
Only the packs listed in PACKS are built (the interface atlas has its own generator).
"""
import json
import multiprocessing
import os
import re
import struct
import subprocess
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ART = os.path.join(ROOT, "art")
OUT = os.path.join(ROOT, "assets", "Atlas")
# art folder -> (atlas name, atlas width); the height grows to fit, in steps of 4 pixels
PACKS = {"board": ("Board", 256), "battle": ("Battle", 2184)}
PAD = 2  # clear pixels round every frame: bilinear filtering and mip levels never reach a neighbour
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
        # one loop per filter kind: the byte loops are the slow part of a large atlas
        if f == 1:
            for i in range(ch, stride):
                line[i] = (line[i] + line[i - ch]) & 255
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(ch):
                line[i] = (line[i] + prev[i] // 2) & 255
            for i in range(ch, stride):
                line[i] = (line[i] + (line[i - ch] + prev[i]) // 2) & 255
        elif f == 4:
            for i in range(ch):
                line[i] = (line[i] + prev[i]) & 255  # the left and upper-left are 0: Paeth is up
            for i in range(ch, stride):
                a, b, c = line[i - ch], prev[i], prev[i - ch]
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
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


def pivot_of(svg, w, h):
    """The frame's pivot (0, 0 bottom-left): the viewBox's origin when the viewBox does not start
    at 0 0 and holds it (edges included), else the middle."""
    with open(svg, encoding="utf-8") as f:
        m = re.search(r'viewBox="\s*([-\d.]+)[\s,]+([-\d.]+)[\s,]+([-\d.]+)[\s,]+([-\d.]+)',
                      f.read())
    if m:
        x0, y0, vw, vh = (float(v) for v in m.groups())
        if (x0, y0) != (0, 0) and x0 <= 0 <= x0 + vw and y0 <= 0 <= y0 + vh:
            return [round(-x0 / vw, 4), round(1 + y0 / vh, 4)]
    return [0.5, 0.5]


def build(folder, name, width, out_dir, pool):
    files = sorted(f for f in os.listdir(folder) if f.endswith(".svg"))
    rasters = pool.map(rasterise, [os.path.join(folder, f) for f in files])
    pics = [(os.path.splitext(f)[0], r, pivot_of(os.path.join(folder, f), r[0], r[1]))
            for f, r in zip(files, rasters)]
    pics.sort(key=lambda p: (-p[1][1], p[0]))
    # shelves of frames, left to right; a frame goes on the first shelf it fits on
    shelves, place = [], {}  # shelf: [y, height, used width]
    for key, (w, h, _), _ in pics:
        need_w, need_h = w + 2 * PAD, h + 2 * PAD
        assert need_w <= width, key + " is wider than the atlas"
        for shelf in shelves:
            if need_h <= shelf[1] and shelf[2] + need_w <= width:
                break
        else:
            shelf = [shelves[-1][0] + shelves[-1][1] if shelves else 0, need_h, 0]
            shelves.append(shelf)
        place[key] = (shelf[2] + PAD, shelf[0] + PAD)
        shelf[2] += need_w
    height = (shelves[-1][0] + shelves[-1][1] + 3) // 4 * 4
    canvas = [bytearray(width * 4) for _ in range(height)]
    frames = {}
    for key, (w, h, rows), pivot in pics:
        px, py = place[key]
        for j in range(h):
            canvas[py + j][px * 4:(px + w) * 4] = rows[j]
        frames[key] = {"x": px, "y": py, "w": w, "h": h, "pivot": pivot}
    os.makedirs(out_dir, exist_ok=True)
    write_png(os.path.join(out_dir, name + ".png"), width, height, [bytes(r) for r in canvas])
    meta = {"image": name + ".png", "width": width, "height": height,
            "pixelsPerUnit": PIXELS_PER_UNIT, "frames": dict(sorted(frames.items()))}
    with open(os.path.join(out_dir, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(meta, f, indent=2)
        f.write("\n")


def main():
    out = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else OUT
    # the files are drawn in parallel; the packing and the bytes do not depend on the order
    with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
        for folder, (name, width) in PACKS.items():
            build(os.path.join(ART, folder), name, width, out, pool)


if __name__ == "__main__":
    main()
