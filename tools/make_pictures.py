#!/usr/bin/python3
"""Pictures of the chart: consonant picture sheets with their frame tables,
the chart's buttons, icons, sheets, flags, logos and house banners; the
widget kit's dialogs, gate, gauges, clocks and boards; and a contact sheet
of all of them for checking by eye.

Run from the repository root:  tools/make_pictures.py
Writes under assets/images/ and assets/sprites/, and build/contact-sheet.png
(for checking by eye; the build directory is never committed).
The output is the same on every run: everything is drawn with cairo from the
vector code below, plus glyphs of the colour emoji font and the TLWG and
Comfortaa faces (Debian packages fonts-noto-color-emoji, fonts-thai-tlwg,
fonts-comfortaa).

Style: flat fills, rounded corners and round line caps, no outlines; a
darker shade of the same colour marks the shadow side. Icons that the app
tints are drawn white on transparent.
"""
import json
import math
import os

import cairo
import gi
gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
# For checking by eye only; under the build directory, so it is never committed.
CONTACT_SHEET = os.path.join(ROOT, "build", "contact-sheet.png")

THAI_FONT = "Loma"
LATIN_FONT = "Comfortaa"
EMOJI_FONT = "Noto Color Emoji"


def hexrgb(h, a=1.0):
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def fill(c, h, a=1.0):
    c.set_source_rgba(*hexrgb(h, a))
    c.fill()


