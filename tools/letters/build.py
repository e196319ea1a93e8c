"""One letter from picture to strokes and checkpoints."""
import copy
import math

from . import checkpoints, output, render, route, sim, skeleton

OFFSETS = (0.0, 20.0, -20.0)     # px either side of the centreline that must pass (still on the ink)
CORNER_QUIET = 12.0              # px beyond a detour's base along the stroke without a corner checkpoint


class Stroke:
    def __init__(self, pts, steps):
        self.pts = pts            # path, pts[0] is the pencil
        self.steps = steps        # route steps
        self.cps = []             # [x, y, kind, path index, own place]; kind None, "combo" or "lift"

    @property
    def pencil(self):
        return (int(round(self.pts[0][0])), int(round(self.pts[0][1])))


class Letter:
    def __init__(self, cp, cov):
        self.cp, self.cov = cp, cov
        self.strokes = []
        self.scores = []
        self.notes = []
        self.remarks = []     # failures of a pen that is off the ink (not counted)
        self.spacing = checkpoints.SPACING  # px along a stroke between checkpoints


def picture(cp, hints):
    """Coverage of the letter picture (rows top down)."""
    text = render.letter_text(cp)
    if hints.get("restroke"):
        big = render.crop(render.glyph_coverage(text, int(render.EM * hints["scale"])), render.MARGIN)
        polys = hints.get("polylines") or polylines_of(big, hints.get("restroke_spur", 0.8))
        polys = [[(x, y) for x, y in p] for p in polys]
        xs = [x for p in polys for x, _ in p]
        ys = [y for p in polys for _, y in p]
        pad = render.MARGIN + render.STEM / 2
        x0, y0 = min(xs) - pad, min(ys) - pad
        w = int(math.ceil(max(xs) - x0 + pad)) + 1
        h = int(math.ceil(max(ys) - y0 + pad)) + 1
        polys = [[(x - x0, y - y0) for x, y in p] for p in polys]
        cov = render.stroke_polylines(polys, render.STEM, (h, w))
        return render.crop(cov, render.MARGIN)
    return render.crop(render.glyph_coverage(text, int(render.EM * hints.get("scale", 1.0))), render.MARGIN)


def polylines_of(cov, spur=0.8):
    ink = skeleton.ink_mask(cov)
    g = skeleton.simplify(skeleton.build_graph(skeleton.zhang_suen(ink), skeleton.distance(ink)),
                          spur_factor=spur)
    return [skeleton.smooth(e.pts, 15) for e in g.edges.values()]


def graph_of(cov, spur_factor):
    ink = skeleton.ink_mask(cov)
    dist = skeleton.distance(ink)
    g = skeleton.simplify(skeleton.build_graph(skeleton.zhang_suen(ink), dist), spur_factor=spur_factor)
    for e in list(g.edges.values()):
        e.pts = skeleton.smooth(e.pts, 7)
    return g


def part_order(g, comps, hints):
    def length(comp):
        return sum(g.edges[eid].length for eid in {e for n in comp for e in g.nodes[n].edges})

    def box(comp):
        xs = [g.nodes[n].x for n in comp] + [p[0] for n in comp for e in g.nodes[n].edges for p in g.edges[e].pts]
        ys = [g.nodes[n].y for n in comp] + [p[1] for n in comp for e in g.nodes[n].edges for p in g.edges[e].pts]
        return min(xs), min(ys), max(xs), max(ys)

    comps = [c for c in comps if any(g.nodes[n].edges for n in c)]
    if hints.get("parts") == "top-down":
        return sorted(comps, key=lambda c: (box(c)[1], box(c)[0]))
    main = max(comps, key=length)
    rest = sorted((c for c in comps if c is not main), key=lambda c: (box(c)[1], box(c)[0]))
    return [main] + rest


def route_part(g, comp, hints):
    """The generator's own route of a part: from its leftmost head (the
    ring drawn first), else from an end point."""
    hs = route.heads(g, comp, route.HEAD_MAX * hints.get("scale", 1.0))
    start = head = None
    if hs:
        start, head = min(hs, key=lambda t: (g.nodes[t[0]].x + 0.5 * g.nodes[t[0]].y))
    return route.plan(g, comp, start=start, head=head)


