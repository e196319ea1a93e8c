// The timed replay on the virtual clock: its 33 ms start and one point a
// frame, the progress record reaching exactly 1, skips (and the completion
// that comes once), replacing and keeping replays, the fit, and the hook the
// Thai word renderer calls; a golden picture of a replayed letter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "tests/writing/picture_harness.h"
#include "tests/writing/tracing_fixture.h"
#include "writing/pen/curve.h"
#include "writing/pen/drawsmooth.h"
#include "foundation/hooks/drawing.h"

using drawsmooth::AnimateOptions;
using drawsmooth::replay;

namespace {

// ก as a child might write it, from the left foot up to the beak, over the
// top and down the right side, in the units of a 200 x 240 letter picture.
const char* kKoKai = "40,220;40,160;40,102;28,90;33,75;50,60;74,38;110,28;148,42;166,78;168,140;168,220|";

// The stroke text read and smoothed as a pen smooths its path.
Drawing koKai() {
  Drawing d;
  for (auto& s : GetLinePointsFromString(kKoKai)) d.push_back(drawsmooth::thinPoints(curve::catmullRom(s, 10), 4.5));
  return d;
}

Drawing twoStrokes() { return {{{0, 0}, {10, 0}, {20, 0}}, {{0, 20}, {10, 20}}}; }

struct Recorder {
  std::vector<DrawingProgress> drawn;
  int completed = 0;
  DrawingProgress last;
  void wire(AnimateOptions& o) {
    o.onDrawing = [this](const DrawingProgress& p) { drawn.push_back(p); };
    o.onComplete = [this](const DrawingProgress& p) { ++completed, last = p; };
  }
  // A replay of d in canvas whose callbacks this records.
  AnimateOptions on(Drawing d, std::shared_ptr<engine::Group> canvas) {
    AnimateOptions o;
    o.linePoints = std::move(d);
    o.canvas = std::move(canvas);
    wire(o);
    return o;
  }
};

std::size_t shapes(const std::shared_ptr<engine::Group>& g) { return g ? g->numChildren() : 0; }

}  // namespace

TEST(Replay, StartsAfter33MsDrawsAPointAFrameAndReachesExactlyOne) {
  TracingFixture f;
  Recorder r;
  AnimateOptions o = r.on(twoStrokes(), f.canvas);
  drawsmooth::animateDrawing(o);
  // Prepared: the complete drawing is there, transparent, and drawing is clear.
  auto group = replay().animateGroup.lock();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(drawsmooth::getCanvasAnimateGroup(*f.canvas), group);
  EXPECT_DOUBLE_EQ(replay().lineGroup()->alpha(), 0);
  EXPECT_EQ(shapes(replay().lineGroup()), 2u + 2u + 1u);  // two lines, two heads, the first stroke's tail
  EXPECT_FALSE(replay().drawing);
  const engine::Bounds final = group->contentBounds();

  f.h.advance(33);  // two frames: the start timer is due at 33, the first frame after it is at 33.3
  EXPECT_FALSE(replay().drawing);
  f.h.frame();
  EXPECT_TRUE(replay().drawing);
  EXPECT_TRUE(r.drawn.empty()) << "the first point comes one step after the start";
  EXPECT_EQ(shapes(replay().lineGroup()), 0u);
  f.h.frame();
  ASSERT_EQ(r.drawn.size(), 1u);
  for (int i = 0; i < 12; ++i) f.h.frame();
  ASSERT_EQ(r.completed, 1);
  ASSERT_EQ(r.drawn.size(), 5u);
  for (std::size_t i = 0; i < r.drawn.size(); ++i) {
    EXPECT_EQ(r.drawn[i].totalPoints, 5);
    EXPECT_EQ(r.drawn[i].drawIndex, static_cast<int>(i) + 1);
  }
  EXPECT_DOUBLE_EQ(double(r.drawn.back().drawIndex) / r.drawn.back().totalPoints, 1.0);
  EXPECT_EQ(r.last.totalPoints, 5);
  EXPECT_FALSE(replay().drawing);
  // Size and place held from the first call, while the drawing grew inside.
  engine::Bounds now = group->contentBounds();
  EXPECT_DOUBLE_EQ(now.xMin, final.xMin);
  EXPECT_DOUBLE_EQ(now.yMax, final.yMax);
}

