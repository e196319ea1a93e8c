"""The writing route of one connected part of a letter: which edges of its
skeleton graph are drawn, in which order and direction, and where the pen
is lifted.

A small best-first search over (node, the way the pen came in, edges drawn
so far): drawing an edge costs its length, drawing it again (retracing)
costs more, every turn at a node costs more the sharper it is, a lift costs
a fixed amount, and skeleton left undrawn costs a lot. Thai letters start
at their head: a small ring whose node has exactly one other edge.
"""
import heapq
import math

from .skeleton import direction

TURN = 60.0          # cost of a full reversal at a node (grows with the square of the angle)
RETRACE_F = 1.6      # cost factor of drawing an edge again
RETRACE_P = 25.0     # fixed cost of starting a retrace
LIFT = 400.0         # cost of lifting the pen inside a part
UNDRAWN_F = 20.0     # cost factor of skeleton left undrawn
CURL_BONUS = 60.0    # ending a stroke on a ring (a curl, as in น and ณ)
HEAD_MAX = 420.0     # longest ring that can be a head, px of skeleton


def unit(dx, dy):
    d = math.hypot(dx, dy)
    return (dx / d, dy / d) if d > 1e-9 else (0.0, 0.0)


def tangent(pts, reach=18.0):
    """Direction leaving pts[0] along the polyline, from the point reach px along."""
    return direction(pts, reach)


def angle(u, v):
    """Angle between two unit directions, 0 (straight on) to pi (reversal)."""
    c = max(-1.0, min(1.0, u[0] * v[0] + u[1] * v[1]))
    return math.acos(c)


class Step:
    """One edge drawn in one direction."""
    def __init__(self, edge, forward):
        self.edge, self.forward = edge, forward

    @property
    def pts(self):
        return self.edge.pts if self.forward else self.edge.pts[::-1]

    @property
    def start(self):
        return self.edge.a if self.forward else self.edge.b

    @property
    def end(self):
        return self.edge.b if self.forward else self.edge.a

    def __repr__(self):
        return "Step(%d%s)" % (self.edge.id, "+" if self.forward else "-")


def heads(g, comp, most=HEAD_MAX):
    """Pendant rings of a part: (node id, loop edge) of small loops whose node has
    exactly one other edge."""
    out = []
    for nid in comp:
        n = g.nodes[nid]
        loops = [eid for eid in set(n.edges) if g.edges[eid].a == g.edges[eid].b == nid]
        if len(loops) == 1 and len(n.edges) == 3 and g.edges[loops[0]].length <= most:
            out.append((nid, g.edges[loops[0]]))
    return out


def plan(g, comp, start=None, head=None, curl_bonus=CURL_BONUS, retrace_f=RETRACE_F):
    """The cheapest route over the part's edges. start: node id to start at
    (else an end point); head: the head's loop edge, drawn first. Returns a
    list of strokes, each a list of Steps."""
    edges = sorted({eid for nid in comp for eid in g.nodes[nid].edges})
    index = {eid: i for i, eid in enumerate(edges)}
    full = (1 << len(edges)) - 1
    lengths = {eid: g.edges[eid].length for eid in edges}
    tan_out = {}
    for eid in edges:
        e = g.edges[eid]
        tan_out[(eid, True)] = tangent(e.pts)
        tan_out[(eid, False)] = tangent(e.pts[::-1])

    def arrive(eid, fwd):   # direction of the pen when it reaches the end of the step
        t = tan_out[(eid, not fwd)]
        return (-t[0], -t[1])

    def start_cost(nid):
        n = g.nodes[nid]
        return 0.002 * (n.x + n.y)

    ends = [nid for nid in comp if len(g.nodes[nid].edges) == 1]
    if start is not None:
        starts = [start]
    elif ends:
        starts = ends
    else:
        starts = [min(comp, key=lambda nid: (g.nodes[nid].y, g.nodes[nid].x))]

    counter = 0
    pq = []

    def push(cost, node, last, mask, path):
        nonlocal counter
        counter += 1
        heapq.heappush(pq, (cost, counter, node, last, mask, path))

    def step_cost(node, last, eid, fwd, mask):
        c = lengths[eid]
        if mask >> index[eid] & 1:
            c = c * retrace_f + RETRACE_P
        if last is not None:
            c += TURN * (angle(arrive(*last), tan_out[(eid, fwd)]) / math.pi) ** 2
        return c

    def moves(node):
        for eid in g.nodes[node].edges:
            e = g.edges[eid]
            if e.a == e.b:
                yield eid, True
                yield eid, False
            else:
                yield eid, e.a == node

    firsts = [Step(head, True), Step(head, False)] if head is not None else []
    for s in starts:
        if firsts:
            for st in firsts:
                m = 1 << index[st.edge.id]
                push(lengths[st.edge.id] + start_cost(s), st.end, (st.edge.id, st.forward), m,
                     ((("s", s), (st.edge.id, st.forward)),))
        else:
            push(start_cost(s), s, None, 0, ((("s", s),),))

    best = {}
    while pq:
        cost, _, node, last, mask, path = heapq.heappop(pq)
        if last == "done":
            return decode(g, path)
        key = (node, last, mask)
        if key in best and best[key] <= cost:
            continue
        best[key] = cost
        # finish here
        undrawn = sum(lengths[eid] for eid in edges if not mask >> index[eid] & 1)
        bonus = 0.0
        if last is not None and g.edges[last[0]].a == g.edges[last[0]].b and mask == full:
            bonus = curl_bonus
        if last is not None:
            push(cost + UNDRAWN_F * undrawn - bonus, node, "done", mask, path)
        for eid, fwd in moves(node):
            c = step_cost(node, last, eid, fwd, mask)
            e = g.edges[eid]
            nxt = e.b if fwd else e.a
            push(cost + c, nxt, (eid, fwd), mask | 1 << index[eid], path[:-1] + (path[-1] + ((eid, fwd),),))
        if last is not None and mask != full:
            for s in sorted(comp):
                if len(g.nodes[s].edges) == 1 or s == node:
                    push(cost + LIFT + start_cost(s), s, None, mask, path + ((("s", s),),))
    raise RuntimeError("no route")


