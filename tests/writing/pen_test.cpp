// The pen: a scripted drag recorded in letter units with the rounding and
// the minimum step, drawn live as one polyline extended in place, smoothed
// and thinned; its sensors in the letter's coordinates whatever the zoom;
// the geometry it judges turns by; its animations on the kit.

#include "writing/pen/pen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/display/sprite.h"
#include "foundation/constants.h"
#include "modules/common/sprite_helper.h"
#include "tests/writing/picture_harness.h"
#include "tests/writing/tracing_fixture.h"
#include "writing/pen/curve.h"

using drawsmooth::PenOptions;
using engine::Point;

namespace {
int frameOf(const drawsmooth::Pen& p) { return p.picture->sprite->currentFrame(); }
}  // namespace

TEST(Pen, DragIsRecordedRoundedUpWithAMinimumStepAndCallsBackInOrder) {
  TracingFixture f(2);  // letter zoomed twice: points are letter units all the same
  std::vector<std::string> calls;
  PenOptions o;
  o.strokeSize = 10;  // records moves more than 5 units from the last point
  drawsmooth::Pen* self = nullptr;
  o.onPress = [&](engine::TouchEvent& e) { calls.push_back(e.target == self ? "press" : "press elsewhere"); };
  o.onDrag = [&](engine::TouchEvent&) { calls.push_back("drag"); };
  o.onRelease = [&](engine::TouchEvent&) { calls.push_back("release"); };
  o.onActivate = [&] { calls.push_back("on"); };
  o.onDeactivate = [&] { calls.push_back("off"); };
  auto pen = f.pen(50, 50, o);
  self = pen.get();
  EXPECT_EQ(frameOf(*pen), 1);

  f.press(50.2, 50.6);  // landed off the centre: that place is the first point, the pen stays
  EXPECT_TRUE(pen->isFocus);
  EXPECT_EQ(frameOf(*pen), 2);
  EXPECT_DOUBLE_EQ(pen->x(), 50);
  struct Move {
    double x, y;
    bool recorded;
  } moves[] = {
      {54, 55, false},    // (54, 55) is 3 across, 4 down from (51, 51): exactly 5, not more
      {54.5, 55, true},   // (55, 55): more than 5
      {56, 56.4, false},  // (56, 57): close, moves the pen only
      {70.1, 60, true},   // (71, 60)
      {90, 60, true},
  };
  Stroke want{{51, 51}};
  for (auto& m : moves) {
    f.moveTo(m.x, m.y);
    EXPECT_NEAR(pen->x(), m.x, 1e-9) << "the pen follows the finger unrounded";
    EXPECT_NEAR(pen->sensor ? pen->sensor->y() : m.y, m.y, 1e-9);
    if (m.recorded) want.push_back({std::ceil(m.x), std::ceil(m.y)});
  }
  ASSERT_EQ(pen->points.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(pen->points[i].x, want[i].x) << i;
    EXPECT_EQ(pen->points[i].y, want[i].y) << i;
  }
  f.release(90, 60);  // the end point is recorded even where it repeats the last
  ASSERT_EQ(pen->points.size(), want.size() + 1);
  EXPECT_EQ(pen->points.back().x, 90);
  EXPECT_FALSE(pen->isFocus);
  EXPECT_EQ(frameOf(*pen), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"press", "on", "drag", "drag", "drag", "drag", "drag", "off", "release"}));
}

