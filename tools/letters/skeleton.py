"""Skeleton of a letter picture and its graph.

The ink (coverage >= 0.5, tiny holes filled) is thinned to a one-pixel
skeleton (Zhang-Suen). Its pixels become a graph: end points and junctions
are nodes (adjacent junction pixels merge into one node), the pixel chains
between them are edges. Short spurs at junctions are pruned, very short
edges between junctions collapsed, and nodes left with two edges dissolved.
"""
import math

import numpy as np
from scipy import ndimage

HOLE_MIN = 40        # px: holes of the ink smaller than this are filled


def ink_mask(cov):
    ink = cov >= 0.5
    holes = ndimage.binary_fill_holes(ink) & ~ink
    lab, n = ndimage.label(holes)
    if n:
        sizes = ndimage.sum(holes, lab, range(1, n + 1))
        for i, s in enumerate(sizes):
            if s < HOLE_MIN:
                ink[lab == i + 1] = True
    return ink


def distance(ink):
    """Distance of each ink pixel to the nearest background pixel."""
    return ndimage.distance_transform_edt(ink)


def zhang_suen(ink):
    img = np.pad(ink.astype(np.uint8), 1)
    while True:
        changed = False
        for step in (0, 1):
            p2 = img[:-2, 1:-1]; p3 = img[:-2, 2:]; p4 = img[1:-1, 2:]; p5 = img[2:, 2:]
            p6 = img[2:, 1:-1]; p7 = img[2:, :-2]; p8 = img[1:-1, :-2]; p9 = img[:-2, :-2]
            seq = [p2, p3, p4, p5, p6, p7, p8, p9, p2]
            b = p2 + p3 + p4 + p5 + p6 + p7 + p8 + p9
            a = sum(((seq[i] == 0) & (seq[i + 1] == 1)).astype(np.uint8) for i in range(8))
            if step == 0:
                m = (p2 * p4 * p6 == 0) & (p4 * p6 * p8 == 0)
            else:
                m = (p2 * p4 * p8 == 0) & (p2 * p6 * p8 == 0)
            core = img[1:-1, 1:-1]
            kill = (core == 1) & (b >= 2) & (b <= 6) & (a == 1) & m
            if kill.any():
                core[kill] = 0
                changed = True
        if not changed:
            break
    return img[1:-1, 1:-1].astype(bool)


N8 = [(-1, -1), (0, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1)]


class Node:
    def __init__(self, nid, x, y, r):
        self.id, self.x, self.y, self.r = nid, x, y, r
        self.edges = []     # edge ids (a loop appears twice)

    @property
    def pos(self):
        return (self.x, self.y)


class Edge:
    def __init__(self, eid, a, b, pts):
        self.id, self.a, self.b = eid, a, b
        self.pts = pts      # [(x, y)] from node a to node b, node positions included

    @property
    def length(self):
        return polyline_length(self.pts)

    def other(self, n):
        return self.b if n == self.a else self.a


def polyline_length(pts):
    return sum(math.hypot(pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]) for i in range(len(pts) - 1))


class Graph:
    def __init__(self):
        self.nodes, self.edges = {}, {}
        self._next = 0

    def new_id(self):
        self._next += 1
        return self._next

    def add_node(self, x, y, r):
        n = Node(self.new_id(), x, y, r)
        self.nodes[n.id] = n
        return n

    def add_edge(self, a, b, pts):
        e = Edge(self.new_id(), a, b, pts)
        self.edges[e.id] = e
        self.nodes[a].edges.append(e.id)
        self.nodes[b].edges.append(e.id)
        return e

    def remove_edge(self, eid):
        e = self.edges.pop(eid)
        self.nodes[e.a].edges.remove(eid)
        self.nodes[e.b].edges.remove(eid)

    def degree(self, nid):
        return len(self.nodes[nid].edges)

    def dissolve(self, nid):
        """Joins the two edges of a node of degree 2 (not a lone ring) into one."""
        n = self.nodes[nid]
        if len(n.edges) != 2 or n.edges[0] == n.edges[1]:
            return False
        e1, e2 = self.edges[n.edges[0]], self.edges[n.edges[1]]
        p1 = e1.pts if e1.b == nid else e1.pts[::-1]
        a = e1.a if e1.b == nid else e1.b
        p2 = e2.pts if e2.a == nid else e2.pts[::-1]
        b = e2.b if e2.a == nid else e2.a
        self.remove_edge(e1.id)
        self.remove_edge(e2.id)
        del self.nodes[nid]
        self.add_edge(a, b, p1 + p2[1:])
        return True

    def components(self):
        seen, out = set(), []
        for nid in sorted(self.nodes):
            if nid in seen:
                continue
            stack, comp = [nid], []
            seen.add(nid)
            while stack:
                m = stack.pop()
                comp.append(m)
                for eid in self.nodes[m].edges:
                    o = self.edges[eid].other(m)
                    if o not in seen:
                        seen.add(o)
                        stack.append(o)
            out.append(sorted(comp))
        return out


