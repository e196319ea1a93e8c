"""Checkpoints along one stroke's path.

Checkpoints go at the path's corners and reversals (reversals are "combo"
points), at the closure of a head ring (exactly on the pen's start), and at
the end (the "lift"); between those, evenly along the path about SPACING
apart, closer where the path bends away from the straight line between two
neighbours. The first lies at least FIRST_MIN from the pen's start; after a
reversal the next lies at least AFTER_REVERSAL along the path.
"""
import math

SPACING = 72.0       # px along the path between checkpoints, as a rule
MAX_CHORD = 78.0     # px, straight distance between two checkpoints at most
MIN_GAP = 28.0       # px, straight distance between two checkpoints at least
MIN_ARC = 40.0       # px along the path between two checkpoints at least
MAX_DEV = 9.0        # px the path may leave the straight line between two checkpoints
FIRST_MIN = 32.0     # px from the pen's start to the first checkpoint
AFTER_REVERSAL = 60.0
CORNER = math.radians(55)
CORNER_REACH = 16.0  # px either side over which a corner's turn is measured


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def arc(pts):
    s = [0.0]
    for a, b in zip(pts, pts[1:]):
        s.append(s[-1] + dist(a, b))
    return s


def index_at(s, target, lo=0):
    i = lo
    while i < len(s) - 1 and s[i] < target:
        i += 1
    return i


def deviation(pts, a, b):
    pa, pb = pts[a], pts[b]
    dx, dy = pb[0] - pa[0], pb[1] - pa[1]
    d = math.hypot(dx, dy)
    worst = 0.0
    for i in range(a + 1, b):
        p = pts[i]
        if d < 1e-9:
            v = dist(p, pa)
        else:
            t = ((p[0] - pa[0]) * dx + (p[1] - pa[1]) * dy) / (d * d)
            t = max(0.0, min(1.0, t))
            v = dist(p, (pa[0] + t * dx, pa[1] + t * dy))
        worst = max(worst, v)
    return worst


def turn_at(pts, s, i):
    j = index_at(s, s[i] - CORNER_REACH)
    while j > 0 and s[i] - s[j] < CORNER_REACH:
        j -= 1
    k = index_at(s, s[i] + CORNER_REACH, i)
    if j == i or k == i:
        return 0.0
    u = (pts[i][0] - pts[j][0], pts[i][1] - pts[j][1])
    v = (pts[k][0] - pts[i][0], pts[k][1] - pts[i][1])
    nu, nv = math.hypot(*u), math.hypot(*v)
    if nu < 1e-9 or nv < 1e-9:
        return 0.0
    c = (u[0] * v[0] + u[1] * v[1]) / (nu * nv)
    return math.acos(max(-1.0, min(1.0, c)))


def corners(pts, s, exclude=()):
    turns = [turn_at(pts, s, i) for i in range(len(pts))]
    out = []
    for i in range(1, len(pts) - 1):
        if turns[i] < CORNER:
            continue
        lo, hi = index_at(s, s[i] - CORNER_REACH), index_at(s, s[i] + CORNER_REACH, i)
        if all(turns[i] >= turns[k] for k in range(lo, hi + 1)) and not any(
                abs(s[i] - s[e]) < CORNER_REACH for e in exclude):
            if not out or s[i] - s[out[-1]] > CORNER_REACH:
                out.append(i)
    return out


PRIORITY = {"lift": 4, "closure": 3, "combo": 3, "corner": 1, "fill": 0}