TEST(Replay, SkipFinishesAtOnceAndTheCompletionComesOnce) {
  TracingFixture f;
  Recorder r;
  AnimateOptions o = r.on(koKai(), f.canvas);
  drawsmooth::animateDrawing(o);
  f.h.advance(200);
  ASSERT_TRUE(replay().drawing);
  std::size_t midway = r.drawn.size();
  ASSERT_GT(midway, 0u);
  drawsmooth::skipAnimateDrawing();
  EXPECT_EQ(r.completed, 1);
  EXPECT_EQ(r.last.totalPoints, replay().totalPoints);
  EXPECT_EQ(r.drawn.size(), midway) << "no onDrawing for the rest";
  EXPECT_FALSE(replay().drawing);
  EXPECT_DOUBLE_EQ(replay().lineGroup()->alpha(), 1);
  f.h.advance(500);
  EXPECT_EQ(r.drawn.size(), midway) << "the steps are over";

  // After the end a skip draws nothing and does not complete again.
  std::size_t children = shapes(replay().lineGroup());
  drawsmooth::skipAnimateDrawing();
  drawsmooth::skipAnimateDrawing(true);
  EXPECT_EQ(r.completed, 1);
  EXPECT_EQ(shapes(replay().lineGroup()), children);

  // A replay that ran to its end: a skip afterwards does not complete it again either.
  drawsmooth::reanimate();
  f.h.advance(3000);
  EXPECT_EQ(r.completed, 2);
  drawsmooth::skipAnimateDrawing();
  EXPECT_EQ(r.completed, 2);
}

TEST(Replay, SilentSkipRightAwayIsAStaticPictureWithoutCompletion) {
  TracingFixture f;
  Recorder r;
  AnimateOptions o = r.on(twoStrokes(), f.canvas);
  drawsmooth::animateDrawing(o);
  drawsmooth::skipAnimateDrawing(true);
  EXPECT_DOUBLE_EQ(replay().lineGroup()->alpha(), 1);
  f.h.advance(500);
  EXPECT_EQ(r.completed, 0);
  EXPECT_TRUE(r.drawn.empty()) << "the start timer was cancelled";
  EXPECT_EQ(shapes(replay().lineGroup()), 5u);
  drawsmooth::skipAnimateDrawing();  // not completed yet: a plain skip completes it
  EXPECT_EQ(r.completed, 1);
}

TEST(Replay, ANewReplayReplacesTheOldOneUnlessItKeepsIt) {
  TracingFixture f;
  Recorder first, second;
  AnimateOptions a = first.on(koKai(), f.canvas);
  drawsmooth::animateDrawing(a);
  f.h.advance(150);
  auto firstGroup = replay().animateGroup.lock();
  AnimateOptions b = a;
  second.wire(b);
  drawsmooth::animateDrawing(b);
  EXPECT_TRUE(firstGroup->isRemoved()) << "without keepPrevious the first drawing goes";
  f.h.advance(3000);
  EXPECT_EQ(first.completed, 0) << "the replaced replay never completes";
  EXPECT_EQ(second.completed, 1);

  // With keepPrevious the stepping one stays as far as it got.
  Recorder third;
  AnimateOptions c = a;
  c.keepPrevious = true;
  c.x = 250;
  third.wire(c);
  drawsmooth::reanimate();
  f.h.advance(150);
  auto partly = replay().lineGroup();
  std::size_t got = shapes(partly);
  drawsmooth::animateDrawing(c);
  EXPECT_FALSE(partly->isRemoved());
  f.h.advance(3000);
  EXPECT_EQ(shapes(partly), got);
  EXPECT_EQ(third.completed, 1);
  EXPECT_EQ(second.completed, 1);
}

TEST(Replay, ACallersPensAndListsAreNeverEmptiedByTheNextReplay) {
  TracingFixture f;
  auto pen = f.pen(50, 50);
  f.press(50, 50);
  for (int x = 56; x <= 200; x += 6) f.moveTo(x, 50 + (x % 24));
  f.release(200, 50);
  const Stroke before = pen->points;
  Drawing list = koKai();
  const std::size_t listPoints = list[0].size();
  for (int round = 0; round < 2; ++round) {
    Recorder r;
    AnimateOptions o;
    o.pencils = {pen};
    o.canvas = f.canvas;
    r.wire(o);
    drawsmooth::animateDrawing(o);
    EXPECT_EQ(replay().totalPoints, static_cast<int>(pen->getAnimatePoints().size())) << round;
    drawsmooth::skipAnimateDrawing();
    EXPECT_EQ(r.last.totalPoints, replay().totalPoints);
    AnimateOptions l;
    l.linePoints = list;
    l.canvas = f.canvas;
    drawsmooth::animateDrawing(l);
    EXPECT_EQ(replay().totalPoints, static_cast<int>(listPoints)) << round;
  }
  EXPECT_EQ(pen->points.size(), before.size()) << "the pen keeps its path";
  EXPECT_EQ(list[0].size(), listPoints);
}