def build_graph(skel, dist):
    h, w = skel.shape
    pix = set(zip(*np.nonzero(skel.T)))   # (x, y)

    def links(p):
        x, y = p
        out = []
        for dx, dy in N8:
            q = (x + dx, y + dy)
            if q not in pix:
                continue
            if dx and dy and ((x + dx, y) in pix or (x, y + dy) in pix):
                continue    # a 4-neighbour path covers this diagonal
            out.append(q)
        return out

    adj = {p: links(p) for p in pix}
    g = Graph()
    owner = {}
    # junction clusters and end points
    special = sorted(p for p in pix if len(adj[p]) != 2)
    for p in special:
        if p in owner:
            continue
        cluster, stack = [p], [p]
        owner[p] = None
        if len(adj[p]) >= 3:
            while stack:
                q = stack.pop()
                for r in adj[q]:
                    if r not in owner and len(adj[r]) >= 3:
                        owner[r] = None
                        cluster.append(r)
                        stack.append(r)
        cx = sum(q[0] for q in cluster) / len(cluster)
        cy = sum(q[1] for q in cluster) / len(cluster)
        r = max(dist[q[1], q[0]] for q in cluster)
        n = g.add_node(cx, cy, r)
        for q in cluster:
            owner[q] = n.id
    # plain rings: a node on the top-left pixel
    left = sorted(p for p in pix if p not in owner)
    seen_ring = set()
    for p in sorted(left, key=lambda q: (q[1], q[0])):
        if p in seen_ring or p in owner:
            continue
        stack = [p]
        comp = {p}
        while stack:
            q = stack.pop()
            for r in adj[q]:
                if r not in comp and r not in owner:
                    comp.add(r)
                    stack.append(r)
        seen_ring |= comp
        if all(len(adj[q]) == 2 for q in comp):
            n = g.add_node(p[0], p[1], dist[p[1], p[0]])
            owner[p] = n.id
    # edges
    used = set()
    for p in sorted(owner):
        for q in adj[p]:
            if owner.get(q) == owner[p] or (p, q) in used:
                continue
            chain = [p, q]
            used.add((p, q))
            prev, cur = p, q
            while cur not in owner:
                nxt = [r for r in adj[cur] if r != prev]
                if not nxt:
                    break
                prev, cur = cur, nxt[0]
                chain.append(cur)
            used.add((cur, prev))
            if cur not in owner:
                continue
            a, b = g.nodes[owner[p]], g.nodes[owner[cur]]
            pts = [a.pos] + [(float(x), float(y)) for x, y in chain[1:-1]] + [b.pos]
            g.add_edge(a.id, b.id, pts)
    return g


