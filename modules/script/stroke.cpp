/*
 * Converts drawings to and from stroke text, and supplies the distances and angles used on their
 * points. Both writers gather pointers to strokes and share one formatter; the reader drops
 * malformed pieces instead of failing. The angle functions build on each other, with AngleBetween
 * adjusting the raw heading.
 */
#include "modules/script/stroke.h"

#include <cmath>
#include <cstdlib>

#include "modules/common/numbers.h"
#include "modules/common/text.h"

namespace {

std::string writeStrokes(const std::vector<const Stroke*>& strokes) {
  // The pointers refer to the caller's strokes, which must stay unchanged during the call.
  std::string out;
  for (std::size_t s = 0; s < strokes.size(); ++s) {
    const Stroke& pts = *strokes[s];
    for (std::size_t i = 0; i < pts.size(); ++i) {
      out += NumberText(pts[i].x);
      out += ',';
      out += NumberText(pts[i].y);
      bool lastOfAll = (s + 1 == strokes.size()) && (i + 1 == pts.size());
      if (!lastOfAll) out += ';';
    }
    out += '|';
  }
  return out;
}

std::optional<double> readNumber(const std::string& s) {
  std::string t = Trim(s);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // Text with no number at all is refused here too: strtod then leaves end at the first character,
  // which is not the terminator.
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::string ExtractWriteDataFromPencils(const std::vector<PenPoints>& pens) {
  std::vector<const Stroke*> s;
  for (const auto& p : pens) s.push_back(&p.points);
  return writeStrokes(s);
}

std::string ExtractWriteDataFromPencils(const Drawing& strokes) {
  std::vector<const Stroke*> s;
  for (const auto& p : strokes) s.push_back(&p);
  return writeStrokes(s);
}

Drawing GetLinePointsFromString(const std::string& text, bool shift) {
  Drawing out;
  std::vector<std::string> pieces = Split(text, "|");
  // n counts skipped pieces as well, so shift goes by position in the text, not by index in the
  // result.
  for (std::size_t n = 0; n < pieces.size(); ++n) {
    if (pieces[n].empty()) continue;
    Stroke stroke;
    for (const auto& pointPiece : Split(pieces[n], ";")) {
      if (pointPiece.empty()) continue;
      std::vector<std::string> xy = Split(pointPiece, ",");
      if (xy.size() < 2) continue;
      auto x = readNumber(xy[0]);
      auto y = readNumber(xy[1]);
      if (!x || !y) continue;
      engine::Point p{*x, *y};
      if (shift && n == 1) {  // the second piece
        p.x += 90;
        p.y += 33;
      }
      stroke.push_back(p);
    }
    // A stroke whose points were all dropped is left out, so the result may hold fewer strokes
    // than the text has pieces.
    if (!stroke.empty()) out.push_back(std::move(stroke));
  }
  return out;
}

std::optional<bool> IsPointsEqual(const std::optional<engine::Point>& a, const std::optional<engine::Point>& b) {
  if (!a || !b) return std::nullopt;
  return a->x == b->x && a->y == b->y;
}

double PointToPointDistance(const std::optional<engine::Point>& a, const std::optional<engine::Point>& b) {
  if (!a || !b) return 0;
  return DistanceBetween(*a, *b);
}

double DistanceBetween(const engine::Point& a, const engine::Point& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

double PointToLineDistance(const engine::Point& p1, const engine::Point& p2, const engine::Point& p) {
  const double len = DistanceBetween(p1, p2);
  if (len == 0) return DistanceBetween(p1, p);
  // The cross product is the area of the parallelogram on the line, so dividing by its base gives
  // the height. For (0,0) to (10,0) and p (3,4) it is -40, and 40 / 10 = 4.
  double cross = (p.x - p1.x) * (p2.y - p1.y) - (p.y - p1.y) * (p2.x - p1.x);
  return std::fabs(cross) / len;
}

double PointToPointAngle(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1;
  double deg;
  // Verticals are handled apart to avoid dividing by zero. They take the "- 90" branch below: down
  // is 90 - 90 = 0, up is -90 - 90 = -180.
  if (dx == 0) {
    if (dy == 0) return std::nan("");
    deg = dy > 0 ? 90 : -90;
  } else {
    deg = std::atan(dy / dx) * 180.0 / M_PI;
  }
  // atan cannot tell opposite directions apart, so the sign of dx picks the half. From (0,0) to
  // (10,10) it gives 45, hence 135.
  return x1 < x2 ? deg + 90 : deg - 90;
}

double AngleBetween(const engine::Point& a, const engine::Point& b, std::optional<double> aRotation) {
  // Tested first, so the NaN for equal points never gets out.
  if (a.x == b.x && a.y == b.y) return aRotation.value_or(0);
  double r = PointToPointAngle(a.x, a.y, b.x, b.y);
  // Exchanges the two exact verticals, so that up becomes 0 and down -180; other headings pass
  // unchanged.
  if (r == 0) return -180;
  if (r == -180) return 0;
  return r;
}

// fmod keeps the sign of its input, hence the second correction: -500 becomes -140, stays -140
// after fmod, and ends as 220.
double CleanAngle(double angle) {
  if (angle < 0) angle += 360;
  double r = std::fmod(angle, 360.0);
  if (r < 0) r += 360;  // floored remainder
  return r;
}