def decode(g, path):
    strokes = []
    for stroke in path:
        steps = [Step(g.edges[eid], fwd) for eid, fwd in stroke[1:]]
        if steps:
            strokes.append(steps)
    return strokes


def stroke_points(steps):
    """The stroke's polyline and, for each node passed, its index in the polyline."""
    pts = list(steps[0].pts)
    marks = [0]
    for st in steps[1:]:
        marks.append(len(pts) - 1)
        pts.extend(st.pts[1:])
    marks.append(len(pts) - 1)
    return pts, marks


def _nearest_on_edge(e, p):
    best = None
    for i, q in enumerate(e.pts):
        d = (q[0] - p[0]) ** 2 + (q[1] - p[1]) ** 2
        if best is None or d < best[0]:
            best = (d, i)
    return best


def _shortest(g, comp, src, dst, banned=None):
    """Node path src -> dst over the part as [(edge id, forward)], shortest by length."""
    dist, prev = {src: 0.0}, {}
    pq = [(0.0, src)]
    while pq:
        d, n = heapq.heappop(pq)
        if n == dst:
            break
        if d > dist.get(n, 1e18):
            continue
        for eid in sorted(set(g.nodes[n].edges)):
            if eid == banned:
                continue
            e = g.edges[eid]
            for fwd in ((True, False) if e.a == e.b else (e.a == n,)):
                m = e.b if fwd else e.a
                nd = d + e.length
                if nd < dist.get(m, 1e18):
                    dist[m], prev[m] = nd, (n, eid, fwd)
                    heapq.heappush(pq, (nd, m))
    if dst not in dist:
        return None, 1e18
    steps, n = [], dst
    while n != src:
        pn, eid, fwd = prev[n]
        steps.append((eid, fwd))
        n = pn
    return steps[::-1], dist[dst]


def signed_area(pts):
    """Shoelace sum of a closed polyline: positive when it runs clockwise on
    the screen (y grows downwards)."""
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(pts, pts[1:] + pts[:1])) / 2


NODE_SNAP = 10.0     # px: a waypoint this close to a node names the node


def follow(g, comp, waypoints):
    """A stroke that visits waypoints in order: the first names the start node;
    each further one an edge to draw (the shortest way to it, then along it)
    or, within NODE_SNAP of a node, that node."""
    nodes = sorted(comp)
    edges = sorted({eid for n in comp for eid in g.nodes[n].edges})

    def nearest_node(p):
        return min(nodes, key=lambda n: ((g.nodes[n].x - p[0]) ** 2 + (g.nodes[n].y - p[1]) ** 2, n))

    cur = nearest_node(waypoints[0])
    steps = []
    last_edge = None
    for p in waypoints[1:]:
        if p in ("cw", "ccw"):
            loops = [eid for eid in sorted(set(g.nodes[cur].edges)) if g.edges[eid].a == g.edges[eid].b]
            if not loops:
                raise RuntimeError("no ring at %s" % (g.nodes[cur].pos,))
            e = g.edges[loops[0]]
            steps.append((e.id, (signed_area(e.pts) > 0) == (p == "cw")))
            last_edge = e.id
            continue
        n = nearest_node(p)
        if math.hypot(g.nodes[n].x - p[0], g.nodes[n].y - p[1]) <= NODE_SNAP:
            path, _ = _shortest(g, comp, cur, n)
            if path is None:
                raise RuntimeError("waypoint %s not reachable" % (p,))
            steps.extend(path)
            cur = n
            last_edge = path[-1][0] if path else last_edge
            continue
        eid = min(edges, key=lambda k: (_nearest_on_edge(g.edges[k], p)[0], k))
        e = g.edges[eid]
        if eid == last_edge:
            continue        # a second point on the edge just drawn
        if e.a == e.b:
            i = _nearest_on_edge(e, p)[1]
            fwd = i < len(e.pts) / 2
            path, _ = _shortest(g, comp, cur, e.a)
            steps.extend(path + [(eid, fwd)])
            cur = e.a
        else:
            options = []
            for start, fwd in ((e.a, True), (e.b, False)):
                path, d = _shortest(g, comp, cur, start, banned=eid)
                if path is None:
                    continue
                back = 1e6 if path == [] and last_edge == eid else 0.0
                options.append((d + back, path, fwd))
            d, path, fwd = min(options, key=lambda t: t[0])
            steps.extend(path + [(eid, fwd)])
            cur = e.b if fwd else e.a
        last_edge = eid
    return [Step(g.edges[eid], fwd) for eid, fwd in steps]
