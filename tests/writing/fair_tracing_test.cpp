// Tracing judged fairly, through the writing game scene itself (the real
// WriteWordGame on the virtual clock, the shipped letters, touches on the
// screen): the same path scores the same at any touch report rate; a
// second finger resting on the board leaves the pen drawing; the guide never
// brings back a marker the child has already reached.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <nlohmann/json.hpp>

#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/writing.h"
#include "modules/script/utf8.h"
#include "tests/modules/letter_pack.h"
#include "engine/display/shapes.h"
#include "tests/support/harness.h"
#include "tests/writing/picture_harness.h"
#include "writing/pen/pen.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/writewordgame.h"

using writegame::WriteWordGame;

namespace {

constexpr double kBoardStartMs = 300;  // the board starts this long after entering
constexpr double kGuideMs = 6000;      // every guide run of a stroke has popped by then

// The writing game on one screen, entered with one letter.
struct Scene {
  testing_support::Harness h;
  std::shared_ptr<engine::OldSceneManager> sb;
  WriteWordGame* g = nullptr;
  explicit Scene(long code, testing_support::HarnessOptions o = {320, 568, nullptr, {}}) : h(std::move(o)) {
    ResetGlobal();
    Global().player = PlayerRecord{};
    sb = std::make_shared<engine::OldSceneManager>(h.rt());
    Global().storyboard = sb;
    WriteWordGame::registerScene(*sb);
    hooks::writing().writeGameReturn = [](const std::string&, const std::string&, double, const engine::SceneParams&) {};
    nlohmann::json p{{"text", CodeToUTF8(code)}, {"isRetry", 1}, {"backgroundColor", "33b4ff"}};
    sb->gotoScene(WriteWordGame::NAME, "", 0, engine::makeParams(std::move(p)));
    h.advance(50);
    g = sb->getSceneAs<WriteWordGame>(WriteWordGame::NAME);
  }
  ~Scene() { ResetGlobal(); }
  writegame::WriteBoard& board() { return *g->board(); }
  engine::Point at(const Stroke::value_type& p) { return g->letterGroup()->localToContent(p.x, p.y); }
  // One touch along the path (letter units), one report per frame;
  // afterEach runs after every report.
  void touch(const Stroke& s, std::int64_t id = 0, const std::function<void(std::size_t)>& afterEach = {}) {
    h.touchBegan(at(s.front()).x, at(s.front()).y, id);
    for (std::size_t i = 1; i < s.size(); ++i) {
      h.touchMoved(at(s[i]).x, at(s[i]).y, id);
      if (afterEach) afterEach(i);
    }
    h.touchEnded(at(s.back()).x, at(s.back()).y, id);
    if (afterEach) afterEach(s.size());
  }
};

std::vector<long> letters() {
  std::vector<long> out;
  for (int id : letter_pack::letterIds()) out.push_back(id);
  return out;
}

// Points every `step` units of arc along a dense path, and its last point.
Stroke resample(const Stroke& dense, double step) {
  Stroke out{dense.front()};
  double carry = 0;
  for (std::size_t i = 1; i < dense.size(); ++i) {
    const auto a = dense[i - 1], b = dense[i];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    double s = step - carry;
    while (s <= len) {
      out.push_back({a.x + (b.x - a.x) * s / len, a.y + (b.y - a.y) * s / len});
      s += step;
    }
    carry = len - (s - step);
  }
  if (out.back().x != dense.back().x || out.back().y != dense.back().y) out.push_back(dense.back());
  return out;
}

// A hand that wobbles: the path moved sideways by amp * sin(arc / 25).
Stroke wobble(const Stroke& dense, double amp) {
  Stroke out;
  double s = 0;
  for (std::size_t i = 0; i < dense.size(); ++i) {
    if (i) s += std::hypot(dense[i].x - dense[i - 1].x, dense[i].y - dense[i - 1].y);
    const auto a = dense[i ? i - 1 : 0], b = dense[std::min(dense.size() - 1, i + 1)];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double nx = len > 0 ? -(b.y - a.y) / len : 0, ny = len > 0 ? (b.x - a.x) / len : 0;
    const double k = amp * std::sin(s / 25) * std::min(1.0, s / 20);
    out.push_back({dense[i].x + nx * k, dense[i].y + ny * k});
  }
  return out;
}

// The letter's ink as its data lays it out: each stroke from its pencil over
// its score points and checkpoints in turn (score point k lies on the way to
// checkpoint k), a point every unit.
std::vector<Stroke> inkPaths(const LetterData& d) {
  const auto t = letter_pack::tracingOf(d);
  std::vector<Stroke> out;
  std::size_t k = 0;
  for (const auto& st : t.strokes) {
    std::vector<letter_pack::Pt> pts{st.pencil};
    for (const auto& c : st.cps) {
      if (k < t.scores.size()) pts.push_back(t.scores[k]);
      pts.push_back(c.p);
      ++k;
    }
    Stroke s;
    for (const auto& q : letter_pack::densify(pts, 1)) s.push_back({q.x, q.y});
    out.push_back(std::move(s));
  }
  return out;
}

// The centreline of the letter picture's ink along each stroke (the strokes'
// chords slid onto the deepest ink), a point every 2 units, with the chords
// (to move off from).
struct Centre {
  std::vector<std::vector<letter_pack::Pt>> chords, centre;
};
Centre centreOf(long code, const LetterData& d) {
  Centre c;
  const auto pic =
      letter_pack::loadPicture(letter_pack::kAssets / "images/letters/single" / (std::to_string(code) + ".png"));
  EXPECT_TRUE(pic);
  if (!pic) return c;
  for (const auto& s : letter_pack::tracingOf(d).strokes) {
    c.chords.push_back(letter_pack::chordPath(s));
    c.centre.push_back(letter_pack::ridgePath(c.chords.back(), *pic));
  }
  return c;
}

Stroke strokeOf(const std::vector<letter_pack::Pt>& p) {
  Stroke out;
  for (const auto& q : p) out.push_back({q.x, q.y});
  return out;
}

// The distance of q from the polyline through pts.
double distanceTo(const std::vector<letter_pack::Pt>& pts, letter_pack::Pt q) {
  double best = letter_pack::dist(pts.front(), q);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const auto a = pts[i - 1], b = pts[i];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, letter_pack::dist({a.x + t * dx, a.y + t * dy}, q));
  }
  return best;
}

