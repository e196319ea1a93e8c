"""Every letter a child can trace, with how its picture is made and the
hints that correct the generator where its writing order is wrong."""

CONSONANTS = [c for c in range(0x0E01, 0x0E2F) if c not in (0x0E24, 0x0E26)]
RUE_LUE = [0x0E24, 0x0E26]
VOWEL_SIGNS = [0x0E30, 0x0E31, 0x0E32, 0x0E33, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E38, 0x0E39,
               0x0E40, 0x0E41, 0x0E42, 0x0E43, 0x0E44, 0x0E45, 0x0E47]
TONE_MARKS = [0x0E48, 0x0E49, 0x0E4A, 0x0E4B]
OTHER_MARKS = [0x0E4C]
THAI_DIGITS = list(range(0x0E50, 0x0E5A))
ARABIC_DIGITS = list(range(0x30, 0x3A))
ALL = CONSONANTS + RUE_LUE + VOWEL_SIGNS + TONE_MARKS + OTHER_MARKS + THAI_DIGITS + ARABIC_DIGITS

# Small marks are drawn larger and again with the font's stem width, so that
# their strokes are long enough to trace.
MARK_SCALE = {
    0x0E30: 2.0, 0x0E31: 2.25, 0x0E34: 2.0, 0x0E35: 2.0, 0x0E36: 2.0, 0x0E37: 2.0, 0x0E38: 3.0,
    0x0E39: 2.75, 0x0E47: 2.25, 0x0E48: 6.0, 0x0E49: 2.25, 0x0E4A: 2.0, 0x0E4B: 3.5, 0x0E4C: 2.5,
}

