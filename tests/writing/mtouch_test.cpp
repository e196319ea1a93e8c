// The pinch detector: zoom in and out from two fingers' distance, the first
// move after a finger lifts only recording, three fingers comparing the
// first two, the fictive second finger, clean and restore.

#include "writing/tracing/mtouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "tests/support/harness.h"

using testing_support::Harness;

namespace {
struct Pinch {
  Harness h;
  std::shared_ptr<engine::Rect> below, letter;
  std::vector<std::string> calls;
  int belowMoves = 0;  // moves that went past the zoom object
  Pinch() {
    mtouch::unload();
    below = engine::newRect(h.stage(), 384, 512, 768, 1024);
    below->onTouch([this](engine::TouchEvent& e) {
      belowMoves += e.phase == engine::TouchPhase::Moved;
      return true;
    });
    letter = engine::newRect(h.stage(), 384, 400, 400, 400);  // 184..584 x 200..600
    mtouch::setZoomObject(letter);
    mtouch::setOnZoomIn([this](const mtouch::Report& r) { calls.push_back("in " + std::to_string(int(r.distance))); });
    mtouch::setOnZoomOut(
        [this](const mtouch::Report& r) { calls.push_back("out " + std::to_string(int(r.distance))); });
  }
  ~Pinch() { mtouch::unload(); }
  void down(int id, double x, double y) { h.touchBegan(x, y, id); }
  void move(int id, double x, double y) { h.touchMoved(x, y, id); }
  void up(int id, double x, double y) { h.touchEnded(x, y, id); }
};
}  // namespace

TEST(Mtouch, TwoFingersReportApartAndTogetherAfterOneRecordingMove) {
  Pinch p;
  EXPECT_TRUE(p.h.rt().input().multitouch()) << "using the module switches multitouch on";
  p.down(1, 300, 400);
  p.move(1, 310, 400);  // one finger: nothing, and the move is not used
  EXPECT_TRUE(p.calls.empty());
  EXPECT_EQ(p.belowMoves, 1);

  p.down(2, 400, 400);
  EXPECT_EQ(mtouch::getNrTouches(), 2);
  // The last distance is 0 until a touch first ends: the very first move reads as a zoom in.
  p.move(2, 410, 400);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"in 100"}));
  p.up(2, 410, 400);
  p.down(2, 410, 400);
  p.move(2, 420, 400);  // after a finger lifted: only recorded
  EXPECT_EQ(p.calls.size(), 1u);
  struct Step {
    double x;
    const char* call;
  } steps[] = {{440, "in 130"}, {440, "in 130"}, {430, "out 120"}, {500, "in 190"}};
  for (auto& s : steps) {
    p.move(2, s.x, 400);
    EXPECT_EQ(p.calls.back(), s.call);
  }
  EXPECT_EQ(p.calls.size(), 5u);
  EXPECT_EQ(p.belowMoves, 2) << "the move that only recorded went on beneath; compared ones did not";
}

TEST(Mtouch, ThreeFingersCompareTheFirstTwoAndALiftRecordsAgain) {
  Pinch p;
  p.down(1, 300, 400);
  p.down(2, 400, 400);
  p.down(3, 500, 500);
  p.move(1, 300, 400);
  p.move(3, 200, 200);  // the third finger: the first two are compared, unchanged
  EXPECT_EQ(p.calls.back(), "in 100");
  p.up(3, 200, 200);
  p.move(1, 350, 400);  // records only
  std::size_t n = p.calls.size();
  p.move(1, 360, 400);
  ASSERT_EQ(p.calls.size(), n + 1);
  EXPECT_EQ(p.calls.back(), "out 40");
}

TEST(Mtouch, AMoveFromOutsideComparesWithoutMovingAStoredTouch) {
  Pinch p;
  p.down(1, 300, 400);
  p.down(2, 400, 400);
  p.move(2, 400, 400);
  p.down(7, 50, 50);    // outside the zoom object: not in the set
  p.move(7, 250, 300);  // over it now: compared, nothing stored moves
  EXPECT_EQ(mtouch::getNrTouches(), 2);
  EXPECT_EQ(p.calls.back(), "in 100");
}

TEST(Mtouch, OneFingerPinchesAgainstTheFictiveTouch) {
  Pinch p;
  mtouch::setFictiveSimulatorTouch(384, 400);
  ASSERT_NE(p.h.find("fictiveTouch"), nullptr);
  p.down(1, 484, 400);
  p.move(1, 484, 400);
  p.move(1, 434, 400);
  EXPECT_EQ(p.calls.back(), "out 50");
  mtouch::removeFictiveSimulatorTouch();
  EXPECT_EQ(p.h.find("fictiveTouch"), nullptr);
  EXPECT_EQ(mtouch::getNrTouches(), 1);
  mtouch::removeFictiveSimulatorTouch();  // not there: nothing
}

TEST(Mtouch, CleanDetachesRestoreAttachesAgainResetForgetsTouches) {
  Pinch p;
  p.down(1, 300, 400);
  p.down(2, 400, 400);
  mtouch::clean();
  EXPECT_EQ(mtouch::getZoomObject(), p.letter);
  p.move(2, 420, 400);
  p.move(2, 440, 400);
  EXPECT_TRUE(p.calls.empty());
  mtouch::restore();
  p.move(2, 460, 400);
  p.move(2, 480, 400);
  EXPECT_EQ(p.calls.back(), "in 180");
  mtouch::reset();
  EXPECT_EQ(mtouch::getNrTouches(), 0);
  int dragged = 0;
  mtouch::setDragForward([&] { ++dragged; });
  mtouch::setDragBackward([&] { ++dragged; });
  EXPECT_EQ(dragged, 0);
}