// How far q lies from a along the way from a to b.
double along(letter_pack::Pt a, letter_pack::Pt b, letter_pack::Pt q) {
  return ((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) / letter_pack::dist(a, b);
}

// Scribbles of a child on the board of one letter: from the pen, on to 3 to
// 7 random places on the screen, a report every 6 px. What a scribble did is
// judged from its touch down until it reached the stroke's lift (once the
// lift is reached the stroke finishes wherever the pen leaves the lift's
// reach), against the stroke's centreline (the line through its pencil and
// checkpoints):
// - one that stayed within 20 units of it is a trace (a pen 20 units aside
//   must complete the letter);
// - one that stayed nearer than 46 units to it (a pen 46 units aside must
//   err; between the two either is fair) and went along the stroke from its
//   start to its end, never more than 20 units behind the pencil or past the
//   lift along the stroke, is a wobbly trace;
// both finish their stroke or err, and are counted apart. Every other
// scribble errs, and none finishes a stroke.
void scribbleOver(const std::vector<long>& codes) {
  letter_pack::AssetsDir assets;
  for (long code : codes) {
    SCOPED_TRACE("letter " + std::to_string(code));
    const auto first = letter_pack::tracingOf(LoadLetterData(code)).strokes.front();
    std::vector<letter_pack::Pt> line{first.pencil};
    for (const auto& c : first.cps) line.push_back(c.p);
    const letter_pack::Pt lift = line.back(), lastFrom = line[line.size() - 2];
    auto sc = std::make_unique<Scene>(code);
    ASSERT_TRUE(sc->g && sc->g->board());
    sc->h.advance(kBoardStartMs + kGuideMs);
    std::mt19937 rnd(static_cast<unsigned>(code));
    std::uniform_int_distribution<int> legs(3, 7);
    int traced = 0, wobbly = 0, strayed = 0, errors = 0, taken = 0;
    for (int k = 0; k < 200; ++k) {
      std::uniform_real_distribution<double> X(0, sc->h.rt().contentWidth()), Y(0, sc->h.rt().contentHeight());
      auto& pen = sc->board().model().pens[0];
      const auto& drawn = *sc->board().pens()[0];
      const auto start = sc->g->letterGroup()->localToContent(pen.startX, pen.startY);
      const int before = sc->board().rules().errors();
      sc->h.touchBegan(start.x, start.y);
      sc->h.frame();
      // The pen wobbles while it waits: a touch beside it takes nothing.
      const bool took = pen.isFocus;
      taken += took ? 1 : 0;
      // The farthest the pen went from the centreline until it reached the
      // lift and until its stroke finished, and the farthest behind the
      // pencil and past the lift until it reached the lift, over the
      // positions the rules sweep between two reports (1 unit apart): the
      // lift is reached on entering its sensor; the stroke finishes on
      // leaving the lift's circle, or its sensor when the pen never came
      // into the circle.
      double toLift = 0, toEnd = 0, behind = 0, past = 0;
      letter_pack::Pt was{pen.startX, pen.startY};
      bool inCircle = false;
      auto sweep = [&](bool reached, bool reaches, bool finishes) {
        const letter_pack::Pt to{drawn.x(), drawn.y()};
        const int n = std::max(1, static_cast<int>(std::ceil(letter_pack::dist(was, to))));
        for (int i = 1; i <= n; ++i) {
          const letter_pack::Pt q{was.x + (to.x - was.x) * i / n, was.y + (to.y - was.y) * i / n};
          const double off = distanceTo(line, q), r = letter_pack::dist(q, lift);
          if (!reached) {
            toLift = std::max(toLift, off);
            behind = std::max(behind, -along(line[0], line[1], q));
            past = std::max(past, along(lastFrom, lift, q) - letter_pack::dist(lastFrom, lift));
          }
          toEnd = std::max(toEnd, off);
          reached = reached || (reaches && r < 2 * SENSOR_RADIUS);
          if (finishes && (r >= 2 * SENSOR_RADIUS || (inCircle && r >= MICROS_SENSOR_RADIUS + SENSOR_RADIUS))) break;
          inCircle = inCircle || (reached && r < MICROS_SENSOR_RADIUS + SENSOR_RADIUS);
        }
        was = to;
      };
      engine::Point at = start;
      for (int n = legs(rnd); n > 0; --n) {
        const engine::Point to{X(rnd), Y(rnd)};
        const double len = std::hypot(to.x - at.x, to.y - at.y);
        const int steps = std::max(1, static_cast<int>(len / 6));
        for (int i = 1; i <= steps; ++i) {
          const bool wasFinished = pen.finished, wasReached = pen.liftAllowed;
          sc->h.touchMoved(at.x + (to.x - at.x) * i / steps, at.y + (to.y - at.y) * i / steps);
          if (took && !wasFinished) sweep(wasReached, pen.liftAllowed || pen.finished, pen.finished);
        }
        at = to;
      }
      sc->h.touchEnded(at.x, at.y);
      errors += sc->board().rules().errors() > before ? 1 : 0;
      if (pen.finished) {
        std::cout << "letter " << code << ", scribble " << k << " finished its stroke: farthest from the centreline "
                  << toLift << " until the lift, " << toEnd << " until it finished; " << behind
                  << " behind the pencil, " << past << " past the lift\n";
        ++(toLift <= 20 ? traced : toLift < 46 && behind <= 20 && past <= 20 ? wobbly : strayed);
        sc.reset();
        sc = std::make_unique<Scene>(code);
        sc->h.advance(kBoardStartMs + kGuideMs);
        continue;
      }
      sc->h.advance(writegame::ROLLBACK_DELAY + 1500);  // the rolled-back pen pops in again
    }
    if (traced + wobbly + strayed)
      std::cout << "letter " << code << ": of 200 scribbles " << traced << " traced its stroke, " << wobbly
                << " traced it wobbly, " << strayed << " strayed and finished it\n";
    EXPECT_EQ(strayed, 0);
    // Every scribble that took the pen erred or finished its stroke.
    EXPECT_EQ(errors + traced + wobbly + strayed, taken);
    EXPECT_GE(taken, 150);
  }
}

std::vector<long> part(int i, int of) {
  const auto all = letters();
  std::vector<long> out;
  for (std::size_t k = 0; k < all.size(); ++k)
    if (static_cast<int>(k % static_cast<std::size_t>(of)) == i) out.push_back(all[k]);
  return out;
}

}  // namespace

