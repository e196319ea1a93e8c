"""Writing a letter's files: its picture and its data file."""
import math
import os

import numpy as np
from PIL import Image

from . import checkpoints, texts

INK_ALPHA = 0.4      # the letter is drawn in black at this opacity (a darker shade of the board)
BAND_ALPHA = 0.7     # the band where close passes count, darker, along the stroke data
BAND_HALF = 5.0      # px either side of the band's middle (a pass counts below 6 px)
BREAK_PAST = 30.0    # px past a stroke's lift along its last direction: the older screen's separator
SPRITE_TIME = 1500   # ms of one run of the letter animation


def esc(t):
    return (t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;"))


def attrs(pairs):
    return " ".join('%s="%s"' % (k, esc(str(v))) for k, v in pairs if v is not None)


def point_to_point_angle(x1, y1, x2, y2):
    """The direction from the first point to the second, in degrees clockwise
    from straight up, -180 (down) up to but not including 180."""
    dx, dy = x2 - x1, y2 - y1
    if dx == 0:
        return 0 if dy <= 0 else -180
    a = math.degrees(math.atan(dy / dx))
    return a + 90 if x1 < x2 else a - 90


def direction_at(pts, i, back=12.0):
    s = checkpoints.arc(pts)
    j = i
    while j > 0 and s[i] - s[j] < back:
        j -= 1
    if j == i:
        k = min(len(pts) - 1, checkpoints.index_at(s, s[i] + back, i))
        return pts[i], pts[k]
    return pts[j], pts[i]


def rotation(pts, i):
    a, b = direction_at(pts, i)
    return int(round(point_to_point_angle(a[0], a[1], b[0], b[1])))


def picture_alpha(cov):
    """The picture's opacity, as saved."""
    return np.clip(np.rint(cov * 255 * INK_ALPHA), 0, 255).astype(np.uint8)


def band_paths(L):
    """The ways through the points that count, one per stroke: from the pen's
    start over score point k and checkpoint k in turn (score point k lies on
    the way to checkpoint k)."""
    out, k = [], 0
    for st in L.strokes:
        pts = [st.pencil]
        for c in st.cps:
            if k < len(L.scores):
                pts.append(L.scores[k])
            pts.append((c[0], c[1]))
            k += 1
        out.append(pts)
    return out


def band_mask(shape, paths, half=BAND_HALF, sub=4):
    """Coverage (0..1) of a band half px either side of the paths, with round
    joins and ends, drawn sub times finer and averaged down."""
    from PIL import ImageDraw
    h, w = shape
    img = Image.new("L", (w * sub, h * sub), 0)
    d = ImageDraw.Draw(img)
    r = half * sub
    for pts in paths:
        q = [((x + 0.5) * sub, (y + 0.5) * sub) for x, y in pts]
        if len(q) > 1:
            d.line(q, fill=255, width=int(round(2 * r)))
        for x, y in q:
            d.ellipse((x - r, y - r, x + r, y + r), fill=255)
    a = np.asarray(img, np.float64).reshape(h, sub, w, sub).mean(axis=(1, 3)) / 255.0
    return a


def picture_with_band(cov, band=None):
    """The picture's opacity with the band along the band paths, as saved."""
    a = picture_alpha(cov)
    if band:
        m = band_mask(cov.shape, band) * np.clip(cov * 2.0, 0.0, 1.0)
        a = np.maximum(a, np.clip(np.rint(m * 255 * BAND_ALPHA), 0, 255).astype(np.uint8))
    return a


def save_picture(cov, path, band=None):
    """The letter picture: the ink in black at INK_ALPHA, and where band paths
    are given, the band along them darker (BAND_ALPHA) on the ink, so that a
    child sees where to stay for the close passes that score."""
    h, w = cov.shape
    a = picture_with_band(cov, band)
    la = np.zeros((h, w, 2), np.uint8)
    la[..., 1] = a
    os.makedirs(os.path.dirname(path), exist_ok=True)
    Image.fromarray(la, "LA").save(path, optimize=True)


def sensors(L):
    """The sensor entries in writing order, with a break after every lift
    but the last."""
    out = []
    for k, st in enumerate(L.strokes):
        for x, y, kind, i, _ in st.cps:
            out.append((x, y, kind, rotation(st.pts, i)))
        if k + 1 < len(L.strokes):
            x, y, _, i, _ = st.cps[-1]
            a, b = direction_at(st.pts, i, 15.0)
            dx, dy = b[0] - a[0], b[1] - a[1]
            d = math.hypot(dx, dy) or 1.0
            out.append((int(round(x + dx / d * BREAK_PAST)), int(round(y + dy / d * BREAK_PAST)), "break",
                        out[-1][3]))
    return out


def data_xml(L, frames):
    label, pronoun, spelling, translation = texts.letter_texts(L.cp)
    head = attrs([("id", L.cp), ("label", label), ("pronoun", pronoun), ("spelling", spelling),
                  ("translation", translation), ("time", SPRITE_TIME), ("startFrame", 1), ("stopFrame", frames),
                  ("loopCount", 0), ("loop", 0)])
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<letter %s>" % head]
    for st in L.strokes:
        x, y = st.pencil
        lines.append('  <pencil x="%d" y="%d"/>' % (x, y))
    for x, y, kind, rot in sensors(L):
        lines.append("  <sensor %s/>" % attrs([("x", x), ("y", y), ("type", kind), ("rotation", rot)]))
    for x, y in L.scores:
        lines.append('  <score x="%d" y="%d"/>' % (x, y))
    lines.append("</letter>")
    return "\n".join(lines) + "\n"