TEST(Pen, ATapRecordsOnePointAndTheFirstMoveOfAStrokeLeavesInk) {
  engine::SoftwareRenderer* sw = nullptr;
  TracingFixture f(1, writing_pictures::pixels(600, 600, sw));
  auto pen = f.pen(60, 100, {.strokeSize = 9, .lineColor = "ff8800"});
  auto red = [&](double x, double y) {
    auto s = f.screen(x, y);
    return (sw->pixel(static_cast<int>(s.x), static_cast<int>(s.y)) >> 16) & 255;
  };
  f.press(60, 100);
  f.release(60, 100);
  EXPECT_EQ(pen->points.size(), 1u);
  EXPECT_FALSE(pen->isMoved());
  EXPECT_EQ(pen->lineGroup, nullptr);

  // A new stroke: its first recorded move is ink on the screen by the end
  // of that move's frame.
  pen->erase();
  f.press(60, 100);
  f.moveTo(62, 101);  // a move that records nothing
  f.h.frame();
  EXPECT_EQ(pen->lineGroup, nullptr);
  f.moveTo(90, 100);
  f.h.frame();
  ASSERT_EQ(pen->points.size(), 2u);
  ASSERT_NE(pen->line, nullptr);
  EXPECT_EQ(pen->line->numPoints(), 2u);
  EXPECT_EQ(red(75, 100), 255u);
  EXPECT_NE(red(75, 130), 255u);
  f.moveTo(120, 100);
  f.h.frame();
  EXPECT_EQ(pen->line->numPoints(), 3u);
  EXPECT_EQ(red(110, 100), 255u);
  f.release(120, 100);
}

TEST(Pen, LiveLineIsOnePolylineExtendedInPlaceWithJointsAtSharpTurnsAndATail) {
  engine::SoftwareRenderer* sw = nullptr;
  TracingFixture f(1, writing_pictures::pixels(600, 600, sw));
  auto pen = f.pen(60, 100, {.strokeSize = 9, .lineColor = "ff8800"});
  f.press(60, 100);
  // Right along y 100, a sharp turn down at x 160 with a little overshoot
  // whose second turn must not get a joint of its own, on to y 200.
  for (int x = 66; x <= 160; x += 6) f.moveTo(x, 100);
  f.moveTo(166, 106);
  for (int y = 112; y <= 200; y += 6) f.moveTo(160, y);
  auto first = pen->line;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pen->line->numPoints(), pen->points.size());
  EXPECT_EQ(first->rasterCount(), 1) << "the polyline grows in its picture; it is never rasterised again";
  f.release(160, 200);
  EXPECT_EQ(pen->line, first);
  ASSERT_GE(pen->fillPoints.size(), 1u);
  for (std::size_t i = 1; i < pen->fillPoints.size(); ++i)
    EXPECT_GE(DistanceBetween(pen->fillPoints[i - 1], pen->fillPoints[i]), drawsmooth::JOINT_MIN_GAP);
  EXPECT_NEAR(pen->fillPoints.front().x, 160, 7);
  EXPECT_EQ(pen->tail->x(), pen->points.back().x);
  EXPECT_EQ(pen->tail->y(), pen->points.back().y);
  // On screen: orange along the path, nothing off it.
  auto px = [&](double x, double y) {
    auto s = f.screen(x, y);
    return sw->pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  EXPECT_EQ((px(110, 100) >> 16) & 255, 255u);
  EXPECT_EQ((px(160, 160) >> 8) & 255, 0x88u);
  EXPECT_NE((px(110, 150) >> 16) & 255, 255u);
}

TEST(Pen, SmoothingGivesADenserCurveThinnedToHalfAStroke) {
  TracingFixture f;
  auto pen = f.pen(50, 50, {.smoothOnRelease = true});
  f.press(50, 50);
  for (int x = 60; x <= 120; x += 10) f.moveTo(x, 50);
  for (int y = 60; y <= 120; y += 10) f.moveTo(120, y);
  Stroke raw = pen->points;
  f.release(120, 120);
  raw.push_back({120, 120});
  ASSERT_TRUE(pen->smoothed);
  const Stroke& s = pen->points;
  EXPECT_EQ(s.front().x, 50);
  EXPECT_GT(s.size(), raw.size()) << "denser than the recorded path";
  for (std::size_t i = 1; i + 1 < s.size(); ++i) EXPECT_GE(DistanceBetween(s[i - 1], s[i]), 4.5) << i;
  // It keeps to the recorded path: every recorded point has a smoothed one near it.
  for (auto& p : raw) {
    double best = 1e9;
    for (auto& q : s) best = std::min(best, DistanceBetween(p, q));
    EXPECT_LT(best, 4.5) << p.x << "," << p.y;
  }
  // Drawn again at once, and a move clears the flag.
  ASSERT_NE(pen->line, nullptr);
  EXPECT_EQ(pen->line->numPoints(), s.size());
  f.press(120, 120);
  f.moveTo(120, 150);
  EXPECT_FALSE(pen->smoothed);
}