def rrect(c, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def ellipse(c, cx, cy, rx, ry):
    c.save()
    c.translate(cx, cy)
    c.scale(rx, ry)
    c.new_sub_path()
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()


def poly(c, pts):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    c.close_path()


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(s)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    return s, c


def save(s, rel):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    s.write_to_png(path)
    return path


def text(c, txt, font, size, cx, cy, color="ffffff", weight="Bold", max_w=None):
    """Draws txt centred at (cx, cy); shrinks it to max_w when given."""
    layout = PangoCairo.create_layout(c)
    layout.set_font_description(Pango.FontDescription("%s %s %dpx" % (font, weight, size)))
    layout.set_text(txt, -1)
    ink, _ = layout.get_pixel_extents()
    scale = 1.0
    if max_w and ink.width > max_w:
        scale = max_w / ink.width
    c.save()
    c.translate(cx, cy)
    c.scale(scale, scale)
    c.translate(-ink.x - ink.width / 2, -ink.y - ink.height / 2)
    c.set_source_rgba(*hexrgb(color))
    PangoCairo.show_layout(c, layout)
    c.restore()


def emoji_surface(seq):
    """The emoji at the font's own bitmap size, cropped to its ink."""
    s, c = surface(400, 300)
    layout = PangoCairo.create_layout(c)
    layout.set_font_description(Pango.FontDescription("%s 109px" % EMOJI_FONT))
    layout.set_text(seq, -1)
    c.translate(20, 20)
    PangoCairo.show_layout(c, layout)
    return crop(s)


def crop(s):
    """The surface cut down to its non-transparent pixels."""
    s.flush()
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    data = bytes(s.get_data())
    rows = [y for y in range(h) if max(data[y * stride + 3:y * stride + w * 4:4]) > 8]
    cols = [x for x in range(w) if max(data[x * 4 + 3::stride]) > 8]
    x0, x1, y0, y1 = cols[0], cols[-1] + 1, rows[0], rows[-1] + 1
    out, oc = surface(x1 - x0, y1 - y0)
    oc.set_source_surface(s, -x0, -y0)
    oc.paint()
    return out


def paint_fit(c, src, x, y, w, h, margin=0.06):
    """Paints src scaled uniformly to fit the box (x, y, w, h) less a margin."""
    sw, sh = src.get_width(), src.get_height()
    k = min(w * (1 - 2 * margin) / sw, h * (1 - 2 * margin) / sh)
    c.save()
    c.translate(x + (w - sw * k) / 2, y + (h - sh * k) / 2)
    c.scale(k, k)
    c.set_source_surface(src, 0, 0)
    c.get_source().set_filter(cairo.FILTER_BEST)
    c.paint()
    c.restore()


# ---------------------------------------------------------------------------
# Composed consonant pictures, drawn in a 512 x 512 box.

def draw_bottle(c):
    # a plastic water bottle: a ridged blue screw cap, clear plastic, water
    # up to the shoulder and a blue label with a drop
    rrect(c, 216, 20, 80, 60, 14); fill(c, "1e88e5")              # cap
    rrect(c, 262, 20, 34, 60, 14); fill(c, "1565c0")
    c.set_line_width(6); c.set_source_rgba(*hexrgb("1565c0"))
    for x in (232, 246):
        c.move_to(x, 34); c.line_to(x, 66)
    c.stroke()
    rrect(c, 222, 76, 68, 18, 8); fill(c, "64b5f6")               # collar
    c.move_to(228, 90); c.curve_to(228, 140, 172, 150, 172, 206)  # the bottle
    c.line_to(172, 450); c.curve_to(172, 478, 188, 490, 214, 490)
    c.line_to(298, 490); c.curve_to(324, 490, 340, 478, 340, 450)
    c.line_to(340, 206); c.curve_to(340, 150, 284, 140, 284, 90)
    c.close_path(); fill(c, "b3e5fc")
    c.move_to(284, 90); c.curve_to(284, 140, 340, 150, 340, 206)  # its shadow side
    c.line_to(300, 206); c.curve_to(300, 160, 270, 140, 270, 90)
    c.close_path(); fill(c, "81d4fa")
    c.move_to(172, 200); c.line_to(340, 200); c.line_to(340, 450)  # the water
    c.curve_to(340, 478, 324, 490, 298, 490); c.line_to(214, 490)
    c.curve_to(188, 490, 172, 478, 172, 450); c.close_path(); fill(c, "4fc3f7")
    c.move_to(292, 200); c.line_to(340, 200); c.line_to(340, 450)
    c.curve_to(340, 478, 324, 490, 298, 490); c.line_to(292, 490)
    c.close_path(); fill(c, "29b6f6")
    for y in (222, 432):                                           # ridges
        rrect(c, 166, y, 180, 14, 7); fill(c, "81d4fa")
    rrect(c, 172, 270, 168, 130, 6); fill(c, "1976d2")             # label
    rrect(c, 292, 270, 48, 130, 6); fill(c, "1565c0")
    c.move_to(256, 292); c.curve_to(280, 324, 288, 338, 288, 350)  # a drop on it
    c.curve_to(288, 368, 274, 380, 256, 380); c.curve_to(238, 380, 224, 368, 224, 350)
    c.curve_to(224, 338, 232, 324, 256, 292); c.close_path(); fill(c, "ffffff")
    rrect(c, 188, 190, 20, 272, 10); fill(c, "ffffff", 0.6)        # shine


def draw_cymbals(c):
    # ching: two small brass cymbals, flat rims round a dome, struck edge to
    # edge on the cord that joins their knobs; the ring of the stroke about them
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    for d in (-1, 1):
        c.save(); c.translate(256 + d * 92, 290); c.rotate(d * 0.5)
        ellipse(c, 0, 0, 44, 150); fill(c, "c8902e")               # the rim, seen edge-on, from outside
        ellipse(c, 0, 0, 36, 140); fill(c, "f0b73c")
        c.save(); ellipse(c, 0, 0, 36, 140); c.clip()
        c.rectangle(d * 6, -200, d * 60, 400); fill(c, "d99a25"); c.restore()
        ellipse(c, -d * 26, 0, 40, 62); fill(c, "e0a530")          # the dome
        ellipse(c, -d * 38, 0, 26, 44); fill(c, "f0b73c")
        ellipse(c, -d * 60, 0, 14, 16); fill(c, "a86f1b")          # the knob
        ellipse(c, -d * 4, -80, 8, 26); fill(c, "ffffff", 0.5)
        c.restore()
    c.set_line_width(9); c.set_source_rgba(*hexrgb("e53935"))        # the cord
    c.move_to(256 - 92 + 52, 290 - 28); c.curve_to(60, 40, 452, 40, 256 + 92 - 52, 290 - 28)
    c.stroke()
    c.set_line_width(10); c.set_source_rgba(*hexrgb("ffb300"))     # the ring of the stroke
    for a in (-0.9, -0.3, 0.3, 0.9):
        c.move_to(256 + 150 * math.sin(a), 420 + 60 * math.cos(a))
        c.line_to(256 + 190 * math.sin(a), 420 + 100 * math.cos(a))
    c.stroke()


def draw_tooth(c):
    # a big molar on its pink gum: white with a blue-grey shadow side, so
    # that it stands out on a white card

    def tooth():
        c.move_to(256, 92)
        c.curve_to(300, 50, 420, 40, 420, 160)
        c.curve_to(420, 250, 380, 300, 372, 360)
        c.curve_to(364, 440, 340, 470, 320, 470)
        c.curve_to(290, 470, 290, 330, 256, 330)
        c.curve_to(222, 330, 222, 470, 192, 470)
        c.curve_to(172, 470, 148, 440, 140, 360)
        c.curve_to(132, 300, 92, 250, 92, 160)
        c.curve_to(92, 40, 212, 50, 256, 92)
        c.close_path()
    tooth(); fill(c, "90a4ae")                                      # its edge
    c.save(); c.translate(256, 262); c.scale(0.94, 0.95); c.translate(-256, -262)
    tooth(); fill(c, "ffffff")
    c.restore()
    c.save(); tooth(); c.clip()
    c.move_to(330, 40); c.curve_to(430, 60, 430, 220, 380, 300)
    c.curve_to(360, 340, 360, 470, 320, 480); c.line_to(520, 520); c.line_to(520, 0); c.close_path()
    fill(c, "cfd8dc")
    c.restore()
    c.move_to(60, 430); c.curve_to(100, 400, 412, 400, 452, 430)     # the gum over the roots
    c.curve_to(470, 480, 420, 506, 256, 506); c.curve_to(92, 506, 42, 480, 60, 430)
    c.close_path(); fill(c, "f48fb1")
    c.move_to(90, 440); c.curve_to(130, 420, 382, 420, 422, 440); c.line_to(422, 452)
    c.curve_to(382, 434, 130, 434, 90, 452); c.close_path(); fill(c, "f8bbd0")
    ellipse(c, 170, 150, 22, 40); fill(c, "e3f2fd")                 # shine
    c.set_line_width(8); c.set_source_rgba(*hexrgb("90a4ae"))
    c.move_to(200, 130); c.curve_to(230, 150, 282, 150, 312, 130); c.stroke()


def lady_face(c, cy, ink, lips, lip_width):
    """The eyes and brows, cheeks and small red mouth of a Thai lady's face
    whose eyes lie on cy."""
    c.set_line_width(5); c.set_source_rgba(*hexrgb(ink))
    for x in (226, 286):
        ellipse(c, x, cy, 7, 10); fill(c, ink)
        c.move_to(x - 18, cy - 22); c.curve_to(x - 8, cy - 30, x + 8, cy - 30, x + 18, cy - 24); c.stroke()
    ellipse(c, 206, cy + 24, 13, 8); fill(c, "ff8a80", 0.6)
    ellipse(c, 306, cy + 24, 13, 8); fill(c, "ff8a80", 0.6)
    c.move_to(240, cy + 40); c.curve_to(248, cy + 52, 264, cy + 52, 272, cy + 40)
    c.curve_to(264, cy + 44, 248, cy + 44, 240, cy + 40); c.close_path(); fill(c, lips)
    c.set_line_width(lip_width); c.set_source_rgba(*hexrgb(lips)); c.stroke()


def draw_headdress(c):
    # the chada alone, as it stands on its own: the golden crown with its
    # tiered spire, the cap, the pointed band over the brow and the ear
    # ornaments sweeping up at its sides (no dancer under it: a child names
    # the dancer)
    ellipse(c, 256, 492, 150, 14); fill(c, "000000", 0.08)
    for d in (-1, 1):                                                 # the ear ornaments
        x = 256 + d * 104
        c.move_to(x - d * 10, 480); c.curve_to(x + d * 40, 470, x + d * 70, 400, x + d * 80, 300)
        c.curve_to(x + d * 40, 330, x + d * 10, 372, x - d * 24, 420); c.close_path()
        fill(c, "f0b73c" if d < 0 else "d99a25")
        ellipse(c, x + d * 26, 430, 12, 12); fill(c, "e53935")
        ellipse(c, x + d * 50, 372, 9, 9); fill(c, "43a047")
    # the cap: a dome over the head, open at its foot
    c.move_to(146, 470); c.curve_to(146, 360, 196, 318, 256, 318)
    c.curve_to(316, 318, 366, 360, 366, 470); c.close_path(); fill(c, "f0b73c")
    c.move_to(292, 322); c.curve_to(340, 336, 366, 380, 366, 470); c.line_to(310, 470)
    c.close_path(); fill(c, "d99a25")
    # the band over the brow with its point down the middle
    c.move_to(140, 440); c.line_to(372, 440); c.line_to(372, 470)
    c.curve_to(320, 468, 286, 476, 256, 506); c.curve_to(226, 476, 192, 468, 140, 470)
    c.close_path(); fill(c, "ffca28")
    for x in (176, 336):
        ellipse(c, x, 455, 10, 9); fill(c, "43a047")
    ellipse(c, 256, 466, 14, 14); fill(c, "e53935")
    for k in range(9):                                                # a row of gems on the cap
        a = math.pi * (0.15 + 0.7 * k / 8)
        ellipse(c, 256 - 92 * math.cos(a), 420 - 60 * math.sin(a), 7, 7); fill(c, "e53935" if k % 2 else "43a047")
    # the tiers of the spire, narrowing upwards, and its tip
    for i, (half, y) in enumerate(((80, 300), (68, 262), (57, 226), (47, 192), (38, 160), (30, 130), (23, 102))):
        rrect(c, 256 - half, y - 8, 2 * half, 36, 12); fill(c, "f0b73c" if i % 2 == 0 else "ffca28")
        c.save(); rrect(c, 256 - half, y - 8, 2 * half, 36, 12); c.clip()
        c.rectangle(256 + half * 0.35, 0, 200, 512); fill(c, "d99a25"); c.restore()
    for y in (240, 176, 118):
        ellipse(c, 256, y + 10, 8, 7); fill(c, "e53935")
    c.move_to(238, 100); c.curve_to(242, 60, 252, 30, 262, 8)
    c.curve_to(266, 40, 272, 70, 274, 100); c.close_path(); fill(c, "ffca28")
    c.move_to(256, 100); c.curve_to(258, 60, 260, 30, 262, 8)
    c.curve_to(266, 40, 272, 70, 274, 100); c.close_path(); fill(c, "f0b73c")
    rrect(c, 176, 372, 16, 70, 8); fill(c, "ffffff", 0.4)


def draw_goad(c):
    # a goad at work: the long stick with its iron point held against the
    # rump of an ox, which walks on ahead (the stick is what the word names,
    # drawn largest, in front)
    ox = emoji_surface("\U0001F402")
    c.save()
    c.translate(512, 0); c.scale(-1, 1)                              # the ox faces right, away
    paint_fit(c, ox, 12, 170, 300, 290, margin=0.0)
    c.restore()
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_width(26)                                             # the stick
    c.move_to(16, 500); c.line_to(196, 330)
    c.set_source_rgba(*hexrgb("8d6e63")); c.stroke()
    c.set_line_width(10)
    c.move_to(22, 488); c.line_to(192, 326)
    c.set_source_rgba(*hexrgb("a1887f")); c.stroke()
    for t in (0.12, 0.22):                                           # the grip's cord
        x, y = 16 + 180 * t, 500 - 170 * t
        c.set_line_width(30); c.move_to(x - 6, y + 5); c.line_to(x + 6, y - 5)
        c.set_source_rgba(*hexrgb("c62828")); c.stroke()
    # the iron point
    a = math.atan2(-170, 180)
    c.save(); c.translate(196, 330); c.rotate(a)
    rrect(c, -8, -17, 26, 34, 8); fill(c, "c8902e")
    poly(c, [(16, -14), (80, 0), (16, 14)]); fill(c, "b0bec5")
    poly(c, [(16, 0), (80, 0), (16, 14)]); fill(c, "78909c")
    c.restore()


def face(c, cx, cy, r, skin="ffcc80"):
    ellipse(c, cx, cy, r, r); fill(c, skin)
    ellipse(c, cx - r * 0.35, cy - r * 0.05, r * 0.09, r * 0.12); fill(c, "4e342e")
    ellipse(c, cx + r * 0.35, cy - r * 0.05, r * 0.09, r * 0.12); fill(c, "4e342e")
    c.set_line_width(r * 0.08)
    c.arc(cx, cy + r * 0.2, r * 0.3, 0.2 * math.pi, 0.8 * math.pi)
    c.set_source_rgba(*hexrgb("8d5b3a")); c.stroke()
    ellipse(c, cx - r * 0.58, cy + r * 0.25, r * 0.14, r * 0.09); fill(c, "ff8a80", 0.6)
    ellipse(c, cx + r * 0.58, cy + r * 0.25, r * 0.14, r * 0.09); fill(c, "ff8a80", 0.6)


def limb(c, x0, y0, x1, y1, width, colour):
    """A straight arm or leg: a thick line with round ends."""
    c.set_line_width(width)
    c.move_to(x0, y0); c.line_to(x1, y1)
    c.set_source_rgba(*hexrgb(colour)); c.stroke()


def two_tone(c, path, colour, shade, split):
    """Fills the shape path() draws, and its part right of x = split in the shade."""
    path(); fill(c, colour)
    c.save(); path(); c.clip()
    c.rectangle(split, 0, 1024, 1024); fill(c, shade)
    c.restore()


def lotus_row(c, y_base, y_tip, half_base, half_tip, n):
    """A band of lotus petals, their bases on y_base and tips towards y_tip:
    a darker back row between the petals of the front row."""
    poly(c, [(256 - half_base, y_base), (256 + half_base, y_base),
             (256 + half_tip, y_tip), (256 - half_tip, y_tip)]); fill(c, "c8902e")
    for row, front, shift in ((0, "e0a530", 0.5), (1, "ffca28", 0.0)):
        for k in range(n + row - 1 if row == 0 else n):
            t0, t1 = (k + shift) / n, (k + shift + 1) / n
            xs = []
            for t in (t0, t1):
                xb = 256 - half_base + 2 * half_base * t
                xt = 256 - half_tip + 2 * half_tip * t
                xs.append((xb, xt))
            (b0, e0), (b1, e1) = xs
            mid = (e0 + e1) / 2
            ym = (y_base + y_tip) / 2
            c.move_to(b0, y_base)
            c.curve_to(b0, ym, mid - (e1 - e0) * 0.25, y_tip, mid, y_tip)
            c.curve_to(mid + (e1 - e0) * 0.25, y_tip, b1, ym, b1, y_base); c.close_path()
            fill(c, front if row == 0 or mid < 256 + half_tip * 0.5 else "f0b73c")


def draw_pedestal(c):
    # a base (than): a tall stone plinth, a wide foot, a panelled shaft and a
    # wide flat top with nothing on it, in warm sandstone on its own shadow
    ellipse(c, 256, 484, 200, 16); fill(c, "000000", 0.1)

    def slab(y, h, half, colour="e6c79c", dark="c9a57a"):
        two_tone(c, lambda: rrect(c, 256 - half, y, 2 * half, h, 8), colour, dark, 256 + half * 0.45)
    slab(430, 50, 190)                                              # the foot
    slab(392, 42, 160)
    two_tone(c, lambda: poly(c, [(120, 394), (392, 394), (352, 360), (160, 360)]), "d7b588", "b8916a", 318)
    two_tone(c, lambda: rrect(c, 162, 168, 188, 196, 6), "edd3ad", "d1ae82", 300)   # the shaft
    rrect(c, 186, 196, 92, 140, 8); fill(c, "d1ae82")                 # its sunk panel
    rrect(c, 300, 196, 30, 140, 8); fill(c, "b8916a")
    two_tone(c, lambda: poly(c, [(160, 172), (352, 172), (392, 138), (120, 138)]), "d7b588", "b8916a", 318)
    slab(90, 52, 170, "f3dfc0", "dcbf95")                           # the wide top
    rrect(c, 106, 100, 120, 10, 5); fill(c, "ffffff", 0.55)


def draw_person(c):
    # a grown-up standing: a small head on a tall body, long legs, shirt and
    # trousers
    limb(c, 232, 330, 228, 462, 44, "37474f")                   # legs
    limb(c, 280, 330, 284, 462, 44, "263238")
    ellipse(c, 220, 478, 34, 16); fill(c, "4e342e")              # shoes
    ellipse(c, 292, 478, 34, 16); fill(c, "3e2723")
    two_tone(c, lambda: rrect(c, 204, 280, 104, 70, 16), "37474f", "263238", 256)   # hips
    limb(c, 194, 172, 176, 310, 32, "1e88e5")                   # arms
    limb(c, 318, 172, 336, 310, 32, "1565c0")
    ellipse(c, 175, 328, 16, 19); fill(c, "ffcc80")              # hands
    ellipse(c, 337, 328, 16, 19); fill(c, "f5b971")
    two_tone(c, lambda: rrect(c, 188, 150, 136, 160, 30), "1e88e5", "1565c0", 270)  # shirt
    rrect(c, 200, 292, 112, 14, 7); fill(c, "5d4037")            # belt
    poly(c, [(236, 152), (256, 186), (276, 152)]); fill(c, "ffcc80")
    poly(c, [(222, 150), (256, 176), (240, 196)]); fill(c, "bbdefb")   # collar
    poly(c, [(290, 150), (256, 176), (272, 196)]); fill(c, "90caf9")
    rrect(c, 244, 120, 24, 34, 10); fill(c, "f5b971")             # neck
    ellipse(c, 256, 82, 46, 50); fill(c, "ffcc80")               # head
    ellipse(c, 210, 86, 8, 12); fill(c, "f5b971")
    ellipse(c, 302, 86, 8, 12); fill(c, "f5b971")
    c.move_to(210, 82); c.curve_to(200, 30, 236, 22, 262, 24)     # short hair, parted
    c.curve_to(298, 26, 312, 52, 302, 82); c.curve_to(298, 62, 290, 52, 280, 48)
    c.curve_to(250, 58, 226, 58, 216, 60); c.curve_to(212, 66, 211, 74, 210, 82)
    c.close_path(); fill(c, "3e2723")
    ellipse(c, 240, 86, 4.5, 6); fill(c, "4e342e")               # eyes, smile
    ellipse(c, 272, 86, 4.5, 6); fill(c, "4e342e")
    c.set_line_width(4); c.arc(256, 98, 12, 0.2 * math.pi, 0.8 * math.pi)
    c.set_source_rgba(*hexrgb("8d5b3a")); c.stroke()


def draw_child(c):
    # a small child: a big round head on a short body, short legs, a T-shirt
    # and shorts, one hand waving
    limb(c, 226, 410, 224, 462, 40, "ffcc80")                   # legs
    limb(c, 286, 410, 288, 462, 40, "f5b971")
    ellipse(c, 218, 474, 32, 16); fill(c, "e53935")              # shoes
    ellipse(c, 294, 474, 32, 16); fill(c, "c62828")
    two_tone(c, lambda: rrect(c, 190, 370, 132, 62, 16), "1e88e5", "1565c0", 256)   # shorts
    limb(c, 196, 312, 140, 250, 30, "fdd835")                   # arms: one waving
    limb(c, 316, 312, 350, 380, 30, "f9c02d")
    ellipse(c, 132, 236, 20, 20); fill(c, "ffcc80")
    ellipse(c, 354, 392, 18, 18); fill(c, "f5b971")
    two_tone(c, lambda: rrect(c, 186, 288, 140, 104, 34), "fdd835", "f9c02d", 272)  # T-shirt
    ellipse(c, 256, 178, 108, 104); fill(c, "ffcc80")            # head
    ellipse(c, 150, 190, 16, 22); fill(c, "f5b971")
    ellipse(c, 362, 190, 16, 22); fill(c, "f5b971")
    c.move_to(150, 184); c.curve_to(136, 80, 200, 66, 256, 66)    # a bowl cut with a fringe
    c.curve_to(312, 66, 376, 80, 362, 184); c.curve_to(352, 150, 342, 136, 334, 130)
    c.curve_to(300, 140, 212, 140, 178, 130); c.curve_to(170, 136, 160, 150, 150, 184)
    c.close_path(); fill(c, "3e2723")
    face(c, 256, 200, 90)


def draw_elder(c):
    # an old man leaning on a walking stick: white hair round a bald crown,
    # white moustache and glasses, a stooped back
    c.set_line_width(42); c.set_source_rgba(*hexrgb("8d6e63"))  # legs, knees a little bent
    c.move_to(226, 330); c.line_to(214, 398); c.line_to(222, 458); c.stroke()
    c.set_source_rgba(*hexrgb("6d4c41"))
    c.move_to(280, 330); c.line_to(290, 398); c.line_to(286, 458); c.stroke()
    ellipse(c, 212, 474, 34, 16); fill(c, "455a64")
    ellipse(c, 294, 474, 34, 16); fill(c, "37474f")
    rrect(c, 372, 150, 18, 330, 9); fill(c, "8d6e63")            # the stick
    rrect(c, 382, 160, 8, 312, 4); fill(c, "6d4c41")
    c.set_line_width(18); c.set_source_rgba(*hexrgb("8d6e63"))
    c.arc(352, 158, 29, math.pi, 2 * math.pi); c.stroke()
    c.save(); c.translate(256, 330); c.rotate(0.16)                # the stooped body
    limb(c, -58, -140, -74, -10, 32, "4db6ac")                  # arm hanging
    ellipse(c, -76, 8, 16, 18); fill(c, "ffcc80")
    c.move_to(-64, 20); c.line_to(-64, -120)
    c.curve_to(-64, -170, -30, -186, 4, -186)
    c.curve_to(44, -186, 70, -166, 70, -120); c.line_to(64, 20)
    c.close_path(); fill(c, "4db6ac")
    c.move_to(14, -186); c.curve_to(44, -186, 70, -166, 70, -120); c.line_to(64, 20)
    c.line_to(14, 20); c.close_path(); fill(c, "26a69a")
    for y in (-120, -80, -40):
        ellipse(c, 6, y, 5, 5); fill(c, "efebe9")                 # buttons
    c.restore()
    limb(c, 328, 190, 366, 168, 30, "26a69a")                   # arm on the stick
    ellipse(c, 372, 164, 20, 18); fill(c, "f5b971")
    rrect(c, 254, 126, 28, 40, 10); fill(c, "f5b971")              # neck
    hx, hy = 276, 100
    ellipse(c, hx, hy, 50, 52); fill(c, "ffcc80")                # head
    ellipse(c, hx - 50, hy + 6, 9, 13); fill(c, "f5b971")
    ellipse(c, hx + 50, hy + 6, 9, 13); fill(c, "f5b971")
    c.move_to(hx - 52, hy + 4); c.curve_to(hx - 60, hy - 30, hx - 44, hy - 40, hx - 30, hy - 38)   # hair
    c.curve_to(hx - 36, hy - 20, hx - 40, hy - 8, hx - 44, hy + 6); c.close_path(); fill(c, "eeeeee")
    c.move_to(hx + 52, hy + 4); c.curve_to(hx + 60, hy - 30, hx + 44, hy - 40, hx + 30, hy - 38)
    c.curve_to(hx + 36, hy - 20, hx + 40, hy - 8, hx + 44, hy + 6); c.close_path(); fill(c, "e0e0e0")
    c.set_line_width(3); c.set_source_rgba(*hexrgb("e0a060"))   # wrinkles
    for dy in (-30, -21):
        c.move_to(hx - 18, hy + dy); c.curve_to(hx - 6, hy + dy - 4, hx + 6, hy + dy - 4, hx + 18, hy + dy)
    c.stroke()
    c.set_line_width(4); c.set_source_rgba(*hexrgb("5d4037"))   # glasses
    c.arc(hx - 17, hy + 2, 12, 0, 2 * math.pi); c.stroke()
    c.arc(hx + 17, hy + 2, 12, 0, 2 * math.pi); c.stroke()
    c.move_to(hx - 5, hy + 2); c.line_to(hx + 5, hy + 2); c.stroke()
    ellipse(c, hx - 17, hy + 2, 4, 5); fill(c, "4e342e")
    ellipse(c, hx + 17, hy + 2, 4, 5); fill(c, "4e342e")
    c.move_to(hx - 24, hy + 28); c.curve_to(hx - 14, hy + 16, hx + 14, hy + 16, hx + 24, hy + 28)   # moustache
    c.curve_to(hx + 10, hy + 24, hx - 10, hy + 24, hx - 24, hy + 28); c.close_path(); fill(c, "eeeeee")
    c.set_line_width(4); c.arc(hx, hy + 30, 9, 0.25 * math.pi, 0.75 * math.pi)
    c.set_source_rgba(*hexrgb("8d5b3a")); c.stroke()


def draw_soldier(c):
    # a Thai soldier saluting: an olive-green helmet and uniform, the Thai
    # flag on the sleeve
    c.move_to(76, 512); c.curve_to(76, 380, 150, 330, 256, 330)      # body
    c.curve_to(362, 330, 436, 380, 436, 512); c.close_path(); fill(c, "5d7a3a")
    c.move_to(300, 332); c.curve_to(380, 340, 436, 390, 436, 512); c.line_to(330, 512)
    c.close_path(); fill(c, "4a6230")
    rrect(c, 370, 390, 48, 30, 4); fill(c, "a51931")                 # the flag on the sleeve
    rrect(c, 370, 396, 48, 18, 0); fill(c, "f4f5f8")
    rrect(c, 370, 401, 48, 8, 0); fill(c, "2d2a4a")
    poly(c, [(210, 330), (256, 392), (302, 330)]); fill(c, "4a6230")  # collar and neck
    rrect(c, 226, 290, 60, 60, 18); fill(c, "f5b971")
    poly(c, [(226, 336), (256, 376), (286, 336), (256, 350)]); fill(c, "f5b971")
    for y in (420, 470):
        ellipse(c, 256, y, 7, 7); fill(c, "3e5228")                  # buttons
    rrect(c, 290, 420, 70, 52, 8); fill(c, "4a6230")                 # pocket
    rrect(c, 150, 420, 70, 52, 8); fill(c, "4f6a31")
    ellipse(c, 256, 226, 84, 92); fill(c, "ffcc80")                  # head
    ellipse(c, 172, 236, 14, 20); fill(c, "f5b971")
    ellipse(c, 340, 236, 14, 20); fill(c, "f5b971")
    for x in (226, 286):
        ellipse(c, x, 236, 8, 11); fill(c, "4e342e")
    c.set_line_width(6); c.set_source_rgba(*hexrgb("4e342e"))
    for x in (226, 286):
        c.move_to(x - 18, 212); c.line_to(x + 18, 210); c.stroke()
    c.set_line_width(6); c.arc(256, 262, 22, 0.25 * math.pi, 0.75 * math.pi)
    c.set_source_rgba(*hexrgb("8d5b3a")); c.stroke()
    c.set_line_width(8); c.set_source_rgba(*hexrgb("3e5228"))      # the chin strap
    c.move_to(176, 200); c.curve_to(190, 290, 220, 310, 256, 312)
    c.curve_to(292, 310, 322, 290, 336, 200); c.stroke()
    c.move_to(160, 196); c.curve_to(156, 100, 200, 66, 256, 66)       # helmet
    c.curve_to(312, 66, 356, 100, 352, 196); c.close_path(); fill(c, "5d7a3a")
    c.move_to(290, 70); c.curve_to(330, 84, 356, 120, 352, 196); c.line_to(300, 196)
    c.close_path(); fill(c, "4a6230")
    rrect(c, 144, 180, 224, 26, 13); fill(c, "4a6230")
    rrect(c, 190, 96, 20, 50, 10); fill(c, "ffffff", 0.25)
    # the saluting arm: upper arm out, forearm up, the hand at the brim
    c.set_line_width(50); c.set_source_rgba(*hexrgb("5d7a3a"))
    c.move_to(150, 370); c.line_to(88, 300); c.line_to(150, 206); c.stroke()
    c.move_to(150, 206); c.line_to(196, 178); c.line_to(228, 170)
    c.line_to(222, 194); c.line_to(178, 210); c.close_path(); fill(c, "ffcc80")
    c.set_line_width(28); c.set_source_rgba(*hexrgb("ffcc80"))
    c.move_to(156, 206); c.line_to(212, 180); c.stroke()


def crown_tiers(c, x, tiers, tip_y, shade_at=0.35):
    """A golden tiered crown spire: rounded rings (half width, top y) one
    above the other, and a pointed tip from the last ring up to tip_y."""
    for i, (half, y) in enumerate(tiers):
        rrect(c, x - half, y, 2 * half, 26, 10); fill(c, "f0b73c" if i % 2 == 0 else "ffca28")
        c.save(); rrect(c, x - half, y, 2 * half, 26, 10); c.clip()
        c.rectangle(x + half * shade_at, 0, 200, 512); fill(c, "d99a25"); c.restore()
    half, y = tiers[-1]
    c.move_to(x - half * 0.7, y + 2); c.curve_to(x - half * 0.5, y - 30, x - 4, tip_y + 30, x + 6, tip_y)
    c.curve_to(x + 8, tip_y + 30, x + half * 0.6, y - 20, x + half * 0.7, y + 2); c.close_path()
    fill(c, "ffca28")
    c.move_to(x, y + 2); c.curve_to(x + 2, tip_y + 40, x + 4, tip_y + 20, x + 6, tip_y)
    c.curve_to(x + 8, tip_y + 30, x + half * 0.6, y - 20, x + half * 0.7, y + 2); c.close_path()
    fill(c, "f0b73c")


def draw_giant(c):
    # a Thai temple giant (yak): a green face with round glaring eyes, curled
    # brows and two white tusks rising from the corners of the mouth, a tall
    # golden crown, golden ear flares and a golden collar
    c.move_to(70, 512); c.curve_to(70, 456, 150, 432, 256, 432)      # shoulders
    c.curve_to(362, 432, 442, 456, 442, 512); c.close_path(); fill(c, "c62828")
    c.move_to(300, 434); c.curve_to(390, 440, 442, 466, 442, 512); c.line_to(330, 512)
    c.close_path(); fill(c, "b71c1c")
    c.move_to(140, 462); c.curve_to(186, 504, 326, 504, 372, 462)    # the golden collar
    c.line_to(358, 446); c.curve_to(316, 476, 196, 476, 154, 446); c.close_path(); fill(c, "f0b73c")
    for k in range(9):
        x = 158 + k * 24.5
        y = 480 + 10 * math.sin(math.pi * k / 8)
        poly(c, [(x - 10, y - 4), (x + 10, y - 4), (x, y + 18)]); fill(c, "f0b73c")
    for d in (-1, 1):                                                 # the ear flares
        x = 256 + d * 106
        c.move_to(x, 370); c.curve_to(x + d * 36, 350, x + d * 54, 300, x + d * 60, 220)
        c.curve_to(x + d * 32, 246, x + d * 8, 270, x - d * 6, 300); c.close_path()
        fill(c, "f0b73c" if d < 0 else "d99a25")
        ellipse(c, x + d * 16, 328, 10, 10); fill(c, "e53935")

    def face_path():
        c.move_to(148, 236); c.curve_to(138, 370, 180, 452, 256, 454)
        c.curve_to(332, 452, 374, 370, 364, 236); c.close_path()
    two_tone(c, face_path, "43a047", "388e3c", 320)                   # the face
    c.set_line_width(14); c.set_source_rgba(*hexrgb("1b5e20"))      # curled brows, frowning
    for d in (-1, 1):
        c.move_to(256 - d * 12, 290); c.curve_to(256 + d * 30, 262, 256 + d * 70, 256, 256 + d * 92, 268)
        c.curve_to(256 + d * 106, 276, 256 + d * 100, 294, 256 + d * 86, 288)
        c.stroke()
    for x in (208, 304):                                              # glaring eyes
        ellipse(c, x, 312, 34, 29); fill(c, "e53935")
        ellipse(c, x, 312, 27, 23); fill(c, "ffffff")
        ellipse(c, x, 314, 12, 12); fill(c, "212121")
    ellipse(c, 256, 352, 30, 22); fill(c, "2e7d32")                   # a broad nose
    ellipse(c, 256, 344, 16, 14); fill(c, "388e3c")
    c.move_to(176, 380); c.curve_to(212, 396, 300, 396, 336, 380)     # the wide mouth
    c.curve_to(330, 420, 290, 430, 256, 430); c.curve_to(222, 430, 182, 420, 176, 380)
    c.close_path(); fill(c, "b71c1c")
    c.move_to(186, 384); c.curve_to(218, 398, 294, 398, 326, 384)     # teeth
    c.line_to(322, 400); c.curve_to(290, 410, 222, 410, 190, 400); c.close_path(); fill(c, "ffffff")
    for d in (-1, 1):                                                 # the tusks, rising from the corners
        x = 256 + d * 58
        c.move_to(x - d * 10, 414); c.curve_to(x - d * 6, 386, x + d * 4, 364, x + d * 18, 340)
        c.curve_to(x + d * 22, 366, x + d * 20, 394, x + d * 12, 418); c.close_path()
        fill(c, "ffffff" if d < 0 else "eeeeee")
    # the crown: a band over the brow, the cap and the tiered spire
    c.move_to(160, 236); c.curve_to(160, 160, 200, 140, 256, 140)
    c.curve_to(312, 140, 352, 160, 352, 236); c.close_path(); fill(c, "f0b73c")
    c.move_to(284, 142); c.curve_to(326, 150, 352, 180, 352, 236); c.line_to(296, 236)
    c.close_path(); fill(c, "d99a25")
    c.move_to(146, 214); c.line_to(366, 214); c.line_to(366, 240)
    c.curve_to(320, 238, 286, 240, 256, 262); c.curve_to(226, 240, 192, 238, 146, 240)
    c.close_path(); fill(c, "ffca28")
    for x in (186, 326):
        ellipse(c, x, 227, 9, 8); fill(c, "43a047")
    ellipse(c, 256, 234, 13, 13); fill(c, "e53935")
    crown_tiers(c, 256, ((72, 124), (60, 100), (50, 78), (40, 58), (32, 40)), 0)
    for y in (90, 134):
        ellipse(c, 256, y + 7, 8, 7); fill(c, "e53935")
    rrect(c, 186, 158, 16, 50, 8); fill(c, "ffffff", 0.4)


def draw_novice(c):
    # a young novice monk: shaved head, saffron robe over one shoulder
    c.move_to(110, 500); c.curve_to(110, 340, 180, 300, 256, 300)
    c.curve_to(332, 300, 402, 340, 402, 500); c.close_path(); fill(c, "fb8c00")
    c.move_to(150, 500); c.curve_to(170, 380, 260, 330, 360, 320)
    c.curve_to(390, 360, 402, 420, 402, 500); c.close_path(); fill(c, "ef6c00")
    c.move_to(130, 420); c.curve_to(140, 360, 180, 330, 220, 318)
    c.line_to(230, 360); c.curve_to(190, 380, 165, 410, 160, 460); c.close_path(); fill(c, "ffcc80")
    rrect(c, 226, 270, 60, 50, 20); fill(c, "ffcc80")
    ellipse(c, 256, 190, 112, 116); fill(c, "ffcc80")
    c.arc(256, 180, 110, math.pi * 1.02, math.pi * 1.98); c.close_path(); fill(c, "bcaaa4", 0.45)
    ellipse(c, 146, 200, 18, 26); fill(c, "ffb74d")
    ellipse(c, 366, 200, 18, 26); fill(c, "ffb74d")
    face(c, 256, 205, 92)


def draw_sack(c):
    c.move_to(176, 150); c.curve_to(90, 220, 80, 330, 100, 410)
    c.curve_to(120, 480, 392, 480, 412, 410)
    c.curve_to(432, 330, 422, 220, 336, 150); c.close_path(); fill(c, "d7a86e")
    c.move_to(300, 160); c.curve_to(390, 230, 400, 330, 385, 410)
    c.curve_to(370, 450, 320, 462, 280, 466); c.curve_to(350, 400, 360, 260, 300, 160)
    c.close_path(); fill(c, "bf8f55")
    c.move_to(176, 150); c.curve_to(150, 110, 170, 70, 200, 90)
    c.line_to(256, 120); c.line_to(312, 90); c.curve_to(342, 70, 362, 110, 336, 150)
    c.close_path(); fill(c, "d7a86e")
    rrect(c, 170, 136, 172, 28, 14); fill(c, "8d6e63")          # the tie
    c.set_line_width(8); c.set_dash([18, 14])
    c.move_to(150, 260); c.curve_to(220, 280, 300, 280, 362, 260)
    c.set_source_rgba(*hexrgb("bf8f55")); c.stroke(); c.set_dash([])


def draw_lid(c):
    # a pot lid on its own, big: a rim, a low dome and a knob on top, seen a
    # little from above and tipped towards the viewer
    ellipse(c, 256, 436, 200, 24); fill(c, "000000", 0.1)
    c.save(); c.translate(256, 286); c.rotate(-0.08)
    ellipse(c, 0, 62, 236, 96); fill(c, "b71c1c")                  # the rim's edge
    ellipse(c, 0, 44, 236, 96); fill(c, "e53935")                  # the rim
    ellipse(c, 0, 36, 204, 80); fill(c, "c62828")                  # the dome's side
    ellipse(c, 0, 10, 190, 74); fill(c, "ef5350")                  # the dome's top
    c.save(); ellipse(c, 0, 10, 190, 74); c.clip()
    ellipse(c, 80, 46, 190, 74); fill(c, "e53935")
    c.restore()
    ellipse(c, -86, -18, 62, 15); fill(c, "ffffff", 0.45)
    ellipse(c, 0, 8, 52, 21); fill(c, "263238")                    # knob
    rrect(c, -52, -36, 104, 44, 22); fill(c, "37474f")
    ellipse(c, 0, -36, 52, 21); fill(c, "546e7a")
    c.restore()


def draw_tray(c):
    # a footed offering tray (phan) holding flowers
    for x, col in ((196, "e91e63"), (256, "fdd835"), (316, "e91e63"), (226, "ff9800"), (286, "ff9800")):
        y = 200 if col != "ff9800" else 170
        for k in range(6):
            a = k * math.pi / 3
            ellipse(c, x + 22 * math.cos(a), y + 22 * math.sin(a), 20, 20); fill(c, col)
        ellipse(c, x, y, 14, 14); fill(c, "fff59d")
    ellipse(c, 256, 250, 200, 40); fill(c, "c8902e")
    ellipse(c, 256, 240, 200, 34); fill(c, "f0b73c")
    c.move_to(76, 250); c.curve_to(110, 320, 200, 330, 256, 330)
    c.curve_to(312, 330, 402, 320, 436, 250); c.close_path(); fill(c, "e0a530")
    rrect(c, 220, 320, 72, 90, 12); fill(c, "f0b73c")
    rrect(c, 260, 320, 32, 90, 12); fill(c, "d99a25")
    ellipse(c, 256, 440, 130, 34); fill(c, "c8902e")
    ellipse(c, 256, 420, 120, 26); fill(c, "f0b73c")


def draw_junk(c):
    # a big junk (sampao): a long hull with a high stern and its windows, an
    # eye on the bow, three tall sails of red cloth stretched on bamboo battens
    # with the scalloped edge of a junk's sails, on the sea
    c.move_to(20, 330); c.line_to(420, 330); c.line_to(492, 250)      # the hull
    c.line_to(500, 300); c.curve_to(470, 400, 420, 440, 350, 450)
    c.line_to(120, 450); c.curve_to(70, 440, 40, 400, 20, 330); c.close_path(); fill(c, "8d5524")
    c.move_to(20, 330); c.line_to(420, 330); c.line_to(492, 250); c.line_to(496, 280)
    c.line_to(430, 352); c.line_to(28, 352); c.close_path(); fill(c, "5d3a17")
    c.move_to(30, 392); c.line_to(470, 392); c.line_to(462, 408); c.line_to(40, 408)
    c.close_path(); fill(c, "c62828")                                 # a red stripe
    rrect(c, 400, 240, 90, 94, 8); fill(c, "a0632b")                 # the high stern
    for x in (414, 446):
        rrect(c, x, 258, 22, 26, 5); fill(c, "ffd54f")               # its windows
    ellipse(c, 70, 370, 16, 12); fill(c, "ffffff")                   # the bow's eye
    ellipse(c, 74, 370, 8, 8); fill(c, "212121")
    for mx, top, w, bottom in ((80, 120, 110, 320), (230, 40, 150, 320), (410, 130, 76, 236)):
        rrect(c, mx - 6, top - 20, 12, bottom - top + 30, 6); fill(c, "4e342e")   # mast
        n = 5
        c.move_to(mx + 6, top)
        for k in range(n):                                            # the scalloped leech
            y0 = top + (bottom - 10 - top) * k / n
            y1 = top + (bottom - 10 - top) * (k + 1) / n
            c.curve_to(mx + w + 14, y0 + 6, mx + w + 14, y1 - 6, mx + w, y1)
        c.line_to(mx + 6, bottom - 10); c.close_path(); fill(c, "e53935")
        c.save(); c.rectangle(mx + 6 + w * 0.62, 0, 400, 512); c.clip()
        c.move_to(mx + 6, top)
        for k in range(n):
            y0 = top + (bottom - 10 - top) * k / n
            y1 = top + (bottom - 10 - top) * (k + 1) / n
            c.curve_to(mx + w + 14, y0 + 6, mx + w + 14, y1 - 6, mx + w, y1)
        c.line_to(mx + 6, bottom - 10); c.close_path(); fill(c, "c62828"); c.restore()
        c.set_line_width(7); c.set_line_cap(cairo.LINE_CAP_ROUND)
        for k in range(n + 1):                                        # the battens
            y = top + (bottom - 10 - top) * k / n
            c.move_to(mx + 2, y); c.line_to(mx + w + 4, y)
        c.set_source_rgba(*hexrgb("4e342e")); c.stroke()
    rrect(c, 244, 10, 32, 20, 4); fill(c, "fdd835")                  # the pennant
    c.set_line_width(14); c.set_source_rgba(*hexrgb("4fc3f7"))       # the sea
    c.move_to(0, 472); c.curve_to(100, 446, 180, 500, 280, 470); c.curve_to(370, 446, 440, 494, 512, 466)
    c.stroke()


def draw_pavilion(c):
    # an open Thai pavilion (sala): tiered roof with finials on four posts
    rrect(c, 60, 430, 392, 44, 10); fill(c, "bcaaa4")
    rrect(c, 60, 455, 392, 19, 10); fill(c, "a1887f")
    for x in (100, 190, 300, 390):
        rrect(c, x, 250, 24, 185, 6); fill(c, "f5f5f5")
        rrect(c, x + 14, 250, 10, 185, 5); fill(c, "e0e0e0")
    rrect(c, 80, 236, 352, 24, 8); fill(c, "c62828")
    poly(c, [(40, 250), (150, 150), (362, 150), (472, 250)]); fill(c, "e53935")
    poly(c, [(256, 150), (362, 150), (472, 250), (256, 250)]); fill(c, "c62828")
    poly(c, [(130, 160), (210, 70), (302, 70), (382, 160)]); fill(c, "ef5350")
    poly(c, [(256, 70), (302, 70), (382, 160), (256, 160)]); fill(c, "e53935")
    c.set_line_width(12); c.set_source_rgba(*hexrgb("f0b73c"))
    for (x0, y0, x1, y1) in ((40, 250, 150, 150), (362, 150, 472, 250), (130, 160, 210, 70), (302, 70, 382, 160)):
        c.move_to(x0, y0); c.line_to(x1, y1)
    c.stroke()
    for x, y, d in ((40, 250, -1), (472, 250, 1), (130, 160, -1), (382, 160, 1)):
        c.move_to(x, y); c.curve_to(x + 14 * d, y - 10, x + 18 * d, y - 30, x + 8 * d, y - 40)
        c.set_line_width(10); c.stroke()
    poly(c, [(246, 70), (256, 22), (266, 70)]); fill(c, "f0b73c")


def draw_chest(c):
    ellipse(c, 256, 450, 190, 22); fill(c, "000000", 0.08)
    rrect(c, 76, 250, 360, 200, 18); fill(c, "a1672e")
    rrect(c, 300, 250, 136, 200, 18); fill(c, "8d5524")
    c.move_to(76, 260); c.curve_to(76, 120, 436, 120, 436, 260); c.close_path(); fill(c, "c17f3e")
    c.move_to(300, 150); c.curve_to(400, 170, 436, 210, 436, 260); c.line_to(300, 260)
    c.close_path(); fill(c, "a1672e")
    for x in (110, 380):
        rrect(c, x, 160, 24, 290, 8); fill(c, "f0b73c")
    rrect(c, 76, 246, 360, 22, 8); fill(c, "f0b73c")
    rrect(c, 226, 262, 60, 70, 14); fill(c, "fdd835")
    ellipse(c, 256, 288, 10, 10); fill(c, "5d4037")
    rrect(c, 252, 292, 8, 22, 3); fill(c, "5d4037")


def draw_basin(c):
    # a big earthenware water basin on the ground: wide and low, thick-walled,
    # with raised bands round it, full of water, a dipper resting on its rim
    ellipse(c, 256, 470, 240, 22); fill(c, "000000", 0.1)
    c.move_to(30, 250); c.curve_to(40, 400, 120, 462, 256, 462)
    c.curve_to(392, 462, 472, 400, 482, 250); c.close_path(); fill(c, "c8753a")
    c.move_to(340, 256); c.line_to(482, 250); c.curve_to(474, 390, 410, 448, 320, 460)
    c.curve_to(390, 400, 400, 320, 340, 256); c.close_path(); fill(c, "a85d2a")
    c.set_line_width(12); c.set_source_rgba(*hexrgb("8d4a20"))     # the bands
    for y, half in ((320, 236), (390, 206)):
        c.move_to(256 - half, y); c.curve_to(256 - half * 0.5, y + 26, 256 + half * 0.5, y + 26, 256 + half, y)
        c.stroke()
    ellipse(c, 256, 250, 240, 58); fill(c, "a85d2a")               # the thick rim
    ellipse(c, 256, 246, 228, 50); fill(c, "d98a4e")
    ellipse(c, 256, 254, 204, 38); fill(c, "4fc3f7")               # the water
    c.set_line_width(6); c.set_source_rgba(*hexrgb("ffffff", 0.7))
    for dx, dy, r in ((-60, 252, 40), (40, 258, 56)):
        c.save(); c.translate(256 + dx, dy); c.scale(1, 0.25)
        c.arc(0, 0, r, 0, 2 * math.pi); c.restore(); c.stroke()
    # the dipper: a little cup on the water, its long handle over the rim
    c.set_line_width(14); c.set_source_rgba(*hexrgb("6d4c41"))
    c.move_to(350, 246); c.line_to(470, 196); c.stroke()
    ellipse(c, 330, 254, 34, 13); fill(c, "8d6e63")
    ellipse(c, 330, 249, 28, 9); fill(c, "a1887f")


def draw_leaf(c):
    c.move_to(90, 430); c.curve_to(60, 250, 200, 70, 440, 70)
    c.curve_to(450, 300, 300, 450, 90, 430); c.close_path(); fill(c, "7cb342")
    c.move_to(90, 430); c.curve_to(200, 300, 330, 180, 440, 70)
    c.curve_to(450, 300, 300, 450, 90, 430); c.close_path(); fill(c, "689f38")
    c.set_line_width(12); c.set_source_rgba(*hexrgb("dcedc8"))
    c.move_to(60, 470); c.curve_to(180, 330, 300, 200, 420, 90); c.stroke()
    c.set_line_width(8)
    for t in (0.3, 0.5, 0.7):
        x = 60 + (420 - 60) * t
        y = 470 + (90 - 470) * t
        c.move_to(x, y); c.line_to(x - 70, y - 60)
        c.move_to(x, y); c.line_to(x + 60, y + 70)
    c.stroke()


def draw_hermit(c):
    # a hermit (rusi): an old man with a long white beard, a tall tiger-striped
    # hat and a brown robe
    c.move_to(100, 500); c.curve_to(100, 360, 170, 320, 256, 320)
    c.curve_to(342, 320, 412, 360, 412, 500); c.close_path(); fill(c, "8d6e63")
    c.move_to(256, 320); c.curve_to(342, 320, 412, 360, 412, 500); c.line_to(300, 500)
    c.close_path(); fill(c, "795548")
    ellipse(c, 256, 250, 96, 100); fill(c, "ffcc80")
    face(c, 256, 240, 84)
    # beard and moustache
    c.move_to(170, 260); c.curve_to(170, 380, 220, 470, 256, 480)
    c.curve_to(292, 470, 342, 380, 342, 260); c.curve_to(300, 300, 212, 300, 170, 260)
    c.close_path(); fill(c, "f5f5f5")
    c.move_to(200, 290); c.curve_to(230, 270, 282, 270, 312, 290)
    c.curve_to(282, 300, 230, 300, 200, 290); c.close_path(); fill(c, "e0e0e0")
    ellipse(c, 210, 212, 26, 8); fill(c, "eeeeee")
    ellipse(c, 302, 212, 26, 8); fill(c, "eeeeee")
    # tall hat
    poly(c, [(170, 170), (256, 10), (342, 170)]); fill(c, "ffb300")
    c.set_line_width(12); c.set_source_rgba(*hexrgb("5d4037"))
    for y in (60, 100, 140):
        half = (y - 10) * 86 / 160
        c.move_to(256 - half * 0.7, y); c.line_to(256 - half * 0.2, y + 8)
        c.move_to(256 + half * 0.2, y + 8); c.line_to(256 + half * 0.7, y)
    c.stroke()
    rrect(c, 160, 160, 192, 30, 15); fill(c, "8d6e63")


def draw_chula(c):
    # the chula kite in flight: a red five-pointed star on a bamboo frame,
    # tilted in the wind, a long tail of bows from its lowest point and its
    # string running down to the reel in the flyer's corner
    c.save(); c.translate(290, 190); c.rotate(0.18)
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = 160 if k % 2 == 0 else 70
        pts.append((r * math.cos(a), r * math.sin(a)))
    poly(c, pts); fill(c, "e53935")
    for k in range(0, 10, 2):
        poly(c, [(0, 0), pts[k], pts[(k + 1) % 10]]); fill(c, "c62828")
    c.set_line_width(7); c.set_source_rgba(*hexrgb("ffe0b2"))       # the bamboo frame
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    for k in range(0, 10, 2):
        c.move_to(0, 0); c.line_to(*pts[k])
    c.move_to(*pts[8]); c.line_to(*pts[2])
    c.stroke()
    ellipse(c, 0, 0, 14, 14); fill(c, "ffca28")
    # the tail: a line of bows hanging from between the two lower points
    tail = [(0, 70), (-30, 140), (10, 210), (-20, 280), (20, 340)]
    c.set_line_width(5); c.set_source_rgba(*hexrgb("5d4037"))
    c.move_to(*tail[0])
    for i in range(1, len(tail)):
        (x0, y0), (x1, y1) = tail[i - 1], tail[i]
        c.curve_to(x0 - 30, (y0 + y1) / 2, x1 + 30, (y0 + y1) / 2, x1, y1)
    c.stroke()
    for i, (x, y) in enumerate(tail[1:]):
        col = "ffca28" if i % 2 == 0 else "1e88e5"
        poly(c, [(x, y), (x - 26, y - 16), (x - 26, y + 16)]); fill(c, col)
        poly(c, [(x, y), (x + 26, y - 16), (x + 26, y + 16)]); fill(c, col)
    c.restore()
    # the string, from the kite's centre in a long sag to the reel
    c.set_line_width(4); c.set_source_rgba(*hexrgb("5d4037"))
    c.move_to(290, 190); c.curve_to(200, 260, 110, 360, 70, 452); c.stroke()
    ellipse(c, 70, 462, 34, 34); fill(c, "8d6e63")                  # the reel
    ellipse(c, 70, 462, 18, 18); fill(c, "d7ccc8")
    c.set_line_width(12); c.set_source_rgba(*hexrgb("6d4c41"))
    c.move_to(70, 462); c.line_to(22, 500); c.stroke()


def draw_montho(c):
    # Lady Montho, the queen of the Ramakien: long black hair under a low
    # golden queen's crown, a green shoulder cloth over a pink dress, golden
    # arm bands and her hands together in a wai
    c.move_to(60, 512); c.curve_to(60, 400, 140, 360, 256, 360)    # the dress
    c.curve_to(372, 360, 452, 400, 452, 512); c.close_path(); fill(c, "f06292")
    c.move_to(120, 372); c.curve_to(220, 400, 330, 470, 372, 512)  # the shoulder cloth
    c.line_to(250, 512); c.curve_to(200, 450, 150, 420, 96, 400); c.close_path(); fill(c, "43a047")
    c.set_line_width(8); c.set_source_rgba(*hexrgb("ffca28"))
    c.move_to(118, 386); c.curve_to(214, 414, 318, 478, 352, 512); c.stroke()
    c.move_to(130, 300); c.curve_to(110, 360, 100, 420, 120, 470)   # the hair down her back
    c.line_to(170, 470); c.curve_to(160, 400, 170, 340, 190, 300); c.close_path(); fill(c, "212121")
    c.move_to(382, 300); c.curve_to(402, 360, 412, 420, 392, 470)
    c.line_to(342, 470); c.curve_to(352, 400, 342, 340, 322, 300); c.close_path(); fill(c, "212121")
    rrect(c, 232, 330, 48, 44, 14); fill(c, "f5c58c")               # neck
    ellipse(c, 256, 250, 104, 100); fill(c, "212121")              # hair, face
    ellipse(c, 256, 270, 76, 86); fill(c, "f5c58c")
    lady_face(c, 272, "3e2723", "d81b60", 9)
    # the crown: a golden band with three lotus-bud points, the middle tallest
    c.move_to(176, 206); c.line_to(336, 206); c.line_to(332, 176); c.line_to(180, 176); c.close_path()
    fill(c, "f0b73c")
    for x, top, half in ((204, 120, 22), (256, 84, 28), (308, 120, 22)):
        c.move_to(x - half, 180); c.curve_to(x - half, 150, x - 6, top + 18, x, top)
        c.curve_to(x + 6, top + 18, x + half, 150, x + half, 180); c.close_path(); fill(c, "ffca28")
        c.move_to(x, top); c.curve_to(x + 6, top + 18, x + half, 150, x + half, 180)
        c.line_to(x, 180); c.close_path(); fill(c, "d99a25")
    for x in (204, 256, 308):
        ellipse(c, x, 192, 8, 7); fill(c, "e53935")
    # hands together in a wai, golden bands on the arms
    c.move_to(256, 372); c.curve_to(234, 400, 232, 450, 244, 486); c.line_to(268, 486)
    c.curve_to(280, 450, 278, 400, 256, 372); c.close_path(); fill(c, "f5c58c")
    c.set_line_width(3); c.set_source_rgba(*hexrgb("d9a06a")); c.move_to(256, 380); c.line_to(256, 484); c.stroke()
    for d in (-1, 1):
        c.set_line_width(30); c.set_source_rgba(*hexrgb("f5c58c"))
        c.move_to(256 + d * 120, 400); c.curve_to(256 + d * 110, 470, 256 + d * 40, 490, 256 + d * 10, 480); c.stroke()
        rrect(c, 256 + d * 112 - 18, 420, 36, 14, 7); fill(c, "ffca28")


COMPOSED = {
    "bottle": draw_bottle, "cymbals": draw_cymbals, "headdress": draw_headdress,
    "goad": draw_goad, "pedestal": draw_pedestal, "novice": draw_novice, "tooth": draw_tooth,
    "sack": draw_sack, "lid": draw_lid, "tray": draw_tray, "junk": draw_junk,
    "pavilion": draw_pavilion, "chest": draw_chest, "basin": draw_basin,
    "leaf": draw_leaf, "hermit": draw_hermit, "chula": draw_chula, "montho": draw_montho,
    "person": draw_person, "child": draw_child, "elder": draw_elder,
    "soldier": draw_soldier, "giant": draw_giant,
}

# Key word pictures: an emoji where the font has the thing as the word means
# it, else a composed drawing (name of a function above). The people are all
# drawn, so that the grown-up, the child and the old man differ in build (the
# font's person and child are the same face) and the soldier and the giant are
# Thai ones.
KEY_PICTURES = [
    (3585, "chicken", "\U0001F414"), (3586, "egg", "\U0001F95A"),
    (3587, "bottle", "bottle"), (3588, "buffalo", "\U0001F403"),
    (3589, "person", "person"), (3590, "bell", "\U0001F514"),
    (3591, "snake", "\U0001F40D"), (3592, "plate", "\U0001F37D\uFE0F"),
    (3593, "cymbals", "cymbals"), (3594, "elephant", "\U0001F418"),
    (3595, "chain", "\u26D3\uFE0F"), (3596, "tree", "\U0001F333"),
    (3597, "woman", "\U0001F469"), (3598, "headdress", "headdress"),
    (3599, "goad", "goad"), (3600, "pedestal", "pedestal"),
    (3601, "Montho", "montho"), (3602, "elder", "elder"),
    (3603, "novice", "novice"), (3604, "child", "child"),
    (3605, "turtle", "\U0001F422"), (3606, "sack", "sack"),
    (3607, "soldier", "soldier"), (3608, "flag", "\U0001F1F9\U0001F1ED"),
    (3609, "mouse", "\U0001F401"), (3610, "leaf", "leaf"),
    (3611, "fish", "\U0001F41F"), (3612, "bee", "\U0001F41D"),
    (3613, "lid", "lid"), (3614, "tray", "tray"),
    (3615, "teeth", "tooth"), (3616, "junk boat", "junk"),
    (3617, "horse", "\U0001F40E"), (3618, "giant", "giant"),
    (3619, "boat", "\U0001F6F6"), (3621, "monkey", "\U0001F412"),
    (3623, "ring", "\U0001F48D"), (3624, "pavilion", "pavilion"),
    (3625, "hermit", "hermit"), (3626, "tiger", "\U0001F405"),
    (3627, "chest", "chest"), (3628, "kite", "chula"),
    (3629, "basin", "basin"), (3630, "owl", "\U0001F989"),
]

# Which 512-pixel sheet holds each consonant (17, 18 and 9 of them).
LARGE_PARTS = {
    1: [3585, 3586, 3587, 3588, 3589, 3590, 3596, 3600, 3603, 3604, 3605, 3609, 3617, 3619, 3624, 3625, 3628],
    2: [3591, 3592, 3593, 3594, 3599, 3601, 3606, 3607, 3608, 3610, 3611, 3612, 3613, 3621, 3623, 3626, 3627, 3630],
    3: [3595, 3597, 3598, 3602, 3614, 3615, 3616, 3618, 3629],
}

# Drawings that fill only this share of the picture's height: the child
# stands a head shorter than the grown-up would.
SHARE_OF_HEIGHT = {"child": 0.8}

_emoji_cache = {}


def key_picture(cp, size):
    """The consonant's key-word picture as a size x size surface."""
    what = dict((k, v) for k, _, v in KEY_PICTURES)[cp]
    s, c = surface(size, size)
    if what not in _emoji_cache:
        if what in COMPOSED:
            big, bc = surface(1024, 1024)
            bc.scale(2, 2)
            COMPOSED[what](bc)
            _emoji_cache[what] = crop(big)
        else:
            _emoji_cache[what] = emoji_surface(what)
    # a smaller thing stands on the same ground line as the others, lower
    h = size * SHARE_OF_HEIGHT.get(what, 1.0)
    paint_fit(c, _emoji_cache[what], 0, (size - h) * 0.96, size, h, margin=0.04)
    return s


def make_sheet(name, cps, size, cols):
    """Packs the pictures in a grid, one pixel apart from the edges of their cells."""
    cell = size + 2
    rows = (len(cps) + cols - 1) // cols
    W, H = cols * cell, rows * cell
    s, c = surface(W, H)
    frames = []
    index = {}
    for i, cp in enumerate(sorted(cps)):
        x, y = (i % cols) * cell + 1, (i // cols) * cell + 1
        c.set_source_surface(key_picture(cp, size), x, y)
        c.paint()
        frames.append({"x": x, "y": y, "width": size, "height": size})
        index[str(cp)] = i + 1
    save(s, "sprites/%s.png" % name)
    table = {"sheet": {"frames": frames, "sheetContentWidth": W, "sheetContentHeight": H},
             "frameIndex": index}
    with open(os.path.join(ASSETS, "sprites", name + ".json"), "w") as f:
        json.dump(table, f, indent=1, sort_keys=True)
        f.write("\n")
    return s


# ---------------------------------------------------------------------------
# Chart pictures.

def nine_slice(rel, size, radius, fill_hex, border_hex, border, shadow):
    s, c = surface(size, size)
    if shadow:
        rrect(c, 0.5, 1.5, size - 1, size - 1.5, radius); fill(c, "000000", 0.10)
    rrect(c, 0.5, 0.5, size - 1, size - 2, radius); fill(c, border_hex)
    rrect(c, 0.5 + border, 0.5 + border, size - 1 - 2 * border, size - 2 - 2 * border, radius - border)
    fill(c, fill_hex)
    save(s, rel)


def icon(rel, size, draw):
    s, c = surface(size, size)
    c.scale(size / 64, size / 64)
    c.set_source_rgba(1, 1, 1, 1)
    draw(c)
    save(s, rel)


def ic_grid(c):
    for x in (10, 36):
        for y in (10, 36):
            rrect(c, x, y, 18, 18, 4); c.fill()


def ic_filter(c):
    c.move_to(8, 12); c.line_to(56, 12); c.line_to(38, 34); c.line_to(38, 52)
    c.line_to(26, 58); c.line_to(26, 34); c.close_path(); c.fill()


def ic_picture(c):
    c.set_line_width(5); rrect(c, 7, 12, 50, 40, 6); c.stroke()
    poly(c, [(12, 48), (28, 28), (38, 40), (44, 33), (52, 48)]); c.fill()
    ellipse(c, 44, 22, 5, 5); c.fill()


def ic_menu(c):
    for y in (14, 29, 44):
        rrect(c, 8, y, 48, 7, 3.5); c.fill()


def ic_watch(c):
    # watch a video: a screen with a play mark
    c.set_line_width(5); rrect(c, 6, 12, 52, 36, 6); c.stroke()
    poly(c, [(27, 21), (27, 39), (41, 30)]); c.fill()
    rrect(c, 22, 52, 20, 5, 2.5); c.fill()


def ic_help(c):
    c.set_line_width(5); c.arc(32, 32, 25, 0, 2 * math.pi); c.stroke()
    c.set_line_width(6)
    c.arc(32, 25, 8, math.pi, 0.4 * math.pi); c.line_to(32, 38); c.stroke()
    ellipse(c, 32, 47, 4, 4); c.fill()


def ic_flag(c):
    rrect(c, 12, 6, 6, 54, 3); c.fill()
    c.move_to(18, 10); c.curve_to(30, 4, 40, 16, 54, 10); c.line_to(54, 36)
    c.curve_to(40, 42, 30, 30, 18, 36); c.close_path(); c.fill()


def star_path(c, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = rot + k * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(c, pts)


def ic_star(c):
    star_path(c, 32, 34, 28, 12); c.set_line_width(4); c.fill_preserve(); c.stroke()


def ic_plus(c):
    rrect(c, 27, 8, 10, 48, 5); c.fill()
    rrect(c, 8, 27, 48, 10, 5); c.fill()


def ic_close(c):
    c.set_line_width(9)
    c.move_to(16, 16); c.line_to(48, 48); c.move_to(48, 16); c.line_to(16, 48); c.stroke()


def ic_arrow_up(c):
    poly(c, [(32, 6), (58, 34), (42, 34), (42, 58), (22, 58), (22, 34), (6, 34)]); c.fill()


def ic_dot(c):
    ellipse(c, 32, 32, 28, 28); c.fill()


def ic_arrow_right(c):
    poly(c, [(22, 14), (48, 32), (22, 50)]); c.set_line_width(6); c.fill_preserve(); c.stroke()


def ic_spinner(c):
    # A thin ring near the edge: the countdown's 100 px digits (about 78 px
    # of ink, centred) stand inside it, clear of the ring and the arrow head.
    c.set_line_width(4.5)
    c.arc(32, 32, 28, -math.pi / 2 + 0.35, 1.5 * math.pi - 0.35); c.stroke()
    poly(c, [(30, 0), (38.5, 4), (30, 8)]); c.fill()


def ic_play_all(c):
    c.arc(32, 32, 30, 0, 2 * math.pi)
    c.new_sub_path()
    # the triangle is cut out of the disc (even-odd)
    poly(c, [(25, 18), (25, 46), (47, 32)])
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD); c.fill()
    c.set_fill_rule(cairo.FILL_RULE_WINDING)


def device_back(rel):
    s, c = surface(96, 96)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    ellipse(c, 48, 48, 44, 44); fill(c, "000000", 0.45)
    c.set_line_width(9); c.set_source_rgba(1, 1, 1, 1)
    c.move_to(54, 26); c.line_to(32, 48); c.line_to(54, 70); c.stroke()
    save(s, rel)


def close_button(rel):
    s, c = surface(96, 96)
    ellipse(c, 48, 50, 44, 44); fill(c, "000000", 0.12)
    ellipse(c, 48, 47, 44, 44); fill(c, "ffffff")
    ellipse(c, 48, 47, 37, 37); fill(c, "f39390")
    c.set_line_width(9); c.set_source_rgba(1, 1, 1, 1)
    c.move_to(35, 34); c.line_to(61, 60); c.move_to(61, 34); c.line_to(35, 60); c.stroke()
    save(s, rel)


def hourglass(rel, size):
    s, c = surface(size, size)
    c.scale(size / 96, size / 96)
    ellipse(c, 48, 48, 46, 46); fill(c, "89c6e8")
    rrect(c, 26, 14, 44, 9, 4.5); fill(c, "8d6e63")
    rrect(c, 26, 73, 44, 9, 4.5); fill(c, "8d6e63")
    c.move_to(31, 23); c.line_to(65, 23); c.curve_to(65, 40, 52, 44, 52, 48)
    c.curve_to(52, 52, 65, 56, 65, 73); c.line_to(31, 73); c.curve_to(31, 56, 44, 52, 44, 48)
    c.curve_to(44, 44, 31, 40, 31, 23); c.close_path(); fill(c, "ffffff")
    c.move_to(36, 30); c.line_to(60, 30); c.curve_to(58, 38, 50, 42, 48, 46)
    c.curve_to(46, 42, 38, 38, 36, 30); c.close_path(); fill(c, "fcc36a")
    c.move_to(48, 58); c.curve_to(56, 60, 60, 64, 61, 70); c.line_to(35, 70)
    c.curve_to(36, 64, 40, 60, 48, 58); c.close_path(); fill(c, "fcc36a")
    rrect(c, 47, 46, 2, 12, 1); fill(c, "fcc36a")
    save(s, rel)


FLAG_W, FLAG_H = 120, 80
# The caption of a flag is centred on the picture's bottom edge: the picture
# leaves a clear band under the flag for its upper half.
FLAG_CAPTION_ROOM = 32


def flag(rel, draw):
    s, c = surface(FLAG_W, FLAG_H + FLAG_CAPTION_ROOM)
    rrect(c, 2, 3, FLAG_W - 4, FLAG_H - 4, 10); fill(c, "000000", 0.12)
    c.save()
    rrect(c, 2, 1, FLAG_W - 4, FLAG_H - 4, 10); c.clip()
    c.translate(2, 1)
    draw(c, FLAG_W - 4, FLAG_H - 4)
    c.restore()
    save(s, rel)


def stripes(c, w, h, parts):
    total = sum(p for p, _ in parts)
    y = 0
    for p, col in parts:
        c.rectangle(0, y, w, h * p / total + 0.5); fill(c, col)
        y += h * p / total


def flag_th(c, w, h):
    stripes(c, w, h, [(1, "a51931"), (1, "f4f5f8"), (2, "2d2a4a"), (1, "f4f5f8"), (1, "a51931")])


def flag_la(c, w, h):
    stripes(c, w, h, [(1, "ce1126"), (2, "002868"), (1, "ce1126")])
    ellipse(c, w / 2, h / 2, h * 0.2, h * 0.2); fill(c, "ffffff")


def flag_jp(c, w, h):
    c.rectangle(0, 0, w, h); fill(c, "ffffff")
    ellipse(c, w / 2, h / 2, h * 0.3, h * 0.3); fill(c, "bc002d")


def flag_cn(c, w, h):
    c.rectangle(0, 0, w, h); fill(c, "de2910")
    star_path(c, w * 0.17, h * 0.27, h * 0.15, h * 0.06); fill(c, "ffde00")
    for (x, y) in ((0.33, 0.1), (0.4, 0.2), (0.4, 0.35), (0.33, 0.45)):
        star_path(c, w * x, h * y, h * 0.05, h * 0.02); fill(c, "ffde00")


def flag_kr(c, w, h):
    c.rectangle(0, 0, w, h); fill(c, "ffffff")
    cx, cy, r = w / 2, h / 2, h * 0.25
    c.arc(cx, cy, r, math.pi, 2 * math.pi); fill(c, "cd2e3a")
    c.arc(cx, cy, r, 0, math.pi); fill(c, "0047a0")
    ellipse(c, cx - r / 2, cy, r / 2, r / 2); fill(c, "cd2e3a")
    ellipse(c, cx + r / 2, cy, r / 2, r / 2); fill(c, "0047a0")
    c.set_source_rgba(0, 0, 0, 1)
    for ang in (0.6, 2.55, 3.74, 5.69):
        c.save(); c.translate(cx + math.cos(ang) * r * 1.75, cy - math.sin(ang) * r * 1.75)
        c.rotate(-ang + math.pi / 2)
        for k in range(3):
            c.rectangle(-7, -5 + k * 4, 14, 2.6)
        c.fill(); c.restore()


def flag_en(c, w, h):
    c.rectangle(0, 0, w, h); fill(c, "012169")
    c.set_line_cap(cairo.LINE_CAP_BUTT)
    c.set_line_width(h * 0.2); c.set_source_rgba(1, 1, 1, 1)
    c.move_to(0, 0); c.line_to(w, h); c.move_to(w, 0); c.line_to(0, h); c.stroke()
    c.set_line_width(h * 0.07); c.set_source_rgba(*hexrgb("c8102e"))
    c.move_to(0, 0); c.line_to(w, h); c.move_to(w, 0); c.line_to(0, h); c.stroke()
    c.set_line_width(h * 0.33); c.set_source_rgba(1, 1, 1, 1)
    c.move_to(w / 2, 0); c.line_to(w / 2, h); c.move_to(0, h / 2); c.line_to(w, h / 2); c.stroke()
    c.set_line_width(h * 0.2); c.set_source_rgba(*hexrgb("c8102e"))
    c.move_to(w / 2, 0); c.line_to(w / 2, h); c.move_to(0, h / 2); c.line_to(w, h / 2); c.stroke()
    c.set_line_cap(cairo.LINE_CAP_ROUND)


def flag_random(c, w, h):
    # the "random language" choice: a die-like card with a question mark
    c.rectangle(0, 0, w, h); fill(c, "c790b9")
    text(c, "?", LATIN_FONT, int(h * 0.8), w / 2, h / 2)


def chick_logo(c, size):
    """The app mark: a rounded tile with a big ก and the chicken."""
    k = size / 512
    c.save(); c.scale(k, k)
    rrect(c, 16, 24, 480, 480, 110); fill(c, "000000", 0.12)
    rrect(c, 16, 16, 480, 480, 110); fill(c, "89c6e8")
    rrect(c, 16, 300, 480, 196, 110); fill(c, "86bddb")
    c.rectangle(16, 300, 480, 90); fill(c, "86bddb")
    text(c, "ก", THAI_FONT, 380, 220, 250, color="ffffff")
    c.restore()
    chicken = emoji_surface("\U0001F414")
    paint_fit(c, chicken, size * 0.55, size * 0.5, size * 0.42, size * 0.42, margin=0)


def logo(rel, size):
    s, c = surface(size, size)
    chick_logo(c, size)
    save(s, rel)


def banner(rel, w, h, title, line, thai):
    s, c = surface(w, h)
    rrect(c, 0, 0, w, h, 24); fill(c, "fcc36a")
    c.arc(w * 0.85, h * 0.1, h * 0.55, 0, 2 * math.pi); fill(c, "ffffff", 0.18)
    c.arc(w * 0.1, h * 1.05, h * 0.4, 0, 2 * math.pi); fill(c, "ffffff", 0.18)
    pencil = emoji_surface("\u270F\uFE0F")
    paint_fit(c, pencil, w * 0.04, h * 0.12, h * 0.76, h * 0.76, margin=0.02)
    font = THAI_FONT if thai else LATIN_FONT
    text(c, title, LATIN_FONT, int(h * 0.22), w * 0.64, h * 0.33, color="ffffff", max_w=w * 0.52)
    text(c, line, font, int(h * 0.13), w * 0.64, h * 0.6, color="636363", max_w=w * 0.52)
    rrect(c, w * 0.45, h * 0.76, w * 0.34, h * 0.16, h * 0.08); fill(c, "f39390")
    text(c, "ดาวน์โหลด" if thai else "GET IT", font, int(h * 0.09), w * 0.62, h * 0.84, max_w=w * 0.3)
    save(s, rel)


def house_banner(rel, w, h, title, line, thai):
    """The house provider's banner: a strip for the bottom of the screen."""
    s, c = surface(w, h)
    rrect(c, 0, 0, w, h, h * 0.18); fill(c, "fcc36a")
    c.arc(w * 0.92, h * 0.1, h * 0.7, 0, 2 * math.pi); fill(c, "ffffff", 0.18)
    pencil = emoji_surface("\u270F\uFE0F")
    paint_fit(c, pencil, h * 0.15, h * 0.1, h * 0.8, h * 0.8, margin=0.02)
    font = THAI_FONT if thai else LATIN_FONT
    text(c, title, LATIN_FONT, int(h * 0.34), w * 0.3, h * 0.5, color="ffffff", max_w=w * 0.3)
    text(c, line, font, int(h * 0.26), w * 0.6, h * 0.5, color="636363", max_w=w * 0.3)
    rrect(c, w * 0.79, h * 0.25, w * 0.17, h * 0.5, h * 0.25); fill(c, "f39390")
    text(c, "ดาวน์โหลด" if thai else "GET IT", font, int(h * 0.22), w * 0.875, h * 0.5, max_w=w * 0.15)
    save(s, rel)


def full_ad(rel, w, h):
    s, c = surface(w, h)
    pat = cairo.LinearGradient(0, 0, 0, h)
    pat.add_color_stop_rgba(0, *hexrgb("ccdff0")); pat.add_color_stop_rgba(1, *hexrgb("6bb0d6"))
    rrect(c, 0, 0, w, h, 40); c.set_source(pat); c.fill()
    text(c, "ZozuZade", LATIN_FONT, 96, w / 2, 140, color="ffffff", max_w=w * 0.85)
    text(c, "ฝึกเขียน ก ถึง ฮ", THAI_FONT, 64, w / 2, 250, color="636363", max_w=w * 0.85)
    text(c, "Learn to write Thai letters", LATIN_FONT, 40, w / 2, 320, color="636363", max_w=w * 0.85)
    rrect(c, w * 0.15, 380, w * 0.7, 380, 40); fill(c, "ffffff")
    text(c, "ก", THAI_FONT, 300, w * 0.38, 570, color="89c6e8")
    pencil = emoji_surface("\u270F\uFE0F")
    paint_fit(c, pencil, w * 0.5, 430, 260, 260, margin=0)
    rrect(c, w * 0.25, 810, w * 0.5, 90, 45); fill(c, "f39390")
    text(c, "ดาวน์โหลด / GET IT", THAI_FONT, 40, w / 2, 855, max_w=w * 0.45)
    save(s, rel)


def chart_pictures():
    """Every picture the chart screen names, with its path. Returns the paths."""
    out = []
    nine_slice("images/cardsheet2.png", 18, 6, "ffffff", "e2e2e2", 1, True)
    nine_slice("images/menu-sheet2.png", 18, 6, "ffffff", "cfe6f3", 1.5, True)
    nine_slice("images/help-sheet.png", 30, 10, "3d3d3d", "3d3d3d", 0, False)
    icons = [
        ("images/grid-button64.png", 64, ic_grid), ("images/filter-button64.png", 64, ic_filter),
        ("images/picture642.png", 64, ic_picture), ("images/main-menu.png", 96, ic_menu),
        ("images/watch-icon-white.png", 64, ic_watch), ("images/help-icon-white.png", 64, ic_help),
        ("images/flag-icon-white.png", 64, ic_flag), ("images/star-icon-white.png", 64, ic_star),
        ("images/plus-icon-white.png", 64, ic_plus), ("images/close-icon.png", 64, ic_close),
        ("images/arrow-up.png", 64, ic_arrow_up), ("images/dot.png", 24, ic_dot),
        ("images/arrow-white-128.png", 128, ic_arrow_right), ("images/spinner.png", 128, ic_spinner),
        ("images/play-all-button-white.png", 128, ic_play_all),
    ]
    for rel, size, draw in icons:
        icon(rel, size, draw)
    close_button("images/close-button2.png")
    device_back("images/buttons/device-back-button.png")
    hourglass("images/hourglass.png", 96)
    hourglass("images/hourglass@2x.png", 192)
    for key, draw in (("th", flag_th), ("en", flag_en), ("jp", flag_jp), ("kr", flag_kr),
                      ("cn", flag_cn), ("la", flag_la), ("rn", flag_random)):
        flag("images/flags/%s.png" % key, draw)
    logo("images/logo-large.png", 512)
    logo("images/logo.png", 128)
    s, c = surface(256, 256)
    c.set_source_surface(key_picture(3585, 256), 0, 0); c.paint()
    save(s, "images/3585.png")          # the picture of the view-mode choice box
    banner("images/zozuzade-ads.png", 480, 240, "ZozuZade", "Learn to write Thai!", False)
    banner("images/zozuzade-ads2.png", 480, 240, "ZozuZade", "ฝึกเขียน ก ถึง ฮ", True)
    full_ad("images/zozuzade-full-ad.png", 640, 960)
    house_banner("images/house-banner.png", 728, 90, "ZozuZade", "Learn to write Thai!", False)
    house_banner("images/house-banner2.png", 728, 90, "ZozuZade", "ฝึกเขียน ก ถึง ฮ", True)
    for rel in ["images/cardsheet2.png", "images/menu-sheet2.png", "images/help-sheet.png"] + \
            [r for r, _, _ in icons] + \
            ["images/close-button2.png", "images/buttons/device-back-button.png",
             "images/hourglass.png", "images/hourglass@2x.png"] + \
            ["images/flags/%s.png" % k for k in ("th", "en", "jp", "kr", "cn", "la", "rn")] + \
            ["images/logo-large.png", "images/logo.png", "images/3585.png",
             "images/zozuzade-ads.png", "images/zozuzade-ads2.png", "images/zozuzade-full-ad.png",
             "images/house-banner.png", "images/house-banner2.png"]:
        out.append(rel)
    return out

# ---------------------------------------------------------------------------
# Pictures of the game interface kit: indicator icons, result panels, cards,
# toast and OK button, badges, the event scoreboard, counter, progress and
# busy bars, the lock popup, frames and clouds.

def tick(c, cx, cy, r, width):
    c.set_line_width(width)
    c.move_to(cx - r * 0.55, cy + r * 0.02); c.line_to(cx - r * 0.12, cy + r * 0.45)
    c.line_to(cx + r * 0.6, cy - r * 0.4); c.stroke()


def cross(c, cx, cy, r, width):
    c.set_line_width(width)
    c.move_to(cx - r, cy - r); c.line_to(cx + r, cy + r)
    c.move_to(cx + r, cy - r); c.line_to(cx - r, cy + r); c.stroke()


def round_badge(rel, size, hex_fill, mark):
    s, c = surface(size, size)
    ellipse(c, size / 2, size / 2, size / 2 - 0.5, size / 2 - 0.5); fill(c, hex_fill)
    c.set_source_rgba(1, 1, 1, 1)
    mark(c, size)
    save(s, rel)


def panel(rel, w, h, top, bottom, radius=14):
    s, c = surface(w, h)
    rrect(c, 0, 2, w, h - 2, radius); fill(c, bottom)
    rrect(c, 0, 0, w, h - 4, radius); fill(c, top)
    save(s, rel)


def server_icon(rel):
    s, c = surface(34, 28)
    for i, y in enumerate((2, 11)):
        rrect(c, 2, y, 24, 8, 2.5); fill(c, "ffffff", 0.95 - i * 0.15)
        ellipse(c, 21, y + 4, 1.6, 1.6); fill(c, "4caf50")
    rrect(c, 12, 20, 4, 6, 1); fill(c, "ffffff", 0.8)
    save(s, rel)


def stopwatch_icon(rel):
    s, c = surface(48, 54)
    rrect(c, 18, 0, 12, 6, 2); fill(c, "37474f")
    ellipse(c, 24, 31, 22, 22); fill(c, "37474f")
    ellipse(c, 24, 31, 18, 18); fill(c, "ffffff")
    c.set_source_rgba(*hexrgb("e53935")); c.set_line_width(3.5)
    c.move_to(24, 31); c.line_to(24, 18); c.stroke()
    c.move_to(24, 31); c.line_to(33, 35); c.stroke()
    save(s, rel)


def card_face(rel, w, h, hex_fill, back=False):
    s, c = surface(w, h)
    rrect(c, 0, 3, w, h - 3, 18); fill(c, "000000", 0.18)
    rrect(c, 0, 0, w, h - 3, 18); fill(c, "ffffff")
    rrect(c, 8, 8, w - 16, h - 19, 12); fill(c, hex_fill)
    if back:
        c.save(); rrect(c, 8, 8, w - 16, h - 19, 12); c.clip()
        c.set_source_rgba(1, 1, 1, 0.18); c.set_line_width(10)
        for k in range(-h, w + h, 34):
            c.move_to(k, 0); c.line_to(k + h, h); c.stroke()
        c.restore()
        text(c, "?", LATIN_FONT, 120, w / 2, h / 2 - 4, "ffffff")
    save(s, rel)


def globe_icon(rel, size):
    s, c = surface(size, size)
    c.scale(size / 64, size / 64)
    c.set_source_rgba(1, 1, 1, 1); c.set_line_width(4)
    c.arc(32, 32, 26, 0, 2 * math.pi); c.stroke()
    ellipse(c, 32, 32, 11, 26); c.stroke()
    c.move_to(6, 32); c.line_to(58, 32); c.stroke()
    c.move_to(11, 19); c.line_to(53, 19); c.move_to(11, 45); c.line_to(53, 45); c.stroke()
    save(s, rel)


def coin(rel, size):
    s, c = surface(size, size)
    ellipse(c, size / 2, size / 2, size / 2 - 0.5, size / 2 - 0.5); fill(c, "f9a825")
    ellipse(c, size / 2, size / 2, size * 0.34, size * 0.34); fill(c, "fdd835")
    save(s, rel)


def gift(rel, size):
    s, c = surface(size, size)
    k = size / 80
    c.scale(k, k)
    rrect(c, 10, 30, 60, 44, 6); fill(c, "e53935")
    rrect(c, 6, 20, 68, 16, 5); fill(c, "ef5350")
    rrect(c, 35, 20, 10, 54, 2); fill(c, "fdd835")
    ellipse(c, 30, 14, 10, 7); fill(c, "fdd835"); ellipse(c, 50, 14, 10, 7); fill(c, "fdd835")
    save(s, rel)


def lock_icon(rel, size):
    s, c = surface(size, size)
    c.scale(size / 40, size / 40)
    c.set_source_rgba(1, 1, 1, 1); c.set_line_width(4)
    c.arc(20, 16, 8, math.pi, 0); c.line_to(28, 20); c.move_to(12, 20); c.line_to(12, 16); c.stroke()
    rrect(c, 7, 19, 26, 18, 4); fill(c, "ffffff")
    ellipse(c, 20, 27, 3, 3); fill(c, "555555")
    save(s, rel)


def bar_picture(rel, w, h, icon_draw):
    s, c = surface(w, h)
    rrect(c, h / 2, 4, w - h / 2, h - 8, (h - 8) / 2); fill(c, "000000", 0.45)
    icon_draw(c, h / 2, h / 2, h / 2 - 1)
    save(s, rel)


def coin_mark(c, cx, cy, r):
    ellipse(c, cx, cy, r, r); fill(c, "f9a825")
    ellipse(c, cx, cy, r * 0.68, r * 0.68); fill(c, "fdd835")


def star_mark(c, cx, cy, r):
    star_path(c, cx, cy, r, r * 0.45); fill(c, "ffca28")


def scoreboard_pictures():
    s, c = surface(120, 66)
    rrect(c, 0, 0, 120, 66, 14); fill(c, "1565c0")
    star_path(c, 34, 33, 20, 9); fill(c, "ffca28")
    text(c, "EVENT", LATIN_FONT, 15, 84, 33, "ffffff")
    save(s, "images/scoreboard/left.png")
    s, c = surface(420, 70)
    c.rectangle(0, 0, 420, 70); fill(c, "ffffff")
    save(s, "images/scoreboard/mask.png")
    for full in ("", "full-"):
        for suffix, labels in (("", ("คะแนน", "อันดับ", "เวลา")), ("2", ("Score", "Rank", "Time left"))):
            w = 400 if full else 230
            s, c = surface(w, 66)
            rrect(c, 0, 0, w, 66, 14); fill(c, "0d47a1", 0.92)
            xs = (55, 160, 290)[:3 if full else 2]
            for x, lab in zip(xs, labels):
                text(c, lab, THAI_FONT, 13, x, 11, "90caf9", weight="")
            save(s, "images/scoreboard/%sright%s.png" % (full, suffix))
    s, c = surface(24, 30)
    poly(c, [(20, 3), (20, 27), (4, 15)]); fill(c, "ffffff")
    save(s, "images/scoreboard/left-arrow.png")


def loader_pictures():
    s, c = surface(420, 44)
    rrect(c, 0, 0, 420, 44, 22); fill(c, "37474f")
    rrect(c, 6, 6, 408, 32, 16); fill(c, "263238")
    save(s, "images/loader/loading-bar.png")
    for n, (a, b) in enumerate((("66bb6a", "43a047"), ("42a5f5", "1e88e5"), ("ffa726", "fb8c00")), 1):
        s, c = surface(404, 28)
        rrect(c, 0, 0, 404, 28, 14); fill(c, b)
        rrect(c, 4, 3, 396, 11, 5.5); fill(c, a)
        save(s, "images/loader/bar%d.png" % n)
    s, c = surface(404, 28)
    c.rectangle(0, 0, 404, 28); fill(c, "ffffff")
    save(s, "images/loader/loading-bar-mask.png")


def unlock_popup(rel, english=False):
    # The popup sets the count in 44 px bold type from x 230 (ink about 34..72
    # px down); the star and the last word stand right of four digits and a
    # separator ("1,500", about 110 px). Thai "unlock-popup.png", English
    # "unlock-popup2.png".
    s, c = surface(440, 90)
    rrect(c, 0, 4, 440, 86, 24); fill(c, "c77800")
    rrect(c, 0, 0, 440, 84, 24); fill(c, "ffe082")
    lock = cairo.ImageSurface.create_from_png(os.path.join(ASSETS, "images/lock-icon.png"))
    rrect(c, 18, 18, 48, 48, 12); fill(c, "8d6e63")
    c.set_source_surface(lock, 22, 22); c.paint()
    if english:
        text(c, "You need", LATIN_FONT, 26, 148, 44, "5a3a12", max_w=140)
    else:
        text(c, "ต้องใช้ดาวอีก", THAI_FONT, 30, 148, 42, "5a3a12", max_w=140)
    star_path(c, 362, 46, 16, 7); fill(c, "ffb300")
    if english:
        text(c, "more", LATIN_FONT, 20, 408, 46, "5a3a12", max_w=52)
    else:
        text(c, "ดวง", THAI_FONT, 26, 404, 46, "5a3a12")
    save(s, rel)


def photo_frame(rel, n):
    colours = ("ef5350", "ab47bc", "42a5f5", "26a69a", "9ccc65", "ffca28", "ff7043")
    s, c = surface(400, 500)
    rrect(c, 0, 0, 400, 500, 30); fill(c, colours[n - 1])
    rrect(c, 22, 22, 356, 456, 18); fill(c, "fffaf0")
    for i in range(12):
        a = i * math.pi / 6
        ellipse(c, 200 + 188 * math.cos(a) * 0.96, 250 + 238 * math.sin(a) * 0.98, 6, 6); fill(c, "ffffff", 0.7)
    save(s, rel)


def cloud(rel, w, h, seed):
    s, c = surface(w, h)
    bumps = [(0.25, 0.62, 0.22), (0.45, 0.42, 0.3), (0.68, 0.5, 0.25), (0.82, 0.66, 0.17)]
    for bx, by, br in bumps[seed % 2:] + bumps[:seed % 2]:
        ellipse(c, bx * w, by * h, br * w, br * w * 1.0 * h / w * 1.6); fill(c, "ffffff", 0.95)
    rrect(c, 0.08 * w, 0.55 * h, 0.84 * w, 0.4 * h, 0.2 * h); fill(c, "ffffff", 0.95)
    save(s, rel)


def instruction_bg(rel, hex_fill):
    s, c = surface(600, 520)
    rrect(c, 0, 4, 600, 516, 36); fill(c, "000000", 0.2)
    rrect(c, 0, 0, 600, 512, 36); fill(c, hex_fill)
    rrect(c, 20, 90, 560, 402, 24); fill(c, "ffffff", 0.92)
    save(s, rel)


def game_picture(rel, n):
    """The picture of a minigame on its instruction dialog: a card with the game's number."""
    hues = ("ef5350", "ab47bc", "42a5f5", "26a69a", "9ccc65", "ffca28", "ff7043", "8d6e63", "5c6bc0", "ec407a")
    s, c = surface(400, 240)
    rrect(c, 0, 4, 400, 236, 24); fill(c, "000000", 0.15)
    rrect(c, 0, 0, 400, 232, 24); fill(c, hues[n - 1])
    for i in range(3):
        rrect(c, 40 + i * 110, 60, 90, 110, 14); fill(c, "ffffff", 0.85)
    text(c, str(n), LATIN_FONT, 64, 200, 116, hues[n - 1])
    save(s, rel)


def egg_stars(bg_rel, star_rel):
    s, c = surface(96, 36)
    rrect(c, 0, 0, 96, 36, 18); fill(c, "000000", 0.35)
    save(s, bg_rel)
    s, c = surface(32, 32)
    star_path(c, 16, 17, 14, 6); fill(c, "ffc107")
    save(s, star_rel)


def kit_pictures():
    """Every picture the interface kit names, with its path. Returns the paths."""
    out = []
    server_icon("images/server-loading.png")
    round_badge("images/ok-small.png", 18, "43a047", lambda c, n: tick(c, n / 2, n / 2, n / 2, 2.6))
    round_badge("images/error-small.png", 18, "e53935", lambda c, n: cross(c, n / 2, n / 2, n * 0.22, 2.6))
    panel("images/write-score-bg.png", 300, 72, "283593", "1a237e")
    panel("images/write-speed-bg.png", 180, 72, "01579b", "002f6c")
    stopwatch_icon("images/stopwatch-icon.png")
    card_face("images/mini/card-bg.png", 238, 238, "fff3e0")   # one letter cell of the word layout
    round_badge("images/mini/accept.png", 48, "43a047", lambda c, n: tick(c, n / 2, n / 2, n / 2, 6))
    card_face("images/mini/card-back.png", 220, 300, "5c6bc0", back=True)
    for n, hx in enumerate(("ffcdd2", "ffe0b2", "fff9c4", "c8e6c9", "bbdefb", "e1bee7"), 1):
        card_face("images/mini/card-front%d.png" % n, 220, 300, hx)
    globe_icon("images/internet-icon.png", 48)
    coin("images/coins-16.png", 16)
    gift("images/rewards.png", 80)
    round_badge("images/add.png", 32, "43a047", lambda c, n: (c.set_line_width(4), c.move_to(8, 16), c.line_to(24, 16),
                                                               c.move_to(16, 8), c.line_to(16, 24), c.stroke()))
    round_badge("images/delete.png", 32, "e53935", lambda c, n: (c.set_line_width(4), c.move_to(8, 16),
                                                                  c.line_to(24, 16), c.stroke()))
    round_badge("images/warn.png", 32, "fb8c00", lambda c, n: (rrect(c, 14, 6, 4, 14, 2), c.fill(),
                                                                ellipse(c, 16, 25, 2.5, 2.5), c.fill()))
    lock_icon("images/lock-icon.png", 40)
    scoreboard_pictures()
    bar_picture("images/coin-bar.png", 180, 44, coin_mark)
    bar_picture("images/star-bar.png", 180, 44, star_mark)
    loader_pictures()
    unlock_popup("images/unlock-popup.png")
    unlock_popup("images/unlock-popup2.png", english=True)
    for n in range(1, 8):
        photo_frame("images/frames/frame%d.png" % n, n)
    for n, (w, h) in enumerate(((220, 110), (260, 120), (180, 90), (240, 100)), 1):
        cloud("images/clouds/cloud%d.png" % n, w, h, n)
    for n, hx in enumerate(("66bb6a", "ffa726", "42a5f5", "ec407a", "9575cd"), 1):
        instruction_bg("images/mini/instruction-bg%d.png" % n, hx)
    for n in range(1, 11):
        game_picture("images/mini/instructions/%d.png" % n, n)
    egg_stars("images/egg-star-bg.png", "images/egg-star.png")
    for suffix, title in (("", "วิธีเล่น"), ("2", "How to play")):
        s, c = surface(440, 60)
        text(c, title, THAI_FONT if not suffix else LATIN_FONT, 44, 220, 30, "ffffff")
        save(s, "images/how-to-play%s.png" % suffix)
    out += ["images/server-loading.png", "images/ok-small.png", "images/error-small.png",
            "images/write-score-bg.png", "images/write-speed-bg.png", "images/stopwatch-icon.png",
            "images/mini/card-bg.png", "images/mini/accept.png", "images/mini/card-back.png"]
    out += ["images/mini/card-front%d.png" % n for n in range(1, 7)]
    out += ["images/internet-icon.png",
            "images/coins-16.png", "images/rewards.png", "images/add.png", "images/delete.png",
            "images/warn.png", "images/lock-icon.png", "images/scoreboard/left.png",
            "images/scoreboard/mask.png", "images/scoreboard/right.png", "images/scoreboard/right2.png",
            "images/scoreboard/full-right.png", "images/scoreboard/full-right2.png",
            "images/scoreboard/left-arrow.png", "images/coin-bar.png", "images/star-bar.png",
            "images/loader/loading-bar.png", "images/loader/bar1.png", "images/loader/bar2.png",
            "images/loader/bar3.png", "images/loader/loading-bar-mask.png", "images/unlock-popup2.png"]
    out += ["images/frames/frame%d.png" % n for n in range(1, 8)]
    out += ["images/clouds/cloud%d.png" % n for n in range(1, 5)]
    out += ["images/mini/instruction-bg%d.png" % n for n in range(1, 6)]
    out += ["images/how-to-play.png", "images/how-to-play2.png"]
    out += ["images/mini/instructions/%d.png" % n for n in range(1, 11)]
    out += ["images/egg-star-bg.png", "images/egg-star.png"]
    return out


# ---------------------------------------------------------------------------
# Pictures of the widget kit and the in-game instruments (dialogs, gate,
# gauges, clocks, score frame and boards, option selector).

def disc_button(rel, size, ring, face, mark):
    """A round button: a soft shadow, a ring, a face and a mark drawn by mark(c, size)."""
    s, c = surface(size, size)
    k = size / 96
    ellipse(c, 48 * k, 50 * k, 44 * k, 44 * k); fill(c, "000000", 0.15)
    ellipse(c, 48 * k, 47 * k, 44 * k, 44 * k); fill(c, ring)
    ellipse(c, 48 * k, 47 * k, 37 * k, 37 * k); fill(c, face)
    c.set_source_rgba(1, 1, 1, 1)
    mark(c, k)
    save(s, rel)


def mark_x(c, k):
    c.set_line_width(9 * k)
    c.move_to(35 * k, 34 * k); c.line_to(61 * k, 60 * k); c.move_to(61 * k, 34 * k); c.line_to(35 * k, 60 * k)
    c.stroke()


def mark_check(c, k):
    c.set_line_width(10 * k)
    c.move_to(30 * k, 48 * k); c.line_to(43 * k, 61 * k); c.line_to(67 * k, 34 * k); c.stroke()


def ok_button(rel, size):
    def mark(c, k):
        text(c, "OK", LATIN_FONT, int(34 * k), 48 * k, 47 * k)
    disc_button(rel, size, "ffffff", "65c23a", mark)


def shape_sheet(rel, frame):
    """The gate's four shapes in one row of frames: hexagon, oval, square, triangle."""
    s, c = surface(frame * 4, frame)
    k = frame / 100
    def at(i, draw, col, shade):
        c.save(); c.translate(i * frame, 0); c.scale(k, k)
        c.save(); c.translate(0, 4); draw(); fill(c, shade); c.restore()
        draw(); fill(c, col)
        c.restore()
    hexagon = lambda: poly(c, [(50 + 42 * math.cos(a), 48 + 42 * math.sin(a))
                               for a in [math.pi / 6 + j * math.pi / 3 for j in range(6)]])
    at(0, hexagon, "fcc36a", "e0a64c")
    at(1, lambda: ellipse(c, 50, 48, 42, 34), "5fb4e8", "4896c8")
    at(2, lambda: rrect(c, 12, 10, 76, 76, 8), "7ccf55", "5fb03c")
    at(3, lambda: poly(c, [(50, 8), (92, 86), (8, 86)]), "f28bb3", "d46f96")
    save(s, rel)


def gate_card(rel, w, h):
    s, c = surface(w, h)
    rrect(c, 0, 4, w, h - 4, 28); fill(c, "000000", 0.18)
    rrect(c, 0, 0, w, h - 6, 28); fill(c, "4f7fb5")
    rrect(c, 10, 72, w - 20, h - 88, 20); fill(c, "426d9e")
    # an adult's hand over a padlock, left of the instruction
    rrect(c, 38, 150, 80, 66, 12); fill(c, "fcc36a")
    c.set_line_width(12); c.set_source_rgba(*hexrgb("e8e8e8"))
    c.arc(78, 150, 26, math.pi, 2 * math.pi); c.stroke()
    ellipse(c, 78, 178, 9, 9); fill(c, "8d6e63")
    rrect(c, 74, 182, 8, 20, 4); fill(c, "8d6e63")
    save(s, rel)


def time_gauge_frame(rel):
    """A frame with a 152 x 27 window at (9, 8) for the bar beneath it."""
    s, c = surface(170, 43)
    rrect(c, 0, 0, 170, 43, 10)
    rrect(c, 9, 8, 152, 27, 3)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD); fill(c, "4f7fb5"); c.set_fill_rule(cairo.FILL_RULE_WINDING)
    rrect(c, 2, 2, 166, 5, 2.5); fill(c, "ffffff", 0.25)
    save(s, rel)


def clock_bar(border_rel, top_rel):
    """The older bar's track (217 x 22, right end at x 229, top at y 27) and its cover."""
    w, h = 244, 62
    s, c = surface(w, h)
    rrect(c, 0, 14, w, 48, 14); fill(c, "4f7fb5")
    rrect(c, 9, 24, 223, 28, 6); fill(c, "2f4f75")
    save(s, border_rel)
    s, c = surface(w, h)
    c.set_line_width(3); rrect(c, 10.5, 25.5, 220, 25, 5); c.set_source_rgba(*hexrgb("ffffff", 0.6)); c.stroke()
    rrect(c, 14, 28, 212, 6, 3); fill(c, "ffffff", 0.3)
    # a small clock on the left end of the top edge
    ellipse(c, 22, 14, 13, 13); fill(c, "ffffff")
    c.set_line_width(3); c.set_source_rgba(*hexrgb("4f7fb5"))
    c.move_to(22, 6); c.line_to(22, 14); c.line_to(28, 17); c.stroke()
    save(s, top_rel)


def progress_slot(rel):
    s, c = surface(44, 22)
    rrect(c, 0, 2, 44, 20, 6); fill(c, "e0a64c")
    rrect(c, 0, 0, 44, 19, 6); fill(c, "fcc36a")
    rrect(c, 5, 3, 34, 5, 2.5); fill(c, "ffffff", 0.45)
    save(s, rel)


def star_picture(c, x, y, col, shade):
    c.save(); c.translate(x, y)
    star_path(c, 45, 47, 42, 19); fill(c, shade)
    star_path(c, 45, 44, 42, 19); fill(c, col)
    c.restore()


def star_pictures(star_rel, bg_rel, mask_rel):
    s, c = surface(90, 86)
    star_picture(c, 0, 0, "fcc36a", "e0a64c")
    save(s, star_rel)
    # the empty row under the stars: the group's x 1, stars at -2, 88 and 178
    s, c = surface(268, 86)
    for x in (-3, 87, 177):
        star_picture(c, x, 0, "000000", "000000")
    c.set_operator(cairo.OPERATOR_IN); c.rectangle(0, 0, 268, 86); fill(c, "000000", 0.22)
    save(s, bg_rel)
    # white where the row shows: 260 px, so that a move of 260 px covers the row
    s, c = surface(260, 104)
    c.rectangle(0, 0, 260, 104); fill(c, "ffffff")
    save(s, mask_rel)


def score_frame(rel, w, h):
    s, c = surface(w, h)
    rrect(c, 0, 6, w, h - 6, 36); fill(c, "000000", 0.18)
    rrect(c, 0, 0, w, h - 6, 36); fill(c, "fcc36a")
    rrect(c, 14, 14, w - 28, h - 34, 26); fill(c, "fff8e8")
    rrect(c, 14, 14, w - 28, 150, 26); fill(c, "ffe9b8")
    c.rectangle(14, 120, w - 28, 44); fill(c, "ffe9b8")
    save(s, rel)


def score_board(bg_rel, arrow_rel):
    s, c = surface(250, 52)
    rrect(c, 0, 2, 250, 50, 14); fill(c, "000000", 0.2)
    rrect(c, 0, 0, 250, 48, 14); fill(c, "4f7fb5")
    rrect(c, 50, 4, 94, 40, 9); fill(c, "426d9e")
    rrect(c, 148, 4, 96, 40, 9); fill(c, "426d9e")
    star_path(c, 25, 25, 17, 8); fill(c, "fcc36a")
    save(s, bg_rel)
    s, c = surface(16, 20)
    poly(c, [(8, 0), (16, 9), (11, 9), (11, 20), (5, 20), (5, 9), (0, 9)]); fill(c, "65e533")
    save(s, arrow_rel)


def option_pictures(bg_rel, mask_rel):
    s, c = surface(300, 72)
    rrect(c, 0, 0, 300, 72, 36); fill(c, "ffffff")
    save(s, bg_rel)
    # the window a sliding caption shows through: solid in the middle, soft at the ends
    s, c = surface(200, 80)
    pat = cairo.LinearGradient(0, 0, 200, 0)
    for at, a in ((0, 0), (0.12, 1), (0.88, 1), (1, 0)):
        pat.add_color_stop_rgba(at, 1, 1, 1, a)
    c.rectangle(0, 0, 200, 80); c.set_source(pat); c.fill()
    save(s, mask_rel)


def clock_face(rel):
    """Digits stand at x 39, 94 and 140; the face draws the colon."""
    s, c = surface(180, 76)
    rrect(c, 0, 4, 180, 72, 18); fill(c, "000000", 0.2)
    rrect(c, 0, 0, 180, 72, 18); fill(c, "4f7fb5")
    for x in (17, 72, 118):
        rrect(c, x, 9, 44, 54, 10); fill(c, "2f4f75")
    ellipse(c, 66, 26, 4, 4); fill(c, "ffffff")
    ellipse(c, 66, 46, 4, 4); fill(c, "ffffff")
    save(s, rel)


def ui_pictures():
    """Every picture the widget kit names. Returns the paths."""
    disc_button("images/buttons/close-button.png", 40, "ffffff", "f39390", mark_x)
    disc_button("images/buttons/white-close-btn.png", 56, "ffffff", "f39390", mark_x)
    disc_button("images/correct-sign.png", 100, "ffffff", "65c23a", mark_check)
    disc_button("images/wrong-sign.png", 100, "ffffff", "e25b5b", mark_x)
    ok_button("images/mini/wheel-ok.png", 128)
    shape_sheet("sprites/shape.png", 100)
    gate_card("images/parent-gate-dialog.png", 640, 290)
    time_gauge_frame("images/mini/time-gague.png")
    clock_bar("images/clock-bar-border.png", "images/clock-bar.png")
    progress_slot("images/mini/progress-bar.png")
    star_pictures("images/star.png", "images/starsbg.png", "images/stars-mask.png")
    score_frame("images/scoreframe.png", 520, 600)
    score_board("images/score-bg.png", "images/rank-up.png")
    option_pictures("images/option-bg.png", "images/gallery-menu-mask.png")
    clock_face("images/timer.png")
    return ["images/buttons/close-button.png", "images/buttons/white-close-btn.png",
            "images/correct-sign.png", "images/wrong-sign.png", "images/mini/wheel-ok.png",
            "sprites/shape.png", "images/parent-gate-dialog.png", "images/mini/time-gague.png",
            "images/clock-bar-border.png", "images/clock-bar.png", "images/mini/progress-bar.png",
            "images/star.png", "images/starsbg.png", "images/stars-mask.png", "images/scoreframe.png",
            "images/score-bg.png", "images/rank-up.png", "images/option-bg.png",
            "images/gallery-menu-mask.png", "images/timer.png"]


def contact_sheet(pictures, small, large_parts):
    """All chart pictures on a grey ground (white icons show), then the sheets."""
    cell, cols = 200, 8
    rows = (len(pictures) + cols - 1) // cols
    sheet_w = cols * cell
    small_h = int(small.get_height() * sheet_w / small.get_width())
    parts_h = [int(p.get_height() * (sheet_w / 3) / p.get_width()) for p in large_parts]
    H = rows * cell + 40 + small_h + 40 + max(parts_h) + 20
    s, c = surface(sheet_w, H)
    c.rectangle(0, 0, sheet_w, H); fill(c, "9e9e9e")
    for i, rel in enumerate(pictures):
        x, y = (i % cols) * cell, (i // cols) * cell
        img = cairo.ImageSurface.create_from_png(os.path.join(ASSETS, rel))
        rrect(c, x + 6, y + 6, cell - 12, cell - 12, 10); fill(c, "8a8a8a")
        if img.get_width() <= 32:       # nine-slice sheets: show them large and also stretched
            c.save(); c.translate(x + 20, y + 20); c.scale(4, 4)
            c.set_source_surface(img, 0, 0); c.get_source().set_filter(cairo.FILTER_NEAREST); c.paint()
            c.restore()
        else:
            paint_fit(c, img, x + 10, y + 10, cell - 20, cell - 40, margin=0)
        text(c, os.path.basename(rel)[:-4], "DejaVu Sans", 12, x + cell / 2, y + cell - 18,
             color="000000", weight="", max_w=cell - 16)
    y0 = rows * cell + 40
    paint_fit(c, small, 0, y0, sheet_w, small_h, margin=0)
    y1 = y0 + small_h + 40
    for i, p in enumerate(large_parts):
        paint_fit(c, p, i * sheet_w / 3, y1, sheet_w / 3, parts_h[i], margin=0.01)
    os.makedirs(os.path.join(ROOT, "build"), exist_ok=True)
    s.write_to_png(CONTACT_SHEET)


def main():
    small = make_sheet("consonants256", [cp for cp, _, _ in KEY_PICTURES], 256, 8)
    parts = [make_sheet("consonants512_%d" % n, LARGE_PARTS[n], 512, 5) for n in (1, 2, 3)]
    pictures = chart_pictures() + ui_pictures() + kit_pictures()
    contact_sheet(pictures, small, parts)
    print("wrote %d chart, widget and kit pictures, 4 consonant sheets and %s"
          % (len(pictures), os.path.relpath(CONTACT_SHEET, ROOT)))


if __name__ == "__main__":
    main()
