#!/usr/bin/python3
"""Pictures of the minigame corner: the menu's tiles, header, tile bar,
coming-soon sign and page arrow; the game screens' mascot; the reward wheel
with its cursor, stop buttons, starburst, card border and coin; and the
word-writing tiles and pen icon. The time badges, skip and retry buttons
and failure bands are the older kit's (make_mini_pictures.py), shared by
both kinds of minigame.

Run from the repository root:  tools/make_minigame_pictures.py
Writes under assets/images/. Same output on every run: drawn with cairo
from the code below, plus glyphs of the colour emoji font and the TLWG and
Comfortaa faces, in the chart's flat style (tools/make_pictures.py, whose
drawing helpers this uses).
"""
import math
import os
import sys


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_pictures as mp  # noqa: E402

THAI = mp.THAI_FONT
LATIN = mp.LATIN_FONT

# The wheel's segments in the cursor's order: letter and colour.
SEGMENTS = [("ก", "ed2b33"), ("ล", "f37020"), ("น", "f78f1e"), ("ส", "eab722"),
            ("ล", "dfd61a"), ("น", "88df1f"), ("ต", "37c5b1"), ("น", "2e99c6"),
            ("ล", "316fa8"), ("ส", "8165a2"), ("น", "ad69a4"), ("ง", "e065a7")]


def shade(h, k):
    r, g, b, _ = mp.hexrgb(h)
    return "%02x%02x%02x" % tuple(int(max(0, min(1, v * k)) * 255) for v in (r, g, b))


def emoji(c, seq, cx, cy, size):
    src = mp.emoji_surface(seq)
    mp.paint_fit(c, src, cx - size / 2, cy - size / 2, size, size, margin=0)


def pill_button(rel, w, h, colour, label, font=LATIN, size=None):
    s, c = mp.surface(w, h + 6)
    mp.rrect(c, 0, 6, w, h, h / 2)
    mp.fill(c, shade(colour, 0.7))
    mp.rrect(c, 0, 0, w, h, h / 2)
    mp.fill(c, colour)
    mp.text(c, label, font, size or int(h * 0.5), w / 2, h / 2, max_w=w - h * 0.6)
    mp.save(s, rel)


# --- menu --------------------------------------------------------------------

TILES = {
    1: ("33b4ff", [("text", "ก ข ค", 0.5, 0.42, 70), ("emoji", "➡️", 0.5, 0.78, 44)]),
    2: ("eca21e", [("emoji", "🔊", 0.3, 0.5, 90), ("text", "ก", 0.7, 0.5, 110)]),
    3: ("65e533", [("emoji", "🐔", 0.28, 0.5, 100), ("text", "ไก_", 0.68, 0.5, 80)]),
    4: ("e681a9", [("text", "?", 0.3, 0.5, 120), ("emoji", "🥚", 0.7, 0.5, 100)]),
    5: ("9681b6", [("text", "ง", 0.22, 0.5, 100), ("line",), ("emoji", "🐍", 0.78, 0.5, 96)]),
    6: ("f37020", [("emoji", "🐘", 0.28, 0.5, 100), ("text", "ช_ง", 0.68, 0.5, 80)]),
    7: ("37c5b1", [("card", 0.2), ("card", 0.4), ("card", 0.6), ("card", 0.8)]),
    8: ("ad69a4", [("emoji", "✏️", 0.25, 0.5, 96), ("text", "คำ", 0.65, 0.5, 100)]),
    9: ("2e99c6", [("emoji", "🔊", 0.3, 0.5, 90), ("text", "อา", 0.7, 0.5, 100)]),
    10: ("dfd61a", [("emoji", "👂", 0.25, 0.5, 90), ("text", "ค ฅ", 0.68, 0.5, 84)]),
}