def split(g, p):
    """A node on the skeleton at the point nearest to p (a start that is no end
    point); the node that a lone ring had before is dissolved."""
    eid = min(g.edges, key=lambda k: (route._nearest_on_edge(g.edges[k], p)[0], k))
    e = g.edges[eid]
    i = route._nearest_on_edge(e, p)[1]
    i = max(1, min(len(e.pts) - 2, i))
    n = g.add_node(e.pts[i][0], e.pts[i][1], 0.0)
    g.remove_edge(eid)
    g.add_edge(e.a, n.id, e.pts[:i + 1])
    g.add_edge(n.id, e.b, e.pts[i:])
    if e.a == e.b and g.degree(e.a) == 2:
        g.dissolve(e.a)
    return n.id


def reversals_of(steps, marks):
    out = []
    for k in range(1, len(steps)):
        a, b = steps[k - 1], steps[k]
        arrive = route.tangent(a.pts[::-1])
        arrive = (-arrive[0], -arrive[1])
        leave = route.tangent(b.pts)
        if route.angle(arrive, leave) > math.radians(150) or (a.edge is b.edge and a.forward != b.forward):
            out.append(marks[k])
    return out


def make(cp, hints):
    cov = picture(cp, hints)
    L = Letter(cp, cov)
    L.spacing = hints.get("spacing", checkpoints.SPACING)
    alpha = output.picture_alpha(cov)
    L.depth = skeleton.distance(2 * alpha.astype(int) >= int(alpha.max()))
    g = graph_of(cov, hints.get("spur", 1.25))
    for p in hints.get("split", ()):
        split(g, p)
    comps = part_order(g, g.components(), hints)
    if "strokes" in hints:
        routed = []
        for wps in hints["strokes"]:
            comp = min(comps, key=lambda c: min((g.nodes[n].x - wps[0][0]) ** 2 + (g.nodes[n].y - wps[0][1]) ** 2
                                                for n in c))
            routed.append(route.follow(g, comp, wps))
        drawn = {st.edge.id for steps in routed for st in steps}
        for eid, e in g.edges.items():
            if eid not in drawn and e.length > 30 and not hints.get("untraced_ok"):
                L.notes.append("skeleton not drawn near %.0f,%.0f" % e.pts[len(e.pts) // 2])
    else:
        routed = [steps for comp in comps for steps in route_part(g, comp, hints)]
    for k, steps in enumerate(routed):
        pts, marks = route.stroke_points(steps)
        if k in hints.get("extend", {}):
            # the stroke runs on in a straight line to a point on the ink
            # (where the skeleton stops short of the stroke's visible end)
            end = hints["extend"][k]
            pts = sim.densify(list(pts) + [end], 1.0)
        if k in hints.get("lead", {}):
            # the stroke begins further back, in a straight line into the
            # skeleton's end (where the skeleton starts short of a stem's top)
            way = sim.densify([hints["lead"][k], pts[0]], 1.0)
            marks = [m + len(way) - 1 for m in marks]
            pts = way + list(pts[1:])
        for at, tip in hints.get("detour", {}).get(k, ()):
            pts, marks = detour(pts, marks, at, tip)
        st = Stroke(pts, steps)
        st.reversals = reversals_of(steps, marks)
        st.quiet = []
        for at, tip in hints.get("detour", {}).get(k, ()):
            # the turn is at the tip: a turn the skeleton had where the
            # detour leaves it gives way to it, and the corners where the way
            # out leaves the stroke and comes back to it get no checkpoint (a
            # pen reaching one there would already be inside the tip's)
            i = min(range(len(pts)), key=lambda j: checkpoints.dist(pts[j], tip))
            s = checkpoints.arc(pts)
            out = checkpoints.dist(tip, at)
            st.reversals = [r for r in st.reversals if abs(s[r] - s[i]) > 2 * out + 8] + [i]
            st.quiet.append((s[i] - out - CORNER_QUIET, s[i] + out + CORNER_QUIET))
        st.closure = marks[1] if steps[0].edge.a == steps[0].edge.b and len(steps) > 1 else None
        L.strokes.append(st)
    place_all(L, hints.get("search", False))
    return L


def detour(pts, marks, at, tip):
    """The stroke's path with a straight way out to tip and back, from its
    point nearest to at (a pointed end that the skeleton stops short of, such
    as the top of พ's middle peak); the marks (path indices) after it move on."""
    i = min(range(len(pts)), key=lambda j: (checkpoints.dist(pts[j], at), j))
    out = sim.densify([pts[i], tip], 1.0)
    way = out[1:] + out[::-1][1:]
    marks = [m + len(way) if m > i else m for m in marks]
    return list(pts[:i + 1]) + way + list(pts[i + 1:]), marks


def place_all(L, polish=False):
    earlier = []
    for st in L.strokes:
        mine = []
        placed = checkpoints.place(st.pts, st.reversals, st.closure, quiet=st.quiet, spacing=L.spacing)
        # where the stroke comes back over its own checkpoints (after a turn),
        # the checkpoints of the way back go on the same places
        s = checkpoints.arc(st.pts)
        again = sorted({i for j, _ in placed for i in passes_over(st.pts, [st.pts[j]]) if s[i] - s[j] > 30})
        if again:
            placed = checkpoints.place(st.pts, st.reversals, st.closure, prefer=again, quiet=st.quiet,
                                       spacing=L.spacing)
        st.cps = []
        for i, role in placed:
            x, y = int(round(st.pts[i][0])), int(round(st.pts[i][1]))
            if role == "closure":
                x, y = st.pencil
            own = (x, y)
            for ex in mine:
                if (ex[0] - x) ** 2 + (ex[1] - y) ** 2 <= 36:
                    x, y = ex
                    break
            kind = {"combo": "combo", "lift": "lift"}.get(role)
            st.cps.append([x, y, kind, i, own])
            earlier.append((x, y))
            mine.append((x, y))
    apart(L)
    untrigger(L)
    if not repair(L) or polish:
        search(L)
    scores_of(L)
    must_stray(L)


def passes_over(pts, marks, near=3.0):
    """Path indices where the path passes over one of the given points (the
    closest index of each pass within near px)."""
    out = []
    for m in marks:
        best = None
        for i, p in enumerate(pts):
            d = (p[0] - m[0]) ** 2 + (p[1] - m[1]) ** 2
            if d <= near * near:
                if best is None or d < best[0]:
                    best = (d, i)
            elif best is not None:
                out.append(best[1])
                best = None
        if best is not None:
            out.append(best[1])
    return sorted(set(out))


def move_back(st, c, px=8.0):
    """Checkpoint c of stroke st moved back px along the stroke's path."""
    s = checkpoints.arc(st.pts)
    i = checkpoints.index_at(s, s[c[3]] - px)
    c[0], c[1], c[3] = int(round(st.pts[i][0])), int(round(st.pts[i][1])), i
    c[4] = (c[0], c[1])


def untrigger(L):
    """No trigger by accident: a combo point's next checkpoint that stands
    exactly where an earlier one (other than the combo's predecessor) stands
    would make the checkpoint after that earlier one a trigger, which opens
    the run past the combo point before the pen gets there. The next
    checkpoint keeps its own position when snapping put it there; else the
    earlier one moves back a little along its path."""
    cps = [(st, c) for st in L.strokes for c in st.cps]
    for k in range(1, len(cps) - 1):
        if cps[k][1][2] != "combo":
            continue
        n = cps[k + 1][1]
        for p in range(k - 1):
            st, e = cps[p]
            if (e[0], e[1]) != (n[0], n[1]):
                continue
            if (n[4][0], n[4][1]) != (e[0], e[1]):
                n[0], n[1] = n[4]
                continue
            move_back(st, e)


def apart(L):
    """Checkpoints of different strokes never share a place: a later one
    that lands exactly on an earlier stroke's moves back a little along its
    path."""
    seen = set()
    for st in L.strokes:
        for c in st.cps:
            if (c[0], c[1]) in seen:
                move_back(st, c)
        seen |= {(c[0], c[1]) for c in st.cps}


def sim_strokes(L):
    return [{"cps": [(c[0], c[1], c[2]) for c in st.cps]} for st in L.strokes]


def paths_for(L, off, kind):
    """The pen's paths: along the skeleton ("skeleton"), along straight lines
    over the checkpoints ("chord"), or those lines moved onto the deepest
    ink ("ridge"), off px to the side."""
    out = []
    for st in L.strokes:
        if kind == "skeleton":
            out.append(sim.densify(sim.offset(st.pts, off) if off else st.pts))
            continue
        chord = sim.densify([st.pencil] + [(c[0], c[1]) for c in st.cps])
        path = chord if kind == "chord" else sim.ridge(chord, L.depth)
        out.append(sim.offset(path, off, window=4, along=chord) if off else path)
    return out


PATHS = [(off, kind) for kind in ("skeleton", "chord", "ridge") for off in OFFSETS]


def repair(L, rounds=80):
    """Adds combo points, and takes plain checkpoints off tight bends, until
    a pen on the centreline and 20 px either side (still on the ink) passes
    without an error (True), or until neither helps (False: the search
    takes over)."""
    for _ in range(rounds):
        failure = None
        for off, kind in PATHS:
            try:
                sim.run(sim_strokes(L), paths_for(L, off, kind))
            except sim.Failure as f:
                failure = ("%s %+.0f" % (kind, off), f)
                break
        if failure is None:
            return True
        off, f = failure
        flat = [c for st in L.strokes for c in st.cps]
        if "already inside" in f.reason or "went away" in f.reason:
            # a pen on the inner side of a tight bend reaches the next
            # checkpoint's circle before the present one: the next moves on
            # along its path (the present one back when the next is a combo
            # or the lift), 8 px a round, while its neighbours stay 40 px away
            k = f.marker - 1
            moved = False
            for j, sign in ((k, 1), (k - 1, -1)):
                if not (0 <= j < len(flat)) or flat[j][2] is not None or is_first(L, flat[j]):
                    continue
                st = next(t for t in L.strokes if any(c is flat[j] for c in t.cps))
                if slide(st, flat[j], 8.0 * sign):
                    moved = True
                    break
            for j in ([] if moved else (k, k - 1)):
                # else a plain one goes, when the straight line that replaces
                # it stays short and on the stroke's path
                if not (0 <= j < len(flat)) or flat[j][2] is not None or is_first(L, flat[j]):
                    continue
                st = next(t for t in L.strokes if any(c is flat[j] for c in t.cps))
                at = next(n for n, c in enumerate(st.cps) if c is flat[j])
                a = st.cps[at - 1][3] if at else 0
                b = st.cps[at + 1][3]
                if checkpoints.dist(st.pts[a], st.pts[b]) <= checkpoints.MAX_CHORD and \
                        checkpoints.deviation(st.pts, a, b) <= checkpoints.MAX_DEV + 3:
                    st.cps.remove(flat[j])
                    moved = True
                    break
            if not moved:
                return False
            untrigger(L)
            continue
        if "out of order" not in f.reason:
            return False
        touched = int(f.reason.split()[2])     # 1-based over the letter
        prev = flat[touched - 2] if touched >= 2 else None
        if prev is None or prev[2] is not None:
            return False
        prev[2] = "combo"
        untrigger(L)
    return False


MARGIN = 2.0   # px to spare at every limit of the rules in the search (the game's pen is not exactly the model's)


def judge(L, margin=MARGIN):
    """How far the pens of every path get: (paths passed, the share of the
    way done summed over the paths, 1 for a path that passes), and the first
    failure; judged with margin px to spare at every limit."""
    passed, done, first = 0, 0.0, None
    for off, kind in PATHS:
        paths = paths_for(L, off, kind)
        try:
            sim.run(sim_strokes(L), paths, margin=margin)
            passed += 1
            done += 1.0
        except sim.Failure as f:
            n = len(sim.densify(paths[f.stroke], sim.SWEEP_STEP))
            done += (f.stroke + min(1.0, f.step / n)) / len(paths)
            first = first or f
    return (passed, done), first


def strays(L, off=46.0):
    """Whether a pen 46 px off the centreline errs in every stroke, even
    judged MARGIN px more leniently."""
    for k in range(len(L.strokes)):
        for o in (off, -off):
            paths = paths_for(L, 0.0, "ridge")
            paths[k] = paths_for(L, o, "ridge")[k]
            try:
                sim.run(sim_strokes(L), paths, margin=-MARGIN)
            except sim.Failure as f:
                if f.stroke == k:
                    continue
            return False
    return True


GAP = 30.0    # px, straight distance between neighbouring checkpoints that the search keeps


def edits(L, t):
    """Small changes of the checkpoints about checkpoint t (over the letter):
    t and the one before it slid along the path, a checkpoint put midway
    before t, a plain one taken off, the one before t made a combo."""
    flat = [(st, c) for st in L.strokes for c in st.cps]
    out = []
    for j in (t, t - 1, t + 1):
        if not 0 <= j < len(flat):
            continue
        st, c = flat[j]
        for px in (-4, 4, -8, 8, -12, 12, -16, 16, -24, 24):
            if c[2] == "lift" and px > 0:
                continue
            out.append(("slide", j, px))
        if c[2] is None and c is not st.cps[0] and c is not st.cps[-1]:
            out.append(("drop", j))
        if c[2] is None and c is not st.cps[-1]:
            out.append(("combo", j))
    for j in (t, t + 1):
        if 0 <= j < len(flat):
            out.append(("insert", j))
    return out


def apply_edit(L, e):
    """Applies edit e; False when it would put neighbours too close."""
    flat = [(st, c) for st in L.strokes for c in st.cps]
    st, c = flat[e[1]]
    s = checkpoints.arc(st.pts)
    at = st.cps.index(c)
    prev_i = st.cps[at - 1][3] if at else 0
    prev_p = st.pts[prev_i] if at else st.pencil
    if e[0] == "slide":
        i = checkpoints.index_at(s, s[c[3]] + e[2])
        nxt = st.cps[at + 1] if at + 1 < len(st.cps) else None
        if i <= prev_i or (nxt and i >= nxt[3]) or i == c[3]:
            return False
        q = st.pts[i]
        if checkpoints.dist(q, prev_p) < (checkpoints.FIRST_MIN if not at else GAP) or \
                (nxt and checkpoints.dist(q, nxt[:2]) < GAP) or checkpoints.dist(q, prev_p) > checkpoints.MAX_CHORD or \
                (nxt and checkpoints.dist(q, nxt[:2]) > checkpoints.MAX_CHORD):
            return False
        c[0], c[1], c[3] = int(round(q[0])), int(round(q[1])), i
        c[4] = (c[0], c[1])
    elif e[0] == "drop":
        a, b = prev_i, st.cps[at + 1][3]
        if checkpoints.dist(st.pts[a], st.pts[b]) > checkpoints.MAX_CHORD:
            return False
        st.cps.remove(c)
    elif e[0] == "combo":
        c[2] = "combo"
    elif e[0] == "insert":
        i = checkpoints.index_at(s, (s[prev_i] + s[c[3]]) / 2)
        q = st.pts[i]
        if i <= prev_i or i >= c[3] or checkpoints.dist(q, prev_p) < GAP or checkpoints.dist(q, c[:2]) < GAP:
            return False
        x, y = int(round(q[0])), int(round(q[1]))
        st.cps.insert(at, [x, y, None, i, (x, y)])
    untrigger(L)
    return True


def search(L, rounds=40):
    """Where sliding and dropping on their own do not help: small changes
    about the failing checkpoint, one at a time, each kept when the pens of
    all paths get further and a pen 46 px off still errs, until every path
    passes or no change helps."""
    for _ in range(3):
        # judged on the picture as saved, its band drawn along the present
        # data (where the letter tests find the centreline of the ink)
        scores_of(L)
        L.depth = saved_depth(L)
        if judge(L)[1] is None or not improve(L, rounds):
            return
    scores_of(L)
    L.depth = saved_depth(L)
    exact = judge(L, 0.0)[1]
    if exact is not None:
        tell(L, "search: %s" % exact, exact)


def tell(L, text, f):
    """A failure the search could not mend: a note (the letter fails its
    checks), or only a remark where the failing pen is off the ink there
    (20 px to the inner side of a small ring runs in its hole: no child on
    the ink goes there)."""
    x, y = int(round(f.pos[0])), int(round(f.pos[1]))
    h, w = L.depth.shape
    if 0 <= x < w and 0 <= y < h and L.depth[y, x] > 0:
        L.notes.append(text)
    else:
        L.remarks.append(text + "; the pen is off the ink there")


def saved_depth(L):
    """Depth of the ink of the letter picture as saved (band included): the
    ink is every pixel at least half as opaque as the most opaque one."""
    a = output.picture_with_band(L.cov, output.band_paths(L)).astype(int)
    return skeleton.distance(2 * a >= int(a.max()))


def improve(L, rounds):
    best, f = judge(L)
    for _ in range(rounds):
        if f is None:
            return True
        keep = [copy.deepcopy(st.cps) for st in L.strokes]
        found = None
        for e in edits(L, f.marker - 1 if f.marker else len([c for st in L.strokes for c in st.cps]) - 1):
            if apply_edit(L, e):
                score, g = judge(L)
                if score > best and (found is None or score > found[0]) and strays(L):
                    found = (score, g, [copy.deepcopy(st.cps) for st in L.strokes])
            for st, cps in zip(L.strokes, keep):
                st.cps = copy.deepcopy(cps)
        if found is None:
            exact = judge(L, 0.0)[1]
            if exact is not None:
                tell(L, "%s (no change helps)" % exact, exact)
            return False
        best, f, cps = found
        for st, c in zip(L.strokes, cps):
            st.cps = c
    L.notes.append("search gave up: %s" % f)
    return False


def slide(st, c, px, keep=40.0):
    """Checkpoint c of stroke st moved px along its path (back when negative),
    when it stays keep px along the path from its neighbours."""
    s = checkpoints.arc(st.pts)
    at = st.cps.index(c)
    i = checkpoints.index_at(s, s[c[3]] + px)
    lo = s[st.cps[at - 1][3]] if at else 0.0
    hi = s[st.cps[at + 1][3]] if at + 1 < len(st.cps) else s[-1]
    if s[i] - lo < keep or hi - s[i] < keep:
        return False
    c[0], c[1], c[3] = int(round(st.pts[i][0])), int(round(st.pts[i][1])), i
    c[4] = (c[0], c[1])
    return True


def is_first(L, c):
    return any(st.cps and st.cps[0] is c for st in L.strokes)


def must_stray(L, off=46.0):
    """A pen 46 px off the centreline must err in every stroke."""
    for k in range(len(L.strokes)):
        for o in (off, -off):
            paths = paths_for(L, 0.0, "ridge")
            paths[k] = paths_for(L, o, "ridge")[k]
            try:
                sim.run(sim_strokes(L), paths)
            except sim.Failure as f:
                if f.stroke == k:
                    continue
            L.notes.append("stroke %d: a pen %+.0f px off its centreline does not err" % (k + 1, o))


def scores_of(L):
    L.scores = []
    for st in L.strokes:
        s = checkpoints.arc(st.pts)
        prev = 0
        for c in st.cps:
            i = c[3]
            mid = checkpoints.index_at(s, (s[prev] + s[i]) / 2, prev)
            L.scores.append((int(round(st.pts[mid][0])), int(round(st.pts[mid][1]))))
            prev = i
