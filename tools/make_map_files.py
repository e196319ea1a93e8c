#!/usr/bin/env python3
"""The seven letter maps "map<N>.xml": which consonant stands on which map, the
unlock step of each egg and where it lies on the map picture.

The 44 consonants go over the maps in alphabet order (the order of
consonants.xml), seven on each of the first two maps and six on the others.
The egg ids count on across the maps (1 to 44), so each egg opens three
earned stars after the one before it and the first four are open from the
start. The eggs lie along the path that make_game_pictures.py draws, from the
bottom of the picture upwards: the phone position (x, y) on the 640 x 1136
picture and the tablet position (x2, y2) on the 768 x 1024 one, where y2 is
written less 84 as the map screen adds 84 on the tablet.

The path geometry is taken from the picture tool's source (it needs cairo and
GTK to run, this tool needs neither), so the eggs follow the drawn path.
"""
import ast
import os
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(os.path.dirname(HERE), "assets")
COLOURS = ["blue", "green", "orange", "pink", "purple", "red", "yellow"]
PER_MAP = [7, 7, 6, 6, 6, 6, 6]
TABLET_SHIFT = 84


def picture_geometry():
    """lcg, HORIZON and path_points of the picture tool, without its imports."""
    with open(os.path.join(HERE, "make_game_pictures.py"), encoding="utf-8") as f:
        tree = ast.parse(f.read())
    keep = [n for n in tree.body
            if (isinstance(n, ast.FunctionDef) and n.name in ("lcg", "path_points"))
            or (isinstance(n, ast.Assign) and any(getattr(t, "id", "") == "HORIZON" for t in n.targets))]
    scope = {}
    exec(compile(ast.Module(body=keep, type_ignores=[]), "make_game_pictures.py", "exec"), scope)
    return scope["path_points"]


def along(pts, steps=60):
    """Points along the drawn curve: each leg a cubic from (x0, my) to (x1, my)."""
    out = []
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        my = (y0 + y1) / 2
        for i in range(steps):
            t = i / steps
            a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
            out.append((a * x0 + b * x0 + c * x1 + d * x1, a * y0 + b * my + c * my + d * y1))
    out.append(pts[-1])
    return out


def spots(path_points, w, h, seed, n):
    """n places spread evenly by length along the path, from near its bottom end."""
    curve = along(path_points(w, h, seed))
    lengths = [0.0]
    for (ax, ay), (bx, by) in zip(curve, curve[1:]):
        lengths.append(lengths[-1] + ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5)
    total, out, j = lengths[-1], [], 0
    for k in range(n):
        target = total * (0.11 + 0.81 * k / (n - 1))
        while lengths[j + 1] < target:
            j += 1
        out.append(curve[j])
    return out


def main():
    path_points = picture_geometry()
    consonants = [e.get("key") for e in ET.parse(os.path.join(ASSETS, "consonants.xml")).getroot()]
    assert len(consonants) == 44 and sum(PER_MAP) == 44
    first = 0
    for m, count in enumerate(PER_MAP, start=1):
        phone = spots(path_points, 640, 1136, m, count)
        tablet = spots(path_points, 768, 1024, m, count)
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 "<!-- Letter map %d, made by tools/make_map_files.py. -->" % m,
                 '<map color="%s">' % COLOURS[m - 1]]
        for k in range(count):
            i = first + k
            (x, y), (x2, y2) = phone[k], tablet[k]
            lines.append('  <egg id="%d" label="%s" x="%d" y="%d" x2="%d" y2="%d"/>'
                         % (i + 1, consonants[i], round(x), round(y), round(x2), round(y2) - TABLET_SHIFT))
        lines.append("</map>")
        with open(os.path.join(ASSETS, "map%d.xml" % m), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        first += count


if __name__ == "__main__":
    main()
