/*
 * Drives a ui::vbutton with simulated touches and checks which callbacks run, where the button
 * stands and who receives the touch. Fixture builds a button around a box, logs its callbacks as
 * strings in calls, and notes in below whether a touch start got past the button. Tests set their
 * options first, pass them to Fixture, then send touches and compare the log. A press ends in a
 * release, a swipe, a drag-out or a cancel, and the tests follow each of these. Clock advances
 * between presses matter, because the button refuses presses that come too soon.
 */
#include "ui/vbutton.h"

#include <gtest/gtest.h>

#include "tests/support/box.h"
#include "tests/support/harness.h"

using testing_support::Box;
using testing_support::Harness;
using ui::ButtonEvent;
using ui::ButtonOptions;

namespace {

// A 200 x 100 button centred at (300, 300), recording its callbacks.
struct Fixture {
  Harness h;
  std::vector<std::string> calls;
  ui::ButtonPtr b;
  bool below = false;  // a touch reached the stage-wide listener below

  // Takes the options by value and overwrites the body and four callbacks, so a test can only
  // choose the other settings. The lambdas hold this, so a Fixture must stay where it was built.
  explicit Fixture(ButtonOptions o = {}) {
    auto box = std::make_shared<Box>(200, 100);
    box->setPosition(300, 300);
    // The box needs a parent before New runs, because the button takes over its place there.
    h.stage().insert(box);
    o.body = box;
    o.onPress = [this](ButtonEvent&) { calls.push_back("press"); };
    o.onRelease = [this](ButtonEvent& e) {
      EXPECT_EQ(e.button, b.get());
      calls.push_back("release");
    };
    o.onDragOut = [this](ButtonEvent&) { calls.push_back("dragOut"); };
    o.onSwipe = [this](ButtonEvent& e) { calls.push_back("swipe " + e.direction); };
    b = ui::vbutton::New(o);
    h.rt().addEventListener("touch", [this](engine::Event& e) {
      // Only the start of a touch counts; moves and lifts that get through leave below unchanged.
      if (static_cast<engine::TouchEvent&>(e).phase == engine::TouchPhase::Began) below = true;
      return true;
    });
  }
  void move(double x, double y) { h.touchMoved(x, y); }
};

}  // namespace

TEST(Button, WrapsTheGivenObjectInItsPlace) {
  Fixture f;
  EXPECT_EQ(f.b->parent(), &f.h.stage());
  EXPECT_DOUBLE_EQ(f.b->x(), 300);
  EXPECT_EQ(f.b->body()->parent(), f.b.get());
  // 300 less half the 200 px width: the body keeps its place on screen although its parent is now
  // the button.
  EXPECT_DOUBLE_EQ(f.b->body()->contentBounds().xMin, 200);
}

TEST(Button, PressAndRelease) {
  Fixture f;
  f.h.touchBegan(300, 300);
  EXPECT_TRUE(f.b->isFocus);
  f.h.touchEnded(300, 300);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"press", "release"}));
  EXPECT_FALSE(f.b->isFocus);
  EXPECT_FALSE(f.below);
}

TEST(Button, DoublePressGuardCountsWholeSeconds) {
  // The virtual wall clock starts on a whole second.
  struct Case {
    int delaySec;
    double firstAt, gap;  // ms into the run, ms between the presses
    bool secondAccepted;
  } cases[] = {
      {1, 100, 200, false},   // both within one clock second
      {1, 900, 200, true},    // across a change of the second
      {2, 900, 200, false},   // delay 2: the next second is refused too
      {2, 100, 2000, true},
      {0, 100, 0, true},      // 0 refuses nothing
  };
  for (auto& c : cases) {
    ButtonOptions o;
    o.delaySec = c.delaySec;
    Fixture f(o);
    // A first tap at 900 ms falls in second 0 and the next, 200 ms later, in second 1. That
    // difference of 1 satisfies a delay of 1 but not of 2.
    f.h.advance(c.firstAt);
    f.h.tap(300, 300);
    f.h.advance(c.gap);
    // Drops the first tap's entries so that only the second tap decides accepted.
    f.calls.clear();
    f.h.tap(300, 300);
    bool accepted = !f.calls.empty();
    EXPECT_EQ(accepted, c.secondAccepted) << c.delaySec << " " << c.firstAt << " " << c.gap;
    // A refused press is not consumed: it reaches what lies below.
    EXPECT_EQ(f.below, !c.secondAccepted);
  }
}

