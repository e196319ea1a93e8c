#!/usr/bin/python3
"""The two face sheets of the writing game's checkpoint markers: ten 90 x 90
frames each, one per marker colour (CHECKPOINT_COLORS, frame 1 first).

  images/sensors.png        the number face: a white-rimmed disc on which
                            the game writes the checkpoint's number
  images/sensors-arrow.png  the arrow face: the same disc with a white arrow
                            pointing up (the game turns the frame to the
                            checkpoint's direction)

Run from the repository root:  tools/make_sensor_pictures.py
Writes under assets/images/; the same bytes on every run.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import fill, hexrgb, poly, save, surface  # noqa: E402
from make_pen_pictures import CHECKPOINT_COLORS, shade  # noqa: E402

FRAME = 90


def disc(c, cx, cy, col):
    """A disc with a soft shadow, a white rim and a lighter top half."""
    c.arc(cx + 2, cy + 3, 40, 0, 2 * math.pi); fill(c, "000000", 0.22)
    c.arc(cx, cy, 40, 0, 2 * math.pi); fill(c, "ffffff")
    c.arc(cx, cy, 34, 0, 2 * math.pi); fill(c, shade(col, 0.88))
    c.arc(cx, cy - 3, 29, math.pi, 2 * math.pi); fill(c, "ffffff", 0.18)


def arrow(c, cx, cy):
    """A white arrow pointing up, centred on (cx, cy)."""
    pts = [(cx, cy - 24), (cx + 19, cy - 2), (cx + 7, cy - 2), (cx + 7, cy + 22),
           (cx - 7, cy + 22), (cx - 7, cy - 2), (cx - 19, cy - 2)]
    poly(c, pts)
    c.set_source_rgba(*hexrgb("000000", 0.18)); c.set_line_width(3); c.stroke_preserve()
    fill(c, "ffffff")


def main():
    numbers, cn = surface(FRAME * 10, FRAME)
    arrows, ca = surface(FRAME * 10, FRAME)
    for i, col in enumerate(CHECKPOINT_COLORS):
        cx, cy = FRAME * i + FRAME / 2, FRAME / 2
        disc(cn, cx, cy, col)
        disc(ca, cx, cy, col)
        arrow(ca, cx, cy)
    save(numbers, "images/sensors.png")
    save(arrows, "images/sensors-arrow.png")
    print("wrote images/sensors.png and images/sensors-arrow.png")


if __name__ == "__main__":
    main()
