"""A model of the writing game's tracing rules, to test letter data while it
is made: a pen driven along a path over the checkpoints of a letter.

Units are letter-picture pixels. A checkpoint is reached when the pen's
centre comes closer than 24 (two sensors of radius 12) and the overlap is
new; a close pass (micro sensor or score point) is closer than 6. The pen
errs when it moves more than 45 beyond its closest approach to the target,
more than 45 (rounded up) from the line through its origin (pencil or last
checkpoint) and the target, more than 24 behind its start (along the line
to the stroke's first checkpoint) while that is the target, more than 24 past
the stroke's lift (along the line from the lift's origin) while that is the
target, when it newly touches an open checkpoint of its run that is not the
target, or when it is lifted before the stroke's last checkpoint. Between
two positions of a path the pen sweeps the straight way, looked at every
SWEEP_STEP px (so a path is judged the same however densely it is given).
A run is opened up to the next "lift" or unskipped "combo"; "combo" points
whose next checkpoint stands exactly where an earlier one (not its own
predecessor) stands get a trigger on the checkpoint after that earlier one.
"""
import math

REACH = 24.0
CLOSE = 6.0
LIFT_LEAVE = 15.0
TOLERANCE = 45
BEYOND_ENDS = 24.0  # px the pen may go behind its start or past the lift before the lift is reached
SWEEP_STEP = 1.0    # the game looks at the pen at least this often along its way


class Marker:
    def __init__(self, x, y, kind, stroke):
        self.x, self.y, self.kind, self.stroke = x, y, kind, stroke
        self.trigger_of = None    # the combo this marker's trigger releases


