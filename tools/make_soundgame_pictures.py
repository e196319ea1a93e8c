#!/usr/bin/python3
"""Pictures of the sound games: the sound-matching game's divider between
the letter cards and the quiz cards, images/mini/vertical-bar.png (a
rounded white bar over a soft shadow), and the sound-grouping game's voice
card, images/mini/sound-card.png (a dark rounded card, 232 x 144, that
carries white letters).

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


def sound_card(rel, width, height):
    s, c = surface(width, height)
    rrect(c, 2, 6, width - 4, height - 8, 22); fill(c, "000000", 0.18)
    rrect(c, 2, 2, width - 4, height - 8, 22); fill(c, "1f2a44", 0.62)
    rrect(c, 8, 8, width - 16, height - 20, 17); fill(c, "ffffff", 0.08)
    save(s, rel)


if __name__ == "__main__":
    vertical_bar("images/mini/vertical-bar.png", 16, 340)
    sound_card("images/mini/sound-card.png", 232, 144)