// Anywhere on the ink completes every letter: a pen on the centreline of the
// picture's ink, and one 20 units to either side (stems are about 38 wide),
// traces every letter with no error; a pen 46 units off one stroke (off the
// ink) errs in that stroke.
TEST(FairTracing, EveryLetterCompletesOnItsInkAndErrsOffIt) {
  letter_pack::AssetsDir assets;
  for (long code : letters()) {
    SCOPED_TRACE("letter " + std::to_string(code));
    constexpr double side = 20;
    const LetterData d = LoadLetterData(code);
    const Centre c = centreOf(code, d);
    auto paths = [&](double off, std::size_t only) {
      std::vector<Stroke> out;
      for (std::size_t k = 0; k < c.centre.size(); ++k)
        out.push_back(strokeOf(off == 0 || (only != SIZE_MAX && k != only) ? c.centre[k]
                                                                         : letter_pack::offsetPath(c.centre[k], off, &c.chords[k])));
      return out;
    };
    for (double off : {0.0, side, -side}) {
      Scene sc(code);
      ASSERT_TRUE(sc.g && sc.g->board());
      sc.h.advance(kBoardStartMs + kGuideMs);
      for (const Stroke& s : paths(off, SIZE_MAX)) {
        sc.touch(resample(s, 2));
        sc.h.advance(kGuideMs);
      }
      EXPECT_TRUE(sc.board().rules().complete()) << "offset " << off;
      EXPECT_EQ(sc.board().rules().errors(), 0) << "offset " << off;
    }
    for (std::size_t k = 0; k < c.centre.size(); ++k)
      for (double off : {46.0, -46.0}) {
        Scene sc(code);
        ASSERT_TRUE(sc.g && sc.g->board());
        sc.h.advance(kBoardStartMs + kGuideMs);
        const auto ps = paths(off, k);
        for (std::size_t j = 0; j <= k; ++j) {
          sc.touch(resample(ps[j], 4));
          sc.h.advance(kGuideMs);
        }
        EXPECT_GT(sc.board().rules().errors(), 0) << "stroke " << k + 1 << " offset " << off;
        EXPECT_FALSE(sc.board().model().pens[k].finished) << "stroke " << k + 1 << " offset " << off;
      }
  }
}

