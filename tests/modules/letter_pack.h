#pragma once
// The shipped tracing data of the letters, read back for checking: every
// letter file through the app's own loader, its picture's ink with distance
// maps, and a simple pen that follows a path over the checkpoints.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "foundation/xml_loader.h"
#include "modules/script/letter_data.h"

namespace letter_pack {

namespace fs = std::filesystem;

inline const fs::path kAssets = APP_ASSETS_DIR;

struct Pt {
  double x = 0, y = 0;
};
inline double dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }
inline bool same(Pt a, Pt b) { return a.x == b.x && a.y == b.y; }

// The code points of every letter data file ("data/<digits>.xml").
inline std::vector<int> letterIds() {
  std::vector<int> out;
  for (const auto& e : fs::directory_iterator(kAssets / "data")) {
    const std::string stem = e.path().stem().string();
    if (e.path().extension() == ".xml" && !stem.empty() &&
        std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
      out.push_back(std::stoi(stem));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Reads the resource directory's files while alive.
class AssetsDir {
 public:
  AssetsDir() : old_(xmlLoader::resourceDir()) { xmlLoader::setResourceDir(kAssets.string()); }
  ~AssetsDir() { xmlLoader::setResourceDir(old_); }
  AssetsDir(const AssetsDir&) = delete;
  AssetsDir& operator=(const AssetsDir&) = delete;

 private:
  std::string old_;
};

struct Checkpoint {
  Pt p;
  std::string type;  // "", "combo" or "lift"
};

struct Stroke {
  Pt pencil;
  std::vector<Checkpoint> cps;
};

// A letter's strokes as the writing game builds them: the checkpoints of the
// sensor list in order, "break" entries left out, a stroke ending at each
// "lift"; score point k belongs to the k-th checkpoint of the letter.
struct Tracing {
  std::vector<Stroke> strokes;
  std::vector<Pt> scores;
  std::vector<Pt> breaks;
};

inline double num(const XmlRecord& r, const char* f) { return std::stod(r.textOr(f, "nan")); }

inline Tracing tracingOf(const LetterData& d) {
  Tracing t;
  std::size_t k = 0;
  for (const auto& s : d.sensors) {
    const std::string type = s.textOr("type", "");
    if (type == "break") {
      t.breaks.push_back({num(s, "x"), num(s, "y")});
      continue;
    }
    if (t.strokes.size() <= k) {
      t.strokes.emplace_back();
      if (k < d.pencils.size()) t.strokes[k].pencil = {num(d.pencils[k], "x"), num(d.pencils[k], "y")};
    }
    t.strokes[k].cps.push_back({{num(s, "x"), num(s, "y")}, type});
    if (type == "lift") ++k;
  }
  for (const auto& s : d.scores) t.scores.push_back({num(s, "x"), num(s, "y")});
  return t;
}

// Exact Euclidean distance to the nearest feature pixel (Felzenszwalb and
// Huttenlocher: squared distances, one dimension at a time).
inline std::vector<double> distanceTo(const std::vector<bool>& feature, int w, int h) {
  const double inf = 1e20;
  std::vector<double> f(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = feature[i] ? 0 : inf;
  auto pass = [&](int n, auto get, auto set) {
    std::vector<double> g(n), out(n), z(n + 1);
    std::vector<int> v(n);
    for (int q = 0; q < n; ++q) g[q] = get(q);
    int k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    for (int q = 1; q < n; ++q) {
      double s;
      while (true) {
        s = ((g[q] + q * 1.0 * q) - (g[v[k]] + v[k] * 1.0 * v[k])) / (2.0 * q - 2.0 * v[k]);
        if (s > z[k] || k == 0) break;
        --k;
      }
      if (s <= z[k]) {
        v[0] = q;
        z[0] = -inf;
        z[1] = inf;
        k = 0;
        continue;
      }
      ++k;
      v[k] = q;
      z[k] = s;
      z[k + 1] = inf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
      while (z[k + 1] < q) ++k;
      out[q] = (q - v[k]) * 1.0 * (q - v[k]) + g[v[k]];
    }
    for (int q = 0; q < n; ++q) set(q, out[q]);
  };
  for (int x = 0; x < w; ++x)
    pass(h, [&](int y) { return f[static_cast<std::size_t>(y) * w + x]; },
         [&](int y, double val) { f[static_cast<std::size_t>(y) * w + x] = val; });
  for (int y = 0; y < h; ++y)
    pass(w, [&](int x) { return f[static_cast<std::size_t>(y) * w + x]; },
         [&](int x, double val) { f[static_cast<std::size_t>(y) * w + x] = val; });
  for (double& val : f) val = std::sqrt(val);
  return f;
}

// A letter picture: ink is every pixel at least half as opaque as the
// picture's most opaque one.
struct Picture {
  int w = 0, h = 0;
  std::vector<bool> ink;
  std::vector<double> inside;   // ink pixels: distance to the nearest pixel without ink
  std::vector<double> outside;  // other pixels: distance to the nearest ink

  bool inBounds(Pt p) const { return p.x >= 0 && p.y >= 0 && p.x < w && p.y < h; }
  std::size_t at(Pt p) const {
    const int x = std::clamp(static_cast<int>(std::lround(p.x)), 0, w - 1);
    const int y = std::clamp(static_cast<int>(std::lround(p.y)), 0, h - 1);
    return static_cast<std::size_t>(y) * w + x;
  }
  bool onInk(Pt p) const { return inBounds(p) && ink[at(p)]; }
  double depth(Pt p) const { return inBounds(p) ? inside[at(p)] : 0.0; }
  double offInk(Pt p) const {
    if (!inBounds(p)) return std::numeric_limits<double>::infinity();
    return outside[at(p)];
  }
  // The deepest ink within r of p: the half width of the stroke there.
  double ridge(Pt p, double r) const {
    double best = 0;
    for (int dy = -static_cast<int>(r); dy <= r; ++dy)
      for (int dx = -static_cast<int>(r); dx <= r; ++dx)
        if (dx * dx + dy * dy <= r * r) best = std::max(best, depth({p.x + dx, p.y + dy}));
    return best;
  }
};

inline std::optional<Picture> loadPicture(const fs::path& path) {
  SDL_Surface* raw = IMG_Load(path.string().c_str());
  if (!raw) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return std::nullopt;
  Picture pic;
  pic.w = s->w;
  pic.h = s->h;
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(s->w) * s->h);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) alpha[static_cast<std::size_t>(y) * s->w + x] = row[4 * x + 3];
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  const int top = *std::max_element(alpha.begin(), alpha.end());
  pic.ink.resize(alpha.size());
  std::vector<bool> bare(alpha.size());
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    pic.ink[i] = top > 0 && 2 * alpha[i] >= top;
    bare[i] = !pic.ink[i];
  }
  pic.inside = distanceTo(bare, pic.w, pic.h);
  pic.outside = distanceTo(pic.ink, pic.w, pic.h);
  return pic;
}

// A path through pts, with a point at least every step px.
inline std::vector<Pt> densify(const std::vector<Pt>& pts, double step = 2.0) {
  std::vector<Pt> out;
  if (pts.empty()) return out;
  out.push_back(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const double d = dist(pts[i - 1], pts[i]);
    const int n = std::max(1, static_cast<int>(std::ceil(d / step)));
    for (int k = 1; k <= n; ++k)
      out.push_back({pts[i - 1].x + (pts[i].x - pts[i - 1].x) * k / n, pts[i - 1].y + (pts[i].y - pts[i - 1].y) * k / n});
  }
  return out;
}

// The stroke as straight lines from the pencil over its checkpoints.
inline std::vector<Pt> chordPath(const Stroke& s) {
  std::vector<Pt> pts{s.pencil};
  for (const auto& c : s.cps) pts.push_back(c.p);
  return densify(pts);
}

// The unit normal (to the left of travel) of a path at i, from its points
// window steps either side.
inline Pt normalAt(const std::vector<Pt>& p, std::size_t i, std::size_t window = 4) {
  const Pt a = p[i >= window ? i - window : 0];
  const Pt b = p[std::min(p.size() - 1, i + window)];
  const double d = dist(a, b);
  if (d < 1e-9) return {0, 0};
  return {(b.y - a.y) / d, -(b.x - a.x) / d};
}

// The path moved onto the centreline of the ink: each point slides along the
// path's normal, at most reach px, to the deepest ink (the nearest when
// several are as deep).
inline std::vector<Pt> ridgePath(const std::vector<Pt>& path, const Picture& pic, int reach = 12) {
  std::vector<Pt> out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Pt n = normalAt(path, i);
    Pt best = path[i];
    double deepest = pic.depth(best);
    for (int k = 1; k <= reach; ++k)
      for (int sgn : {1, -1}) {
        const Pt q{path[i].x + sgn * k * n.x, path[i].y + sgn * k * n.y};
        if (pic.depth(q) > deepest + 1e-9) deepest = pic.depth(q), best = q;
      }
    out.push_back(best);
  }
  out.front() = path.front();  // the pen starts on its pencil
  return out;
}