TEST(Pen, CatmullRomPassesThroughEveryPointWithTenStepsAndSurvivesRepeats) {
  Stroke pts{{0, 0}, {10, 0}, {10, 0}, {10, 30}, {40, 31}};
  Stroke c = curve::catmullRom(pts, 10);
  ASSERT_EQ(c.size(), (pts.size() - 1) * 10 + 1);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_EQ(c[i * 10].x, pts[i].x) << i;
    EXPECT_EQ(c[i * 10].y, pts[i].y) << i;
  }
  for (auto& p : c) {
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // Centripetal: no loop far outside the points' box at the corners.
    EXPECT_GT(p.x, -3);
    EXPECT_LT(p.y, 34);
  }
  EXPECT_EQ(curve::catmullRom({{5, 6}}, 10).size(), 1u);
  EXPECT_TRUE(curve::catmullRom({}, 10).empty());
}

TEST(Pen, ThinningKeepsPointsHalfAStrokeApartAndAddsTheSecondToLast) {
  struct Case {
    Stroke in;
    Stroke out;
  } cases[] = {
      {{{0, 0}, {3, 0}}, {{0, 0}}},                                  // two points too close: the first alone
      {{{0, 0}, {5, 0}}, {{0, 0}, {5, 0}}},                          // the last is kept by distance
      {{{0, 0}, {1, 0}, {2, 0}, {6, 0}, {7, 0}}, {{0, 0}, {6, 0}}},  // last kept is the second-to-last
      {{{0, 0}, {5, 0}, {6, 0}, {7, 0}}, {{0, 0}, {5, 0}, {6, 0}}},  // (6,0) added, (7,0) never
      {{}, {}},
  };
  for (auto& c : cases) {
    Stroke got = drawsmooth::thinPoints(c.in, 4.5);
    ASSERT_EQ(got.size(), c.out.size()) << c.in.size();
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].x, c.out[i].x);
  }
}

TEST(Pen, HeadingsAndSharpTurns) {
  struct H {
    Point b;
    double deg;
  } headings[] = {{{0, -10}, 0},     {{10, -10}, 45}, {{10, 0}, 90},     {{10, 10}, 135}, {{0, 10}, -180},
                  {{-10, 10}, -135}, {{-10, 0}, -90}, {{-10, -10}, -45}, {{0, 0}, 0}};
  for (auto& c : headings) EXPECT_DOUBLE_EQ(drawsmooth::segmentHeading({0, 0}, c.b), c.deg) << c.b.x << "," << c.b.y;
  struct T {
    double h, prev;
    bool sharp;
  } turns[] = {
      {90, 45, true},      // 45 degrees
      {90, 60, false},     // 30 degrees, same side
      {30, -5, true},      // across up, the sizes 30 and 5 more than 20 apart
      {10, -20, false},    // across up, the sizes only 10 apart
      {100, -100, true},   // a sideways reversal: both between 40 and 145
      {-170, 175, false},  // across the seam at the bottom
      {-170, 120, true},
  };
  for (auto& t : turns) EXPECT_EQ(drawsmooth::isSharpTurn(t.h, t.prev), t.sharp) << t.h << " after " << t.prev;
  EXPECT_EQ(drawsmooth::distanceBetween(std::nullopt, Point{1, 1}), 0);
  EXPECT_DOUBLE_EQ(drawsmooth::pointToPointDistance(0, 0, 3, 4), 5);
}

