#!/usr/bin/python3
"""Glyph pictures of the Thai word renderer: the marks written above and
below a consonant, sara am, the tower vowels and tho than, each as it stands
in its own letter cell.

Run from the repository root:  tools/make_mark_pictures.py
Writes assets/images/mini/thairender/<code point>.png and, for the tone marks
that can be stacked on an upper vowel, <code point>-small.png. The output is
the same on every run (cairo and Pango with the TLWG face Loma, Debian
package fonts-thai-tlwg).

Each picture is the glyph of the brand face ("Zozu Zade", Loma in our font
table) at the renderer's glyph size, white on transparent so that the
renderer's tint gives it the word's colour, cropped to its ink with a margin.
The renderer places a picture by its size (thai/thairender.cpp), so the
margins below and above the ink are chosen to put the ink where the face
would draw it next to the consonants of the word, which are text:

- a consonant's text is centred 94 px below its cell's top, so its baseline
  lies BASELINE px below the cell's top;
- tower vowels stand with their picture's bottom 26 px above the cell's
  bottom, sara am 32 px: their lower margin puts the ink on the baseline;
- tho than is centred 172 px below the cell's top: its margins put its body
  on the consonants' x-height and its tail below it;
- every other mark has an even margin (the renderer keeps it 32 px from the
  cell edge that faces the consonant).
"""
import os

import cairo
import gi
gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "images", "mini", "thairender")

FONT = "Loma"
SIZE = 300            # px: thairender::GLYPH_SIZE
SMALL = 0.75          # the stacked form's size against the full one
MARGIN = 4            # px of transparent border around the ink
CELL = 238
TEXT_CENTRE_Y = 94    # a text glyph's centre below its cell's top

TOWER_VOWELS = ["\u0e42", "\u0e43", "\u0e44"]            # โ ใ ไ
THO_THAN = "\u0e10"                                      # ฐ
SARA_AM = "\u0e33"                                       # ำ
ABOVE = ["\u0e31", "\u0e34", "\u0e35", "\u0e36", "\u0e37", "\u0e47",
         "\u0e48", "\u0e49", "\u0e4a", "\u0e4b", "\u0e4c", "\u0e4d"]
BELOW = ["\u0e38", "\u0e39"]
# Tone marks (and the upper signs of the same class) that take a small form
# when stacked; ๋ keeps its full size.
SMALL_FORMS = ["\u0e48", "\u0e49", "\u0e4a", "\u0e4c", "\u0e4d"]


def layout_of(c, txt, size):
    layout = PangoCairo.create_layout(c)
    layout.set_font_description(Pango.FontDescription("%s %dpx" % (FONT, size)))
    layout.set_text(txt, -1)
    return layout


def ink_of(txt, size):
    """The glyph's ink rectangle and baseline in its layout; a mark is drawn
    on a no-break space, which shapes it without a dotted circle."""
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 4, 4)
    layout = layout_of(cairo.Context(s), txt, size)
    ink, log = layout.get_pixel_extents()
    return ink, log, layout.get_baseline() / Pango.SCALE


def draw(txt, size, top, bottom):
    """The glyph in white, cropped to its ink, with the given margins above
    and below and MARGIN at the sides."""
    ink, _, _ = ink_of(txt, size)
    w, h = ink.width + 2 * MARGIN, ink.height + top + bottom
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(s)
    c.translate(MARGIN - ink.x, top - ink.y)
    c.set_source_rgba(1, 1, 1, 1)
    PangoCairo.show_layout(c, layout_of(c, txt, size))
    return s


def save(s, name):
    os.makedirs(OUT, exist_ok=True)
    s.write_to_png(os.path.join(OUT, name + ".png"))


def main():
    _, log, base = ink_of("\u0e01", SIZE)
    baseline = TEXT_CENTRE_Y - log.height / 2 + base  # below the cell's top
    written = 0
    for ch in TOWER_VOWELS:
        ink, _, b = ink_of(ch, SIZE)
        overshoot = ink.y + ink.height - b
        save(draw(ch, SIZE, MARGIN, round(CELL - 26 - baseline - overshoot)), str(ord(ch)))
        written += 1
    # Tho than: the ink's top on the x-height of a text glyph, the picture's
    # centre 172 px below the cell's top.
    ink, _, b = ink_of(THO_THAN, SIZE)
    ink_top = TEXT_CENTRE_Y - log.height / 2 + ink.y
    height = 2 * (172 - ink_top + MARGIN)
    save(draw(THO_THAN, SIZE, MARGIN, round(height - ink.height - MARGIN)), str(ord(THO_THAN)))
    written += 1
    ink, _, b = ink_of("\u00a0" + SARA_AM, SIZE)
    overshoot = ink.y + ink.height - b
    save(draw("\u00a0" + SARA_AM, SIZE, MARGIN, round(CELL - 32 - baseline - overshoot)), str(ord(SARA_AM)))
    written += 1
    for ch in ABOVE + BELOW:
        save(draw("\u00a0" + ch, SIZE, MARGIN, MARGIN), str(ord(ch)))
        written += 1
    for ch in SMALL_FORMS:
        save(draw("\u00a0" + ch, round(SIZE * SMALL), MARGIN, MARGIN), "%d-small" % ord(ch))
        written += 1
    print("wrote %d pictures to %s" % (written, os.path.relpath(OUT, ROOT)))


if __name__ == "__main__":
    main()
