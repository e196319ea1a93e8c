#!/usr/bin/python3
"""Pictures of the older tracing screens: the voice and rotate buttons, the
score frame's three round buttons (home, restart, share) and the watermark
of a shared photo.

Run from the repository root:  tools/make_tracing_pictures.py
Writes under assets/images/. Drawn with cairo in the style of
tools/make_pictures.py (whose helpers it uses); the same bytes on every run.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import LATIN_FONT, ellipse, fill, poly, rrect, save, surface, text  # noqa: E402


def black_button(rel, draw):
    """A 96 x 96 half see-through black disc with a white sign."""
    s, c = surface(96, 96)
    ellipse(c, 48, 48, 44, 44); fill(c, "000000", 0.45)
    c.set_source_rgba(1, 1, 1, 1)
    draw(c)
    save(s, rel)


def speaker(c):
    poly(c, [(24, 40), (36, 40), (52, 26), (52, 70), (36, 56), (24, 56)]); fill(c, "ffffff")
    c.set_line_width(5); c.set_source_rgba(1, 1, 1, 1)
    for r in (10, 20):
        c.arc(54, 48, r, -math.pi / 4, math.pi / 4); c.stroke()


def rotate(c):
    c.set_line_width(8); c.set_source_rgba(1, 1, 1, 1)
    c.arc(48, 50, 22, math.pi * 0.9, math.pi * 2.3); c.stroke()
    ex, ey = 48 + 22 * math.cos(math.pi * 2.3), 50 + 22 * math.sin(math.pi * 2.3)
    poly(c, [(ex - 12, ey - 10), (ex + 12, ey - 4), (ex + 2, ey + 14)]); fill(c, "ffffff")


def big_button(rel, colour, draw):
    """A 110 x 110 round button: a white rim, a coloured face, a white sign."""
    s, c = surface(110, 110)
    ellipse(c, 55, 58, 50, 50); fill(c, "000000", 0.18)
    ellipse(c, 55, 54, 50, 50); fill(c, "ffffff")
    ellipse(c, 55, 54, 43, 43); fill(c, colour)
    c.set_source_rgba(1, 1, 1, 1)
    draw(c)
    save(s, rel)


def home(c):
    poly(c, [(55, 28), (82, 52), (74, 52), (74, 78), (36, 78), (36, 52), (28, 52)]); fill(c, "ffffff")
    rrect(c, 49, 60, 12, 18, 3); fill(c, "5cb9e0")


def reset(c):
    c.set_line_width(9); c.set_source_rgba(1, 1, 1, 1)
    c.arc(55, 56, 20, math.pi * 1.2, math.pi * 2.85); c.stroke()
    ex, ey = 55 + 20 * math.cos(math.pi * 1.2), 56 + 20 * math.sin(math.pi * 1.2)
    poly(c, [(ex - 14, ey - 2), (ex + 8, ey - 14), (ex + 6, ey + 10)]); fill(c, "ffffff")


def share(c):
    text(c, "f", LATIN_FONT, 64, 58, 56)


def watermark():
    """The mark at the top right of a shared photo: a pencil badge."""
    s, c = surface(180, 56)
    rrect(c, 0, 0, 180, 56, 28); fill(c, "ffffff", 0.85)
    ellipse(c, 28, 28, 20, 20); fill(c, "ffb74d")
    c.save(); c.translate(28, 28); c.rotate(-math.pi / 4)
    c.rectangle(-12, -4, 20, 8); fill(c, "42a5f5")
    poly(c, [(8, -4), (8, 4), (15, 0)]); fill(c, "37474f")
    c.restore()
    text(c, "ABC", LATIN_FONT, 26, 108, 28, color="2f6fb3")
    save(s, "images/watermark.png")


if __name__ == "__main__":
    black_button("images/buttons/black-voice-button.png", speaker)
    black_button("images/buttons/black-rotate-button.png", rotate)
    big_button("images/buttons/home-big.png", "5cb9e0", home)
    big_button("images/buttons/reset-big.png", "f7a471", reset)
    big_button("images/buttons/facebook-big.png", "3b5998", share)
    watermark()