def tile(i):
    w, h = 305, 177
    colour, parts = TILES[i]
    s, c = mp.surface(w, h)
    c.rectangle(0, 0, w, h)
    mp.fill(c, colour)
    c.arc(w * 0.85, h * 0.1, 70, 0, 2 * math.pi)
    mp.fill(c, "ffffff", 0.15)
    for p in parts:
        if p[0] == "text":
            mp.text(c, p[1], THAI, p[4], w * p[2], h * p[3], max_w=w * 0.55)
        elif p[0] == "emoji":
            emoji(c, p[1], w * p[2], h * p[3], p[4])
        elif p[0] == "line":
            c.set_line_width(8)
            c.move_to(w * 0.34, h * 0.5)
            c.line_to(w * 0.62, h * 0.5)
            c.set_source_rgba(*mp.hexrgb("ffffff"))
            c.stroke()
        elif p[0] == "card":
            x = w * p[1]
            mp.rrect(c, x - 28, h / 2 - 40, 56, 80, 10)
            mp.fill(c, "ffffff")
            mp.text(c, "?", LATIN, 40, x, h / 2, color=colour)
    mp.save(s, "images/mini/m%d.png" % i)


def coming_soon():
    """The sign over a tile of a game to come, in each language."""
    for suffix, label, font in (("", "เร็วๆ นี้", THAI), ("2", "Coming soon", LATIN)):
        s, c = mp.surface(300, 90)
        mp.rrect(c, 0, 8, 300, 74, 37)
        mp.fill(c, "f7941d")
        mp.text(c, label, font, 40, 150, 45, max_w=270)
        mp.save(s, "images/coming-soon%s.png" % suffix)


def menu_pictures():
    for i in TILES:
        tile(i)
    s, c = mp.surface(305, 40)
    mp.rrect(c, 0, 0, 305, 52, 14)
    mp.fill(c, "000000")
    mp.save(s, "images/box-top.png")
    coming_soon()
    s, c = mp.surface(300, 60)
    mp.rrect(c, 0, 0, 300, 60, 30)
    mp.fill(c, "000000", 0.35)
    mp.save(s, "images/minigames-header-bg.png")
    for suffix, label, font in (("", "มินิเกม", THAI), ("2", "Minigames", LATIN)):
        s, c = mp.surface(150, 52)
        mp.text(c, label, font, 36, 75, 26, max_w=140)
        mp.save(s, "images/minigames-header%s.png" % suffix)
    s, c = mp.surface(48, 48)
    c.arc(24, 24, 24, 0, 2 * math.pi)
    mp.fill(c, "ffffff")
    mp.poly(c, [(18, 12), (34, 24), (18, 36)])
    mp.fill(c, "33b4ff")
    mp.save(s, "images/buttons/forward-arrow-large.png")


# --- game screens -------------------------------------------------------------



def mascot():
    """The crying chick: a round yellow body, closed eyes, two tears."""
    s, c = mp.surface(130, 130)
    mp.ellipse(c, 65, 72, 52, 52)
    mp.fill(c, "ffd54f")
    mp.ellipse(c, 65, 84, 30, 22)
    mp.fill(c, "ffe082")
    c.set_line_width(5)
    for x in (45, 85):
        c.arc(x, 58, 9, math.pi * 0.1, math.pi * 0.9)
        c.set_source_rgba(*mp.hexrgb("5d4037"))
        c.stroke()
    mp.poly(c, [(57, 70), (73, 70), (65, 82)])
    mp.fill(c, "f57c00")
    for x in (40, 90):
        c.move_to(x, 68)
        c.curve_to(x - 8, 82, x + 8, 82, x, 68)
        mp.fill(c, "4fc3f7")
    mp.poly(c, [(50, 22), (60, 8), (66, 24)])
    mp.fill(c, "ffb300")
    mp.save(s, "images/mini/crying-tiko.png")




# --- the reward wheel ----------------------------------------------------------

