#!/usr/bin/env python3
"""Writes the twenty board-ball templates assets/Prefab/Pinball/Ball/Pinball_1.json .. _20.json.

The style number follows the ball power (Pinball_1 for the weakest balls), so the colour runs
from cool to hot: blue at 1, through cyan, green and yellow, to red at 20. Every style shares the
same physics, so a stronger ball plays exactly like a weaker one:

  mass 1          a launch force of 200..299 in Force mode (impulse F x 0.02 s) gives 4..6 units/s
  drag 0.15       linear damping per second: a ball bouncing between pegs keeps falling under
                  gravity (9.81) yet does not pick up speed without bound over a nine-floor board
  radius 0.12     fits between pegs 1 unit apart (peg radius 0.15) and beside the walls
  bounciness 0.6  restitution against pegs (whose own is 0.4; the higher one counts): a ball
                  hops off a peg instead of rolling over it
  friction 0.05   little grip, so a ball never rests on the top of a peg or against a wall
  no bullet       the world already sweeps every ball against the static walls, pegs and cups;
                  a bullet also sweeps it against the other balls, which costs twice the step
  collision group 1: balls pass through each other (a burst never piles up at a launcher or on
                  a hat) and strike everything else; with 300 balls this halves the step again

Run it again after changing a number; the generated files are committed.
  python3 scripts/gen_ball_templates.py
"""
import colorsys
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "Prefab", "Pinball", "Ball")

STYLES = 20
LAYER_PINBALL = 8
RADIUS = 0.12
BODY = {"mass": 1, "drag": 0.15, "angularDrag": 0.05, "bullet": False}
COLLIDER = {"radius": RADIUS, "bounciness": 0.6, "friction": 0.05, "collisionGroup": 1}


def style_colour(n):
    """Cool to hot: hue 220 degrees (blue) at style 1 down to 0 (red) at style 20."""
    t = (n - 1) / (STYLES - 1)
    hue = (220 - 220 * t) / 360
    r, g, b = colorsys.hsv_to_rgb(hue, 0.85, 1.0)
    return [round(r, 3), round(g, 3), round(b, 3), 1]


def glossy(c):
    """A glossy ball: a pale highlight up and to the left, shading out to the level colour's
    darker rim (the renderer's radial gradient, so no art is needed)."""
    light = [round(1 - (1 - v) * 0.35, 3) for v in c[:3]] + [1]
    rim = [round(v * 0.72, 3) for v in c[:3]] + [1]
    return {"gradient": "Radial", "gradientColor": rim, "gradientCenter": [-0.35, 0.4],
            "gradientRadius": 1.35}, light


def ball(n):
    c = style_colour(n)
    style, light = glossy(c)
    return {
        "name": f"Pinball_{n}",
        "tag": "Ball",
        "layer": LAYER_PINBALL,
        "components": [
            {"type": "Rigidbody", "fields": BODY},
            {"type": "CircleCollider", "fields": COLLIDER},
            {"type": "TriggerProxy"},
            {"type": "MeshRenderer",
             "fields": {"shape": "Circle", "size": [2 * RADIUS, 2 * RADIUS], "color": light,
                        "style": style}},
        ],
        "children": [
            {"name": "smear", "layer": LAYER_PINBALL,
             "components": [
                 {"type": "TrailRenderer",
                  "fields": {"time": 0.18, "startWidth": 0.18, "endWidth": 0.02,
                             "startColor": c[:3] + [0.6], "endColor": c[:3] + [0],
                             "minVertexDistance": 0.04}}]},
        ],
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in range(1, STYLES + 1):
        with open(os.path.join(OUT, f"Pinball_{n}.json"), "w", encoding="utf-8") as f:
            json.dump(ball(n), f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
