#!/usr/bin/python3
"""Pictures of the sound-matching game: the divider between the letter
cards and the quiz cards, images/mini/vertical-bar.png (a rounded white bar
over a soft shadow).

Run from the repository root:  tools/make_soundgame_pictures.py
Writes under assets/images/. Drawn with cairo in the flat style of
tools/make_pictures.py (whose helpers it uses); the same bytes on every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import fill, rrect, save, surface  # noqa: E402


def vertical_bar(rel, width, height):
    s, c = surface(width, height)
    rrect(c, 2, 3, width - 4, height - 4, (width - 4) / 2); fill(c, "000000", 0.12)
    rrect(c, 2, 1, width - 4, height - 4, (width - 4) / 2); fill(c, "ffffff", 0.85)
    save(s, rel)


if __name__ == "__main__":
    vertical_bar("images/mini/vertical-bar.png", 16, 340)