class Failure(Exception):
    def __init__(self, reason, stroke, marker, pos, step):
        super().__init__("%s (stroke %d, checkpoint %s, at %.0f,%.0f)" % (reason, stroke + 1, marker, pos[0], pos[1]))
        self.reason, self.stroke, self.marker, self.pos, self.step = reason, stroke, marker, pos, step


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def line_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    d = math.hypot(dx, dy)
    return abs((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / d


def along(p, a, b):
    """How far p lies from a along the way from a to b."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    return ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / math.hypot(dx, dy)


def markers_of(strokes):
    out = []
    for si, s in enumerate(strokes):
        for cp in s["cps"]:
            out.append(Marker(cp[0], cp[1], cp[2], si))
    # triggers
    for c in range(len(out) - 1):
        if out[c].kind != "combo":
            continue
        nx = out[c + 1]
        for p in range(c - 1, -1, -1):
            if p == c - 1:
                continue
            if out[p].x == nx.x and out[p].y == nx.y:
                out[p + 1].trigger_of = c
                break
    return out


def run(strokes, paths, scores=None, margin=0.0):
    """Drives a pen along paths[i] (a dense list of points starting at the
    pencil) for every stroke i. Returns the number of close passes (checkpoint
    micro sensors and score points); raises Failure on an error. With a
    margin, the pen must get margin px further inside each limit than the
    game asks (the target closer, other checkpoints, the lift's leave and the
    tolerances farther), so that a path a little beside this one passes too."""
    ms = markers_of(strokes)
    scores = scores or []
    # the pen's sensors sweep the way between two positions, as in the game
    paths = [densify(p, SWEEP_STEP) for p in paths]
    first_of = {}
    for i, m in enumerate(ms):
        first_of.setdefault(m.stroke, i)
    active, reached, skip = set(), set(), set()
    micro_live, score_live, hit = set(), set(), set()
    hits = 0

    def stop(i):
        return ms[i].kind == "lift" or (ms[i].kind == "combo" and i not in skip)

    def guide(target):
        s = target
        while s < len(ms) and s in active:
            s += 1
        while s < len(ms):
            active.add(s)
            if stop(s):
                break
            s += 1

    for si, path in enumerate(paths):
        target = first_of[si]
        origin = path[0]
        guide(target)
        if target < len(scores):
            score_live.add(target)
        pen = path[0]
        over = {i for i, m in enumerate(ms) if dist(pen, (m.x, m.y)) < REACH}
        close = {("m", i) for i in micro_live if dist(pen, (ms[i].x, ms[i].y)) < CLOSE}
        close |= {("s", k) for k in score_live if dist(pen, scores[k]) < CLOSE}
        m_min = None
        lift_allowed = False
        lift = None
        lift_close = False
        ended = False
        for step, pen in enumerate(path[1:], 1):
            if target is not None:
                t = (ms[target].x, ms[target].y)
                d = dist(pen, t)
                if m_min is None:
                    m_min = d
                if d < m_min:
                    m_min = d
                elif d - m_min > TOLERANCE - margin:
                    raise Failure("went away from the target", si, target + 1, pen, step)
                if origin != t and math.ceil(line_dist(pen, origin, t) - 1e-9) > TOLERANCE - margin:
                    raise Failure("left the path sideways", si, target + 1, pen, step)
                if origin != t and target == first_of[si] and along(pen, origin, t) < -(BEYOND_ENDS - margin):
                    raise Failure("went back behind the start", si, target + 1, pen, step)
                if origin != t and ms[target].kind == "lift" and along(pen, origin, t) - dist(origin, t) > BEYOND_ENDS - margin:
                    raise Failure("went on past the stroke's end", si, target + 1, pen, step)
            now = {i for i, m in enumerate(ms)
                   if dist(pen, (m.x, m.y)) < (REACH - margin if i == target else REACH + margin)}
            for i in sorted(now - over):
                if target is not None and i == target:
                    active.discard(i)
                    reached.add(i)
                    micro_live.add(i)
                    m_min = None
                    if ms[i].kind == "lift":
                        lift_allowed, lift, target = True, i, None
                        continue
                    origin = (ms[i].x, ms[i].y)
                    target = i + 1
                    if target < len(scores):
                        score_live.add(target)
                    if target < len(ms) and dist(pen, (ms[target].x, ms[target].y)) < REACH + margin:
                        raise Failure("already inside the next checkpoint", si, target + 1, pen, step)
                    if ms[i].trigger_of is not None:
                        skip.add(ms[i].trigger_of)
                        guide(target)
                    elif ms[i].kind == "combo" and i not in skip:
                        guide(target)
                elif i in active:
                    raise Failure("touched checkpoint %d out of order" % (i + 1), si,
                                  (target + 1) if target is not None else None, pen, step)
            over = now
            nclose = {("m", i) for i in micro_live if dist(pen, (ms[i].x, ms[i].y)) < CLOSE}
            nclose |= {("s", k) for k in score_live if dist(pen, scores[k]) < CLOSE}
            for c in nclose - close:
                if c not in hit:
                    hit.add(c)
                    hits += 1
            close = nclose
            if lift_allowed:
                dl = dist(pen, (ms[lift].x, ms[lift].y))
                if dl < LIFT_LEAVE:
                    lift_close = True
                if dl >= REACH or (lift_close and dl >= LIFT_LEAVE):
                    ended = True
                    break
        if not ended and not lift_allowed:
            raise Failure("lifted before the last checkpoint", si,
                          (target + 1) if target is not None else None, pen, len(path) - 1)
    return hits


def densify(pts, step=2.0):
    out = [pts[0]]
    for a, b in zip(pts, pts[1:]):
        d = dist(a, b)
        n = max(1, int(math.ceil(d / step)))
        for k in range(1, n + 1):
            out.append((a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n))
    return out


def offset(pts, off, ramp=20.0, window=8, along=None):
    """The path moved off px to the left of its direction of travel (right when
    negative), easing in over the first ramp px so that the pen still starts at
    the path's first point. The direction is taken from along (a path point by
    point beside this one) when given."""
    n = len(pts)
    out = []
    acc = 0.0
    ref = along or pts
    for i in range(n):
        if i:
            acc += dist(pts[i], pts[i - 1])
        a, b = ref[max(0, i - window)], ref[min(n - 1, i + window)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        d = math.hypot(dx, dy) or 1.0
        k = off * min(1.0, acc / ramp) if ramp > 0 else off
        out.append((pts[i][0] + dy / d * k, pts[i][1] - dx / d * k))
    return out


def ridge(path, depth, reach=12):
    """Each point of path slid along the path's normal, at most reach px, to
    the deepest ink (the nearest when several are as deep); the first point
    stays."""
    h, w = depth.shape

    def at(p):
        x, y = int(math.floor(p[0] + 0.5)), int(math.floor(p[1] + 0.5))
        if p[0] < 0 or p[1] < 0 or p[0] >= w or p[1] >= h:
            return 0.0
        return depth[min(h - 1, max(0, y)), min(w - 1, max(0, x))]

    n = len(path)
    out = []
    for i in range(n):
        a, b = path[max(0, i - 4)], path[min(n - 1, i + 4)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        d = math.hypot(dx, dy)
        nx, ny = (dy / d, -dx / d) if d > 1e-9 else (0.0, 0.0)
        best, deepest = path[i], at(path[i])
        for k in range(1, reach + 1):
            for sg in (1, -1):
                q = (path[i][0] + sg * k * nx, path[i][1] + sg * k * ny)
                v = at(q)
                if v > deepest + 1e-9:
                    best, deepest = q, v
        out.append(best)
    out[0] = path[0]
    return out
