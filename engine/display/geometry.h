#pragma once
// Small 2D value types: points, boxes, affine matrices, colours.

#include <algorithm>
#include <cmath>

namespace engine {

struct Point {
  double x = 0, y = 0;
};

// Axis-aligned box as the display objects report it: {xMin, yMin, xMax, yMax}.
struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty = true;  // no content (an empty group)
  double width() const { return empty ? 0 : xMax - xMin; }
  double height() const { return empty ? 0 : yMax - yMin; }
  bool contains(double x, double y) const { return !empty && x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
  void add(double x, double y) {
    if (empty) {
      xMin = xMax = x;
      yMin = yMax = y;
      empty = false;
    } else {
      xMin = std::min(xMin, x);
      xMax = std::max(xMax, x);
      yMin = std::min(yMin, y);
      yMax = std::max(yMax, y);
    }
  }
  void add(const Bounds& b) {
    if (b.empty) return;
    add(b.xMin, b.yMin);
    add(b.xMax, b.yMax);
  }
};

// Affine transform: [a c tx; b d ty].
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  Matrix operator*(const Matrix& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  double det() const { return a * d - b * c; }
  Matrix inverse() const {
    double dt = det();
    if (std::fabs(dt) < 1e-12) return {0, 0, 0, 0, 0, 0};
    double ia = d / dt, ib = -b / dt, ic = -c / dt, id = a / dt;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // translate(x,y) * rotate(deg) * scale(sx,sy)
  static Matrix trs(double x, double y, double deg, double sx, double sy) {
    double r = deg * M_PI / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
  static Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  Bounds transformBox(double x0, double y0, double x1, double y1) const {
    Bounds out;
    Point p[4] = {apply(x0, y0), apply(x1, y0), apply(x0, y1), apply(x1, y1)};
    for (auto& q : p) out.add(q.x, q.y);
    return out;
  }
};

// Colour with channels in 0..1, as the app gives them.
struct Color {
  double r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color& o) const { return !(*this == o); }
};

}  // namespace engine
