/*
 * Sends scripted touches to plain boxes and checks what the callbacks, the boxes and the helpers'
 * state objects show afterwards. The usual path is to make a Harness, put a box on its stage,
 * attach one helper, then send began, moved and ended in that order. Cases that depend on time
 * move the harness clock with advance instead of waiting. State returned by a helper is kept so
 * that counters and flags no callback reports can be read between touches.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "foundation/global.h"
#include "modules/common/touch.h"
#include "tests/support/box.h"
#include "tests/support/harness.h"

namespace {

using testing_support::Harness;

std::shared_ptr<testing_support::Box> addBox(Harness& h, double x, double y, double w = 200, double hgt = 200) {
  auto b = std::make_shared<testing_support::Box>(w, hgt);
  b->setPosition(x, y);
  h.stage().insert(b);
  return b;
}

// Each handler appends one letter, so comparing the string checks the order and the number of
// calls together. The handlers capture this, so the log must stay alive and in place while touches
// are being sent.
struct SwipeLog {
  std::string s;
  SwipeOptions opts(int delay = 0) {
    SwipeOptions o;
    o.onSwipeRight = [this] { s += "R"; };
    o.onSwipeLeft = [this] { s += "L"; };
    o.onSwipeDown = [this] { s += "D"; };
    o.onSwipeUp = [this] { s += "U"; };
    o.onTap = [this] { s += "T"; };
    o.delay = delay;
    return o;
  }
};

TEST(Swipe, Thresholds) {
  struct Case {
    double dx, dy;
    const char* want;
  } cases[] = {
      {29, 0, "T"},   // under the distance: a tap on release
      {30, 0, "R"},   // exactly the distance: a swipe, and no tap after it
      {-30, 0, "L"},  {0, 30, "D"}, {0, -30, "U"},
      {40, 40, "R"},  // horizontal wins on the same event
      {-40, -40, "L"}, {29, -29, "T"},
  };
  // A new harness, box and log for each row keep one gesture's letters and touch state out of the
  // next.
  for (const auto& c : cases) {
    Harness h;
    auto box = addBox(h, 300, 300);
    SwipeLog log;
    AddSwipeSupport(*box, log.opts());
    h.touchBegan(300, 300);
    h.touchMoved(300 + c.dx, 300 + c.dy);
    // After a swipe the rest of the touch adds nothing (no second swipe, no tap).
    double k = c.want[0] == 'T' ? 1 : 2;
    // For {30, 0} this goes on to x = 360, another full 30 past the swipe, so a helper that
    // started measuring again would log "RR". For {29, 0} the factor stays 1, because 58 would
    // turn the expected tap into a swipe.
    h.touchMoved(300 + c.dx * k, 300 + c.dy * k);
    h.touchEnded(300 + c.dx * k, 300 + c.dy * k);
    EXPECT_EQ(log.s, c.want) << c.dx << "," << c.dy;
  }
}

TEST(Swipe, WholeSecondGuard) {
  Harness h;
  // The base is a whole second, so +500 ms is still inside it and 500 + 600 = 1100 ms falls in the
  // next one. From an arbitrary fraction, the first 500 ms could already cross the boundary.
  h.rt().virtualClock()->setWallBase(1767225600);
  auto box = addBox(h, 300, 300);
  SwipeLog log;
  AddSwipeSupport(*box, log.opts(1));
  auto tap = [&] {
    h.touchBegan(300, 300);
    h.touchEnded(300, 300);
  };
  tap();
  EXPECT_EQ(log.s, "T");
  h.advance(500);  // same wall-clock second: ignored
  tap();
  EXPECT_EQ(log.s, "T");
  h.advance(600);  // the next second
  tap();
  EXPECT_EQ(log.s, "TT");
  RemoveSwipeSupport(*box);
  // Two seconds go by first, so the delay of 1 cannot be what silences the next tap; only the
  // removal can.
  h.advance(2000);
  tap();
  EXPECT_EQ(log.s, "TT");
}

TEST(MultiTap, CountsQuickTaps) {
  Harness h;
  auto box = addBox(h, 300, 300);
  int calls = 0;
  MultiTapOptions o;
  o.listener = [&] { ++calls; };
  o.tapNums = 5;
  auto st = AddMultiTapSupport(*box, o);
  auto tap = [&] {
    h.touchBegan(300, 300);
    h.touchEnded(300, 300);
  };
  // The fifth tap comes 800 ms after the first and still counts, while a single gap of 300 ms
  // restarts the count below. The interval is therefore measured from the previous tap, not from
  // the start of the series.
  for (int i = 0; i < 5; ++i) {
    tap();
    h.advance(200);
  }
  EXPECT_EQ(calls, 1);
  tap();  // the sixth starts a new count
  EXPECT_EQ(st->tapCount, 1);
  h.advance(200);
  tap();
  EXPECT_EQ(st->tapCount, 2);
  h.advance(300);  // a gap of the interval or more restarts at 1
  tap();
  EXPECT_EQ(st->tapCount, 1);
  EXPECT_EQ(calls, 1);
}

TEST(Drag, FollowsFingerAndRespectsDisable) {
  Harness h;
  auto box = addBox(h, 100, 100, 50, 50);
  auto follower = addBox(h, 0, 0, 10, 10);
  std::string log;
  DragOptions o;
  o.onPress = [&](engine::TouchEvent&) { log += "P"; };
  o.onDrag = [&](engine::TouchEvent&) { log += "D"; };
  o.onRelease = [&](engine::TouchEvent&) { log += "R"; };
  o.childs = {follower};
  o.childYShift = 5;
  auto drag = SetDrag(*box, o);
  // The finger lands 5 to the right of the box's x, and that offset is kept during the drag: a
  // release at 400 leaves the box at 395. The follower takes the same x, and its y is the box's
  // 400 plus childYShift 5.
  h.touchBegan(105, 100);
  h.touchMoved(145, 130);
  h.touchMoved(400, 400);  // focus keeps the touch far from the object
  h.touchEnded(400, 400);
  EXPECT_EQ(log, "PDDR");
  EXPECT_EQ(box->x(), 395);
  EXPECT_EQ(box->y(), 400);
  EXPECT_EQ(follower->x(), 395);
  EXPECT_EQ(follower->y(), 405);

  drag->disable();
  EXPECT_TRUE(drag->disabled);
  h.touchBegan(395, 400);
  h.touchMoved(300, 300);
  h.touchEnded(300, 300);
  EXPECT_EQ(log, "PDDR");
  drag->enable();
  drag->enable();  // no second listener
  h.touchBegan(395, 400);
  h.touchEnded(395, 400);
  EXPECT_EQ(log, "PDDRPR");
}

TEST(PressDown, ReleaseWithoutPressMovesNothing) {
  Harness h;
  auto a = addBox(h, 100, 100, 50, 50);
  auto b = addBox(h, 300, 300, 50, 50);
  AddPressDownEffect(*a, 5);
  h.touchBegan(100, 100);
  EXPECT_EQ(a->x(), 105);
  h.touchEnded(100, 100);
  EXPECT_EQ(a->x(), 100);
  // A touch that began on b and ends over a changes nothing on a.
  AddPressDownEffect(*b, 5);
  // Box b shifts to 305 on the press and must come back to 300 although the finger lifts
  // elsewhere. Box a was never pressed, so undoing a shift there would leave it at 95.
  h.touchBegan(300, 300);
  h.touchEnded(100, 100);
  EXPECT_EQ(a->x(), 100);
  EXPECT_EQ(b->x(), 300);
}

TEST(Pinch, ScalesByTheSpread) {
  Harness h;
  ResetGlobal();
  auto box = addBox(h, 300, 300, 400, 400);
  box->setXScale(2);
  box->setYScale(2);
  auto st = AddPinchZoomSupport(*box);
  ASSERT_TRUE(st);
  h.touchBegan(250, 300, 1);
  h.touchBegan(350, 300, 2);  // 100 apart
  EXPECT_TRUE(st->isFocus);
  // The new scale is the starting scale times the ratio of the spreads: 2 * 150 / 100 = 3.
  // Starting from 2 rather than 1 shows that the ratio multiplies the existing scale instead of
  // replacing it.
  h.touchMoved(400, 300, 2);  // 150 apart
  EXPECT_DOUBLE_EQ(box->xScale(), 3);
  EXPECT_DOUBLE_EQ(box->yScale(), 3);
  h.touchEnded(400, 300, 2);
  EXPECT_FALSE(st->isFocus);  // one finger lifted: the pinch ends
  EXPECT_EQ(st->numPreviousTouches, 1);
  EXPECT_EQ(h.stage().focus(1), box.get());  // still holding the object
  h.touchEnded(250, 300, 1);
  EXPECT_EQ(st->numPreviousTouches, 0);
  EXPECT_EQ(h.stage().focus(1), nullptr);
  EXPECT_DOUBLE_EQ(box->xScale(), 3);
}

TEST(Orientation, InstallsOnce) {
  Harness h;
  auto g = engine::Group::make();
  h.stage().insert(g);
  // The orientation is set and a frame run before the support is added, so the expected rotation
  // of 0 belongs to a group that starts in landscapeRight, not to one that has just turned.
  h.rt().input().orientation("landscapeRight");
  h.frame();
  AddOrientationChangeSupport(*g);
  AddOrientationChangeSupport(*g);
  auto st = GetOrientationSupport(*g);
  EXPECT_EQ(st->currentRotation, 0);
  RemoveOrientationChangeSupport(*g, 0.0);
  EXPECT_EQ(g->rotation(), 0);
}

TEST(Rotate, HiddenObjectTurnsAtOnceWithoutBusy) {
  Harness h;
  auto box = addBox(h, 100, 100, 40, 20);
  box->setVisible(false);
  AnimateRotate(*box, 90);
  EXPECT_EQ(box->rotation(), 90);
  // Fetches the state the rotation uses: the flag read through this pointer later turns true when
  // AnimateRotate starts a timed turn.
  auto st = AddRotateSupport(*box);
  EXPECT_FALSE(st->isBusy);
  box->setVisible(true);
  AnimateRotate(*box, 0, 300);
  EXPECT_TRUE(st->isBusy);
  // 400 ms outlasts the 300 ms turn, so both the final angle and the cleared busy flag can be
  // checked.
  h.advance(400);
  EXPECT_FALSE(st->isBusy);
  EXPECT_EQ(box->rotation(), 0);
}

}  // namespace
