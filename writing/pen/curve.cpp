/*
 * Turns a list of points into a denser one, segment by segment. Each segment takes a neighbour on
 * either side, spaces four knots by distance and blends the points by nested interpolation. No
 * state is kept between calls.
 */
#include "writing/pen/curve.h"

#include <cmath>

namespace curve {

namespace {
using engine::Point;

// ta and tb must differ; t outside them extrapolates, as a1 and a3 need.
Point lerp(const Point& a, const Point& b, double ta, double tb, double t) {
  double u = (t - ta) / (tb - ta);
  return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
}

bool same(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
Point mirror(const Point& p, const Point& about) { return {2 * about.x - p.x, 2 * about.y - p.y}; }
double knot(const Point& a, const Point& b) { return std::sqrt(std::hypot(b.x - a.x, b.y - a.y)); }
}  // namespace

std::vector<Point> catmullRom(const std::vector<Point>& pts, int steps) {
  std::vector<Point> out;
  if (pts.empty()) return out;
  steps = std::max(1, steps);
  const std::size_t n = pts.size();
  // n is at least 1 here, so n - 1 cannot wrap.
  out.reserve((n - 1) * static_cast<std::size_t>(steps) + 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Point p1 = pts[i], p2 = pts[i + 1];
    // Equal ends would give t1 == t2 and a division by zero.
    if (same(p1, p2)) {
      out.insert(out.end(), static_cast<std::size_t>(steps), p1);
      continue;
    }
    // A neighbour that is missing or coincides with its end point is the
    // other end mirrored, so no knot interval is empty.
    Point p0 = i > 0 ? pts[i - 1] : mirror(p2, p1);
    Point p3 = i + 2 < n ? pts[i + 2] : mirror(p1, p2);
    if (same(p0, p1)) p0 = mirror(p2, p1);
    if (same(p3, p2)) p3 = mirror(p1, p2);
    const double t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    out.push_back(p1);
    for (int k = 1; k < steps; ++k) {
      // p1 is already out and p2 follows later, so steps = 4 adds only the quarters 1 to 3.
      const double t = t1 + (t2 - t1) * k / steps;
      // Barry and Goldman's pyramid.
      Point a1 = lerp(p0, p1, t0, t1, t), a2 = lerp(p1, p2, t1, t2, t), a3 = lerp(p2, p3, t2, t3, t);
      Point b1 = lerp(a1, a2, t0, t2, t), b2 = lerp(a2, a3, t1, t3, t);
      out.push_back(lerp(b1, b2, t1, t2, t));
    }
  }
  out.push_back(pts.back());
  return out;
}

}  // namespace curve