// The path moved off px to the left of travel (right when negative), easing
// in over the first 20 px so that the pen still starts on its pencil. The
// direction of travel is taken from `along` (a smoother path point by point
// beside this one) when given.
inline std::vector<Pt> offsetPath(const std::vector<Pt>& path, double off, const std::vector<Pt>* along = nullptr) {
  std::vector<Pt> out;
  double run = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i) run += dist(path[i], path[i - 1]);
    const Pt n = along ? normalAt(*along, i) : normalAt(path, i);
    const double k = off * std::min(1.0, run / 20.0);
    out.push_back({path[i].x + n.x * k, path[i].y + n.y * k});
  }
  return out;
}

// A pen driven along one path per stroke, judged by the tracing rules as the
// letter data must serve them: a checkpoint is reached when the pen comes
// closer than 24 to it; the checkpoints open in runs up to the next "combo"
// or "lift"; newly touching an open checkpoint that is not the next one, going
// more than 45 back from the closest approach to the next one, or getting
// more than 45 (rounded up) from the line through the last checkpoint (or the
// pencil) and the next one is an error, and so is going more than 24 behind
// the pencil (along the line to the stroke's first checkpoint) while that is
// the next one, or more than 24 past the "lift" (along the line to it) while
// that is the next one, as is a stroke that ends before its "lift" is
// reached. Touches that exist when a stroke starts count only once
// the pen has left and come back. A checkpoint that opens while the pen is
// already within 24 of it can never be reached, and is an error too.
struct PenResult {
  bool ok = true;
  std::string why;
  std::size_t stroke = 0;
  int closePasses = 0;  // passes within 6 of reached checkpoints and open score points
};