// With the default distance, 30 px makes a swipe and 25 px does not. A sideways swipe tolerates 15
// px of vertical drift but not 25.
TEST(Button, SwipesByDirectionAndSidewaysLimit) {
  struct Case {
    std::vector<std::pair<double, double>> moves;  // offsets from the start
    std::vector<std::string> calls;                // after "press", including the lift
  } cases[] = {
      {{{40, 15}}, {"swipe right"}},
      {{{-35, 0}}, {"swipe left"}},
      {{{25, 0}, {25, 35}}, {"swipe down"}},  // sideways drift does not limit a down swipe
      {{{0, -30}}, {"swipe up"}},
      // 25 down then 40 right: the right move drifts too far, is ignored,
      // and the press goes on to a release.
      {{{0, 25}, {40, 25}}, {"release"}},
  };
  for (auto& c : cases) {
    Fixture f;
    f.h.advance(1100);
    f.h.touchBegan(300, 300);
    // Offsets count from the starting point, not from the previous move, so {25, 0} then {25, 35}
    // goes straight down on the second step.
    for (auto [dx, dy] : c.moves) f.move(300 + dx, 300 + dy);
    f.h.touchEnded(300 + c.moves.back().first, 300 + c.moves.back().second);
    std::vector<std::string> want{"press"};
    want.insert(want.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(f.calls, want);
  }
}

TEST(Button, ShortSwipeDistance) {
  ButtonOptions o;
  // Acts as the distance at which a swipe fires: exactly 10 px is enough here, while 25 px is too
  // short by default.
  o.maxSwipeDistance = 10;
  Fixture f(o);
  f.h.touchBegan(300, 300);
  f.move(310, 300);
  EXPECT_EQ(f.calls.back(), "swipe right");
}

TEST(Button, DragOutFiresOnceAndTheLiftNothing) {
  Fixture f;
  f.h.touchBegan(300, 300);
  // The body spans x 200 to 400. The move is also long enough for a swipe, but leaving the body
  // takes precedence.
  f.move(420, 300);  // outside the 200 px wide body
  f.move(450, 300);
  f.h.touchEnded(450, 300);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"press", "dragOut"}));
}

TEST(Button, DownForceMovesButtonAndChildrenWhilePressed) {
  ButtonOptions o;
  o.downForce = 3;
  Fixture f(o);
  auto child = std::make_shared<Box>(10, 10);
  child->setPosition(50, 60);
  f.h.stage().insert(child);
  // The child sits on the stage, not inside the button, so it moves along only because it is
  // listed in childs.
  f.b->childs.push_back(child);
  for (int way = 0; way < 3; ++way) {  // release, swipe, drag-out
    // Crosses into a new clock second on every pass, so the double-press guard does not refuse the
    // next press.
    f.h.advance(1100);
    f.h.touchBegan(300, 300);
    EXPECT_DOUBLE_EQ(f.b->x(), 303);
    EXPECT_DOUBLE_EQ(f.b->y(), 303);
    EXPECT_DOUBLE_EQ(child->x(), 53);
    if (way == 0) f.h.touchEnded(300, 300);
    if (way == 1) f.move(340, 300);
    // 600 is outside the body, so this ends as a drag-out, while 340 above stays inside and ends
    // as a swipe.
    if (way == 2) f.move(600, 300);
    EXPECT_DOUBLE_EQ(f.b->x(), 300) << way;
    EXPECT_DOUBLE_EQ(f.b->y(), 300) << way;
    EXPECT_DOUBLE_EQ(child->x(), 50) << way;
    f.h.touchEnded(600, 300);
  }
  f.b->disableDownForce();
  f.h.advance(1100);
  f.h.touchBegan(300, 300);
  EXPECT_DOUBLE_EQ(f.b->x(), 300);
  f.h.touchEnded(300, 300);
  f.b->enableDownForce();
  // Disabling keeps the configured amount, so enabling brings back the 3 without passing it again.
  EXPECT_DOUBLE_EQ(f.b->downForce, 3);
}

