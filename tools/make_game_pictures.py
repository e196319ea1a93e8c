#!/usr/bin/python3
"""Pictures of the handwriting game: start and loading screens, logos, the
main menu and its buttons, the seven letter maps with their eggs, walkers and
avatar tiles, the leaderboard, ranking strip, level-up, quest diary, gallery
and drawing book, the social dialogs, the buttons and icons of the game's
screens, and the sheets "sprites/avatars.png", "sprites/consonants.png",
"sprites/zozuzadegang.png" and the map walker "images/sprite.png".

Run from the repository root:  tools/make_game_pictures.py
Writes under assets/images/ and assets/sprites/ (with the frame tables
"sprites/<sheet>.json"). Drawn with cairo in the style of tools/make_pictures.py
(whose helpers it uses): flat fills, rounded corners, round caps, no outlines,
the shadow side a darker shade of the same colour; the same bytes on every run.
A picture holds text only where the screen shows it as a picture in the
player's language, and then it is made twice: "<name>.png" in Thai and
"<name>2.png" in English. Tablet pictures carry "@ipad", the wide e-reader's
"@kindle".

tools/contact_sheets.py shows them group by group.
"""
import json
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import (ASSETS, LATIN_FONT, THAI_FONT, chick_logo, ellipse, fill,  # noqa: E402
                           hexrgb, key_picture, poly, rrect, save, star_path, surface, text)

WHITE = "ffffff"
# Pictures the online screens' own generator draws (make_online_pictures.py):
# the leaderboard, sign-up, ranking strip, level-up and quest diary are laid
# out by these pictures' sizes, so they are not written here.
DRAWN_BY_ONLINE = {
    "images/buttons/connect-with-fb.png",
    "images/buttons/facebook-mode-button.png",
    "images/buttons/global-mode-button.png",
    "images/buttons/refresh-btn.png",
    "images/chicken-hand-up.png",
    "images/coin-large.png",
    "images/diaryquest/bg.png",
    "images/diaryquest/icon.png",
    "images/diaryquest/progress-bg.png",
    "images/diaryquest/reward-button.png",
    "images/diaryquest/title.png",
    "images/diaryquest/title2.png",
    "images/leaderboard/avatars/0.png",
    "images/leaderboard/avatars/1.png",
    "images/leaderboard/avatars/2.png",
    "images/leaderboard/avatars/3.png",
    "images/leaderboard/avatars/4.png",
    "images/leaderboard/avatars/5.png",
    "images/leaderboard/avatars/6.png",
    "images/leaderboard/close-button.png",
    "images/leaderboard/facebook-default.jpg",
    "images/leaderboard/frame.png",
    "images/leaderboard/friends-button.png",
    "images/leaderboard/global-button.png",
    "images/leaderboard/loader.png",
    "images/leaderboard/loader2.png",
    "images/leaderboard/mask.png",
    "images/leaderboard/title.png",
    "images/leaderboard/title2.png",
    "images/level-up-text.png",
    "images/level-up-text2.png",
    "images/levelup.png",
    "images/new-user-frame.png",
    "images/new-user-frame2.png",
    "images/oops-icon.png",
    "images/player-percent-bg-0.png",
    "images/player-percent-bg-1.png",
    "images/player-percent-bg-2.png",
    "images/player-percent-bg-3.png",
    "images/player-percent-bg-4.png",
    "images/player-percent-bg-5.png",
    "images/player-rank-border-0.png",
    "images/player-rank-border-1.png",
    "images/player-rank-border-2.png",
    "images/player-rank-border-3.png",
    "images/player-rank-border-4.png",
    "images/player-rank-border-5.png",
    "images/player-rank-mask.png",
    "images/rank-bg.png",
    "images/rank-line.png",
    "images/rank-my-best.png",
    "images/rank-new-record.png",
    "images/share-button.png",
    "images/star-large.png",
    "images/walkers/anonymous.png",
    "images/zozuzade-badge.png",
}
# Pictures the shell's own generator draws (make_shell_pictures.py): the
# settings panel is laid out by its board's size.
DRAWN_BY_SHELL = {
    "images/setting-bg.png",
}
_save = save


def save(s, rel):
    if rel in DRAWN_BY_ONLINE or rel in DRAWN_BY_SHELL:
        return os.path.join(ASSETS, rel)
    return _save(s, rel)


INK = "37474f"       # the dark of black buttons and icons
SKY = "89c6e8"       # the app mark's blue
CORAL = "f39390"     # the close and alert red of the chart
GREEN = "65c23a"
GOLD = "ffca28"
FB_BLUE = "4a6ea9"   # the social network's buttons


def shade(h, k):
    r, g, b, _ = hexrgb(h)
    return "%02x%02x%02x" % (int(r * k * 255), int(g * k * 255), int(b * k * 255))


def lang_font(suffix):
    return LATIN_FONT if suffix == "2" else THAI_FONT


# ---------------------------------------------------------------------------
# Marks: drawn in a 96 x 96 box centred on (48, 48), in the current source.

def m_back(c):
    c.set_line_width(11); c.move_to(56, 26); c.line_to(34, 48); c.line_to(56, 70); c.stroke()


def m_forward(c):
    c.set_line_width(11); c.move_to(40, 26); c.line_to(62, 48); c.line_to(40, 70); c.stroke()


def m_help(c):
    c.set_line_width(10)
    c.arc(48, 38, 13, math.pi, 0.45 * math.pi); c.line_to(48, 58); c.stroke()
    ellipse(c, 48, 71, 6, 6); c.fill()


def m_note(c):
    ellipse(c, 38, 64, 11, 9); c.fill()
    rrect(c, 44, 24, 7, 42, 3); c.fill()
    c.move_to(47, 24); c.curve_to(58, 26, 64, 34, 64, 44); c.curve_to(60, 38, 55, 36, 50, 36); c.fill()


def m_note_off(c):
    m_note(c)
    c.set_line_width(7); c.move_to(24, 24); c.line_to(72, 72); c.stroke()


def m_rotate(c):
    c.set_line_width(9)
    c.arc(48, 50, 20, -0.35 * math.pi, 1.35 * math.pi); c.stroke()
    poly(c, [(56, 20), (74, 30), (56, 42)]); c.fill()


def m_speaker(c):
    poly(c, [(24, 40), (36, 40), (52, 26), (52, 70), (36, 56), (24, 56)]); c.fill()
    c.set_line_width(6)
    c.arc(52, 48, 12, -0.3 * math.pi, 0.3 * math.pi); c.stroke()
    c.arc(52, 48, 22, -0.3 * math.pi, 0.3 * math.pi); c.stroke()


def m_gear(c):
    pts = []
    for i in range(16):
        r = 28 if i % 2 == 0 else 21
        a = i * math.pi / 8
        pts.append((48 + r * math.cos(a), 48 + r * math.sin(a)))
    poly(c, pts)
    c.new_sub_path(); c.arc(48, 48, 9, 0, 2 * math.pi)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD); c.fill(); c.set_fill_rule(cairo.FILL_RULE_WINDING)


def m_bars(c):
    for i, h in enumerate((18, 32, 46)):
        rrect(c, 26 + i * 16, 70 - h, 11, h, 3); c.fill()


def m_refresh(c):
    c.set_line_width(9)
    c.arc(48, 48, 20, 0.15 * math.pi, 1.75 * math.pi); c.stroke()
    poly(c, [(58, 18), (76, 30), (58, 40)]); c.fill()


def m_share(c):
    for x, y in ((30, 48), (64, 30), (64, 66)):
        ellipse(c, x, y, 9, 9); c.fill()
    c.set_line_width(5); c.move_to(30, 48); c.line_to(64, 30); c.move_to(30, 48); c.line_to(64, 66); c.stroke()


def m_globe(c):
    c.set_line_width(6)
    c.arc(48, 48, 26, 0, 2 * math.pi); c.stroke()
    ellipse(c, 48, 48, 11, 26); c.stroke()
    c.move_to(22, 48); c.line_to(74, 48); c.stroke()


def m_home(c):
    poly(c, [(48, 20), (76, 46), (68, 46), (68, 74), (54, 74), (54, 58), (42, 58), (42, 74),
             (28, 74), (28, 46), (20, 46)]); c.fill()


def m_reset(c):
    # the refresh arrow turned the other way: back to the start
    c.save(); c.translate(96, 0); c.scale(-1, 1)
    m_refresh(c)
    c.restore()


def m_person_plus(c):
    ellipse(c, 40, 36, 13, 13); c.fill()
    c.arc(40, 76, 24, math.pi, 2 * math.pi); c.fill()
    c.set_line_width(7); c.move_to(72, 26); c.line_to(72, 50); c.move_to(60, 38); c.line_to(84, 38); c.stroke()


