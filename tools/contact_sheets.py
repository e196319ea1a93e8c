#!/usr/bin/python3
"""Contact sheets of the game's pictures, one per group of the pack's list
(tests/modules/game_resources.txt), for checking by eye.

Run from the repository root:  tools/contact_sheets.py [group...]
Writes build/contact/<group>.png (under the build directory: never
committed). Each picture sits in a cell on a mid-grey ground, so that white
marks and dark ones both show, with its name and pixel size under it; a
picture larger than its cell is scaled down to fit, a strip of square frames
shows its first frame (its size stays in the label). A missing picture shows
as a red cell. Sound groups are skipped.
"""
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import ASSETS, ROOT, fill, paint_fit, rrect, surface, text  # noqa: E402

LIST = os.path.join(ROOT, "tests", "modules", "game_resources.txt")
OUT = os.path.join(ROOT, "build", "contact")


def groups():
    out, name = [], None
    for line in open(LIST, encoding="utf-8"):
        line = line.strip()
        if line.startswith("## "):
            name = line[3:].split(":", 1)[0]
            out.append((name, []))
        elif line and not line.startswith("#"):
            out[-1][1].append(line.split()[0])
    return out


def sheet(name, paths, cell=220, cols=6):
    pics = [p for p in paths if p.endswith((".png", ".jpg"))]
    if not pics:
        return None
    rows = (len(pics) + cols - 1) // cols
    s, c = surface(cols * cell, rows * cell + 40)
    c.rectangle(0, 0, cols * cell, rows * cell + 40); fill(c, "9e9e9e")
    text(c, name, "DejaVu Sans", 22, cols * cell / 2, 20, "000000", weight="Bold")
    for i, rel in enumerate(pics):
        x, y = (i % cols) * cell, 40 + (i // cols) * cell
        path = os.path.join(ASSETS, rel)
        if not os.path.exists(path):
            rrect(c, x + 6, y + 6, cell - 12, cell - 12, 10); fill(c, "e53935")
            label = "MISSING"
        else:
            if rel.endswith(".jpg"):
                from PIL import Image
                tmp = os.path.join(OUT, "_jpg.png")
                Image.open(path).convert("RGBA").save(tmp)
                img = cairo.ImageSurface.create_from_png(tmp)
            else:
                img = cairo.ImageSurface.create_from_png(path)
            rrect(c, x + 6, y + 6, cell - 12, cell - 12, 10); fill(c, "8a8a8a")
            w, h = img.get_width(), img.get_height()
            if w >= 8 * h:                # a strip of square frames: its first frame
                first, fc = surface(h, h)
                fc.set_source_surface(img, 0, 0); fc.paint()
                img = first
            if w <= cell - 20 and h <= cell - 50:      # shown at its own size
                c.set_source_surface(img, x + (cell - w) / 2, y + 10 + (cell - 50 - h) / 2); c.paint()
            else:
                paint_fit(c, img, x + 10, y + 10, cell - 20, cell - 50, margin=0)
            label = "%dx%d" % (w, h)
        base = rel.split("/", 1)[1] if "/" in rel else rel
        text(c, base, "DejaVu Sans", 11, x + cell / 2, y + cell - 32, "000000", weight="", max_w=cell - 14)
        text(c, label, "DejaVu Sans", 11, x + cell / 2, y + cell - 16, "303030", weight="", max_w=cell - 14)
    os.makedirs(OUT, exist_ok=True)
    dest = os.path.join(OUT, name + ".png")
    s.write_to_png(dest)
    return dest


def main():
    only = sys.argv[1:]
    for name, paths in groups():
        if only and name not in only:
            continue
        dest = sheet(name, paths)
        if dest:
            print(os.path.relpath(dest, ROOT))


if __name__ == "__main__":
    main()
