#pragma once
// The pen's curve smoothing: a centripetal Catmull-Rom spline through the
// recorded points. Centripetal knots (the square root of each chord) keep
// the curve from looping or overshooting where the finger turned sharply or
// the points lie unevenly apart, and the curve passes through every point.

#include <vector>

#include "engine/display/geometry.h"

namespace curve {

// steps points per segment between consecutive points, in the order of the
// path: the first point of each segment is the given point itself, and the
// last given point closes the list ((n - 1) * steps + 1 points for n > 0).
// Repeated points make segments of repeated points; the curve's ends are
// continued by their mirrored neighbours.
std::vector<engine::Point> catmullRom(const std::vector<engine::Point>& points, int steps);

}  // namespace curve
