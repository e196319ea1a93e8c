#pragma once
// A dimming film with nothing in front of it: the grey screen a child sees
// when a dialog's film stays behind. A film is a rectangle that covers the
// whole content area and lets what lies beneath show through dimmed (its
// opacity, its own alpha times its ancestors' and its fill's, between
// kFilmLeast and kFilmMost). Something stands in front of it when anything
// drawn after it shows at all (an opacity of at least kShows over at least
// kFrontShare of the content area in all): a dialog, a panel, a popup, a
// screen laid over it, also a dialog frozen small. A film in a screen's view
// has the shell's bars and buttons in front of it, so the check sees the
// films laid over everything: the dialogs' own, left behind. The walk
// follows the drawing order and skips what is not drawn (invisible or alpha
// 0, with all it holds).
//
//   EXPECT_EQ(testing_support::bareFilm(h.stage(), w, h).describe(), "");

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"

namespace testing_support {

inline constexpr double kFilmLeast = 0.05, kFilmMost = 0.95;
inline constexpr double kShows = 0.02;
inline constexpr double kFrontShare = 0.0005;

struct BareFilm {
  const engine::DisplayObject* film = nullptr;  // null: none
  double opacity = 0;
  // "" when none; else the film's names from the stage down and its opacity.
  std::string describe() const {
    if (!film) return "";
    std::string path;
    for (const engine::DisplayObject* o = film; o && o->parent(); o = o->parent())
      path = (o->name.empty() ? std::string("?") : o->name) + (path.empty() ? "" : "/" + path);
    char a[32];
    std::snprintf(a, sizeof a, "%.2f", opacity);
    return "a film with nothing in front: " + path + " at opacity " + a;
  }
};

namespace film_check_detail {
struct Drawn {
  const engine::DisplayObject* object;
  double opacity, share;
  bool film;
};
inline void collect(const engine::DisplayObject& o, double parentAlpha, double w, double h, std::vector<Drawn>& out) {
  if (!o.isVisible()) return;
  const double a = parentAlpha * o.alpha();
  if (a <= 0) return;
  if (auto* g = dynamic_cast<const engine::Group*>(&o)) {
    for (const auto& c : g->children()) collect(*c, a, w, h, out);
    return;
  }
  double opacity = a;
  const auto* shape = dynamic_cast<const engine::Shape*>(&o);
  if (shape && !shape->hasGradient()) opacity *= shape->fillColor().a;
  const auto b = o.contentBounds();
  const double cw = std::min(b.xMax, w) - std::max(b.xMin, 0.0), ch = std::min(b.yMax, h) - std::max(b.yMin, 0.0);
  if (b.empty || cw <= 0 || ch <= 0) return;
  const bool covers = b.xMin <= 0.5 && b.yMin <= 0.5 && b.xMax >= w - 0.5 && b.yMax >= h - 0.5;
  const bool film = covers && dynamic_cast<const engine::Rect*>(&o) && opacity >= kFilmLeast && opacity <= kFilmMost;
  out.push_back({&o, opacity, cw * ch / (w * h), film});
}
}  // namespace film_check_detail

// The frontmost film with nothing in front of it on a content area of
// w x h, if any.
inline BareFilm bareFilm(const engine::DisplayObject& stage, double w, double h) {
  std::vector<film_check_detail::Drawn> drawn;
  film_check_detail::collect(stage, 1, w, h, drawn);
  double front = 0;  // the share of the content area covered in front (overlaps counted twice)
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    if (it->film && front < kFrontShare) return {it->object, it->opacity};
    if (!it->film && it->opacity >= kShows) front += it->share;
  }
  return {};
}

}  // namespace testing_support