def sharpen(g, reach=3.2, acute=math.radians(110)):
    """A sharp V (two strokes meeting at a point) thins to a Y: a junction
    below the point with a short spur up to it. Such a spur is replaced by
    the point itself: both strokes run on to the spur's tip."""
    for eid in sorted(g.edges):
        if eid not in g.edges:
            continue
        e = g.edges[eid]
        for tip, jun in ((e.a, e.b), (e.b, e.a)):
            if tip == jun or g.degree(tip) != 1 or g.degree(jun) != 3:
                continue
            others = [o for o in g.nodes[jun].edges if o != eid]
            if len(others) != 2 or others[0] == others[1] or e.length > reach * g.nodes[jun].r:
                continue
            dirs = []
            for oid in others:
                o = g.edges[oid]
                pts = o.pts if o.a == jun else o.pts[::-1]
                dirs.append(direction(pts, 36.0))
            between = math.acos(max(-1.0, min(1.0, dirs[0][0] * dirs[1][0] + dirs[0][1] * dirs[1][1])))
            spur = direction(e.pts if e.a == jun else e.pts[::-1])
            bis = (-(dirs[0][0] + dirs[1][0]), -(dirs[0][1] + dirs[1][1]))
            nb = math.hypot(*bis)
            if between > acute or nb < 1e-9 or (spur[0] * bis[0] + spur[1] * bis[1]) / nb < 0.7:
                continue
            t = g.nodes[tip]
            g.remove_edge(eid)
            for oid in others:
                o = g.edges[oid]
                if o.a == jun:
                    o.pts = [t.pos] + o.pts
                else:
                    o.pts = o.pts + [t.pos]
            j = g.nodes[jun]
            j.x, j.y = t.x, t.y
            for oid in others:
                o = g.edges[oid]
                if o.a == jun:
                    o.pts = o.pts[:1] + o.pts[2:] if len(o.pts) > 2 else o.pts
                if o.b == jun:
                    o.pts = o.pts[:-2] + o.pts[-1:] if len(o.pts) > 2 else o.pts
            del g.nodes[tip]
            g.dissolve(jun)
            break


def direction(pts, reach=18.0):
    """Unit direction leaving pts[0] along the polyline, towards the first
    point at least reach px along it (or the last point)."""
    acc = 0.0
    for i in range(1, len(pts)):
        acc += math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
        if acc >= reach:
            break
    dx, dy = pts[i][0] - pts[0][0], pts[i][1] - pts[0][1]
    d = math.hypot(dx, dy) or 1.0
    return dx / d, dy / d


def simplify(g, spur_factor=1.25, spur_min=6.0):
    for nid in sorted(g.nodes):
        if nid in g.nodes and g.degree(nid) == 2:
            g.dissolve(nid)
    sharpen(g)
    changed = True
    while changed:
        changed = False
        # spurs: an end point joined to a junction by a short edge
        for eid in sorted(g.edges):
            if eid not in g.edges:
                continue
            e = g.edges[eid]
            for end, jun in ((e.a, e.b), (e.b, e.a)):
                if end == jun or g.degree(end) != 1 or g.degree(jun) < 3:
                    continue
                if e.length < spur_factor * g.nodes[jun].r + spur_min:
                    g.remove_edge(eid)
                    del g.nodes[end]
                    changed = True
                    break
        # very short edges between two junctions
        for eid in sorted(g.edges):
            if eid not in g.edges:
                continue
            e = g.edges[eid]
            if e.a == e.b or g.degree(e.a) < 3 or g.degree(e.b) < 3:
                continue
            if e.length < 0.9 * min(g.nodes[e.a].r, g.nodes[e.b].r):
                contract(g, eid)
                changed = True
        for nid in sorted(g.nodes):
            if nid in g.nodes and g.degree(nid) == 2 and g.dissolve(nid):
                changed = True
    return g


def contract(g, eid):
    e = g.edges[eid]
    a, b = g.nodes[e.a], g.nodes[e.b]
    mx, my = (a.x + b.x) / 2, (a.y + b.y) / 2
    g.remove_edge(eid)
    a.x, a.y, a.r = mx, my, max(a.r, b.r)
    for oid in list(b.edges):
        if oid not in g.edges:
            continue
        o = g.edges[oid]
        pts = list(o.pts)
        na, nb = o.a, o.b
        g.remove_edge(oid)
        if na == b.id:
            na = a.id
        if nb == b.id:
            nb = a.id
        g.add_edge(na, nb, pts)
    del g.nodes[b.id]
    for oid in a.edges:
        o = g.edges[oid]
        if o.a == a.id:
            o.pts[0] = a.pos
        if o.b == a.id:
            o.pts[-1] = a.pos


def smooth(pts, window=7):
    """Moving average of a pixel chain; the two ends stay in place."""
    n = len(pts)
    if n < 3:
        return list(pts)
    k = window // 2
    out = [pts[0]]
    for i in range(1, n - 1):
        lo, hi = max(0, i - k), min(n, i + k + 1)
        m = min(i - lo, hi - 1 - i)
        seg = pts[i - m:i + m + 1]
        out.append((sum(p[0] for p in seg) / len(seg), sum(p[1] for p in seg) / len(seg)))
    out.append(pts[-1])
    return out
