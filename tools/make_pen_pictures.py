#!/usr/bin/python3
"""Pictures of the handwriting tools: the pen (two frames), the word
progress strip's background and the two sheets of the checkpoint markers.

Run from the repository root:  tools/make_pen_pictures.py
Writes under assets/images/. Drawn with cairo in the style of
tools/make_pictures.py (whose helpers it uses); the same bytes on every run.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import fill, hexrgb, poly, rrect, save, surface  # noqa: E402

# The ten marker colours in frame order (CHECKPOINT_COLORS).
CHECKPOINT_COLORS = ["b5fd61", "fed865", "f7a471", "f36d73", "ed85bd",
                     "c686bd", "a087bd", "5b91c4", "5cb9e0", "5cc6b7"]


def shade(h, k):
    """The colour h darkened by the factor k (0..1)."""
    r, g, b, _ = hexrgb(h)
    return "%02x%02x%02x" % (int(r * k * 255), int(g * k * 255), int(b * k * 255))


def pencil(c, cx, cy, size, body, tip_wood="f6d7a7"):
    """A pencil lying from the top right down to its point at the bottom left
    of a box of size around (cx, cy)."""
    c.save()
    c.translate(cx, cy)
    c.rotate(-math.pi / 4)
    L, W = size, size * 0.24
    x0 = -L / 2
    # eraser and ferrule
    rrect(c, L / 2 - W * 0.9, -W / 2, W * 0.9, W, W * 0.3); fill(c, "f48fb1")
    c.rectangle(L / 2 - W * 1.35, -W / 2, W * 0.5, W); fill(c, "b0bec5")
    # body with a darker lower facet
    c.rectangle(x0 + W * 1.3, -W / 2, L - W * 2.65, W); fill(c, body)
    c.rectangle(x0 + W * 1.3, W / 6, L - W * 2.65, W / 3); fill(c, shade(body, 0.8))
    # sharpened wood and graphite point
    poly(c, [(x0 + W * 1.3, -W / 2), (x0 + W * 1.3, W / 2), (x0, 0)]); fill(c, tip_wood)
    poly(c, [(x0 + W * 0.45, -W * 0.17), (x0 + W * 0.45, W * 0.17), (x0, 0)]); fill(c, "37474f")
    c.restore()


def pen_sheet():
    """Two 180 x 180 frames: the pen at rest (a white disc) and in use (a
    yellow disc with a ring); the ink leaves from the middle of the disc."""
    s, c = surface(360, 180)
    for i, (disc, ring, body) in enumerate([("ffffff", None, "42a5f5"), ("ffe066", "ff9f1c", "ef5350")]):
        cx, cy = 90 + 180 * i, 90
        c.arc(cx + 4, cy + 6, 78, 0, 2 * math.pi); fill(c, "000000", 0.25)
        if ring:
            c.arc(cx, cy, 84, 0, 2 * math.pi); fill(c, ring)
        c.arc(cx, cy, 76, 0, 2 * math.pi); fill(c, disc)
        pencil(c, cx, cy, 120, body)
    save(s, "images/pencil-120x60@2x.png")


def word_bg():
    """The word progress strip's panel: dark and half see-through, so that the
    faded word (white at half strength) and the written part (white) both show."""
    s, c = surface(480, 140)
    rrect(c, 0, 0, 480, 140, 30); fill(c, "1b2a3a", 0.55)
    rrect(c, 6, 6, 468, 128, 25); fill(c, "ffffff", 0.10)
    save(s, "images/word-bg.png")


def marker_sheets():
    """Ten 30 x 30 frames each: an arrow pointing up, and a spot, per colour."""
    arrows, ca = surface(300, 30)
    spots, cs = surface(300, 30)
    for i, col in enumerate(CHECKPOINT_COLORS):
        x = 30 * i + 15
        # arrow: a white-rimmed head over a short shaft, pointing up
        head = [(x, 1), (x + 13, 17), (x + 5, 17), (x + 5, 29), (x - 5, 29), (x - 5, 17), (x - 13, 17)]
        poly(ca, head)
        ca.set_source_rgba(*hexrgb("ffffff")); ca.set_line_width(2.5); ca.stroke_preserve()
        fill(ca, shade(col, 0.85))
        # spot: a white-rimmed disc
        cs.arc(x, 15, 14, 0, 2 * math.pi); fill(cs, "ffffff")
        cs.arc(x, 15, 12, 0, 2 * math.pi); fill(cs, col)
    save(arrows, "images/sensor-arrows.png")
    save(spots, "images/sensor-colors.png")


def main():
    pen_sheet()
    word_bg()
    marker_sheets()
    print("wrote the pen sheet, the word strip panel and the two marker sheets")


if __name__ == "__main__":
    main()
