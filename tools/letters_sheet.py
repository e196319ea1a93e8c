#!/usr/bin/python3
"""A contact sheet of the tracing data, for checking by eye: every letter's
picture in grey with its strokes in colour (stroke 1 red, 2 blue, 3 green,
...), the pen's start as a triangle pointing along the stroke, the
checkpoints numbered per stroke as the game numbers them ("combo" points
square, the "lift" ringed), score points as small dots and the older
screen's "break" separators as small crosses.

Run from the repository root:  tools/letters_sheet.py [--cell PX] [--cols N] [--out FILE] [cp ...]
Reads assets/data/<cp>.xml and assets/images/letters/single/<cp>.png;
writes build/letters-contact-sheet.png (not part of the resource pack).
"""
import argparse
import math
import os
import xml.etree.ElementTree as ET

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
COLORS = [(0.86, 0.12, 0.12), (0.10, 0.40, 0.90), (0.05, 0.60, 0.15), (0.85, 0.45, 0.0), (0.60, 0.05, 0.65)]


def letter_ids():
    out = []
    for name in os.listdir(os.path.join(ASSETS, "data")):
        if name.endswith(".xml") and name[:-4].isdigit():
            out.append(int(name[:-4]))
    return sorted(out, key=lambda c: (c < 0x0E00, c))


def read(cp):
    root = ET.parse(os.path.join(ASSETS, "data", "%d.xml" % cp)).getroot()
    pencils = [(float(p.get("x")), float(p.get("y"))) for p in root.findall("pencil")]
    strokes, cur = [], []
    breaks = []
    for s in root.findall("sensor"):
        x, y, t = float(s.get("x")), float(s.get("y")), s.get("type")
        if t == "break":
            breaks.append((x, y))
            continue
        cur.append((x, y, t))
        if t == "lift":
            strokes.append(cur)
            cur = []
    if cur:
        strokes.append(cur)
    scores = [(float(p.get("x")), float(p.get("y"))) for p in root.findall("score")]
    return root.get("label") or chr(cp), pencils, strokes, breaks, scores


def arrow(c, x, y, tx, ty, size):
    a = math.atan2(ty - y, tx - x)
    c.save()
    c.translate(x, y)
    c.rotate(a)
    c.move_to(size, 0)
    c.line_to(-size * 0.6, size * 0.7)
    c.line_to(-size * 0.6, -size * 0.7)
    c.close_path()
    c.restore()


def draw_letter(c, cp, x0, y0, cell):
    label, pencils, strokes, breaks, scores = read(cp)
    pic = cairo.ImageSurface.create_from_png(os.path.join(ASSETS, "images", "letters", "single", "%d.png" % cp))
    w, h = pic.get_width(), pic.get_height()
    top = 22
    k = min((cell - 8) / w, (cell - top - 6) / h)
    c.save()
    c.rectangle(x0 + 2, y0 + 2, cell - 4, cell - 4)
    c.set_source_rgb(0.97, 0.97, 0.97)
    c.fill()
    c.translate(x0 + (cell - w * k) / 2, y0 + top + (cell - top - h * k) / 2)
    c.scale(k, k)
    c.rectangle(0, 0, w, h)
    c.set_source_rgb(1, 1, 1)
    c.fill()
    c.set_source_surface(pic, 0, 0)
    c.paint_with_alpha(0.8)
    unit = 1.0 / k
    for si, cps in enumerate(strokes):
        col = COLORS[si % len(COLORS)]
        px, py = pencils[si] if si < len(pencils) else cps[0][:2]
        c.set_source_rgba(*col, 0.75)
        c.set_line_width(2.2 * unit)
        c.move_to(px, py)
        for x, y, _ in cps:
            c.line_to(x, y)
        c.stroke()
        for n, (x, y, t) in enumerate(cps, 1):
            r = 7.5 * unit
            c.set_source_rgb(*col)
            if t == "combo":
                c.rectangle(x - r, y - r, 2 * r, 2 * r)
            else:
                c.arc(x, y, r, 0, 2 * math.pi)
            c.fill()
            if t == "lift":
                c.set_line_width(1.6 * unit)
                c.arc(x, y, r + 3 * unit, 0, 2 * math.pi)
                c.stroke()
            c.set_source_rgb(1, 1, 1)
            c.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
            c.set_font_size(9 * unit)
            txt = str(n)
            ext = c.text_extents(txt)
            c.move_to(x - ext.x_advance / 2, y + 3.3 * unit)
            c.show_text(txt)
    for si, cps in enumerate(strokes):
        px, py = pencils[si] if si < len(pencils) else cps[0][:2]
        c.set_source_rgb(1, 1, 1)
        arrow(c, px, py, cps[0][0], cps[0][1], 14 * unit)
        c.fill()
        c.set_source_rgb(*COLORS[si % len(COLORS)])
        arrow(c, px, py, cps[0][0], cps[0][1], 11 * unit)
        c.fill()
    c.set_source_rgb(0, 0, 0)
    for x, y in scores:
        c.new_path()
        c.arc(x, y, 2.2 * unit, 0, 2 * math.pi)
        c.fill()
    c.set_source_rgb(0.4, 0.4, 0.4)
    c.set_line_width(1.5 * unit)
    for x, y in breaks:
        d = 4 * unit
        c.move_to(x - d, y - d); c.line_to(x + d, y + d)
        c.move_to(x - d, y + d); c.line_to(x + d, y - d)
        c.stroke()
    c.restore()
    c.set_source_rgb(0, 0, 0)
    layout = PangoCairo.create_layout(c)
    layout.set_font_description(Pango.FontDescription("Loma 13px"))
    layout.set_text("%d %s   strokes %d, checkpoints %d" % (cp, label, len(strokes), sum(len(s) for s in strokes)), -1)
    c.move_to(x0 + 6, y0 + 2)
    PangoCairo.show_layout(c, layout)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cell", type=int, default=260)
    ap.add_argument("--cols", type=int, default=10)
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "letters-contact-sheet.png"))
    ap.add_argument("cps", nargs="*")
    a = ap.parse_args()
    cps = [int(x, 0) for x in a.cps] or letter_ids()
    cols = min(a.cols, len(cps))
    rows = (len(cps) + cols - 1) // cols
    s = cairo.ImageSurface(cairo.FORMAT_RGB24, cols * a.cell, rows * a.cell)
    c = cairo.Context(s)
    c.set_source_rgb(0.8, 0.8, 0.8)
    c.paint()
    for i, cp in enumerate(cps):
        draw_letter(c, cp, (i % cols) * a.cell, (i // cols) * a.cell, a.cell)
    os.makedirs(os.path.dirname(a.out), exist_ok=True)
    s.write_to_png(a.out)
    print("wrote %s (%d letters)" % (os.path.relpath(a.out, ROOT), len(cps)))


if __name__ == "__main__":
    main()