TEST(Replay, StopCleanAndEmptyDrawings) {
  TracingFixture f;
  Recorder r;
  AnimateOptions o = r.on(koKai(), f.canvas);
  drawsmooth::animateDrawing(o);
  f.h.advance(100);
  drawsmooth::stopAnimateDrawing();
  std::size_t got = r.drawn.size();
  f.h.advance(500);
  EXPECT_EQ(r.drawn.size(), got);
  EXPECT_TRUE(replay().drawing) << "stopped, still drawing";
  drawsmooth::skipAnimateDrawing();  // a caller that skips while drawing gets the rest and the end
  EXPECT_EQ(r.completed, 1);

  // clean: a start timer that fires after it finds nothing to draw.
  drawsmooth::animateDrawing(o);
  drawsmooth::clean();
  f.h.advance(500);
  EXPECT_FALSE(replay().drawing);
  EXPECT_EQ(r.drawn.size(), got);
  drawsmooth::skipAnimateDrawing();
  EXPECT_EQ(r.completed, 1) << "after clean a skip only clears drawing";

  // A drawing without strokes completes on its first step, and a skip of it at once.
  Recorder e;
  AnimateOptions none;
  none.canvas = f.canvas;
  e.wire(none);
  drawsmooth::animateDrawing(none);
  f.h.advance(60);
  EXPECT_EQ(e.completed, 1);
  EXPECT_EQ(e.last.totalPoints, 0);
  drawsmooth::animateDrawing(none);
  drawsmooth::skipAnimateDrawing();
  EXPECT_EQ(e.completed, 2);
}

TEST(Replay, FitsToAHeightWithinAScaleOrTakesAFixedScale) {
  TracingFixture f;
  Drawing tall{{{0, 0}, {0, 400}}};      // 418 high with its thickness
  Drawing shortOne{{{0, 0}, {0, 100}}};  // 118 high
  struct Case {
    Drawing d;
    std::optional<double> limitScale, scaling;
    double height;
  } cases[] = {{tall, 1, {}, 260}, {shortOne, 1, {}, 118}, {shortOne, {}, {}, 260}, {tall, 1, 0.5, 209}};
  for (auto& c : cases) {
    AnimateOptions o;
    o.linePoints = c.d;
    o.canvas = f.canvas;
    o.limitHeight = 260;
    o.limitScale = c.limitScale;
    o.scaling = c.scaling;
    drawsmooth::animateDrawing(o);
    EXPECT_NEAR(replay().animateGroup.lock()->contentHeight(), c.height, 1e-6);
  }
  // refPoint top-left: the drawing's top-left corner sits at (x, y), and stays there scaled.
  AnimateOptions o;
  o.linePoints = tall;
  o.canvas = f.canvas;
  o.refPoint = drawsmooth::RefPoint::TopLeft;
  o.x = 30, o.y = 40;
  o.scaling = 0.5;
  drawsmooth::animateDrawing(o);
  engine::Bounds b = replay().animateGroup.lock()->contentBounds();
  auto at = f.screen(30, 40);
  EXPECT_NEAR(b.xMin, at.x, 1e-9);
  EXPECT_NEAR(b.yMin, at.y, 1e-9);

  // A static picture fits the same way, centred where asked.
  auto g = drawsmooth::getRenderGroup({.linePoints = tall, .x = 100, .y = 150, .limitHeight = 209});
  f.canvas->insert(g);
  engine::Bounds sb = g->contentBounds();
  EXPECT_NEAR(sb.height(), 209, 1e-6);
  auto mid = f.screen(100, 150);
  EXPECT_NEAR((sb.yMin + sb.yMax) / 2, mid.y, 1e-6);
  EXPECT_EQ(replay().animateGroup.lock()->contentBounds().xMin, b.xMin) << "the replay is untouched";
}

TEST(Replay, JointsComeAtMostOncePerTenPointsAndNotInShortStrokes) {
  TracingFixture f;
  // A zigzag of 11 points turns sharply at every point: still no joint.
  Stroke zig;
  for (int i = 0; i < 11; ++i) zig.push_back({i * 10.0, (i % 2) * 10.0});
  auto count = [&](const Drawing& d) {
    AnimateOptions o;
    o.linePoints = d;
    o.canvas = f.canvas;
    drawsmooth::animateDrawing(o);
    return replay().painter.circles.size();
  };
  EXPECT_EQ(count({zig}), 2u) << "a head and a tail";
  for (int i = 11; i < 40; ++i) zig.push_back({i * 10.0, (i % 2) * 10.0});
  std::size_t n = count({zig});
  EXPECT_GT(n, 2u);
  EXPECT_LE(n, 2u + 40 / 11 + 1);
}