def m_link(c):
    c.set_line_width(8)
    c.save(); c.translate(48, 48); c.rotate(-math.pi / 4)
    rrect(c, -30, -10, 34, 20, 10); c.stroke()
    rrect(c, -4, -10, 34, 20, 10); c.stroke()
    c.restore()


def m_bag(c):
    rrect(c, 22, 34, 52, 42, 8); c.fill()
    c.set_line_width(6); c.arc(48, 34, 12, math.pi, 2 * math.pi); c.stroke()


def m_camera(c):
    rrect(c, 20, 34, 56, 38, 8); c.fill()
    rrect(c, 36, 26, 24, 12, 4); c.fill()
    c.save(); c.set_operator(cairo.OPERATOR_CLEAR); ellipse(c, 48, 53, 12, 12); c.fill(); c.restore()
    ellipse(c, 48, 53, 7, 7); c.fill()


def m_next(c):
    poly(c, [(36, 26), (66, 48), (36, 70)]); c.fill()


def m_friends(c):
    ellipse(c, 38, 38, 10, 10); c.fill()
    ellipse(c, 60, 36, 9, 9); c.fill()
    c.arc(38, 72, 18, math.pi, 2 * math.pi); c.fill()
    c.arc(60, 66, 16, math.pi, 2 * math.pi); c.fill()


def m_person(c):
    ellipse(c, 48, 36, 13, 13); c.fill()
    c.arc(48, 76, 24, math.pi, 2 * math.pi); c.fill()


def m_check(c):
    c.set_line_width(11); c.move_to(28, 50); c.line_to(42, 64); c.line_to(68, 34); c.stroke()


def m_cross(c):
    c.set_line_width(11); c.move_to(32, 32); c.line_to(64, 64); c.move_to(64, 32); c.line_to(32, 64); c.stroke()


def m_plus(c):
    c.set_line_width(11); c.move_to(48, 26); c.line_to(48, 70); c.move_to(26, 48); c.line_to(70, 48); c.stroke()


def m_pen(c):
    c.save(); c.translate(48, 48); c.rotate(math.pi / 4)
    rrect(c, -8, -34, 16, 52, 4); c.fill()
    poly(c, [(-8, 20), (8, 20), (0, 36)]); c.fill()
    c.restore()


def m_trophy(c):
    c.move_to(28, 24); c.line_to(68, 24); c.curve_to(68, 50, 58, 58, 48, 58); c.curve_to(38, 58, 28, 50, 28, 24)
    c.fill()
    c.set_line_width(5); c.arc(28, 34, 9, 0.5 * math.pi, 1.5 * math.pi); c.stroke()
    c.arc(68, 34, 9, -0.5 * math.pi, 0.5 * math.pi); c.stroke()
    rrect(c, 44, 56, 8, 12, 2); c.fill()
    rrect(c, 32, 66, 32, 8, 3); c.fill()


def m_video(c):
    rrect(c, 18, 30, 44, 36, 7); c.fill()
    poly(c, [(62, 42), (78, 32), (78, 64), (62, 54)]); c.fill()


def m_photo(c):
    c.set_line_width(6); rrect(c, 18, 24, 60, 48, 7); c.stroke()
    poly(c, [(24, 66), (42, 44), (54, 58), (62, 50), (72, 66)]); c.fill()
    ellipse(c, 62, 38, 6, 6); c.fill()


def m_door(c):
    c.set_line_width(6)
    rrect(c, 26, 18, 34, 60, 4); c.stroke()
    poly(c, [(26, 18), (48, 26), (48, 84), (26, 78)]); c.fill()
    c.move_to(62, 48); c.line_to(80, 48); c.stroke()
    poly(c, [(76, 40), (86, 48), (76, 56)]); c.fill()


def m_wifi_off(c):
    c.set_line_width(7)
    for r in (32, 21):
        c.arc(48, 66, r, 1.22 * math.pi, 1.78 * math.pi); c.stroke()
    ellipse(c, 48, 66, 6, 6); c.fill()
    c.move_to(24, 24); c.line_to(72, 76); c.stroke()


def m_wifi(c):
    c.set_line_width(7)
    for r in (36, 24):
        c.arc(48, 68, r, 1.22 * math.pi, 1.78 * math.pi); c.stroke()
    ellipse(c, 48, 68, 6, 6); c.fill()


def m_sad(c):
    c.set_line_width(6)
    c.arc(48, 48, 28, 0, 2 * math.pi); c.stroke()
    ellipse(c, 38, 42, 4, 5); c.fill(); ellipse(c, 58, 42, 4, 5); c.fill()
    c.arc(48, 68, 12, 1.15 * math.pi, 1.85 * math.pi); c.stroke()


def m_bang(c):
    rrect(c, 43, 22, 10, 36, 5); c.fill()
    ellipse(c, 48, 70, 6, 6); c.fill()


def m_heart(c):
    c.move_to(48, 74)
    c.curve_to(18, 54, 20, 26, 38, 26); c.curve_to(44, 26, 48, 32, 48, 36)
    c.curve_to(48, 32, 52, 26, 58, 26); c.curve_to(76, 26, 78, 54, 48, 74); c.fill()


def m_star(c):
    star_path(c, 48, 51, 30, 13); c.fill()


def m_down(c):
    poly(c, [(28, 34), (68, 34), (48, 62)]); c.fill()


def m_thumb(c):
    rrect(c, 22, 44, 14, 30, 3); c.fill()
    c.move_to(40, 46); c.line_to(50, 24); c.curve_to(58, 22, 60, 30, 58, 40); c.line_to(72, 40)
    c.curve_to(80, 40, 80, 50, 74, 52); c.curve_to(78, 58, 74, 64, 70, 64); c.curve_to(72, 70, 68, 74, 62, 74)
    c.line_to(40, 74); c.close_path(); c.fill()


def m_picture_add(c):
    m_photo(c)
    c.set_source_rgba(*hexrgb(GREEN)); ellipse(c, 72, 70, 16, 16); c.fill()
    c.set_source_rgba(1, 1, 1, 1); c.set_line_width(5)
    c.move_to(72, 62); c.line_to(72, 78); c.move_to(64, 70); c.line_to(80, 70); c.stroke()


def m_picture_error(c):
    m_photo(c)
    c.set_source_rgba(*hexrgb(CORAL)); ellipse(c, 72, 70, 16, 16); c.fill()
    c.set_source_rgba(1, 1, 1, 1); c.set_line_width(5)
    c.move_to(66, 64); c.line_to(78, 76); c.move_to(78, 64); c.line_to(66, 76); c.stroke()


def m_post(c):
    rrect(c, 20, 22, 56, 42, 10); c.fill()
    poly(c, [(34, 60), (30, 78), (50, 62)]); c.fill()


def mark_in(c, mark, cx, cy, size, colour=WHITE):
    c.save(); c.translate(cx - size / 2, cy - size / 2); c.scale(size / 96, size / 96)
    c.set_source_rgba(*hexrgb(colour))
    c.set_line_cap(cairo.LINE_CAP_ROUND); c.set_line_join(cairo.LINE_JOIN_ROUND)
    mark(c)
    c.restore()


# ---------------------------------------------------------------------------
# Buttons and icons.

def disc(rel, size, face, mark, ring=WHITE, mark_colour=WHITE):
    """A round button: soft shadow, ring, face and mark."""
    s, c = surface(size, size)
    k = size / 96
    ellipse(c, 48 * k, 50 * k, 44 * k, 44 * k); fill(c, "000000", 0.15)
    ellipse(c, 48 * k, 47 * k, 44 * k, 44 * k); fill(c, ring)
    ellipse(c, 48 * k, 47 * k, 38 * k, 38 * k); fill(c, face)
    mark_in(c, mark, 48 * k, 47 * k, 62 * k, mark_colour)
    save(s, rel)


def black_button(rel, mark, size=80):
    s, c = surface(size, size)
    k = size / 96
    ellipse(c, 48 * k, 48 * k, 44 * k, 44 * k); fill(c, "000000", 0.55)
    mark_in(c, mark, 48 * k, 48 * k, 64 * k)
    save(s, rel)


def white_button(rel, mark, size=72):
    """A white mark on transparent with a faint shadow, for dark grounds."""
    s, c = surface(size, size)
    k = size / 96
    mark_in(c, mark, 48 * k, 50 * k, 84 * k, "000000")
    src = c.get_target()
    s2, c2 = surface(size, size)
    c2.set_source_surface(src, 0, 0); c2.paint_with_alpha(0.25)
    mark_in(c2, mark, 48 * k, 48 * k, 84 * k)
    save(s2, rel)


