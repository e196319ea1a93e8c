"""The letter animation "sprites/<code point>.png": a strip of square frames
made from the letter picture, and its frame table "sprites/<code point>.json".

Frame 1 shows the letter at rest; frames 2 to 10 draw it on stroke by stroke
in writing order over a faint copy of itself; frame 11 pops it a little
larger; frame 12 shows it at rest again (the stop frame). One flat colour
with a darker shade of it offset to the lower right, as the other pictures.
"""
import json
import math
import os

import numpy as np
from PIL import Image

from . import render

FRAME = 256          # px, frames are square
FIT = 216            # px, the letter's ink fits in this square
MAX_SCALE = 0.5      # of the letter picture: letters of the common size all share it
COLOR = (0x5b, 0x91, 0xc4)
SHADE = (0x3d, 0x6a, 0x96)
SHADE_SHIFT = 4      # px of the shade's offset, at frame scale
GHOST = 0.22         # opacity of the faint copy under the drawing
DRAW_FRAMES = 9
POP = 1.08
A_LEVELS, S_LEVELS = 16, 8
FRAMES = 1 + DRAW_FRAMES + 2


def ink_box(cov):
    ys, xs = np.nonzero(cov > 1.0 / 255)
    return xs.min(), ys.min(), xs.max() + 1, ys.max() + 1


def place(cov, k, cx, cy, scale=1.0):
    """cov scaled by k*scale about its ink centre (cx, cy), centred in a frame."""
    h, w = cov.shape
    kk = k * scale
    img = Image.fromarray(np.rint(cov * 255).astype(np.uint8), "L")
    nw, nh = max(1, int(round(w * kk))), max(1, int(round(h * kk)))
    small = np.asarray(img.resize((nw, nh), Image.LANCZOS), dtype=np.float64) / 255.0
    out = np.zeros((FRAME, FRAME))
    ox = int(round(FRAME / 2 - cx * kk))
    oy = int(round(FRAME / 2 - cy * kk))
    x0, y0 = max(0, ox), max(0, oy)
    x1, y1 = min(FRAME, ox + nw), min(FRAME, oy + nh)
    out[y0:y1, x0:x1] = small[y0 - oy:y1 - oy, x0 - ox:x1 - ox]
    return np.clip(out, 0, 1)


def reveal_masks(L, width):
    """For each drawing frame, the part of the picture drawn so far: the
    strokes' paths up to that share of their total length, drawn with a wide
    round pen."""
    lengths = []
    for st in L.strokes:
        lengths.append(sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(st.pts, st.pts[1:])))
    total = sum(lengths)
    h, w = L.cov.shape
    masks = []
    for j in range(1, DRAW_FRAMES + 1):
        left = total * j / DRAW_FRAMES
        polys = []
        for st, n in zip(L.strokes, lengths):
            if left <= 0:
                break
            if left >= n:
                polys.append(st.pts)
                left -= n
                continue
            acc, part = 0.0, [st.pts[0]]
            for a, b in zip(st.pts, st.pts[1:]):
                d = math.hypot(b[0] - a[0], b[1] - a[1])
                if acc + d >= left:
                    t = (left - acc) / d if d else 0
                    part.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
                    break
                part.append(b)
                acc += d
            polys.append(part)
            left = 0
        masks.append(render.stroke_polylines(polys, width, (h, w)) if polys else np.zeros((h, w)))
    return masks


def shift(a, d):
    out = np.zeros_like(a)
    out[d:, d:] = a[:-d, :-d]
    return out


def palette():
    pal, alpha = [], []
    for i in range(A_LEVELS):
        for j in range(S_LEVELS):
            a1, a2 = i / (A_LEVELS - 1), j / (S_LEVELS - 1)
            A = a1 + a2 * (1 - a1)
            if A <= 0:
                rgb = (0, 0, 0)
            else:
                rgb = tuple(int(round((c1 * a1 + c2 * a2 * (1 - a1)) / A)) for c1, c2 in zip(COLOR, SHADE))
            pal.extend(rgb)
            alpha.append(int(round(A * 255)))
    return pal, alpha


def frame_indices(letter, shade):
    i = np.rint(np.clip(letter, 0, 1) * (A_LEVELS - 1)).astype(np.int32)
    j = np.rint(np.clip(shade, 0, 1) * (S_LEVELS - 1)).astype(np.int32)
    return (i * S_LEVELS + j).astype(np.uint8)


def make(L, png_path, json_path):
    cov = L.cov
    x0, y0, x1, y1 = ink_box(cov)
    k = min(MAX_SCALE, FIT / max(x1 - x0, y1 - y0))
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    full = place(cov, k, cx, cy)
    frames = [(full, full)]
    for m in reveal_masks(L, render.STEM * 2.6):
        drawn = place(cov * m, k, cx, cy)
        frames.append((np.maximum(drawn, GHOST * full), drawn))
    popped = place(cov, k, cx, cy, POP)
    frames.append((popped, popped))
    frames.append((full, full))
    strip = np.zeros((FRAME, FRAME * len(frames)), np.uint8)
    for n, (letter, solid) in enumerate(frames):
        strip[:, n * FRAME:(n + 1) * FRAME] = frame_indices(letter, shift(solid, SHADE_SHIFT))
    img = Image.fromarray(strip, "P")
    pal, alpha = palette()
    img.putpalette(pal)
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    img.save(png_path, optimize=True, transparency=bytes(alpha))
    table = {"sheet": {"frames": [], "sheetContentWidth": FRAME * len(frames), "sheetContentHeight": FRAME}}
    for n in range(len(frames)):
        f = {"x": n * FRAME, "y": 0, "width": FRAME, "height": FRAME}
        if n == 0:
            f["spriteColorRect"] = {"x": 0, "y": 0, "width": FRAME, "height": FRAME}
        table["sheet"]["frames"].append(f)
    with open(json_path, "w") as fh:
        json.dump(table, fh, indent=1, sort_keys=True)
        fh.write("\n")
    return len(frames)