inline double lineDistance(Pt p, Pt a, Pt b) {
  const double d = dist(a, b);
  return std::abs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / d;
}

inline PenResult drivePen(const Tracing& t, const std::vector<std::vector<Pt>>& paths) {
  struct M {
    Pt p;
    std::string type;
    std::size_t stroke;
  };
  std::vector<M> ms;
  for (std::size_t s = 0; s < t.strokes.size(); ++s)
    for (const auto& c : t.strokes[s].cps) ms.push_back({c.p, c.type, s});
  std::vector<bool> open(ms.size()), reached(ms.size()), micro(ms.size()), microHit(ms.size());
  std::vector<bool> scoreLive(t.scores.size()), scoreHit(t.scores.size());
  PenResult r;
  auto fail = [&](std::size_t s, std::string why) {
    r.ok = false;
    r.stroke = s;
    r.why = std::move(why);
    return r;
  };
  auto openRun = [&](std::size_t from) {
    std::size_t i = from;
    while (i < ms.size() && open[i]) ++i;
    for (; i < ms.size(); ++i) {
      open[i] = true;
      if (ms[i].type == "lift" || ms[i].type == "combo") break;
    }
  };
  std::size_t first = 0;
  for (std::size_t s = 0; s < t.strokes.size() && s < paths.size(); ++s) {
    const auto& path = paths[s];
    std::size_t target = first;
    const std::size_t opening = first;  // the stroke's first checkpoint
    bool aiming = true;                 // a target is set (false once the lift is reached)
    first += t.strokes[s].cps.size();
    Pt origin = path.front();
    openRun(target);
    if (target < scoreLive.size()) scoreLive[target] = true;
    std::vector<bool> touching(ms.size()), closeNow(ms.size()), scoreClose(t.scores.size());
    for (std::size_t i = 0; i < ms.size(); ++i) {
      touching[i] = dist(path.front(), ms[i].p) < 24;
      closeNow[i] = micro[i] && dist(path.front(), ms[i].p) < 6;
    }
    for (std::size_t k = 0; k < t.scores.size(); ++k) scoreClose[k] = scoreLive[k] && dist(path.front(), t.scores[k]) < 6;
    std::optional<double> closest;
    std::optional<std::size_t> lift;
    bool liftNear = false, ended = false;
    for (std::size_t step = 1; step < path.size() && !ended; ++step) {
      const Pt pen = path[step];
      if (aiming) {
        const double d = dist(pen, ms[target].p);
        if (!closest || d < *closest) closest = d;
        if (d - *closest > 45) return fail(s, "went back from checkpoint " + std::to_string(target + 1));
        if (!same(origin, ms[target].p) && std::ceil(lineDistance(pen, origin, ms[target].p) - 1e-9) > 45)
          return fail(s, "strayed from the line to checkpoint " + std::to_string(target + 1));
        if (!same(origin, ms[target].p)) {
          const Pt to = ms[target].p;
          const double way = dist(origin, to);
          const double along = ((pen.x - origin.x) * (to.x - origin.x) + (pen.y - origin.y) * (to.y - origin.y)) / way;
          if (target == opening && along < -24) return fail(s, "went back behind the start");
          if (ms[target].type == "lift" && along - way > 24) return fail(s, "went on past the stroke's end");
        }
      }
      for (std::size_t i = 0; i < ms.size(); ++i) {
        const bool now = dist(pen, ms[i].p) < 24;
        const bool began = now && !touching[i];
        touching[i] = now;
        if (!began) continue;
        if (aiming && i == target) {
          open[i] = false;
          reached[i] = micro[i] = true;
          closest.reset();
          if (ms[i].type == "lift") {
            lift = i;
            aiming = false;
            continue;
          }
          origin = ms[i].p;
          target = i + 1;
          if (target < scoreLive.size()) scoreLive[target] = true;
          if (dist(pen, ms[target].p) < 24)
            return fail(s, "already on checkpoint " + std::to_string(target + 1) + " when it opened");
          if (ms[i].type == "combo") openRun(target);
        } else if (open[i]) {
          return fail(s, "touched checkpoint " + std::to_string(i + 1) + " out of order");
        }
      }
      for (std::size_t i = 0; i < ms.size(); ++i) {
        const bool now = micro[i] && dist(pen, ms[i].p) < 6;
        if (now && !closeNow[i] && !microHit[i]) microHit[i] = true, ++r.closePasses;
        closeNow[i] = now;
      }
      for (std::size_t k = 0; k < t.scores.size(); ++k) {
        const bool now = scoreLive[k] && dist(pen, t.scores[k]) < 6;
        if (now && !scoreClose[k] && !scoreHit[k]) scoreHit[k] = true, ++r.closePasses;
        scoreClose[k] = now;
      }
      if (lift) {
        const double d = dist(pen, ms[*lift].p);
        if (d < 15) liftNear = true;
        if (d >= 24 || (liftNear && d >= 15)) ended = true;
      }
    }
    if (!lift) return fail(s, "lifted before the last checkpoint");
  }
  return r;
}

}  // namespace letter_pack