def icon(rel, w, h, face, mark, radius=None, mark_colour=WHITE):
    """A coloured rounded tile (or disc when radius is None) with a mark."""
    s, c = surface(w, h)
    if radius is None:
        ellipse(c, w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5)
    else:
        rrect(c, 0, 0, w, h, radius)
    fill(c, face)
    mark_in(c, mark, w / 2, h / 2, min(w, h) * 0.78, mark_colour)
    save(s, rel)


def bare(rel, w, h, mark, colour=WHITE):
    s, c = surface(w, h)
    mark_in(c, mark, w / 2, h / 2, min(w, h), colour)
    save(s, rel)


def pill(rel, w, h, face, label=None, font=THAI_FONT, mark=None, text_colour=WHITE):
    """A pill button with its shadow side, an optional mark on the left and a label."""
    s, c = surface(w, h)
    rrect(c, 0, 4, w, h - 4, (h - 4) / 2); fill(c, shade(face, 0.8))
    rrect(c, 0, 0, w, h - 6, (h - 6) / 2); fill(c, face)
    x0 = 0
    if mark:
        ellipse(c, (h - 6) / 2, (h - 6) / 2, (h - 6) / 2 - 6, (h - 6) / 2 - 6); fill(c, WHITE, 0.25)
        mark_in(c, mark, (h - 6) / 2, (h - 6) / 2, (h - 6) * 0.62)
        x0 = h - 12
    if label:
        text(c, label, font, int(h * 0.38), x0 + (w - x0) / 2, (h - 6) / 2, text_colour, max_w=(w - x0) * 0.84)
    save(s, rel)


def ribbon(rel, w, h, face, label, font):
    """A title ribbon with folded ends."""
    s, c = surface(w, h)
    d = shade(face, 0.75)
    poly(c, [(0, h * 0.3), (w * 0.14, h * 0.3), (w * 0.14, h), (0, h), (w * 0.05, h * 0.65)]); fill(c, d)
    poly(c, [(w, h * 0.3), (w * 0.86, h * 0.3), (w * 0.86, h), (w, h), (w * 0.95, h * 0.65)]); fill(c, d)
    rrect(c, w * 0.08, 0, w * 0.84, h * 0.8, h * 0.16); fill(c, face)
    text(c, label, font, int(h * 0.4), w / 2, h * 0.4, WHITE, max_w=w * 0.74)
    save(s, rel)


def panel(rel, w, h, face, radius=24, inner=None, border=0):
    s, c = surface(w, h)
    rrect(c, 0, 6, w, h - 6, radius); fill(c, "000000", 0.18)
    rrect(c, 0, 0, w, h - 6, radius); fill(c, face)
    if inner:
        rrect(c, border, border, w - 2 * border, h - 6 - 2 * border, max(4, radius - border)); fill(c, inner)
    save(s, rel)
    return s