TEST(Button, EnableAlphaDimsWhilePressedAndDisabled) {
  ButtonOptions o;
  o.enableAlpha = true;
  Fixture f(o);
  f.h.touchBegan(300, 300);
  EXPECT_DOUBLE_EQ(f.b->alpha(), 0.5);
  f.h.touchEnded(300, 300);
  EXPECT_DOUBLE_EQ(f.b->alpha(), 1);
  f.b->disable();
  EXPECT_DOUBLE_EQ(f.b->alpha(), 0.5);
  // Gets past the double-press guard, so the refused tap below can only be due to disable.
  f.h.advance(1100);
  f.calls.clear();
  f.h.tap(300, 300);
  EXPECT_TRUE(f.calls.empty());
  EXPECT_TRUE(f.below);
  f.b->enable();
  f.b->enable();  // installs the handling once
  f.h.advance(1100);
  f.h.tap(300, 300);
  // Handling installed twice would log each callback twice, so the exact list matters.
  EXPECT_EQ(f.calls, (std::vector<std::string>{"press", "release"}));
}

TEST(Button, DisableKeepAlphaDuringAPressLeavesItPushed) {
  ButtonOptions o;
  o.downForce = 2;
  o.enableAlpha = true;
  Fixture f(o);
  f.h.touchBegan(300, 300);
  // With true, disable leaves the look and position of the press alone: x stays at 300 + 2 until
  // forceRelease moves it back, which works on a disabled button too.
  f.b->disable(true);
  EXPECT_DOUBLE_EQ(f.b->x(), 302);
  EXPECT_DOUBLE_EQ(f.b->alpha(), 0.5);
  f.b->forceRelease();
  EXPECT_DOUBLE_EQ(f.b->x(), 300);
}

TEST(Button, CancelledTouchGivesThePressUp) {
  ButtonOptions o;
  o.downForce = 2;
  Fixture f(o);
  f.h.touchBegan(300, 300);
  f.h.rt().input().touch(engine::TouchPhase::Cancelled, 300, 300);
  f.h.frame();
  EXPECT_FALSE(f.b->isFocus);
  EXPECT_DOUBLE_EQ(f.b->x(), 300);
  // The stage must not keep the touch directed at the button once the press is over.
  EXPECT_EQ(f.h.stage().focus(0), nullptr);
}

TEST(Button, ThroughTouchLetsTouchesReachBelow) {
  ButtonOptions o;
  o.throughTouch = true;
  Fixture f(o);
  f.h.tap(300, 300);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"press", "release"}));
  // The button still handles the tap in full; the only difference from a normal press is that the
  // listener below sees it as well.
  EXPECT_TRUE(f.below);
}

TEST(Button, GivenUpPressHandsTheTouchToAPlainScrollObjectFor66ms) {
  Harness* hp = nullptr;
  ButtonOptions o;
  auto other = std::make_shared<Box>(500, 500);
  o.scrollView = other;
  Fixture f(o);
  hp = &f.h;
  f.h.stage().insert(other);
  f.h.touchBegan(300, 300);
  f.move(300, 340);  // swipe down: the press is given up
  EXPECT_EQ(hp->stage().focus(0), other.get());
  // 100 ms is past the 66 ms hold, so the focus must clear by itself, with no lift sent.
  f.h.advance(100);
  EXPECT_EQ(hp->stage().focus(0), nullptr);
}
