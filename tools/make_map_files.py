#!/usr/bin/env python3
"""The seven letter maps "map<N>.xml": which consonant stands on which map, the
unlock step of each egg and where it lies on the map picture.

The 44 consonants go over the maps in alphabet order (the order of
consonants.xml), seven on each of the first two maps and six on the others.
The egg ids count on across the maps (1 to 44), so each egg opens three
earned stars after the one before it and the first four are open from the
start. The eggs lie on the turns of the path that make_game_pictures.py draws,
from the bottom of the picture upwards: the phone position (x, y) on the 640 x 1136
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


def spots(path_points, w, h, seed, n):
    """The path's turning points from the second up (the first lies at the
    picture's bottom edge): consecutive eggs stand on opposite swings of the
    path, clear of each other."""
    return path_points(w, h, seed)[1:1 + n]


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
