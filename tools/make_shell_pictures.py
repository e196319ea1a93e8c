#!/usr/bin/python3
"""Pictures of the game's start screens and menu that are laid out by their
own sizes: the settings panel's board "images/setting-bg.png" (575 x 560, a
deep blue board for the panel's white controls, captions and lines) and the
two partner marks of the logo screen, "images/partner-logo1.png" and
"images/partner-logo2.png" (an open book, a pencil over a page; no names).

Run from the repository root:  tools/make_shell_pictures.py
Uses the helpers of tools/make_pictures.py and tools/make_game_pictures.py;
the same bytes on every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import ellipse, fill, poly, rrect, save, surface  # noqa: E402
from make_game_pictures import m_pen, mark_in, shade  # noqa: E402

BOARD = "34558f"


def setting_board():
    w, h = 575, 560
    s, c = surface(w, h)
    rrect(c, 0, 8, w, h - 8, 34); fill(c, "000000", 0.22)
    rrect(c, 0, 0, w, h - 8, 34); fill(c, shade(BOARD, 0.8))
    rrect(c, 8, 8, w - 16, h - 24, 28); fill(c, BOARD)
    rrect(c, 8, 8, w - 16, 70, 28); fill(c, "ffffff", 0.08)   # the title band
    save(s, "images/setting-bg.png")


def partner_marks():
    size = 220
    # an open book on a green disc
    s, c = surface(size, size)
    ellipse(c, 110, 110, 104, 104); fill(c, "e8f5e9")
    poly(c, [(40, 70), (108, 84), (108, 160), (40, 146)]); fill(c, "66bb6a")
    poly(c, [(180, 70), (112, 84), (112, 160), (180, 146)]); fill(c, "43a047")
    c.set_line_width(4); c.set_source_rgba(1, 1, 1, 0.8)
    for i in range(3):
        c.move_to(54, 92 + i * 18); c.line_to(96, 100 + i * 18); c.stroke()
        c.move_to(166, 92 + i * 18); c.line_to(124, 100 + i * 18); c.stroke()
    save(s, "images/partner-logo1.png")
    # a pencil over a page on an orange disc
    s, c = surface(size, size)
    ellipse(c, 110, 110, 104, 104); fill(c, "fff3e0")
    rrect(c, 58, 46, 104, 132, 12); fill(c, "ffffff")
    c.set_line_width(4); c.set_source_rgba(0.85, 0.85, 0.85, 1)
    for i in range(4):
        c.move_to(74, 76 + i * 24); c.line_to(146, 76 + i * 24); c.stroke()
    mark_in(c, m_pen, 124, 120, 120, "fb8c00")
    save(s, "images/partner-logo2.png")


def main():
    setting_board()
    partner_marks()
    print("wrote the settings board and the partner marks under assets/images")


if __name__ == "__main__":
    main()
