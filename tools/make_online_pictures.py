#!/usr/bin/python3
"""Pictures of the online play: the leaderboard panel (frame, titles, tabs,
close button, table mask, the two loader strips, the placeholder picture),
the sign-up dialog (frames, refresh badge, connect button, the six avatars)
and the toast icons.

Run from the repository root:  tools/make_online_pictures.py
Writes under assets/. Drawn with cairo in the style of tools/make_pictures.py
(whose helpers it uses); the same bytes on every run. The ".jpg" placeholder
holds PNG bytes: the picture loader reads the format from the content.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import (LATIN_FONT, THAI_FONT, ellipse, fill, hexrgb, poly, rrect, save,  # noqa: E402
                           star_path, surface, text)

PINK, BLUE, GREY = "f172ac", "5b7fc4", "a8b5d1"


def frame(rel, w, h, band):
    s, c = surface(w, h)
    rrect(c, 4, 6, w - 8, h - 8, 24); fill(c, "000000", 0.25)
    rrect(c, 2, 2, w - 8, h - 8, 24); fill(c, "ffffff")
    rrect(c, 2, 2, w - 8, band, 24); fill(c, band_colour(rel))
    c.rectangle(2, band - 20, w - 8, 22); fill(c, band_colour(rel))
    c.set_line_width(3); rrect(c, 2, 2, w - 8, h - 8, 24); c.set_source_rgba(*hexrgb(GREY)); c.stroke()
    save(s, rel)


def band_colour(rel):
    return "dfe7f3" if "leaderboard" in rel else "fde4ef"


def title(rel, txt, font):
    s, c = surface(240, 56)
    text(c, txt, font, 38, 120, 28, color="33507f", max_w=228)
    save(s, rel)


def round_icon(rel, size, colour, draw):
    s, c = surface(size, size)
    ellipse(c, size / 2, size / 2, size / 2 - 1, size / 2 - 1); fill(c, colour)
    c.set_source_rgba(1, 1, 1, 1)
    draw(c, size)
    save(s, rel)


def globe(c, n):
    c.set_line_width(n * 0.07)
    ellipse(c, n / 2, n / 2, n * 0.3, n * 0.3); c.stroke()
    ellipse(c, n / 2, n / 2, n * 0.13, n * 0.3); c.stroke()
    c.move_to(n * 0.2, n / 2); c.line_to(n * 0.8, n / 2); c.stroke()


def friends(c, n):
    for cx, r in ((0.38, 0.11), (0.62, 0.11)):
        ellipse(c, n * cx, n * 0.38, n * r, n * r); c.fill()
        ellipse(c, n * cx, n * 0.72, n * 0.17, n * 0.13); c.fill()


def cross(c, n):
    c.set_line_width(n * 0.12)
    for a, b in (((0.32, 0.32), (0.68, 0.68)), ((0.68, 0.32), (0.32, 0.68))):
        c.move_to(n * a[0], n * a[1]); c.line_to(n * b[0], n * b[1]); c.stroke()


def refresh(c, n):
    c.set_line_width(n * 0.1)
    c.arc(n / 2, n / 2, n * 0.25, 0.3, 1.75 * math.pi); c.stroke()
    x, y = n / 2 + n * 0.25 * math.cos(0.3), n / 2 + n * 0.25 * math.sin(0.3)
    c.move_to(x - n * 0.14, y); c.line_to(x + n * 0.08, y - n * 0.02); c.line_to(x, y + n * 0.18); c.close_path(); c.fill()


def bang(c, n):
    c.set_line_width(n * 0.13)
    c.move_to(n / 2, n * 0.25); c.line_to(n / 2, n * 0.58); c.stroke()
    ellipse(c, n / 2, n * 0.76, n * 0.07, n * 0.07); c.fill()


def person(c, n, skin, shirt):
    ellipse(c, n / 2, n * 0.4, n * 0.2, n * 0.2); fill(c, skin)
    ellipse(c, n / 2, n * 0.92, n * 0.34, n * 0.28); fill(c, shirt)


def loader(rel, fw, fh, cols, rows, colour):
    s, c = surface(fw * cols, fh * rows)
    n = cols * rows
    for i in range(n):
        x0, y0 = (i % cols) * fw, (i // cols) * fh
        if fw == fh:  # a ring of dots, the bright one turning
            for k in range(8):
                a = 2 * math.pi * k / 8
                ellipse(c, x0 + fw / 2 + math.cos(a) * fw * 0.34, y0 + fh / 2 + math.sin(a) * fh * 0.34,
                        fw * 0.09, fw * 0.09)
                fill(c, colour, 1.0 if k == i else 0.3)
        else:  # a bar filling from the left
            rrect(c, x0 + 2, y0 + 3, fw - 4, fh - 6, (fh - 6) / 2); fill(c, "dfe7f3")
            rrect(c, x0 + 2, y0 + 3, (fw - 4) * (i + 1) / n, fh - 6, (fh - 6) / 2); fill(c, colour)
    save(s, rel)


def main():
    frame("images/leaderboard/frame.png", 574, 600, 100)
    title("images/leaderboard/title.png", "อันดับผู้เล่น", THAI_FONT)
    title("images/leaderboard/title2.png", "Rankings", LATIN_FONT)
    round_icon("images/leaderboard/global-button.png", 44, BLUE, globe)
    round_icon("images/leaderboard/friends-button.png", 44, "3b5998", friends)
    round_icon("images/leaderboard/close-button.png", 44, "e25c5c", cross)
    s, c = surface(490, 378); c.rectangle(0, 0, 490, 378); fill(c, "ffffff"); save(s, "images/leaderboard/mask.png")
    loader("images/leaderboard/loader.png", 31, 31, 8, 1, "acb7cf")
    loader("images/leaderboard/loader2.png", 220, 19, 5, 2, BLUE)
    s, c = surface(50, 50); c.rectangle(0, 0, 50, 50); fill(c, "c9d3e6"); person(c, 50, "ffffff", "ffffff")
    save(s, "images/leaderboard/facebook-default.jpg")
    s, c = surface(50, 50); c.rectangle(0, 0, 50, 50); fill(c, "e0e0e0"); person(c, 50, "9e9e9e", "9e9e9e")
    save(s, "images/walkers/anonymous.png")
    for suffix in ("", "2"):
        frame("images/new-user-frame%s.png" % suffix, 600, 250, 70)
    round_icon("images/buttons/refresh-btn.png", 40, PINK, refresh)
    s, c = surface(190, 44)
    rrect(c, 1, 1, 188, 42, 8); fill(c, "3b5998")
    text(c, "Connect", LATIN_FONT, 22, 95, 22, max_w=170)
    save(s, "images/buttons/connect-with-fb.png")
    skins = ["ffcc80", "f1c27d", "e0ac69", "c68642", "ffdbac", "8d5524"]
    shirts = ["ef5350", "42a5f5", "66bb6a", "ffa726", "ab47bc", "26c6da"]
    # the sign-up's avatar sheet "sprites/avatars.png" is the game pack's
    # The ranking entries: borders and accuracy labels in the rank colours
    # (0 for no rank), the round mask, the avatar pictures 0 (none) to 6.
    for n, colour in enumerate(["000000", "d93037", "b867ad", "ff8a00", "2798c5", "32b84e"]):
        s, c = surface(54, 54)
        c.set_line_width(4); ellipse(c, 27, 27, 24, 24); c.set_source_rgba(*hexrgb(colour)); c.stroke()
        save(s, "images/player-rank-border-%d.png" % n)
        s, c = surface(44, 14)
        rrect(c, 0, 0, 44, 14, 7); fill(c, colour)
        save(s, "images/player-percent-bg-%d.png" % n)
    s, c = surface(48, 48)
    c.rectangle(0, 0, 48, 48); fill(c, "000000")
    ellipse(c, 24, 24, 22, 22); fill(c, "ffffff")
    save(s, "images/player-rank-mask.png")
    for i in range(7):
        s, c = surface(48, 48)
        c.rectangle(0, 0, 48, 48); fill(c, "e0e0e0" if i == 0 else "fff3e0")
        person(c, 48, "9e9e9e" if i == 0 else skins[i - 1], "9e9e9e" if i == 0 else shirts[i - 1])
        save(s, "images/leaderboard/avatars/%d.png" % i)
    # The letter ranking strip.
    s, c = surface(560, 100); rrect(c, 1, 1, 558, 98, 18); fill(c, "ffffff", 0.85); save(s, "images/rank-bg.png")
    s, c = surface(540, 4); c.rectangle(0, 0, 540, 4); fill(c, "000000"); save(s, "images/rank-line.png")
    round_icon("images/buttons/global-mode-button.png", 40, BLUE, globe)
    round_icon("images/buttons/facebook-mode-button.png", 40, "3b5998", friends)
    s, c = surface(44, 16); rrect(c, 0, 0, 44, 16, 8); fill(c, "ffb300")
    text(c, "BEST", LATIN_FONT, 11, 22, 8, max_w=40); save(s, "images/rank-my-best.png")
    s, c = surface(80, 20); rrect(c, 0, 0, 80, 20, 10); fill(c, "e53935")
    text(c, "NEW RECORD", LATIN_FONT, 11, 40, 10, max_w=74); save(s, "images/rank-new-record.png")
    # The quest diary.
    s, c = surface(640, 300)
    rrect(c, 2, 2, 636, 296, 22); fill(c, "fff8fb")
    c.set_line_width(4); rrect(c, 2, 2, 636, 296, 22); c.set_source_rgba(*hexrgb("f49ac1")); c.stroke()
    save(s, "images/diaryquest/bg.png")
    title("images/diaryquest/title.png", "บันทึกภารกิจ", THAI_FONT)
    title("images/diaryquest/title2.png", "Quest Diary", LATIN_FONT)
    round_icon("images/diaryquest/icon.png", 36, "f49ac1", bang)
    s, c = surface(80, 34); rrect(c, 1, 1, 78, 32, 10); fill(c, "ffffff")
    c.set_line_width(2); rrect(c, 1, 1, 78, 32, 10); c.set_source_rgba(*hexrgb("f49ac1")); c.stroke()
    save(s, "images/diaryquest/progress-bg.png")
    s, c = surface(120, 36); rrect(c, 1, 1, 118, 34, 12); fill(c, "ffffff")
    c.set_line_width(2); rrect(c, 1, 1, 118, 34, 12); c.set_source_rgba(*hexrgb("f49ac1")); c.stroke()
    ellipse(c, 20, 18, 10, 10); fill(c, "ffd54f")
    save(s, "images/diaryquest/reward-button.png")
    # The level-up dialog.
    # Tall enough that the share button, 20 px above its bottom, stands
    # clear of the next reward's row (centred at y 370).
    s, c = surface(640, 500)
    rrect(c, 2, 2, 636, 496, 26); fill(c, "fffdf3")
    c.set_line_width(5); rrect(c, 2, 2, 636, 496, 26); c.set_source_rgba(*hexrgb("ffb300")); c.stroke()
    ellipse(c, 511, 76, 58, 58); fill(c, "ffe082")
    save(s, "images/levelup.png")
    title("images/level-up-text.png", "เลเวลอัพ!", THAI_FONT)
    title("images/level-up-text2.png", "Level Up!", LATIN_FONT)
    s, c = surface(180, 50); rrect(c, 1, 1, 178, 48, 14); fill(c, "3b5998"); save(s, "images/share-button.png")
    round_icon("images/coin-large.png", 48, "ffc107", lambda c, n: None)
    s, c = surface(48, 48); star_path(c, 24, 25, 22, 10); fill(c, "ffca28"); save(s, "images/star-large.png")
    s, c = surface(120, 160)
    ellipse(c, 60, 100, 48, 56); fill(c, "ffffff")
    ellipse(c, 60, 46, 30, 30); fill(c, "ffffff")
    poly(c, [(50, 20), (60, 2), (70, 20)]); fill(c, "e53935")
    poly(c, [(86, 46), (104, 52), (86, 58)]); fill(c, "ffb300")
    ellipse(c, 70, 40, 4, 4); fill(c, "212121")
    save(s, "images/chicken-hand-up.png")
    round_icon("images/zozuzade-badge.png", 100, "ffb300", lambda c, n: star_path(c, n / 2, n / 2, n * 0.3, n * 0.13) or c.fill())
    round_icon("images/oops-icon.png", 48, "ffb300", bang)


if __name__ == "__main__":
    main()