def subdivide(pts, s, a, b, prefer=(), spacing=SPACING):
    """Path indices strictly between a and b, evenly along the path: as few as
    keep every chord within MAX_DEV of the path and at most MAX_CHORD long,
    but never closer than MIN_ARC along the path. Preferred indices (where
    the path runs over checkpoints drawn before) are taken first when they
    keep their distances; the stretches between them are divided evenly."""
    keep = []
    for i in sorted(prefer):
        if a < i < b and s[i] - s[a] >= MIN_ARC and s[b] - s[i] >= MIN_ARC and \
                (not keep or s[i] - s[keep[-1]] >= MIN_ARC):
            keep.append(i)
    if keep:
        out, u = [], a
        for v in keep + [b]:
            out.extend(subdivide(pts, s, u, v, spacing=spacing))
            if v != b:
                out.append(v)
            u = v
        return out
    L = s[b] - s[a]
    most = max(1, int(L // MIN_ARC))
    n = max(1, min(most, int(round(L / spacing))))
    while True:
        idx = [index_at(s, s[a] + L * k / n, a) for k in range(1, n)]
        chain = [a] + idx + [b]
        if n >= most or all(deviation(pts, u, v) <= MAX_DEV and dist(pts[u], pts[v]) <= MAX_CHORD
                            for u, v in zip(chain, chain[1:])):
            return idx
        n += 1


def place(pts, reversals=(), closure=None, first_min=FIRST_MIN, prefer=(), quiet=(), spacing=SPACING):
    """Checkpoints of a stroke path pts (pts[0] is the pen's start).
    reversals: path indices where the pen turns back; closure: the path index
    where a head ring closes on the start; quiet: stretches (from, to: px
    along the path) that get no corner (the way out to a tip and back, whose
    turn is the reversal at the tip); spacing: px along the path between
    checkpoints in place of SPACING. Returns [(path index, role)] in path
    order, role one of fill, corner, combo, closure, lift."""
    s = arc(pts)
    last = len(pts) - 1
    fixed = {last: "lift"}
    for r in reversals:
        fixed[r] = "combo"
    if closure is not None:
        fixed[closure] = "closure"
    for c in corners(pts, s, exclude=list(fixed)):
        if not any(lo <= s[c] <= hi for lo, hi in quiet):
            fixed.setdefault(c, "corner")
    # too close to the start: corners give way
    for i in sorted(fixed):
        if fixed[i] == "corner" and dist(pts[i], pts[0]) < first_min and s[i] < 2 * first_min:
            del fixed[i]
    # mandatory points too close to each other: the lower priority gives way
    changed = True
    while changed:
        changed = False
        keys = sorted(fixed)
        for a, b in zip(keys, keys[1:]):
            if dist(pts[a], pts[b]) < MIN_GAP or s[b] - s[a] < MIN_GAP:
                loser = a if PRIORITY[fixed[a]] < PRIORITY[fixed[b]] else b
                if PRIORITY[fixed[loser]] >= 3 and PRIORITY[fixed[a if loser == b else b]] >= 3:
                    continue
                del fixed[loser]
                changed = True
                break
    # after a reversal, corners too close to it give way
    keys = sorted(fixed)
    for a, b in zip(keys, keys[1:]):
        if fixed[a] == "combo" and fixed.get(b) == "corner" and s[b] - s[a] < AFTER_REVERSAL:
            del fixed[b]
    out = []
    prev, prev_role = 0, "start"
    for b in sorted(fixed):
        a = prev
        if prev_role == "combo" and s[b] - s[prev] >= AFTER_REVERSAL + MIN_GAP:
            # the first checkpoint after a reversal lies well along the way back:
            # on a checkpoint of the way there when one is in reach, else AFTER_REVERSAL on
            later = [i for i in prefer if prev < i < b and AFTER_REVERSAL <= s[i] - s[prev] <= MAX_CHORD
                     and s[b] - s[i] >= MIN_GAP]
            a = later[0] if later else index_at(s, s[prev] + AFTER_REVERSAL, prev)
            out.append((a, "fill"))
        if a == prev and prev_role == "combo":
            idx = []     # too short a way back for a checkpoint on it
        else:
            idx = subdivide(pts, s, a, b, prefer, spacing)
        out.extend((i, "fill") for i in idx)
        out.append((b, fixed[b]))
        prev, prev_role = b, fixed[b]
    # no plain checkpoint on the way out to a tip and back either: one there
    # moves to the stretch's end on its side of the tip
    for lo, hi in quiet:
        tip = next((k for k, (i, role) in enumerate(out) if role == "combo" and lo < s[i] < hi), None)
        if tip is None:
            continue
        for k in range(len(out)):
            i, role = out[k]
            if role == "fill" and lo < s[i] < hi:
                out[k] = (index_at(s, lo) if k < tip else index_at(s, hi, i), "fill")
    # the first checkpoint keeps its distance from the start
    while out and out[0][1] == "fill" and dist(pts[out[0][0]], pts[0]) < first_min:
        out.pop(0)
    # fill points too close to a neighbour go
    changed = True
    while changed:
        changed = False
        for k in range(len(out)):
            i, role = out[k]
            if role != "fill":
                continue
            before = pts[out[k - 1][0]] if k else pts[0]
            after = pts[out[k + 1][0]] if k + 1 < len(out) else None
            if dist(pts[i], before) < MIN_GAP or (after is not None and dist(pts[i], after) < MIN_GAP):
                del out[k]
                changed = True
                break
    return out