// 200 random scribbles per letter never complete a stroke (eight parts of
// the letters, so that they run side by side and none runs long in the
// sanitizer build).
constexpr int kScribbleParts = 8;
class FairTracingScribbles : public ::testing::TestWithParam<int> {};
TEST_P(FairTracingScribbles, NeverCompleteAStroke) { scribbleOver(part(GetParam(), kScribbleParts)); }
INSTANTIATE_TEST_SUITE_P(Part, FairTracingScribbles, ::testing::Range(0, kScribbleParts));

// The pen sweeps the way between two reports: a stroke drawn at 300 points a
// second on the phone scores within 5 points whether the screen reports 30,
// 60, 120 or 240 times a second; and a fast stroke with reports far apart
// (1600 points a second at 60 reports a second, some 27 units apart: every
// close pass of 6 lies between two reports) fails nothing.
TEST(FairTracing, TheSamePathScoresTheSameAtEveryReportRate) {
  letter_pack::AssetsDir assets;
  int worst = 0;
  for (long code : letters()) {
    SCOPED_TRACE("letter " + std::to_string(code));
    const LetterData d = LoadLetterData(code);
    std::vector<Stroke> paths;
    for (const Stroke& s : inkPaths(d)) paths.push_back(wobble(s, 3));
    auto trace = [&](double speed, double hz) {
      Scene sc(code);
      EXPECT_TRUE(sc.g && sc.g->board());
      if (!sc.g || !sc.g->board()) return -1;
      sc.h.advance(kBoardStartMs + kGuideMs);
      const double step = speed / hz / sc.g->letterGroup()->xScale();
      for (const Stroke& s : paths) {
        sc.touch(resample(s, step));
        sc.h.advance(kGuideMs);
      }
      EXPECT_TRUE(sc.board().rules().complete()) << speed << " points/s, " << hz << " Hz";
      EXPECT_EQ(sc.board().rules().errors(), 0) << speed << " points/s, " << hz << " Hz";
      return writegame::getWriteResult(sc.board().model(), 0).accurate;
    };
    int lo = 101, hi = -1;
    for (double hz : {30.0, 60.0, 120.0, 240.0}) {
      const int acc = trace(300, hz);
      lo = std::min(lo, acc), hi = std::max(hi, acc);
    }
    EXPECT_LE(hi - lo, 5);
    worst = std::max(worst, hi - lo);
    trace(1600, 60);
  }
  std::cout << "largest spread of the accuracy over the report rates: " << worst << " points\n";
}

