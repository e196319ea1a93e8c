#pragma once
// Stroke text and plane geometry.
//
// Stroke text is a drawing as one line of text: each point "x,y"; every point
// followed by ";" except the very last point of the drawing; every stroke
// closed by "|", the last one too. Two strokes (1,2),(3,4) and (5,6) give
// "1,2;3,4;|5,6|"; no strokes give "". Coordinates use NumberText (at most
// 14 significant digits).
//
// Geometry is in content pixels, y down; headings are degrees clockwise on
// screen with 0 pointing up.

#include <optional>
#include <string>
#include <vector>

#include "engine/display/geometry.h"

using Stroke = std::vector<engine::Point>;
using Drawing = std::vector<Stroke>;

// Anything with a `points` list; the pens of the tracing screens are.
struct PenPoints {
  Stroke points;
};

std::string ExtractWriteDataFromPencils(const std::vector<PenPoints>& pens);
std::string ExtractWriteDataFromPencils(const Drawing& strokes);

// Reads stroke text. Empty stroke pieces and empty point pieces are skipped;
// a point piece's first two ","-pieces are x and y, further ones ignored. A
// point piece without two finite decimal numbers is skipped too. With shift,
// every point of the second stroke piece gets (+90, +33): the placement of
// the second part of the vowel sign U+0E33 in the word renderer.
Drawing GetLinePointsFromString(const std::string& text, bool shift = false);

// Equal x and equal y; no answer when either point is missing.
std::optional<bool> IsPointsEqual(const std::optional<engine::Point>& a, const std::optional<engine::Point>& b);
// The distance; 0 when either point is missing.
double PointToPointDistance(const std::optional<engine::Point>& a, const std::optional<engine::Point>& b);
double DistanceBetween(const engine::Point& a, const engine::Point& b);
// Distance of p from the unbounded line through p1 and p2. With p1 == p2
// there is no line: the distance from that point (never NaN, which every
// comparison with an error bound would find false, hiding any deviation).
double PointToLineDistance(const engine::Point& p1, const engine::Point& p2, const engine::Point& p);
// Heading from (x1, y1) to (x2, y2): right 90, left -90, straight below 0,
// straight above -180. Equal points give NaN.
double PointToPointAngle(double x1, double y1, double x2, double y2);
// The rotation that turns an object drawn pointing up to point from a to b:
// up 0, right 90, left -90, down -180; in [-180, 180). Equal points give
// a's rotation, or 0 when it has none.
double AngleBetween(const engine::Point& a, const engine::Point& b, std::optional<double> aRotation = std::nullopt);
// The same direction in [0, 360).
double CleanAngle(double angle);
