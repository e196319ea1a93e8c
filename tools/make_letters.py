#!/usr/bin/python3
"""Tracing data of every letter a child can write: the letter pictures, the
stroke data files, the letter animations and the letter lists.

Run from the repository root:  tools/make_letters.py [code point ...]
Writes assets/data/<cp>.xml, assets/images/letters/single/<cp>.png,
assets/sprites/<cp>.png and <cp>.json, and the lists assets/consonants.xml,
vowels.xml, numbers.xml and words.xml. With code points, only those letters
(the lists are always written). The output is the same on every run.
See tools/README.md for the method.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from letters import build, lists, output, sprite, table  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")


def main(argv):
    cps = [int(a, 0) for a in argv] or table.ALL
    problems, remarks = [], []
    for cp in cps:
        L = build.make(cp, table.hints(cp))
        output.save_picture(L.cov, os.path.join(ASSETS, "images", "letters", "single", "%d.png" % cp),
                            band=output.band_paths(L))
        frames = sprite.make(L, os.path.join(ASSETS, "sprites", "%d.png" % cp),
                             os.path.join(ASSETS, "sprites", "%d.json" % cp))
        with open(os.path.join(ASSETS, "data", "%d.xml" % cp), "w") as fh:
            fh.write(output.data_xml(L, frames))
        for n in L.notes:
            problems.append("%d %s: %s" % (cp, chr(cp), n))
        for n in L.remarks:
            remarks.append("%d %s: %s" % (cp, chr(cp), n))
    lists.write_all(ASSETS)
    print("wrote %d letters and the four letter lists" % len(cps))
    for p in problems:
        print("  " + p)
    if remarks:
        print("pens that fail only where they are off the ink (the letter's checks pass):")
    for r in remarks:
        print("  " + r)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