TEST(Replay, TheInstalledHookReplaysOnThisEngine) {
  TracingFixture f;
  AnimateDrawing({});  // not installed: nothing drawn, the completion still comes
  EXPECT_EQ(replay().animateGroup.lock(), nullptr);
  drawsmooth::InstallReplayHook();
  DrawingReplayRequest req;
  for (auto& s : koKai()) req.linePoints.push_back(s);
  req.canvas = f.canvas;
  req.lineColor = "ff0000";
  req.limitHeight = 120;
  int total = 0, progress = 0, done = 0;
  req.onDrawing = [&](const DrawingProgress& p) { ++progress, total = p.totalPoints; };
  req.onComplete = [&](const DrawingProgress&) { ++done; };
  AnimateDrawing(req);
  ASSERT_NE(drawsmooth::getCanvasAnimateGroup(*f.canvas), nullptr);
  EXPECT_NEAR(drawsmooth::getCanvasAnimateGroup(*f.canvas)->contentHeight(), 120, 1e-6);
  f.h.advance(100);
  EXPECT_GT(progress, 0);
  SkipAnimateDrawing();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(total, replay().totalPoints);
  SkipAnimateDrawing();
  EXPECT_EQ(done, 1);
}

TEST(Replay, GoldenPictureOfAReplayedLetterHalfwayAndDone) {
  engine::SoftwareRenderer* sw = nullptr;
  auto ho = writing_pictures::pixels(240, 280, sw);
  TracingFixture f(1, std::move(ho));
  f.h.stage().setBackground(0.97, 0.95, 0.88);
  f.letter->removeSelf();
  auto canvas = drawsmooth::createDrawCanvas();
  f.h.stage().insert(canvas);
  canvas->setPosition(120, 140);
  Recorder rec;
  AnimateOptions o;
  o.linePoints = koKai();
  o.canvas = canvas;
  o.lineColor = "2f6fb3";
  o.fillColor = "2f6fb3";
  o.limitHeight = 240;
  o.limitScale = 1;
  rec.wire(o);
  drawsmooth::animateDrawing(o);
  int half = replay().totalPoints / 2;
  while (static_cast<int>(rec.drawn.size()) < half) f.h.frame();
  f.h.frame();
  sw->render(f.h.stage());
  EXPECT_TRUE(testing_support::matchesGolden(sw->surface(), "writing/replay-ko-kai-half"));
  while (!rec.completed) f.h.frame();
  f.h.frame();
  sw->render(f.h.stage());
  EXPECT_TRUE(testing_support::matchesGolden(sw->surface(), "writing/replay-ko-kai"));
}

TEST(Replay, ReplaysChainedFromTheirCompletionsAsTheWordRendererDoes) {
  TracingFixture f;
  // Three cells, each its own canvas; the next starts from the completion
  // of the one before, timed, or (skipping) at once inside the skip.
  for (bool skipping : {false, true}) {
    std::vector<std::shared_ptr<engine::Group>> cells;
    for (int i = 0; i < 3; ++i) {
      cells.push_back(engine::Group::make());
      f.canvas->insert(cells.back());
    }
    std::vector<int> done;
    std::function<void(int)> start = [&](int i) {
      AnimateOptions o;
      o.linePoints = twoStrokes();
      o.canvas = cells[static_cast<std::size_t>(i)];
      o.keepPrevious = true;
      o.onComplete = [&, i](const DrawingProgress& p) {
        done.push_back(i);
        EXPECT_EQ(p.totalPoints, 5);
        if (i + 1 < 3) start(i + 1);
      };
      drawsmooth::animateDrawing(o);
      if (skipping && i > 0) drawsmooth::skipAnimateDrawing();
    };
    start(0);
    if (skipping) drawsmooth::skipAnimateDrawing();
    f.h.advance(1000);
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2})) << skipping;
    for (auto& c : cells) {
      auto g = drawsmooth::getCanvasAnimateGroup(*c);
      ASSERT_NE(g, nullptr);
      auto lines = g->find<engine::Group>("lineGroup");
      ASSERT_NE(lines, nullptr);
      EXPECT_EQ(lines->numChildren(), 5u) << "every cell drawn whole";
      EXPECT_DOUBLE_EQ(lines->alpha(), 1);
    }
    EXPECT_FALSE(replay().drawing);
  }
}