// The pen keeps its finger: a second finger resting on the letter (down
// before or after the pen's, moving a little) neither freezes the pen nor
// zooms, and the pen lets go when its finger lifts; two fingers on the board
// away from the pen still zoom.
TEST(FairTracing, ASecondFingerRestingOnTheBoardLeavesThePenDrawing) {
  letter_pack::AssetsDir assets;
  const LetterData d = LoadLetterData(3585);
  const Stroke s = resample(inkPaths(d)[0], 4);
  for (bool restFirst : {false, true}) {
    SCOPED_TRACE(restFirst ? "resting finger first" : "pen first");
    Scene sc(3585);
    sc.h.advance(kBoardStartMs + kGuideMs);
    auto* lg = sc.g->letterGroup();
    const double scale = lg->xScale();
    const auto rest = lg->localToContent(12, 12);  // a corner of the letter picture
    auto& pen = *sc.board().pens()[0];
    if (restFirst) sc.h.touchBegan(rest.x, rest.y, 2);
    sc.h.touchBegan(sc.at(s[0]).x, sc.at(s[0]).y, 1);
    if (!restFirst) sc.h.touchBegan(rest.x, rest.y, 2);
    for (std::size_t i = 1; i < s.size(); ++i) {
      sc.h.touchMoved(sc.at(s[i]).x, sc.at(s[i]).y, 1);
      if (i % 10 == 0) sc.h.touchMoved(rest.x + static_cast<double>(i % 3), rest.y, 2);
    }
    EXPECT_GT(pen.points.size(), s.size() / 4);  // it drew
    sc.h.touchEnded(sc.at(s.back()).x, sc.at(s.back()).y, 1);
    EXPECT_FALSE(pen.isFocus);
    sc.h.touchEnded(rest.x, rest.y, 2);
    EXPECT_TRUE(sc.board().rules().complete());
    EXPECT_EQ(sc.board().rules().errors(), 0);
    EXPECT_DOUBLE_EQ(lg->xScale(), scale);
  }
  Scene sc(3585);
  sc.h.advance(kBoardStartMs + kGuideMs);
  auto* lg = sc.g->letterGroup();
  const double scale = lg->xScale();
  const auto a = lg->localToContent(12, 12), b = lg->localToContent(112, 12);
  sc.h.touchBegan(a.x, a.y, 3);
  sc.h.touchBegan(b.x, b.y, 4);
  sc.h.touchMoved(b.x + 100 * scale, b.y, 4);  // twice the spread
  EXPECT_NEAR(lg->xScale(), 2 * scale, 1e-9);
  sc.h.touchEnded(b.x + 100 * scale, b.y, 4);
  sc.h.touchEnded(a.x, a.y, 3);
}