TEST(Pen, SensorsAreLetterUnitPhysicsSensorsWhateverTheZoom) {
  for (double zoom : {0.5, 2.5}) {
    TracingFixture f(zoom);
    auto pen = f.pen(50, 50, {.sensor = true});
    ASSERT_NE(pen->sensor, nullptr);
    EXPECT_EQ(pen->sensor->type, drawsmooth::PenSensorKind::Pen);
    EXPECT_EQ(pen->microSensor->type, drawsmooth::PenSensorKind::Micro);
    EXPECT_EQ(pen->sensor->owner.lock(), pen);
    // A checkpoint sensor of the letter at (130, 50), radius 12.
    auto cp = std::make_shared<engine::Circle>(SENSOR_RADIUS);
    cp->setPosition(130, 50);
    f.letter->insert(cp);
    engine::physics::BodyOptions b;
    b.isSensor = true;
    b.shape = engine::physics::Shape::Circle;
    b.radius = 12;
    b.space = f.letter;
    ASSERT_TRUE(f.world->addBody(cp, b));
    double metAt = -1;
    f.world->addCollisionListener(cp.get(), [&](engine::physics::CollisionEvent& e) {
      auto* s = dynamic_cast<drawsmooth::PenSensor*>(e.other);
      if (e.phase == engine::physics::CollisionPhase::Began && s && s->type == drawsmooth::PenSensorKind::Pen) metAt = pen->x();
    });
    f.press(50, 50);
    for (double x = 53; x <= 120; x += 2) f.moveTo(x, 50);
    EXPECT_DOUBLE_EQ(metAt, 107) << "centres 23 apart, radii 12 + 12, at zoom " << zoom;
    EXPECT_TRUE(f.world->isAwake(pen->sensor.get()));
    f.release(120, 50);
    pen->rollback();  // back to the start, sensors too
    EXPECT_EQ(pen->sensor->x(), 50);
    EXPECT_TRUE(pen->points.empty());
  }
}

TEST(Pen, AQuarterTurnedLetterConvertsTheFingerAsAQuarterTurnClockwise) {
  TracingFixture f;
  f.letter->setRotation(90);
  auto pen = f.pen(40, 60);
  // The letter's origin lies at its top-right corner on the screen.
  const engine::Point o = f.letter->localToContent(0, 0);
  auto s = f.screen(40, 60);
  f.h.touchBegan(s.x, s.y);
  ASSERT_EQ(pen->points.size(), 1u);
  EXPECT_EQ(pen->points[0].x, std::ceil(s.y - o.y));
  EXPECT_EQ(pen->points[0].y, std::ceil(o.x - s.x));
  EXPECT_NEAR(pen->points[0].x, 40, 1);
  EXPECT_NEAR(pen->points[0].y, 60, 1);
}

TEST(Pen, ShowHideAndFocusRunOnTheKitAndTheOlderWobbleDoesNot) {
  TracingFixture f;
  auto pen = f.pen(50, 50);
  bool shown = false;
  pen->setAlpha(0);
  pen->startFocusing();
  EXPECT_FALSE(pen->focusing) << "no wobble while not fully shown";
  pen->show(true, true, [&] { shown = true; });
  f.h.advance(150);
  EXPECT_FALSE(pen->focusing) << "not while the show runs";
  f.h.advance(200);
  EXPECT_TRUE(shown);
  EXPECT_DOUBLE_EQ(pen->alpha(), 1);
  EXPECT_DOUBLE_EQ(pen->xScale(), drawsmooth::PEN_SCALE);
  EXPECT_TRUE(pen->focusing);
  f.h.advance(550);
  EXPECT_NEAR(pen->rotation(), 8, 0.5);
  f.h.rt().kit().cancelAll();  // a screen cancelling the kit stops the wobble
  f.h.advance(1000);
  EXPECT_NEAR(pen->rotation(), 8, 0.5);
  pen->cancel();
  EXPECT_EQ(pen->rotation(), 0);
  EXPECT_FALSE(pen->focusing);

  pen->startFocus();  // the older wobble is plain: the kit's cancel leaves it
  f.h.advance(650);
  f.h.rt().kit().cancelAll();
  f.h.advance(600);
  EXPECT_NEAR(pen->rotation(), -8, 0.5);
  pen->stopFocus();
  f.h.advance(700);
  EXPECT_NEAR(pen->rotation(), 0, 1e-9);

  pen->hide();
  f.h.advance(320);
  EXPECT_TRUE(pen->isHidding());
  EXPECT_TRUE(pen->isVisible());
  pen->reset();
  EXPECT_DOUBLE_EQ(pen->xScale(), 1);
  EXPECT_DOUBLE_EQ(pen->alpha(), 0);
  f.press(50, 50);  // a pen at alpha 0 takes no touch
  EXPECT_FALSE(pen->isFocus);
}