def wheel():
    size = 560
    r = size / 2 - 10
    s, c = mp.surface(size, size)
    cx = cy = size / 2
    c.arc(cx, cy, r + 8, 0, 2 * math.pi)
    mp.fill(c, "5d4037")
    for k, (letter, colour) in enumerate(SEGMENTS):
        # Segment k+1 lies under the cursor turned 30 k degrees clockwise
        # from straight up.
        mid = -math.pi / 2 + math.radians(30 * k)
        c.move_to(cx, cy)
        c.arc(cx, cy, r, mid - math.radians(15), mid + math.radians(15))
        c.close_path()
        mp.fill(c, colour)
        tx, ty = cx + math.cos(mid) * r * 0.78, cy + math.sin(mid) * r * 0.78
        c.save()
        c.translate(tx, ty)
        c.rotate(mid + math.pi / 2)
        mp.text(c, letter, THAI, 52, 0, 0)
        c.restore()
    c.arc(cx, cy, 92, 0, 2 * math.pi)
    mp.fill(c, "ffffff")
    mp.save(s, "images/mini/wheel.png")
    s, c = mp.surface(size, size)
    mp.poly(c, [(cx - 26, cy - 80), (cx, cy - r + 40), (cx + 26, cy - 80)])
    mp.fill(c, "263238")
    mp.save(s, "images/mini/wheel-cursor.png")
    for suffix, label, font in (("", "หยุด", THAI), ("2", "STOP", LATIN)):
        s, c = mp.surface(150, 150)
        c.arc(75, 79, 70, 0, 2 * math.pi)
        mp.fill(c, "b71c1c")
        c.arc(75, 75, 70, 0, 2 * math.pi)
        mp.fill(c, "ed2b33")
        mp.text(c, label, font, 44, 75, 75, max_w=120)
        mp.save(s, "images/mini/wheel-stop%s.png" % suffix)
    s, c = mp.surface(196, 196)
    for k in range(16):
        a = math.radians(k * 22.5)
        c.move_to(98, 98)
        c.arc(98, 98, 98, a - math.radians(5), a + math.radians(5))
        c.close_path()
        mp.fill(c, "ffffff")
    mp.save(s, "images/mini/wheel-starbust.png")
    s, c = mp.surface(216, 216)
    c.set_line_width(10)
    c.arc(108, 108, 103, 0, 2 * math.pi)
    c.set_source_rgba(*mp.hexrgb("ffffff"))
    c.stroke()
    mp.save(s, "images/mini/circle-border.png")
    s, c = mp.surface(24, 24)
    c.arc(12, 12, 11, 0, 2 * math.pi)
    mp.fill(c, "f9a825")
    c.arc(12, 12, 7, 0, 2 * math.pi)
    mp.fill(c, "ffd54f")
    mp.save(s, "images/mini/small-coin.png")


# --- word writing ----------------------------------------------------------------

def write_word():
    for i, (colour, glyph, seq) in enumerate((("33b4ff", "?", "🎲"), ("65e533", "กา", "⌨️")), start=1):
        s, c = mp.surface(443, 443)
        mp.rrect(c, 0, 0, 443, 443, 40)
        mp.fill(c, colour)
        mp.rrect(c, 40, 150, 363, 250, 30)
        mp.fill(c, "ffffff")
        emoji(c, seq, 150, 275, 130)
        mp.text(c, glyph, THAI, 120, 300, 275, color=colour)
        mp.save(s, "images/write-word%d.png" % i)
    s, c = mp.surface(110, 110)
    c.save()
    c.translate(55, 55)
    c.rotate(math.radians(-45))
    mp.rrect(c, -14, -48, 28, 76, 6)
    mp.fill(c, "f7941d")
    mp.poly(c, [(-14, 28), (14, 28), (0, 52)])
    mp.fill(c, "ffe0b2")
    mp.poly(c, [(-5, 43), (5, 43), (0, 52)])
    mp.fill(c, "37474f")
    c.restore()
    mp.save(s, "images/pen-icon.png")


def main():
    menu_pictures()
    mascot()
    wheel()
    write_word()


if __name__ == "__main__":
    main()