// The guide starts over from the pen's progress: a child who starts at once
// and outruns the guide never sees a marker it has already reached pop back
// in (its face or its outline), on any letter.
TEST(FairTracing, NoReachedMarkerShowsAgainAfterTheGuide) {
  letter_pack::AssetsDir assets;
  for (long code : letters()) {
    SCOPED_TRACE("letter " + std::to_string(code));
    const LetterData d = LoadLetterData(code);
    Scene sc(code);
    ASSERT_TRUE(sc.g && sc.g->board());
    sc.h.advance(kBoardStartMs);
    auto& board = sc.board();
    int seen = 0;
    auto check = [&](std::size_t) {
      if (board.rules().complete()) return;
      for (std::size_t i = 0; i < board.model().markers.size(); ++i) {
        if (!board.rules().passed(static_cast<int>(i))) continue;
        const auto& dot = board.markerDots()[i];
        auto* ring = sc.h.find(board.model().markers[i].name + "outline");
        if ((dot && dot->alpha() > 0) || (ring && ring->alpha() > 0)) ++seen;
      }
    };
    for (const Stroke& s : inkPaths(d)) sc.touch(resample(s, 6), 0, check);
    EXPECT_TRUE(board.rules().complete());
    EXPECT_EQ(seen, 0);
  }
}

// The letter picture and the stroke data share one space on every screen:
// the data's pencils (squares) and checkpoints (rings, the lift filled) drawn
// into the scene's own letter group over the picture, after the guide has
// opened the first run, for ก, ง and ฐ on the phone, the tall phone and the
// tablet. The checkpoints must sit on the darker band of the picture.
TEST(FairTracing, PictureAndDataShareOneSpaceOnEveryScreen) {
  letter_pack::AssetsDir assets;
  for (long code : {3585L, 3591L, 3600L})
    for (const auto& screen : testing_support::kPictureScreens) {
      SCOPED_TRACE(std::to_string(code) + " " + screen.name);
      engine::SoftwareRenderer* sw = nullptr;
      Scene sc(code, writing_pictures::pixels(screen.w, screen.h, sw));
      ASSERT_TRUE(sc.g && sc.g->board());
      sc.h.advance(kBoardStartMs + kGuideMs);
      auto& lg = *sc.g->letterGroup();
      const auto& m = sc.board().model();
      for (const auto& p : m.pens) {
        auto r = engine::newRect(lg, p.startX, p.startY, 8, 8);
        r->setFillColor(engine::Color{1, 0.9, 0, 1});
      }
      for (const auto& mk : m.markers) {
        auto c = engine::newCircle(lg, mk.x, mk.y, 4);
        c->setFillColor(engine::Color{1, 0, 0.5, mk.kind == writing::MarkerKind::Lift ? 1.0 : 0.0});
        c->setStrokeWidth(1.5);
        c->setStrokeColor(engine::Color{1, 0, 0.5, 1});
      }
      // The overlay sits in the group's own coordinates, as the picture does.
      const auto origin = lg.localToContent(0, 0);
      const auto first = lg.localToContent(m.markers.front().x, m.markers.front().y);
      EXPECT_NEAR(first.x, origin.x + m.markers.front().x * lg.xScale(), 1e-6);
      auto pic = sc.h.picture();
      ASSERT_TRUE(pic);
      EXPECT_TRUE(testing_support::matchesGolden(pic.get(), "writing/fair-" + std::to_string(code) + "-" + screen.name));
    }
}

// A touch maps into the letter group's own space even when the group's
// content reaches past its origin (a ring past the picture's left and top
// edge): the pen's ink lands where the finger is on the picture.
TEST(FairTracing, ThePenMapsTouchesIntoTheLetterSpaceWhateverOverhangs) {
  letter_pack::AssetsDir assets;
  Scene sc(3585);
  sc.h.advance(kBoardStartMs + kGuideMs);
  auto& lg = *sc.g->letterGroup();
  auto ring = engine::newCircle(lg, 0, 0, 30);  // 30 units past the left and top edge
  auto& pen = *sc.board().pens()[0];
  const auto& p = sc.board().model().pens[0];
  const auto at = lg.localToContent(p.startX + 20, p.startY + 10);
  sc.h.touchBegan(lg.localToContent(p.startX, p.startY).x, lg.localToContent(p.startX, p.startY).y);
  sc.h.touchMoved(at.x, at.y);
  EXPECT_NEAR(pen.x(), p.startX + 20, 0.01);
  EXPECT_NEAR(pen.y(), p.startY + 10, 0.01);
  sc.h.touchEnded(at.x, at.y);
}