def mask(rel, w, h, radius=0, oval=False):
    """A mask picture: white where the masked picture shows, black elsewhere
    (a black border of 4 px at least, so that the edge hides)."""
    s, c = surface(w, h)
    c.rectangle(0, 0, w, h); fill(c, "000000")
    if oval:
        ellipse(c, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
    else:
        rrect(c, 4, 4, w - 8, h - 8, radius)
    fill(c, WHITE)
    save(s, rel)


def star_icon(rel, size, colour=GOLD):
    s, c = surface(size, size)
    star_path(c, size / 2, size * 0.54, size * 0.48, size * 0.2); fill(c, shade(colour, 0.85))
    star_path(c, size / 2, size * 0.52, size * 0.46, size * 0.19); fill(c, colour)
    save(s, rel)


def coin_icon(rel, size):
    s, c = surface(size, size)
    r = size / 2
    ellipse(c, r, r, r - 0.5, r - 0.5); fill(c, "f9a825")
    ellipse(c, r, r, r * 0.72, r * 0.72); fill(c, "fdd835")
    if size >= 40:
        star_path(c, r, r * 1.04, r * 0.42, r * 0.18); fill(c, "f9a825")
    save(s, rel)


# ---------------------------------------------------------------------------
# Characters: seven animal friends, used by walkers, avatars and the gang.

ANIMALS = [  # name, face, ear/shade, feature
    ("chick", "ffd54f", "ffb300"), ("cat", "ffab91", "f4845f"), ("bear", "bcaaa4", "8d6e63"),
    ("rabbit", "f5f5f5", "f8bbd0"), ("frog", "aed581", "7cb342"), ("pig", "f8bbd0", "f06292"),
    ("monkey", "d7a86e", "a1887f"),
]


def animal_face(c, cx, cy, r, n):
    name, face, dark = ANIMALS[n % len(ANIMALS)]
    if name == "cat":
        poly(c, [(cx - r * 0.85, cy - r * 0.2), (cx - r * 0.75, cy - r * 1.1), (cx - r * 0.2, cy - r * 0.8)])
        fill(c, dark)
        poly(c, [(cx + r * 0.85, cy - r * 0.2), (cx + r * 0.75, cy - r * 1.1), (cx + r * 0.2, cy - r * 0.8)])
        fill(c, dark)
    elif name in ("bear", "monkey", "pig"):
        for sx in (-1, 1):
            ellipse(c, cx + sx * r * (0.95 if name == "monkey" else 0.7), cy - r * (0.1 if name == "monkey" else 0.7),
                    r * 0.32, r * 0.32); fill(c, dark)
    elif name == "rabbit":
        for sx in (-1, 1):
            ellipse(c, cx + sx * r * 0.38, cy - r * 1.05, r * 0.2, r * 0.55); fill(c, face)
            ellipse(c, cx + sx * r * 0.38, cy - r * 1.05, r * 0.1, r * 0.4); fill(c, dark)
    elif name == "frog":
        for sx in (-1, 1):
            ellipse(c, cx + sx * r * 0.45, cy - r * 0.75, r * 0.3, r * 0.3); fill(c, face)
    elif name == "chick":
        poly(c, [(cx - r * 0.1, cy - r * 0.95), (cx, cy - r * 1.3), (cx + r * 0.15, cy - r * 0.95)]); fill(c, dark)
    ellipse(c, cx, cy, r, r * 0.92); fill(c, face)
    if name == "monkey":
        ellipse(c, cx, cy + r * 0.2, r * 0.7, r * 0.55); fill(c, "f3d9b1")
    eye_y = cy - r * (0.45 if name == "frog" else 0.12)
    eye_dx = r * (0.45 if name == "frog" else 0.36)
    for sx in (-1, 1):
        ellipse(c, cx + sx * eye_dx, eye_y, r * 0.11, r * 0.13); fill(c, "3e2723")
        ellipse(c, cx + sx * eye_dx + r * 0.04, eye_y - r * 0.05, r * 0.04, r * 0.04); fill(c, WHITE)
    for sx in (-1, 1):
        ellipse(c, cx + sx * r * 0.6, cy + r * 0.22, r * 0.14, r * 0.09); fill(c, "ff8a80", 0.6)
    if name == "chick":
        poly(c, [(cx - r * 0.16, cy + r * 0.08), (cx + r * 0.16, cy + r * 0.08), (cx, cy + r * 0.3)]); fill(c, "fb8c00")
    elif name == "pig":
        ellipse(c, cx, cy + r * 0.2, r * 0.28, r * 0.2); fill(c, dark)
        ellipse(c, cx - r * 0.09, cy + r * 0.2, r * 0.05, r * 0.07); fill(c, "ad1457")
        ellipse(c, cx + r * 0.09, cy + r * 0.2, r * 0.05, r * 0.07); fill(c, "ad1457")
    else:
        ellipse(c, cx, cy + r * 0.12, r * 0.1, r * 0.07); fill(c, "5d4037")
        c.set_line_width(max(1.5, r * 0.06)); c.set_source_rgba(*hexrgb("5d4037"))
        c.arc(cx, cy + r * 0.2, r * 0.22, 0.2 * math.pi, 0.8 * math.pi); c.stroke()


def avatar_tile(rel, size, n, ground):
    s, c = surface(size, size)
    ellipse(c, size / 2, size / 2, size / 2 - 1, size / 2 - 1); fill(c, ground)
    c.save(); ellipse(c, size / 2, size / 2, size / 2 - 1, size / 2 - 1); c.clip()
    animal_face(c, size / 2, size * 0.6, size * 0.32, n)
    c.restore()
    save(s, rel)


TILE_GROUNDS = ["bbdefb", "c8e6c9", "ffe0b2", "e1bee7", "fff9c4", "ffcdd2", "b2ebf2"]


def anonymous_tile(rel, size, ground="cfd8dc"):
    """The look of a player who is not signed in (or offline): a grey figure."""
    s, c = surface(size, size)
    ellipse(c, size / 2, size / 2, size / 2 - 1, size / 2 - 1); fill(c, ground)
    c.save(); ellipse(c, size / 2, size / 2, size / 2 - 1, size / 2 - 1); c.clip()
    ellipse(c, size / 2, size * 0.4, size * 0.18, size * 0.18); fill(c, "90a4ae")
    ellipse(c, size / 2, size * 0.95, size * 0.36, size * 0.3); fill(c, "90a4ae")
    c.restore()
    save(s, rel)


def figure(c, cx, cy, h, n):
    """A standing animal friend (head and body), h tall, its feet at cy."""
    name, face, dark = ANIMALS[n % len(ANIMALS)]
    body = shade(face, 0.92) if name != "rabbit" else "e0e0e0"
    ellipse(c, cx - h * 0.1, cy - h * 0.04, h * 0.09, h * 0.05); fill(c, dark)
    ellipse(c, cx + h * 0.1, cy - h * 0.04, h * 0.09, h * 0.05); fill(c, dark)
    ellipse(c, cx, cy - h * 0.27, h * 0.22, h * 0.24); fill(c, body)
    ellipse(c, cx, cy - h * 0.24, h * 0.13, h * 0.15); fill(c, WHITE, 0.35)
    animal_face(c, cx, cy - h * 0.66, h * 0.22, n)


def frames_sheet(name, size, cols, count, draw):
    """A sheet in the consonant sheets' layout (1 px margin, 2 px gap, frames
    from 1 left to right) and its frame table "sprites/<name>.json"."""
    rows = (count + cols - 1) // cols
    W, H = cols * (size + 2), rows * (size + 2)
    s, c = surface(W, H)
    frames = []
    for i in range(count):
        x, y = 1 + (i % cols) * (size + 2), 1 + (i // cols) * (size + 2)
        c.save(); c.translate(x, y); c.rectangle(0, 0, size, size); c.clip()
        draw(c, i, size)
        c.restore()
        frames.append({"x": x, "y": y, "width": size, "height": size})
    save(s, "sprites/%s.png" % name)
    table = {"sheet": {"frames": frames, "sheetContentWidth": W, "sheetContentHeight": H}}
    with open(os.path.join(ASSETS, "sprites", name + ".json"), "w") as f:
        json.dump(table, f, indent=1, sort_keys=True)
        f.write("\n")


def strip(rel, fw, fh, count, draw):
    """A row of count frames fw x fh without gaps (the sheets cut as a grid)."""
    s, c = surface(fw * count, fh)
    for i in range(count):
        c.save(); c.translate(i * fw, 0); c.rectangle(0, 0, fw, fh); c.clip()
        draw(c, i, fw, fh)
        c.restore()
    save(s, rel)


# ---------------------------------------------------------------------------
# Scenery: skies, hills, the maps and the backgrounds of the menu and loading.

def sky(c, w, h, top, bottom):
    pat = cairo.LinearGradient(0, 0, 0, h)
    pat.add_color_stop_rgba(0, *hexrgb(top)); pat.add_color_stop_rgba(1, *hexrgb(bottom))
    c.rectangle(0, 0, w, h); c.set_source(pat); c.fill()


def hill(c, w, h, y, amp, colour, phase, waves=1.5):
    c.move_to(0, h)
    for i in range(0, 41):
        x = w * i / 40
        c.line_to(x, y - amp * math.sin(phase + waves * math.pi * i / 40))
    c.line_to(w, h); c.close_path(); fill(c, colour)


def soft_cloud(c, x, y, k, a=0.9):
    for dx, dy, r in ((0, 0, 26), (30, -12, 32), (62, 0, 24), (30, 8, 26)):
        ellipse(c, x + dx * k, y + dy * k, r * k, r * k * 0.85); fill(c, WHITE, a)


def tree(c, x, y, k, leaf, trunk="8d6e63"):
    rrect(c, x - 5 * k, y - 30 * k, 10 * k, 32 * k, 3 * k); fill(c, trunk)
    ellipse(c, x, y - 48 * k, 26 * k, 28 * k); fill(c, leaf)
    ellipse(c, x + 8 * k, y - 42 * k, 16 * k, 18 * k); fill(c, shade(leaf, 0.88))


def flower(c, x, y, k, colour):
    for i in range(5):
        a = i * 2 * math.pi / 5
        ellipse(c, x + 6 * k * math.cos(a), y + 6 * k * math.sin(a), 5 * k, 5 * k); fill(c, colour)
    ellipse(c, x, y, 4 * k, 4 * k); fill(c, "fff176")


def lcg(seed):
    state = [seed * 7919 + 13]

    def nxt():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / 0x7FFFFFFF
    return nxt


# The seven letter maps: sky top and bottom, far and near land, the path, the theme.
MAPS = [
    ("9fd8f2", "e3f4fb", "a5d66f", "8bc34a", "fff3c4", "meadow"),      # 1 meadow with flowers
    ("9fd8f2", "e3f4fb", "4fc3f7", "ffe0b2", "fff8e1", "beach"),       # 2 beach by the sea
    ("b9e3c6", "eef8f0", "66bb6a", "43a047", "d7ccc8", "forest"),      # 3 forest
    ("9fd8f2", "e3f4fb", "c5e1a5", "dce775", "ffe0b2", "farm"),        # 4 farm fields
    ("9fd8f2", "e3f4fb", "80cbc4", "66bb6a", "fff9c4", "river"),       # 5 river
    ("c5cae9", "eef0fa", "b0bec5", "a5b8a0", "f5f5f5", "mountains"),   # 6 mountains
    ("1a237e", "3949ab", "283593", "2c387e", "9fa8da", "night"),       # 7 starry night
]
HORIZON = 0.2   # of the height: the sky above, the land (where the eggs lie) below


def path_points(w, h, seed):
    """The path from the bottom up to near the horizon, swinging gently."""
    rnd = lcg(seed)
    pts = []
    for i in range(8):
        y = h * (0.97 - i * (0.97 - HORIZON - 0.08) / 7)
        x = w * (0.5 + (0.2 if i % 2 else -0.2) * (0.8 + 0.2 * rnd()))
        pts.append((x, y))
    return pts


def winding_path(c, pts, width, colour):
    c.set_line_width(width); c.set_source_rgba(*hexrgb(colour))
    c.move_to(*pts[0])
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        my = (y0 + y1) / 2
        c.curve_to(x0, my, x1, my, x1, y1)
    c.stroke()


def map_picture(rel, n, w, h):
    top, bottom, far, near, road, theme = MAPS[n - 1]
    s, c = surface(w, h)
    hz = h * HORIZON
    sky(c, w, hz + 40, top, bottom)
    rnd = lcg(n)
    if theme == "night":
        for i in range(40):
            star_path(c, w * rnd(), hz * rnd(), 2 + 4 * rnd(), 1.2); fill(c, "fff59d", 0.6 + 0.4 * rnd())
        ellipse(c, w * 0.8, hz * 0.4, 34, 34); fill(c, "fff9c4")
        ellipse(c, w * 0.78, hz * 0.37, 30, 30); fill(c, top)
    else:
        ellipse(c, w * 0.84, hz * 0.36, 30, 30); fill(c, "fff176")
        for i in range(3):
            soft_cloud(c, w * (0.06 + 0.3 * i) + 30 * rnd(), hz * (0.3 + 0.3 * rnd()), 0.8 + 0.3 * rnd())
    if theme == "mountains":
        for x, hh, col in ((0.18, 0.13, "9575cd"), (0.52, 0.17, "7e57c2"), (0.86, 0.12, "9575cd")):
            poly(c, [(w * (x - 0.3), hz + 10), (w * x, hz - h * hh + 10), (w * (x + 0.3), hz + 10)]); fill(c, col)
            poly(c, [(w * x, hz - h * hh + 10), (w * (x - 0.06), hz - h * hh * 0.7 + 10),
                     (w * (x + 0.06), hz - h * hh * 0.7 + 10)]); fill(c, WHITE)
    if theme == "beach":
        c.rectangle(0, hz, w, h * 0.1); fill(c, far)            # the sea along the top
        c.set_line_width(3); c.set_source_rgba(1, 1, 1, 0.55)
        for i in range(6):
            y = hz + h * 0.015 * (i + 1)
            x0 = w * (0.1 + 0.3 * ((i * 7) % 3))
            c.move_to(x0, y); c.line_to(x0 + w * 0.15, y); c.stroke()
        hill(c, w, h, hz + h * 0.1, h * 0.01, near, 0.3, 3.0)
    else:
        hill(c, w, h, hz + 6, h * 0.015, far, n * 0.7, 2.0)
        hill(c, w, h, hz + h * 0.07, h * 0.02, near, n * 1.3, 1.2)
    if theme == "farm":
        c.set_line_width(10); c.set_source_rgba(*hexrgb("c0ca33", 0.5))
        for i in range(9):
            y = hz + h * (0.12 + 0.09 * i)
            c.move_to(0, y); c.line_to(w, y - h * 0.02); c.stroke()
    if theme == "river":
        c.set_line_width(w * 0.1); c.set_source_rgba(*hexrgb("4fc3f7"))
        c.move_to(-20, h * 0.58); c.curve_to(w * 0.3, h * 0.54, w * 0.6, h * 0.66, w + 20, h * 0.62); c.stroke()
        c.set_line_width(4); c.set_source_rgba(1, 1, 1, 0.6)
        c.move_to(w * 0.12, h * 0.57); c.line_to(w * 0.22, h * 0.565); c.stroke()
        c.move_to(w * 0.7, h * 0.64); c.line_to(w * 0.8, h * 0.645); c.stroke()
    pts = path_points(w, h, n)
    winding_path(c, pts, 50, shade(road, 0.88))
    winding_path(c, pts, 40, road)
    along = []      # points along the drawn curves, to keep the scenery off the path
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        my = (y0 + y1) / 2
        for k in range(21):
            t = k / 20
            u = 1 - t
            along.append((u ** 3 * x0 + 3 * u * u * t * x0 + 3 * u * t * t * x1 + t ** 3 * x1,
                          u ** 3 * y0 + 3 * u * u * t * my + 3 * u * t * t * my + t ** 3 * y1))
    # scenery along the sides, kept off the path
    spots = sorted(((w * rnd(), hz + h * 0.1 + (h - hz - h * 0.1) * rnd()) for _ in range(40)), key=lambda p: p[1])
    for i, (x, y) in enumerate(spots):
        # the base and the crown of a tree both stay clear of the path
        if min(min(math.hypot(x - px, y - py), math.hypot(x - px, y - 50 - py)) for px, py in along) < 62:
            continue
        if theme == "river" and abs(y - h * (0.58 + 0.04 * math.sin(math.pi * x / w))) < h * 0.06:
            continue
        if theme in ("forest", "meadow", "farm", "river", "mountains"):
            if i % 3 == 0 or theme == "forest":
                tree(c, x, y, 0.8 + 0.4 * rnd(), "2e7d32" if theme == "forest" else "66bb6a")
            else:
                flower(c, x, y, 1.0, ("f48fb1", "ffffff", "ce93d8", "fff176")[i % 4])
        elif theme == "beach":
            if i % 4 == 0:
                star_path(c, x, y, 12, 5); fill(c, "ff8a65")
            else:
                ellipse(c, x, y, 7, 4); fill(c, "ffffff", 0.8)
        elif theme == "night":
            if i % 3 == 0:
                tree(c, x, y, 1.0, "1a237e", "0d1442")
            else:
                ellipse(c, x, y, 3, 3); fill(c, "fff59d", 0.8)   # fireflies
    save(s, rel)


def scene_background(rel, w, h, with_band=True):
    """The main menu's ground: sky, two hills, clouds, a few trees."""
    s, c = surface(w, h)
    sky(c, w, h, "9fd8f2", "e9f7fd")
    rnd = lcg(w + h)
    for i in range(4):
        soft_cloud(c, w * (0.05 + 0.24 * i), h * (0.1 + 0.12 * rnd()), 1.1 + 0.6 * rnd())
    hill(c, w, h, h * 0.72, h * 0.04, "a5d66f", 0.8, 1.6)
    hill(c, w, h, h * 0.82, h * 0.03, "8bc34a", 2.1, 1.2)
    for x in (0.08, 0.9, 0.18):
        tree(c, w * x, h * (0.83 + 0.04 * rnd()), 1.6, "66bb6a")
    if with_band:
        c.rectangle(0, h * 0.94, w, h * 0.06); fill(c, "7cb342")
    save(s, rel)


def loading_background(rel, w, h):
    s, c = surface(w, h)
    sky(c, w, h, "e3f2fd", "ffffff")
    hill(c, w, h, h * 0.86, h * 0.02, "c5e1a5", 0.4, 1.4)
    k = min(w, h) * 0.5 / 512
    c.save(); c.translate(w / 2 - 256 * k, h * 0.38 - 256 * k); chick_logo(c, 512 * k); c.restore()
    save(s, rel)


def egg(rel, colour, size=(96, 120)):
    w, h = size
    s, c = surface(w, h)
    def shape(dx=0, dy=0):
        c.move_to(w / 2 + dx, 4 + dy)
        c.curve_to(w * 0.8 + dx, 4 + dy, w - 4 + dx, h * 0.4 + dy, w - 4 + dx, h * 0.62 + dy)
        c.curve_to(w - 4 + dx, h * 0.86 + dy, w * 0.76 + dx, h - 5 + dy, w / 2 + dx, h - 5 + dy)
        c.curve_to(w * 0.24 + dx, h - 5 + dy, 4 + dx, h * 0.86 + dy, 4 + dx, h * 0.62 + dy)
        c.curve_to(4 + dx, h * 0.4 + dy, w * 0.2 + dx, 4 + dy, w / 2 + dx, 4 + dy)
        c.close_path()
    shape(0, 3); fill(c, "000000", 0.15)
    shape(); fill(c, colour)
    c.save(); shape(); c.clip()
    ellipse(c, w * 0.68, h * 0.7, w * 0.42, h * 0.42); fill(c, shade(colour, 0.9))
    c.restore()
    ellipse(c, w * 0.34, h * 0.28, w * 0.09, h * 0.12); fill(c, WHITE, 0.55)
    if colour == "bdbdbd":       # the locked egg carries a small padlock low down,
        # under the letter the map writes on the egg's upper part
        y = h * 0.74
        c.set_line_width(4); c.set_source_rgba(*hexrgb("757575"))
        c.arc(w / 2, y, 7, math.pi, 2 * math.pi); c.stroke()
        rrect(c, w / 2 - 11, y, 22, 17, 4); fill(c, "757575")
        ellipse(c, w / 2, y + 8, 2.5, 2.5); fill(c, "bdbdbd")
    save(s, rel)


EGGS = {"blue": "64b5f6", "gray": "bdbdbd", "green": "81c784", "orange": "ffb74d", "pink": "f48fb1",
        "purple": "b39ddb", "yellow": "fff176", "red": "e57373"}


# ---------------------------------------------------------------------------
# The groups of pictures.

def logo_pictures():
    for L in ("", "2"):
        font = lang_font(L)
        line = "ฝึกเขียน ก ถึง ฮ" if not L else "Learn to write Thai"
        for rel, w, h in (("images/zozuzade-logo%s.png", 480, 300), ("images/zozuzade-medium-logo%s.png", 320, 200),
                          ("images/zozuzade-logo-small%s.png", 160, 100)):
            s, c = surface(w, h)
            k = h * 0.62 / 512
            c.save(); c.translate(w / 2 - 256 * k, 0); chick_logo(c, 512 * k); c.restore()
            rrect(c, w * 0.04, h * 0.66, w * 0.92, h * 0.32, h * 0.12); fill(c, "ffffff", 0.92)
            text(c, "ZozuZade", LATIN_FONT, int(h * 0.13), w / 2, h * 0.745, SKY, max_w=w * 0.8)
            text(c, line, font, int(h * 0.1), w / 2, h * 0.895, "636363", max_w=w * 0.84)
            save(s, rel % L)
        s, c = surface(220, 64)
        rrect(c, 0, 0, 220, 64, 32); fill(c, "000000", 0.5)
        for i in range(3):
            ellipse(c, 30 + i * 16, 32, 5, 5); fill(c, WHITE, 0.5 + 0.25 * i)
        text(c, "กำลังโหลด" if not L else "Loading", font, 26, 138, 32, WHITE, max_w=130)
        save(s, "images/loading%s.png" % L)
    # the maker's mark: a little bridge over a brook, no name
    s, c = surface(256, 256)
    ellipse(c, 128, 128, 124, 124); fill(c, "e3f2fd")
    c.set_line_width(16); c.set_source_rgba(*hexrgb("4fc3f7"))
    c.move_to(30, 170); c.curve_to(80, 150, 170, 200, 226, 170); c.stroke()
    tree(c, 62, 130, 1.3, "66bb6a"); tree(c, 196, 124, 1.1, "81c784")
    # an arched bridge over the brook: deck and railing on a stone arch
    c.move_to(40, 178); c.curve_to(70, 110, 186, 110, 216, 178); c.line_to(196, 178)
    c.curve_to(172, 138, 84, 138, 60, 178); c.close_path(); fill(c, "a1887f")
    c.set_line_width(8); c.set_source_rgba(*hexrgb("6d4c41"))
    c.move_to(44, 150); c.curve_to(76, 100, 180, 100, 212, 150); c.stroke()
    c.set_line_width(5)
    for x in (70, 100, 128, 156, 186):
        y = 178 - 0.0072 * (x - 128) ** 2 - 52
        c.move_to(x, y + 28); c.line_to(x, y); c.stroke()
    save(s, "images/tollbrook.png")
    loading_background("images/loader/loadingbg.png", 640, 1136)
    loading_background("images/loader/loadingbg@ipad.png", 768, 1024)
    for L in ("", "2"):
        font = lang_font(L)
        s, c = surface(560, 260)
        rrect(c, 0, 6, 560, 254, 30); fill(c, "000000", 0.15)
        rrect(c, 0, 0, 560, 250, 30); fill(c, "fff8e1")
        c.save(); c.translate(30, 32); chick_logo(c, 180); c.restore()
        text(c, "สวัสดีจ้ะ" if not L else "Hello!", font, 54, 370, 95, "ef6c00", max_w=300)
        text(c, "มาฝึกเขียนกัน" if not L else "Let's write Thai", font, 34, 370, 165, "636363", max_w=300)
        save(s, "images/welcome%s.png" % L)


MENU_BUTTONS = [  # name, face, mark, Thai, English
    ("gallery-menu", "ab47bc", m_photo, "สมุดภาพ", "Gallery"),
    ("menu-train", "42a5f5", m_pen, "ฝึกเขียน", "Practice"),
    ("menu-play", "66bb6a", m_next, "เล่น", "Play"),
    ("minigame-menu", "ffa726", m_star, "มินิเกม", "Minigames"),
    ("chant-menu", "ec407a", m_note, "ท่องจำ", "Memorize"),
]


def menu_pictures():
    scene_background("images/main-menu@ipad.png", 768, 1024)
    scene_background("images/main-menu@kindle.png", 800, 1280)
    # the phones' (640x1136 to 1125x2436): as tall as the tallest, drawn on its
    # bottom edge and cropped at the sides for the others
    scene_background("images/main-menu@phone.png", 750, 1624)
    for L in ("", "2"):
        font = lang_font(L)
        for name, face, mark, th, en in MENU_BUTTONS:
            s, c = surface(120, 150)
            rrect(c, 4, 10, 112, 112, 30); fill(c, shade(face, 0.8))
            rrect(c, 4, 4, 112, 112, 30); fill(c, face)
            mark_in(c, mark, 60, 60, 72)
            rrect(c, 0, 112, 120, 36, 18); fill(c, WHITE, 0.92)
            text(c, th if not L else en, font, 20, 60, 130, shade(face, 0.7), max_w=100)
            save(s, "images/menuscene/%s%s.png" % (name, L))
        pill("images/menuscene/ranking-menu%s.png" % L, 300, 80, "5c6bc0", "อันดับ" if not L else "Ranking", font,
             m_trophy)
        pill("images/menuscene/menu-connect%s.png" % L, 260, 76, FB_BLUE, "เชื่อมต่อ" if not L else "Connect", font,
             m_friends)
        s, c = surface(400, 70)
        rrect(c, 0, 0, 400, 70, 35); fill(c, "000000", 0.45)
        mark_in(c, m_next, 40, 35, 40)
        text(c, "แตะเพื่อเริ่ม" if not L else "Touch to start", font, 30, 220, 35, WHITE, max_w=300)
        save(s, "images/menuscene/touch-alert%s.png" % L)
        s, c = surface(600, 160)
        rrect(c, 0, 0, 600, 160, 30); fill(c, "fff8e1")
        for i, mark in enumerate((m_pen, m_star, m_trophy)):
            ellipse(c, 110 + i * 190, 66, 42, 42); fill(c, ("42a5f5", GOLD, "5c6bc0")[i])
            mark_in(c, mark, 110 + i * 190, 66, 54)
        caption = ("เขียนตามลูกศร", "เก็บดาว", "ขึ้นอันดับ") if not L else ("Follow the arrows", "Collect stars",
                                                                           "Climb the ranks")
        for i, t in enumerate(caption):
            text(c, t, font, 20, 110 + i * 190, 134, "636363", max_w=170)
        save(s, "images/instruction%s.png" % L)
    icon("images/like-button.png", 64, 64, "ec407a", m_thumb)
    icon("images/menuscene/like-button.png", 64, 64, "ec407a", m_thumb)
    icon("images/menuscene/rate-button.png", 64, 64, GOLD, m_star)
    s, c = surface(160, 160)
    rrect(c, 0, 4, 160, 156, 34); fill(c, "000000", 0.15)
    rrect(c, 0, 0, 160, 154, 34); fill(c, WHITE)
    for i in range(5):
        star_path(c, 24 + i * 28, 124, 13, 5.5); fill(c, GOLD)
    c.save(); c.translate(30, 4); chick_logo(c, 100); c.restore()
    save(s, "images/menuscene/rate-zozuzade.png")
    s, c = surface(200, 60)
    rrect(c, 0, 0, 200, 60, 12); fill(c, "263238")
    mark_in(c, m_bag, 32, 30, 44, "66bb6a")       # the app store's rating
    for i in range(5):
        star_path(c, 70 + i * 26, 30, 11, 4.6); fill(c, GOLD)
    save(s, "images/rate-google.png")
    panel("images/setting-bg.png", 420, 560, "fff8e1", 30, WHITE, 14)
    icon("images/network-icon.png", 48, 48, "26a69a", m_wifi)


def button_pictures():
    for name, mark in (("black-back-button", m_back), ("black-help-button", m_help),
                       ("black-music-button", m_note), ("black-music2-button", m_note_off),
                       ("black-rotate-button", m_rotate), ("black-voice-button", m_speaker)):
        black_button("images/buttons/%s.png" % name, mark)
    for name, mark in (("white-setting-button", m_gear), ("white-help-button", m_help),
                       ("white-benchmark-button", m_bars)):
        white_button("images/buttons/%s.png" % name, mark)
    bare("images/buttons/forward-arrow.png", 48, 48, m_forward, INK)
    disc("images/buttons/refresh-btn.png", 64, "26a69a", m_refresh)
    disc("images/buttons/reload-button.png", 80, "42a5f5", m_refresh)
    disc("images/buttons/share-facebook.png", 96, FB_BLUE, m_share)
    disc("images/buttons/langmenu-big.png", 128, "5c6bc0", m_globe)
    disc("images/buttons/home-big.png", 128, "ffa726", m_home)
    disc("images/buttons/home.png", 80, "ffa726", m_home)
    disc("images/buttons/reset-big.png", 128, "42a5f5", m_reset)
    disc("images/buttons/facebook-big.png", 128, FB_BLUE, m_share)
    disc("images/buttons/camera-big.png", 128, "ab47bc", m_camera)
    disc("images/buttons/next-big.png", 128, GREEN, m_next)
    disc("images/buttons/global-mode-button.png", 72, "26a69a", m_globe)
    disc("images/buttons/facebook-mode-button.png", 72, FB_BLUE, m_friends)
    s, c = surface(200, 72)                       # the game and the social network, linked
    rrect(c, 0, 4, 200, 68, 33); fill(c, shade(FB_BLUE, 0.8))
    rrect(c, 0, 0, 200, 66, 33); fill(c, FB_BLUE)
    ellipse(c, 33, 33, 27, 27); fill(c, WHITE)
    c.save(); c.translate(12, 12); chick_logo(c, 42); c.restore()
    mark_in(c, m_link, 100, 33, 46)
    ellipse(c, 167, 33, 27, 27); fill(c, WHITE, 0.25)
    mark_in(c, m_friends, 167, 33, 42)
    save(s, "images/buttons/connect-with-fb.png")
    black_button("images/chant-button3.png", m_note, 96)


def icon_pictures():
    icon("images/door-icon.png", 96, 96, "8d6e63", m_door)
    icon("images/network-error-icon.png", 96, 96, CORAL, m_wifi_off)
    icon("images/facebook-icon.png", 96, 96, FB_BLUE, m_friends, radius=20)
    icon("images/oops-icon.png", 96, 96, "ffa726", m_sad)
    icon("images/pencil-icon.png", 40, 40, "ff7043", m_pen)
    icon("images/trophy-icon-small.png", 32, 32, GOLD, m_trophy)
    icon("images/video-icon.png", 64, 64, "ef5350", m_video, radius=14)
    icon("images/photo-icon.png", 64, 64, "42a5f5", m_photo, radius=14)
    icon("images/sound-icon.png", 64, 64, "66bb6a", m_speaker, radius=14)
    icon("images/gallery-speaker.png", 72, 72, "ffa726", m_speaker)
    bare("images/down-arrow.png", 48, 48, m_down, INK)
    bare("images/down-arrow-white.png", 48, 48, m_down)
    star_icon("images/star-large.png", 96)
    coin_icon("images/coin-large.png", 96)
    icon("images/like-16.png", 16, 16, "ec407a", m_thumb)
    s, c = surface(120, 48)
    rrect(c, 0, 0, 120, 48, 24); fill(c, "000000", 0.45)
    ellipse(c, 24, 24, 20, 20); fill(c, "f9a825"); ellipse(c, 24, 24, 14, 14); fill(c, "fdd835")
    save(s, "images/coinscore.png")
    # the matching board's tile: wide enough for a picture above each
    s, c = surface(150, 96)
    rrect(c, 2, 8, 146, 86, 22); fill(c, "000000", 0.15)
    rrect(c, 2, 2, 146, 86, 22); fill(c, "ffd54f")
    rrect(c, 9, 9, 132, 72, 17); fill(c, "ffe082")
    save(s, "images/yellow-choice.png")
    icon("images/zozuzade-ok.png", 64, 64, SKY, m_check)
    s, c = surface(64, 64)
    chick_logo(c, 64)
    ellipse(c, 50, 50, 13, 13); fill(c, FB_BLUE)
    mark_in(c, m_friends, 50, 50, 20)
    save(s, "images/zozuzade-facebook-icon.png")
    s, c = surface(160, 180)
    poly(c, [(50, 110), (30, 178), (60, 160), (80, 178), (80, 110)]); fill(c, "e53935")
    poly(c, [(110, 110), (130, 178), (100, 160), (80, 178), (80, 110)]); fill(c, "c62828")
    ellipse(c, 80, 72, 70, 70); fill(c, "f9a825")
    ellipse(c, 80, 72, 56, 56); fill(c, "fdd835")
    c.save(); c.translate(48, 40); chick_logo(c, 64); c.restore()
    save(s, "images/zozuzade-badge.png")
    icon("images/accept.png", 48, 48, "43a047", m_check)


def map_pictures():
    for n in range(1, 8):
        map_picture("images/map/map%d.png" % n, n, 640, 1136)
        map_picture("images/map/map%d@ipad.png" % n, n, 768, 1024)
    for name, col in EGGS.items():
        egg("images/egg-%s.png" % name, col)
    # walkers: the friends on the map, the player's marker and the tile gloss
    for n in range(1, 8):
        avatar_tile("images/walkers/%d.png" % n, 80, n - 1, TILE_GROUNDS[n - 1])
    anonymous_tile("images/walkers/anonymous.png", 80)
    s, c = surface(60, 84)
    c.move_to(30, 82); c.curve_to(10, 56, 2, 44, 2, 30); c.arc(30, 30, 28, math.pi, 2 * math.pi)
    c.curve_to(58, 44, 50, 56, 30, 82); c.close_path(); fill(c, CORAL)
    ellipse(c, 30, 30, 18, 18); fill(c, WHITE)
    star_path(c, 30, 31, 12, 5); fill(c, GOLD)
    save(s, "images/walkers/player-marker.png")
    s, c = surface(80, 80)
    c.save(); ellipse(c, 40, 40, 39, 39); c.clip()
    ellipse(c, 30, 20, 34, 18); fill(c, WHITE, 0.45)
    c.restore()
    c.set_line_width(4); ellipse(c, 40, 40, 37, 37); c.set_source_rgba(1, 1, 1, 0.9); c.stroke()
    save(s, "images/walkers/gloss.png")
    # The info panel (180 x 52, its shadow 1 px more) at its final place.
    mask("images/info-mask.png", 190, 62)

    def walk(c, i, fw, fh):
        bob = (0, -4, 0, -4)[i]
        lift = (6, 0, -6, 0)[i]
        ellipse(c, fw / 2, fh - 4, 20, 4); fill(c, "000000", 0.12)
        ellipse(c, fw / 2 - 8, fh - 8 - max(0, lift), 7, 4); fill(c, "fb8c00")
        ellipse(c, fw / 2 + 8, fh - 8 - max(0, -lift), 7, 4); fill(c, "fb8c00")
        animal_face(c, fw / 2, fh / 2 + 4 + bob, 22, 0)
    strip("images/sprite.png", 64, 64, 4, walk)


def board_pictures():
    """Leaderboard, sign-up, ranking strip and entries, level-up, quest diary."""
    panel("images/leaderboard/frame.png", 600, 800, "5c6bc0", 36, "e8eaf6", 16)
    disc("images/leaderboard/global-button.png", 96, "26a69a", m_globe)
    disc("images/leaderboard/friends-button.png", 96, FB_BLUE, m_friends)
    disc("images/leaderboard/close-button.png", 64, CORAL, m_cross)
    mask("images/leaderboard/mask.png", 100, 100, oval=True)
    for n in range(7):
        avatar_tile("images/leaderboard/avatars/%d.png" % n, 100, n, TILE_GROUNDS[n])
    s, c = surface(100, 100)
    c.rectangle(0, 0, 100, 100); fill(c, "cfd8dc")
    ellipse(c, 50, 40, 18, 18); fill(c, "90a4ae"); ellipse(c, 50, 100, 36, 30); fill(c, "90a4ae")
    s.write_to_png("/tmp/_fbdefault.png")
    jpg("/tmp/_fbdefault.png", "images/leaderboard/facebook-default.jpg")

    def spin(c, i, fw, fh):
        for k in range(8):
            a = k * math.pi / 4
            ellipse(c, fw / 2 + fw * 0.34 * math.cos(a), fh / 2 + fh * 0.34 * math.sin(a), fw * 0.08, fw * 0.08)
            fill(c, WHITE, 0.25 + 0.75 * (((k - i) % 8) == 0))
    strip("images/leaderboard/loader.png", 31, 31, 8, spin)

    def bar(c, i, fw, fh):
        rrect(c, 0, 0, fw, fh, fh / 2); fill(c, "000000", 0.3)
        for k in range(5):
            ellipse(c, fw * (0.2 + 0.15 * k), fh / 2, fh * 0.28, fh * 0.28)
            fill(c, WHITE, 0.3 + 0.7 * (k == i % 5))
    s, c = surface(1100, 38)
    for i in range(10):
        c.save(); c.translate((i % 5) * 220, (i // 5) * 19); c.rectangle(0, 0, 220, 19); c.clip()
        bar(c, i, 220, 19); c.restore()
    save(s, "images/leaderboard/loader2.png")

    def fbspin(c, i, fw, fh):
        ellipse(c, fw / 2, fh / 2, fw / 2 - 1, fh / 2 - 1); fill(c, FB_BLUE)
        c.set_line_width(3); c.set_source_rgba(1, 1, 1, 1)
        a = i * math.pi / 5
        c.arc(fw / 2, fh / 2, fw * 0.3, a, a + 1.4 * math.pi); c.stroke()
    strip("images/fb-loading.png", 32, 32, 10, fbspin)
    for L in ("", "2"):
        font = lang_font(L)
        ribbon("images/leaderboard/title%s.png" % L, 420, 100, "ffa726", "ตารางอันดับ" if not L else "Leaderboard",
               font)
        s = panel("images/new-user-frame%s.png" % L, 560, 420, "fff8e1", 30, WHITE, 12)
        c = cairo.Context(s)
        text(c, "ผู้เล่นใหม่" if not L else "New player", font, 40, 280, 60, "ef6c00", max_w=480)
        save(s, "images/new-user-frame%s.png" % L)
        ribbon("images/level-up-text%s.png" % L, 420, 110, "ab47bc", "เลื่อนระดับ!" if not L else "Level up!", font)
        ribbon("images/diaryquest/title%s.png" % L, 420, 100, "26a69a", "สมุดภารกิจ" if not L else "Quest diary", font)
        ribbon("images/chantscene/chant-title%s.png" % L, 420, 100, "ec407a", "ท่องจำ" if not L else "Memorize", font)
        ribbon("images/gallery-header%s.png" % L, 480, 100, "42a5f5", "สมุดวาดเขียน" if not L else "Drawing book", font)
        s, c = surface(400, 300)
        rrect(c, 0, 0, 400, 300, 30); fill(c, "eceff1")
        mark_in(c, m_pen, 200, 120, 120, "b0bec5")
        text(c, "ยังไม่มีผลงาน" if not L else "Nothing here yet", font, 32, 200, 240, "78909c", max_w=340)
        save(s, "images/nodata%s.png" % L)
    panel("images/rank-bg.png", 600, 120, "3949ab", 20)
    s, c = surface(560, 4)
    c.rectangle(0, 1, 560, 2); fill(c, WHITE, 0.5)
    save(s, "images/rank-line.png")
    s, c = surface(96, 96)
    star_path(c, 48, 52, 44, 20); fill(c, "ffb300")
    mark_in(c, m_person, 48, 52, 40)
    save(s, "images/rank-my-best.png")
    s, c = surface(96, 96)
    for k in range(12):
        a = k * math.pi / 6
        poly(c, [(48, 48), (48 + 46 * math.cos(a - 0.12), 48 + 46 * math.sin(a - 0.12)),
                 (48 + 46 * math.cos(a + 0.12), 48 + 46 * math.sin(a + 0.12))]); fill(c, "ffe082")
    star_path(c, 48, 50, 30, 13); fill(c, "ff7043")
    save(s, "images/rank-new-record.png")
    rank_colours = ["ffd54f", "cfd8dc", "ffab91", "90caf9", "a5d6a7", "ce93d8"]   # gold, silver, bronze, ...
    for n, col in enumerate(rank_colours):
        s, c = surface(100, 100)
        c.set_line_width(8); ellipse(c, 50, 50, 45, 45); c.set_source_rgba(*hexrgb(col)); c.stroke()
        c.set_line_width(3); ellipse(c, 50, 50, 40, 40); c.set_source_rgba(*hexrgb(shade(col, 0.8))); c.stroke()
        save(s, "images/player-rank-border-%d.png" % n)
        s, c = surface(90, 36)
        rrect(c, 0, 0, 90, 36, 18); fill(c, shade(col, 0.85))
        rrect(c, 0, 0, 90, 32, 16); fill(c, col)
        save(s, "images/player-percent-bg-%d.png" % n)
    mask("images/player-rank-mask.png", 100, 100, oval=True)
    # level-up
    s, c = surface(600, 400)
    for k in range(16):
        a = k * math.pi / 8
        poly(c, [(300, 200), (300 + 400 * math.cos(a - 0.1), 200 + 400 * math.sin(a - 0.1)),
                 (300 + 400 * math.cos(a + 0.1), 200 + 400 * math.sin(a + 0.1))]); fill(c, "fff59d", 0.7)
    star_path(c, 300, 210, 150, 66); fill(c, "ffb300")
    star_path(c, 300, 205, 140, 60); fill(c, GOLD)
    save(s, "images/levelup.png")
    s, c = surface(200, 240)
    figure(c, 100, 236, 230, 0)
    c.set_line_width(14); c.set_source_rgba(*hexrgb("ffb300"))
    c.move_to(150, 150); c.line_to(185, 90); c.stroke()
    c.move_to(50, 150); c.line_to(30, 180); c.stroke()
    save(s, "images/chicken-hand-up.png")
    disc("images/share-button.png", 96, FB_BLUE, m_share)
    # quest diary
    panel("images/diaryquest/bg.png", 600, 760, "a1887f", 30, "fff8e1", 16)
    icon("images/diaryquest/icon.png", 72, 72, "26a69a", m_check, radius=16)
    s, c = surface(400, 32)
    rrect(c, 0, 0, 400, 32, 16); fill(c, "d7ccc8"); rrect(c, 4, 4, 392, 24, 12); fill(c, "efebe9")
    save(s, "images/diaryquest/progress-bg.png")
    s, c = surface(140, 64)
    rrect(c, 0, 4, 140, 60, 30); fill(c, "c77800"); rrect(c, 0, 0, 140, 58, 29); fill(c, GOLD)
    ellipse(c, 40, 29, 18, 18); fill(c, "f9a825"); ellipse(c, 40, 29, 12, 12); fill(c, "fdd835")
    star_path(c, 96, 30, 18, 8); fill(c, "ff8f00")
    save(s, "images/diaryquest/reward-button.png")


def jpg(src_png, rel):
    from PIL import Image
    if rel in DRAWN_BY_ONLINE:
        os.remove(src_png)
        return
    dest = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    Image.open(src_png).convert("RGB").save(dest, "JPEG", quality=85)
    os.remove(src_png)


def gallery_pictures():
    panel("images/practice-bg.png", 600, 700, "e3f2fd", 30, WHITE, 12)
    mask("images/gallery-letter-mask.png", 240, 240, radius=30)
    bare("images/gallery-menu-arrow.png", 48, 48, m_forward, INK)
    s, c = surface(260, 60)
    ellipse(c, 130, 34, 124, 22); fill(c, "000000", 0.15)
    ellipse(c, 130, 28, 124, 22); fill(c, "bcaaa4")
    ellipse(c, 130, 24, 110, 16); fill(c, "d7ccc8")
    save(s, "images/gallery-sprite-base.png")
    s, c = surface(640, 140)
    rrect(c, 0, 0, 640, 140, 20); fill(c, "000000", 0.55)
    save(s, "images/subtitle-bg.png")
    # the watermark over a shared drawing: the app mark faint in a corner
    for L in ("", "2"):
        s, c = surface(200, 80)
        c.save(); c.translate(0, 0); chick_logo(c, 80); c.restore()
        text(c, "ZozuZade", LATIN_FONT, 30, 140, 40, WHITE, max_w=112)
        src = s
        s2, c2 = surface(200, 80)
        c2.set_source_surface(src, 0, 0); c2.paint_with_alpha(0.6)
        save(s2, "images/watermark%s.png" % L)


def social_pictures():
    """The social network's backdrop pictures (images/facebook/); its dialogs'
    icons and buttons are drawn by make_social_pictures.py."""
    d = "images/facebook/"
    # the send dialog's "me" choice, 100 x 100 as its row of choices is laid out
    s, c = surface(100, 100)
    c.scale(0.5, 0.5)
    c.rectangle(0, 0, 200, 200); fill(c, "dfe3ee")
    ellipse(c, 100, 80, 36, 36); fill(c, "a4b1cd"); ellipse(c, 100, 200, 70, 56); fill(c, "a4b1cd")
    s.write_to_png("/tmp/_me.png")
    jpg("/tmp/_me.png", d + "default_me.jpg")
    mask(d + "mask508x384.png", 508, 384, radius=20)


def sheet_pictures():
    def av(c, i, size):
        ellipse(c, size / 2, size / 2, size / 2 - 2, size / 2 - 2); fill(c, TILE_GROUNDS[i])
        c.save(); ellipse(c, size / 2, size / 2, size / 2 - 2, size / 2 - 2); c.clip()
        animal_face(c, size / 2, size * 0.6, size * 0.32, i)
        c.restore()
    frames_sheet("avatars", 128, 6, 6, av)

    def gang(c, i, size):
        figure(c, size / 2, size - 6, size * 0.9, i)
    frames_sheet("zozuzadegang", 256, 7, 7, gang)
    # the 44 key pictures, small, in consonants.xml order, cut from the 256 px sheet
    big = cairo.ImageSurface.create_from_png(os.path.join(ASSETS, "sprites/consonants256.png"))
    with open(os.path.join(ASSETS, "sprites/consonants256.json")) as f:
        t256 = json.load(f)
    order = sorted(t256["frameIndex"].items(), key=lambda kv: int(kv[0]))

    def key(c, i, size):
        fr = t256["sheet"]["frames"][order[i][1] - 1]
        c.scale(size / fr["width"], size / fr["height"])
        c.set_source_surface(big, -fr["x"], -fr["y"]); c.get_source().set_filter(cairo.FILTER_BEST); c.paint()
    frames_sheet("consonants", 128, 8, 44, key)
    # the match helper's letter pictures, as "images/3585.png" (the chart's)
    # at 160 px, so that four of them stand side by side over the tiles
    for cp in (3609, 3621, 3626):
        save(key_picture(cp, 160), "images/%d.png" % cp)
    # the pen's sheet at half the size of "images/pencil-120x60@2x.png"
    pen = cairo.ImageSurface.create_from_png(os.path.join(ASSETS, "images/pencil-120x60@2x.png"))
    s, c = surface(pen.get_width() // 2, pen.get_height() // 2)
    c.scale(0.5, 0.5); c.set_source_surface(pen, 0, 0); c.get_source().set_filter(cairo.FILTER_BEST); c.paint()
    save(s, "images/pencil-120x60.png")


GROUPS = [logo_pictures, menu_pictures, button_pictures, icon_pictures, map_pictures, board_pictures,
          gallery_pictures, social_pictures, sheet_pictures]


def main():
    for g in GROUPS:
        g()
    print("wrote the game's pictures under assets/images and assets/sprites")


if __name__ == "__main__":
    main()
