#!/usr/bin/python3
"""Pictures of the social sharing screens: the title-band mark, the player
picture frame, the status icons of the sharing dialogs, the invite button
and the picture buttons of the older send dialog.

Run from the repository root:  tools/make_social_pictures.py
Writes under assets/images/. Drawn with cairo through the helpers of
make_pictures.py, so the look is the same flat style; the output is the
same on every run.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import (LATIN_FONT, THAI_FONT, cross, ellipse, fill, rrect, save,  # noqa: E402
                           star_path, surface, text, tick)

BLUE = "3b5998"


def share_mark(c, cx, cy, k, color="ffffff"):
    """Three linked dots: the sharing mark."""
    pts = [(cx - 9 * k, cy), (cx + 8 * k, cy - 8 * k), (cx + 8 * k, cy + 8 * k)]
    c.set_source_rgba(*[int(color[i:i + 2], 16) / 255 for i in (0, 2, 4)], 1)
    c.set_line_width(2.6 * k)
    c.move_to(*pts[1]); c.line_to(*pts[0]); c.line_to(*pts[2]); c.stroke()
    for x, y in pts:
        ellipse(c, x, y, 4.2 * k, 4.2 * k); c.fill()


def logo(rel):
    s, c = surface(28, 28)
    rrect(c, 0, 0, 28, 28, 6); fill(c, "ffffff", 0.25)
    share_mark(c, 14, 14, 0.95)
    save(s, rel)


def badge(rel, size, hex_fill, mark):
    s, c = surface(size, size)
    ellipse(c, size / 2, size / 2 + 1, size / 2 - 1, size / 2 - 1); fill(c, "000000", 0.15)
    ellipse(c, size / 2, size / 2, size / 2 - 1.5, size / 2 - 1.5); fill(c, hex_fill)
    c.set_source_rgba(1, 1, 1, 1)
    mark(c, size)
    save(s, rel)


def picture_icon(rel, size, corner):
    """A small landscape picture with a corner mark (plus, or a cross)."""
    s, c = surface(size, size)
    k = size / 36
    rrect(c, 2 * k, 6 * k, 28 * k, 22 * k, 4 * k); fill(c, "42a5f5")
    c.move_to(4 * k, 26 * k); c.line_to(12 * k, 16 * k); c.line_to(18 * k, 22 * k); c.line_to(22 * k, 18 * k)
    c.line_to(28 * k, 26 * k); c.close_path(); fill(c, "2e7d32")
    ellipse(c, 22 * k, 12 * k, 3 * k, 3 * k); fill(c, "fff59d")
    ellipse(c, 28 * k, 27 * k, 7 * k, 7 * k); fill(c, corner[0])
    c.set_source_rgba(1, 1, 1, 1)
    c.set_line_width(2.4 * k)
    if corner[1] == "plus":
        c.move_to(24.5 * k, 27 * k); c.line_to(31.5 * k, 27 * k); c.move_to(28 * k, 23.5 * k); c.line_to(28 * k, 30.5 * k)
    else:
        c.move_to(25.5 * k, 24.5 * k); c.line_to(30.5 * k, 29.5 * k); c.move_to(30.5 * k, 24.5 * k); c.line_to(25.5 * k, 29.5 * k)
    c.stroke()
    save(s, rel)


def globe(rel, size):
    s, c = surface(size, size)
    k = size / 36
    ellipse(c, 18 * k, 18 * k, 15 * k, 15 * k); fill(c, "29b6f6")
    c.set_source_rgba(1, 1, 1, 0.9)
    c.set_line_width(1.8 * k)
    ellipse(c, 18 * k, 18 * k, 6 * k, 15 * k); c.stroke()
    c.move_to(3 * k, 18 * k); c.line_to(33 * k, 18 * k); c.stroke()
    c.move_to(6 * k, 11 * k); c.line_to(30 * k, 11 * k); c.move_to(6 * k, 25 * k); c.line_to(30 * k, 25 * k); c.stroke()
    save(s, rel)


def post_icon(rel, size):
    s, c = surface(size, size)
    k = size / 36
    rrect(c, 2 * k, 2 * k, 32 * k, 32 * k, 7 * k); fill(c, BLUE)
    c.set_source_rgba(1, 1, 1, 1)
    c.set_line_width(3 * k)
    c.move_to(18 * k, 27 * k); c.line_to(18 * k, 10 * k); c.stroke()
    c.move_to(11 * k, 16 * k); c.line_to(18 * k, 9 * k); c.line_to(25 * k, 16 * k); c.stroke()
    save(s, rel)


def silhouette(rel, w, h):
    """The default player picture: a head and shoulders on grey-blue."""
    s, c = surface(w, h)
    k = w / 100
    c.rectangle(0, 0, w, h); fill(c, "dfe3ee")
    ellipse(c, 50 * k, 40 * k, 19 * k, 21 * k); fill(c, "ffffff")
    ellipse(c, 50 * k, h - 1 * k, 38 * k, 32 * k); fill(c, "ffffff")
    save(s, rel)


def avatar_pictures():
    # The backdrop behind the frame, the default player picture and the frame.
    s, c = surface(122, 131)
    rrect(c, 0, 0, 122, 131, 10); fill(c, "000000", 0.12)
    save(s, "images/facebook/default_bg.png")
    silhouette("images/facebook/default.png", 100, 105)
    s, c = surface(136, 147)
    rrect(c, 0, 0, 136, 147, 12)
    c.rectangle(18, 21, 100, 105)
    c.set_fill_rule(1)  # even-odd: the window stays clear
    fill(c, "ffffff")
    c.set_fill_rule(0)
    c.set_line_width(2)
    rrect(c, 1, 1, 134, 145, 12); c.set_source_rgba(*[int(BLUE[i:i + 2], 16) / 255 for i in (0, 2, 4)], 0.6); c.stroke()
    save(s, "images/facebook/border.png")


def invite_button(rel):
    s, c = surface(220, 64)
    rrect(c, 0, 4, 220, 60, 18); fill(c, "000000", 0.2)
    rrect(c, 0, 0, 220, 58, 18); fill(c, BLUE)
    rrect(c, 4, 4, 212, 24, 12); fill(c, "ffffff", 0.12)
    save(s, rel)


def picture_button(rel, w, h, face, mark):
    """A picture button of the older send dialog: a rounded face with a mark."""
    s, c = surface(w, h)
    rrect(c, 0, 2, w, h - 2, 8); fill(c, "000000", 0.18)
    rrect(c, 0, 0, w, h - 2, 8); fill(c, face)
    c.set_source_rgba(1, 1, 1, 1)
    mark(c, w, h)
    save(s, rel)


def older_pictures():
    s, c = surface(20, 20)
    c.set_source_rgba(1, 1, 1, 1)
    cross(c, 10, 10, 6, 3)
    save(s, "images/white-cross.png")
    ok = lambda c, w, h: tick(c, w / 2, h / 2 - 1, 13, 4)  # noqa: E731
    no = lambda c, w, h: cross(c, w / 2, h / 2 - 1, 8, 4)  # noqa: E731
    picture_button("images/facebook/ok-button.png", 127, 41, "43a047", ok)
    picture_button("images/facebook/yes-button.png", 127, 41, "43a047", ok)
    picture_button("images/facebook/cancel-button.png", 127, 41, "9e9e9e", no)
    picture_button("images/facebook/nothanks-button.png", 127, 41, "9e9e9e", no)
    s, c = surface(32, 32)
    ellipse(c, 16, 16, 15, 15); fill(c, BLUE)
    c.set_source_rgba(1, 1, 1, 1); c.set_line_width(3.5)
    c.move_to(19, 9); c.line_to(12, 16); c.line_to(19, 23); c.stroke()
    save(s, "images/facebook/back-button.png")
    s, c = surface(64, 64)
    rrect(c, 0, 0, 64, 64, 12); fill(c, BLUE)
    share_mark(c, 32, 32, 2.0)
    save(s, "images/facebook/fb-icon.png")
    s, c = surface(24, 24)
    star_path(c, 12, 12.5, 11, 4.8); fill(c, "ffc107")
    save(s, "images/star-24x24.png")
    for rel, n in (("images/facebook/friend.png", 1), ("images/facebook/group.png", 3)):
        s, c = surface(100, 100)
        rrect(c, 0, 0, 100, 100, 14); fill(c, "dfe3ee")
        for i in range(n):
            x = 50 + (i - (n - 1) / 2) * 26
            ellipse(c, x, 38, 13, 14); fill(c, BLUE)
            ellipse(c, x, 86, 22, 20); fill(c, BLUE)
        save(s, rel)
    silhouette("images/facebook/default_me-50x50.png", 50, 50)


def main():
    logo("images/facebook/logo.png")
    ok = lambda c, n: tick(c, n / 2, n / 2, n / 2, max(2.6, n / 12))  # noqa: E731
    badge("images/facebook-ok.png", 48, "43a047", ok)
    badge("images/facebook-ok-big.png", 72, "43a047", ok)
    badge("images/facebook-warn-big.png", 72, "fb8c00",
          lambda c, n: (rrect(c, n / 2 - 4, n * 0.2, 8, n * 0.42, 4), c.fill(),
                        ellipse(c, n / 2, n * 0.78, 5, 5), c.fill()))
    badge("images/error.png", 48, "e53935", lambda c, n: cross(c, n / 2, n / 2, n * 0.22, 4))
    s, c = surface(32, 32)
    rrect(c, 0, 0, 32, 32, 7); fill(c, BLUE)
    share_mark(c, 16, 16, 1.05)
    save(s, "images/facebookx32.png")
    globe("images/internet-iconx36.png", 36)
    post_icon("images/facebook-post.png", 36)
    picture_icon("images/picture-add.png", 36, ("43a047", "plus"))
    picture_icon("images/picture-error.png", 36, ("e53935", "cross"))
    s, c = surface(16, 16)
    star_path(c, 8, 8.5, 7.5, 3.2); fill(c, "ffc107")
    save(s, "images/star-16.png")
    avatar_pictures()
    invite_button("images/buttons/invite-button.png")
    older_pictures()


if __name__ == "__main__":
    main()
