#!/usr/bin/python3
"""Pictures of the older minigame kit (legacy/): the letter tiles, the
cancel mark, the time notice (clock, +5, -5), the speaker, the ring of the
line game, the skip and retry buttons, the time-up and game-fail bands in
both languages, the board's yellow tile and the key-word pictures the board
shows by default.

Run from the repository root:  tools/make_mini_pictures.py
Writes under assets/images/. Drawn with cairo in the flat style of
tools/make_pictures.py (whose helpers it uses); the same bytes on every run.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import (LATIN_FONT, THAI_FONT, disc_button, ellipse, fill, hexrgb,  # noqa: E402
                           mark_x, poly, rrect, save, surface, text)


def tile(rel, size, face, alpha):
    """A square tile with rounded corners over a soft shadow."""
    s, c = surface(size, size + 6)
    rrect(c, 2, 6, size - 4, size - 2, size * 0.16); fill(c, "000000", 0.15 * alpha)
    rrect(c, 2, 2, size - 4, size - 4, size * 0.16); fill(c, face, alpha)
    rrect(c, 8, 8, size - 16, size - 16, size * 0.12); fill(c, "ffffff", 0.35 * alpha)
    save(s, rel)


def clock(rel, size):
    s, c = surface(size, size)
    k = size / 48
    ellipse(c, 24 * k, 25 * k, 21 * k, 21 * k); fill(c, "000000", 0.15)
    ellipse(c, 24 * k, 24 * k, 21 * k, 21 * k); fill(c, "ffffff")
    ellipse(c, 24 * k, 24 * k, 16 * k, 16 * k); fill(c, "4f7fb5")
    c.set_source_rgba(*hexrgb("ffffff")); c.set_line_width(3.5 * k)
    c.move_to(24 * k, 24 * k); c.line_to(24 * k, 13 * k); c.stroke()
    c.move_to(24 * k, 24 * k); c.line_to(32 * k, 27 * k); c.stroke()
    save(s, rel)


def number_badge(rel, label, colour):
    s, c = surface(64, 44)
    rrect(c, 1, 3, 62, 40, 20); fill(c, "000000", 0.15)
    rrect(c, 1, 1, 62, 40, 20); fill(c, colour)
    text(c, label, LATIN_FONT, 28, 32, 21)
    save(s, rel)


def speaker(rel, size):
    s, c = surface(size, size)
    k = size / 48
    ellipse(c, 24 * k, 25 * k, 22 * k, 22 * k); fill(c, "000000", 0.15)
    ellipse(c, 24 * k, 24 * k, 22 * k, 22 * k); fill(c, "ff9f1c")
    poly(c, [(11 * k, 19 * k), (17 * k, 19 * k), (25 * k, 12 * k), (25 * k, 36 * k), (17 * k, 29 * k),
             (11 * k, 29 * k)]); fill(c, "ffffff")
    c.set_source_rgba(1, 1, 1, 1); c.set_line_width(3 * k)
    for r in (6, 11):
        c.arc(26 * k, 24 * k, r * k, -0.8, 0.8); c.stroke()
    save(s, rel)


def ring(rel, size):
    s, c = surface(size, size)
    h = size / 2
    c.set_line_width(size * 0.14)
    c.arc(h, h, h * 0.72, 0, 2 * math.pi); c.set_source_rgba(*hexrgb("ffffff")); c.stroke()
    c.set_line_width(size * 0.07)
    c.arc(h, h, h * 0.72, 0, 2 * math.pi); c.set_source_rgba(*hexrgb("ff9f1c")); c.stroke()
    save(s, rel)


def skip_button(rel):
    s, c = surface(150, 64)
    rrect(c, 2, 6, 146, 56, 28); fill(c, "000000", 0.18)
    rrect(c, 2, 2, 146, 56, 28); fill(c, "ffffff")
    rrect(c, 7, 7, 136, 46, 23); fill(c, "4f7fb5")
    for x in (96, 114):
        poly(c, [(x, 18), (x + 16, 30), (x, 42)]); fill(c, "ffffff")
    text(c, "SKIP", LATIN_FONT, 24, 56, 30)
    save(s, rel)


def retry_button(rel, size):
    def mark(c, k):
        c.set_line_width(9 * k)
        c.arc(48 * k, 47 * k, 19 * k, -math.pi * 0.35, math.pi * 1.4); c.stroke()
        a = -math.pi * 0.35
        x, y = 48 * k + 19 * k * math.cos(a), 47 * k + 19 * k * math.sin(a)
        poly(c, [(x - 12 * k, y - 9 * k), (x + 11 * k, y - 6 * k), (x + 1 * k, y + 13 * k)]); c.fill()
    disc_button(rel, size, "ffffff", "65c23a", mark)


def band_title(rel, label, font, colour):
    """The big word of the time-up band: white with a coloured outline."""
    s, c = surface(420, 110)
    for dx, dy in [(-4, 0), (4, 0), (0, -4), (0, 4), (-3, -3), (3, 3), (-3, 3), (3, -3)]:
        text(c, label, font, 64, 210 + dx, 55 + dy, colour, max_w=400)
    text(c, label, font, 64, 210, 55, "ffffff", max_w=400)
    save(s, rel)


def main():
    tile("images/mini/block-bg.png", 105, "ffffff", 1.0)
    tile("images/mini/block-alpha.png", 105, "ffffff", 0.55)
    disc_button("images/mini/cancel.png", 40, "ffffff", "e25b5b", mark_x)
    clock("images/mini/clock.png", 48)
    number_badge("images/mini/plus5.png", "+5", "65c23a")
    number_badge("images/mini/minus5.png", "-5", "e25b5b")
    speaker("images/mini/speaker.png", 48)
    ring("images/mini/ring.png", 60)
    skip_button("images/mini/button-skip.png")
    retry_button("images/mini/green-button-retry.png", 96)
    band_title("images/mini/time-up.png", "หมดเวลา!", THAI_FONT, "e25b5b")
    band_title("images/mini/time-up2.png", "Time's up!", LATIN_FONT, "e25b5b")
    band_title("images/mini/game-fail.png", "ลองอีกครั้งนะ", THAI_FONT, "9681b6")
    band_title("images/mini/game-fail2.png", "Try again!", LATIN_FONT, "9681b6")
    print("wrote the minigame kit's pictures")


if __name__ == "__main__":
    main()