# Per-letter hints, decided by a person where the generator's order is wrong
# or where the school convention had to be settled (tools/README.md lists
# them with the reasons). Coordinates are pixels of the letter picture.
#   strokes: per stroke, the pen's start (a node of the skeleton), then points
#            on the skeleton to pass in order; "cw"/"ccw" draws the ring at the
#            current node clockwise/counter-clockwise
#   split:   points where a node is put on the skeleton (a start that is not an end)
#   parts:   "top-down" draws the separate parts top to bottom
#   restroke_spur: how short a spur of a small mark's skeleton is dropped
#   extend:  {stroke index: point}: the stroke runs on straight to the point
#   lead:    {stroke index: point}: the stroke starts at the point and runs
#            straight into the skeleton's start
#   detour:  {stroke index: [(at, tip)]}: from the path's point nearest at, the
#            stroke runs straight out to tip and back (a point the skeleton
#            stops short of)
#   search:  the checkpoints are searched for room to spare even when the
#            plain repair already passes
#   spacing: px along a stroke between checkpoints, in place of the usual 72
HINTS = {
    # น, ณ: up the right stem to the top first, then back down to end on the curl.
    0x0E19: dict(strokes=[[(123, 121), "cw", (200, 300), (278, 63), (278, 237), (290, 352), (278, 227)]]),
    0x0E13: dict(strokes=[[(77, 248), "cw", (250, 270), (393, 63), (393, 239), "ccw"]]),
    # ศ, ส: the tail at the top right is a stroke of its own, drawn outwards.
    0x0E28: dict(strokes=[[(142, 220), "ccw", (60, 250), (275, 250), (278, 325)], [(260, 101), (332, 41)]]),
    0x0E2A: dict(strokes=[[(76, 266), "cw", (150, 180), (251, 322), (245, 160), (150, 80), (55, 121)],
                          [(241, 103), (307, 44)]]),
    # ษ: the body first; then the inner ring, across the stem and out to the tail.
    0x0E29: dict(strokes=[[(123, 124), "cw", (120, 250), (200, 310), (289, 63)],
                          [(229, 195), "ccw", (260, 205), (289, 195), (334, 145)]]),
    # ฐ: the body from its head; the ornament below from its ring, then the leaf to its spike.
    0x0E10: dict(detour={0: [((84, 110), (59, 128))]},
                 strokes=[[(132, 235), "cw", (220, 150), (272, 65)],
                          [(235, 394), "cw", (236, 420), (164, 430), (100, 440), (146, 391)]]),
    # ช, ซ: as ข goes: from the head over the top, down the left stem, along
    # the bottom, up the right and on over the bridge out to the tail; no retrace.
    # The short piece of the bridge between the left stem and the tail stays
    # untraced (untraced_ok).
    0x0E0A: dict(untraced_ok=True, strokes=[[(76, 109), "cw", (172, 250), (230, 318), (288, 243), (305, 70)]]),
    0x0E0B: dict(untraced_ok=True, strokes=[[(71, 120), "cw", (189, 250), (247, 318), (305, 243), (320, 72)]]),
    # ฒ: passes the plain repair by a hair; the search gives it room to spare.
    0x0E12: dict(search=True),
    # พ ฟ ฬ: the middle peak traced up to its point.
    0x0E1E: dict(detour={0: [((214, 103), (215, 72))]}),
    0x0E1F: dict(detour={0: [((215, 185), (215, 154))]}),
    0x0E2C: dict(detour={0: [((215, 195), (215, 164))]}),
    # ย: its small tick to the right of the stem, out and back; ๔: its tail, out and back.
    0x0E22: dict(detour={0: [((104, 188), (140, 186))]}),
    0x0E54: dict(detour={0: [((274, 315), (318, 317))]}),
    # ธ ฐ: the pointed left end of the top wave; ๗: the short upright below the
    # dip between its humps and the pointed foot of the middle leg; 3: its
    # middle tongue. Each out to where the taper is still deep enough ink.
    0x0E18: dict(detour={0: [((75, 118), (55, 127))]}),
    0x0E57: dict(detour={0: [((159, 154), (159, 188)), ((247, 294), (226, 310))]}),
    0x33: dict(detour={0: [((187, 212), (147, 214))]}),
    # ่: one short straight stroke; checkpoints closer than usual (4 in
    # place of 3), so that a pen that strays beside it beyond a checkpoint's
    # reach misses one and errs.
    0x0E48: dict(spacing=48.0),
    # ะ: the upper part first.
    0x0E30: dict(parts="top-down"),
    # ๕: the little foot at the lower right is traced, out and back; the loop
    # on the top line clockwise (as ๑ ๒ ๓ draw their rings), up from its left
    # foot, over and down to its right foot and on to the tail: no retrace
    # (the short piece of line between the loop's feet stays undrawn).
    0x0E55: dict(spur=0.5, untraced_ok=True,
                 strokes=[[(251, 267), "ccw", (301, 318), (75, 287), (206, 74), (321, 113)]]),
    # ำ: the small circle first (from its top, counter-clockwise), then the า.
    0x0E33: dict(strokes=[[(92, 59), "ccw"], [(210, 245), (390, 436)]]),
    # ิ ี ึ ื: the dome from its left end, over the arc to the right and back along
    # the base; the upright strokes of ี and ื each on their own, top to bottom.
    0x0E34: dict(restroke_spur=2.2, split=[(62, 160)], strokes=[[(62, 160), "cw"]]),
    0x0E35: dict(restroke_spur=2.2, split=[(66, 185)], strokes=[[(66, 185), (200, 100), (300, 210)],
                                                                [(405, 67), (394, 160)]]),
    0x0E36: dict(restroke_spur=2.2, split=[(62, 140)], strokes=[[(62, 140), (200, 70), (380, 155), (250, 180)],
                                                                [(375, 122), (440, 80), (392, 187)]]),
    # ื's short upright starts near its top and runs on into the dome, so that
    # the pen crosses all of it before its lift opens.
    0x0E37: dict(split=[(62, 180)], strokes=[[(62, 180), (150, 105), (340, 135), (250, 215)],
                                             [(284, 66), (284, 100)], [(398, 68), (383, 164)]],
                 lead={1: (284, 54)}, extend={1: (284, 108)}),
    # ใ: like เ โ ไ, from the head at the bottom; the roll at the top ends the stroke.
    0x0E43: dict(strokes=[[(177, 420), "cw", (170, 250), (131, 69), "ccw"]]),
    # ๙: head, hump and the long stroke down; then the wave from the hump up to the right.
    0x0E59: dict(strokes=[[(68, 255), "cw", (100, 120), (220, 250), (257, 322)], [(179, 150), (290, 150), (340, 55)]]),
    # ๐ and 0: from the top, counter-clockwise.
    0x0E50: dict(strokes=[[(148, 62), "ccw"]]),
    0x30: dict(strokes=[[(151, 62), "ccw"]]),
    # 4: down the slant and along the bar; then the upright, top to bottom.
    0x34: dict(split=[(213, 98)], strokes=[[(213, 98), (130, 200), (271, 298)], [(213, 98), (221, 200), (221, 384)]]),
    # 5: as schools teach it, in two strokes: down the stem from its top and
    # round the belly; then the flag, from the stem's top out to the right.
    0x35: dict(split=[(103, 62)], strokes=[[(103, 62), (85, 170), (258, 261), (67, 318)], [(103, 62), (243, 61)]]),
    # 8: from the top, left and down, through the middle, round the bottom, back up.
    0x38: dict(split=[(152, 63)], strokes=[[(152, 63), (100, 130), (162, 211), (230, 300), (162, 211), (220, 130),
                                            (152, 63)]]),
    # 9: the loop first, counter-clockwise, then the stem.
    0x39: dict(strokes=[[(251, 223), "ccw", (251, 350), (73, 335)]]),
}


def hints(cp):
    s = {}
    if cp in MARK_SCALE:
        s.update(restroke=True, scale=MARK_SCALE[cp])
    s.update(HINTS.get(cp, {}))
    return s


def kind(cp):
    if cp in CONSONANTS:
        return "consonant"
    if cp in TONE_MARKS:
        return "tone"
    if cp in THAI_DIGITS:
        return "thai digit"
    if cp in ARABIC_DIGITS:
        return "arabic digit"
    return "vowel"
