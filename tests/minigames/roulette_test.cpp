// The reward wheel on the virtual clock with a fixed random source: the
// unstopped spin, the slowing after a stop, the skip, the prizes and their
// sounds, and the device back key's three actions.

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/constants.h"
#include "minigames/roulette.h"
#include "tests/minigames/fixture.h"
#include "foundation/global.h"

using minigames::Roulette;
using minigames::RouletteOptions;
using minitest::Corner;

namespace {

// A wheel on its own Corner whose draw is fixed by `r`. The callbacks capture `this`, so a Wheel
// has to stay where it was built: a copy's callbacks would still write to the first one's lists.
struct Wheel {
  Corner c;
  std::shared_ptr<Roulette> w;
  std::vector<minigames::WheelPrize> gains, closed;
  int draw = 5;
  explicit Wheel(int r, bool autoStart = true) : draw(r) {
    RouletteOptions o;
    o.starNum = 5;
    // `draw` is read when the wheel asks, not when the options are built. The bounds are checked
    // here, so each draw the wheel makes has to ask for 1 to 12.
    o.random = [this](int lo, int hi) {
      EXPECT_EQ(lo, 1);
      EXPECT_EQ(hi, 12);
      return draw;
    };
    if (autoStart) o.onShowed = [](minigames::RouletteEvent& e) { e.target->start(); };
    o.onShowResult = [this](minigames::RouletteEvent& e) { gains.push_back(e.gain); };
    o.onClosed = [this](minigames::RouletteEvent& e) { closed.push_back(e.gain); };
    w = minigames::NewRoulette(o);
    c.h.stage().insert(w);
  }
  double rotation() const { return w->cursor->rotation(); }
  // Frame by frame until the result shows: the times at which the cursor turned.
  std::vector<double> stepsUntilResult(double limitMs = 20000) {
    // The turn is noted before the gain is looked at, so a last step that lands in the same frame
    // as the result still counts. Times are read once a frame, which makes a wait between two
    // steps inexact by about one frame.
    std::vector<double> at;
    double last = rotation();
    c.h.runFramesUntil([&] {
      if (rotation() != last) at.push_back(c.h.rt().clock().nowMs()), last = rotation();
      return w->gain.has_value();
    }, limitMs);
    return at;
  }
};

}  // namespace

TEST(Roulette, AnUnstoppedWheelTurnsOneSegmentEvery33MsWithTheScoringLoop) {
  Wheel wh(5);
  wh.w->show();
  wh.c.h.advance(320);  // grown in; started
  EXPECT_EQ(wh.c.sound->count(SCORING_SOUND), 1);
  int steps = 0;
  double last = wh.rotation();
  for (int i = 0; i < 60; ++i) {  // 1000 ms
    wh.c.h.frame();
    if (wh.rotation() != last) ++steps, last = wh.rotation();
  }
  // 1000 / 33 is 30.3 steps; the one step of slack covers where the first frame falls between two
  // turns.
  EXPECT_NEAR(steps, 30, 1);
  EXPECT_FALSE(wh.w->gain);
}

TEST(Roulette, AStopSlowsTheCursorOverSpinLimitPlusOneStepsEndingWithA1462MsWait) {
  for (int r : {1, 5, 12}) {
    SCOPED_TRACE(r);
    Wheel wh(r);
    wh.w->show();
    wh.c.h.advance(500);
    // Taken before the stop, so the loop's own play at the start is older than `t0` and only the
    // ticks are counted below.
    const double t0 = wh.c.h.rt().clock().nowMs();
    wh.w->stopSpin();
    // Two full turns of 12 and then the draw: a draw of 5 gives a limit of 29, reached in 30
    // steps.
    EXPECT_EQ(*wh.w->spinLimit, 24 + r);
    auto at = wh.stepsUntilResult();
    ASSERT_EQ(static_cast<int>(at.size()), 24 + r + 1);
    // The waits before the steps, as the wheel's own clock gives them.
    std::vector<double> waits;
    for (std::size_t i = 1; i < at.size(); ++i) waits.push_back(at[i] - at[i - 1]);
    // Thirteen waits growing by 33 ms, then rises of 100, 200, 300 and 400 ms, 7280 ms in all.
    // With a draw of 12 there are 36 waits, so 19 of 33 ms come first and the whole slowing takes
    // about 7.9 s, well inside the 20 s limit.
    const std::vector<double> tail = {66, 99, 132, 165, 198, 231, 264, 297, 330, 363, 396, 429, 462, 562, 762, 1062, 1462};
    ASSERT_GE(waits.size(), tail.size());
    for (std::size_t i = 0; i < tail.size(); ++i)
      EXPECT_NEAR(waits[waits.size() - tail.size() + i], tail[i], 17) << i;
    // The sum stands on the left because the sizes are unsigned; 17 ms is about one frame.
    for (std::size_t i = 0; i + tail.size() < waits.size(); ++i) EXPECT_NEAR(waits[i], 33, 17) << i;
    // The loop stops 17 steps before the end; each of those 17 steps ticks.
    EXPECT_EQ(wh.c.sound->countSince(SCORING_SOUND, t0), 17);
    ASSERT_EQ(wh.gains.size(), 1u);
  }
}

TEST(Roulette, AStopWhileGrowingInStillSlowsFully) {
  Wheel wh(3);
  wh.w->show();
  wh.c.h.frame();
  wh.w->stopSpin();  // before start
  auto at = wh.stepsUntilResult();
  // The start that follows the growing in must not undo the stop or shorten it: 28 steps, as for a
  // stop in mid-spin.
  EXPECT_EQ(static_cast<int>(at.size()), 24 + 3 + 1);
}

TEST(Roulette, TheBackKeyStopsSkipsAndClosesAndTheSkipLandsOnItsSegment) {
  struct Case {
    int draw;
    long gain;
    int sound;
    const char* icon;
  } cases[] = {
      {12, 5, WINK_SOUND, "starIcon"},     // 36 mod 12 = 0: segment 1, the star prize
      {1, 3000, CASH_SOUND, "coinIcon"},   // segment 2, ล
      {6, 5000, CASH_SOUND, "coinIcon"},   // segment 7, ต
      {11, 1000, CASH_SOUND, "coinIcon"},  // segment 12, ง
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.draw);
    Wheel wh(k.draw);
    wh.w->show();
    wh.c.h.advance(320 + 200);
    wh.c.backKey();  // stop
    EXPECT_TRUE(wh.w->isStopping());
    wh.c.h.advance(100);
    wh.c.backKey();  // skip: at once on segment 1 + spinLimit mod 12
    // 24 is two whole turns and drops out, so the segment depends on the draw alone, not on where
    // the cursor was when skipped: a draw of 6 gives 30 mod 12 = 6, segment 7.
    EXPECT_EQ(wh.w->segment(), 1 + (24 + k.draw) % 12);
    // No frame has run since the key, so the skip has to report its result within the call.
    ASSERT_EQ(wh.gains.size(), 1u);
    EXPECT_EQ(wh.gains[0].amount(), k.gain);
    EXPECT_EQ(wh.gains[0].isStars(), k.icon == std::string("starIcon"));
    EXPECT_TRUE(wh.c.h.find(k.icon));
    EXPECT_EQ(wh.c.sound->plays.back().id, k.sound);
    EXPECT_EQ(wh.c.sound->plays.back().channel, EFX_CHANNEL2);
    wh.c.backKey();  // close
    // The closing takes between 250 and 350 ms, and `onClosed` comes only at its end.
    wh.c.h.advance(250);
    EXPECT_TRUE(wh.closed.empty());
    wh.c.h.advance(100);
    ASSERT_EQ(wh.closed.size(), 1u);
    EXPECT_EQ(wh.closed[0], wh.gains[0]);
    EXPECT_TRUE(wh.w->isRemoved());
    EXPECT_FALSE(wh.c.h.find("wheelOkButton"));
  }
}

TEST(Roulette, OkClosesOnceWithTheGainItReported) {
  Wheel wh(4);
  wh.w->show();
  wh.c.h.advance(400);
  wh.w->stopSpin();
  wh.stepsUntilResult();
  wh.c.h.advance(400);
  auto* ok = wh.w->okButton.get();
  ASSERT_TRUE(ok);
  EXPECT_DOUBLE_EQ(ok->alpha(), 1);
  // The centre is worked out before the first tap, since closing takes the button away and the
  // second tap must land on the same spot.
  auto b = ok->contentBounds();
  wh.c.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  wh.c.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  wh.c.h.advance(400);
  ASSERT_EQ(wh.closed.size(), 1u);
  EXPECT_EQ(wh.closed[0], wh.gains.at(0));
}

TEST(Roulette, TheOlderWheelLeavesTheBackKeyAloneAndRingsCashAboveThree) {
  Corner c;
  int backs = 0;
  Global().onDeviceBackBtn = [&] { ++backs; };
  std::vector<minigames::WheelPrize> gains;
  RouletteOptions o;
  o.starNum = 5;
  o.random = [](int, int) { return 12; };
  o.onShowed = [](minigames::RouletteEvent& e) { e.target->start(); };
  o.onShowResult = [&](minigames::RouletteEvent& e) { gains.push_back(e.gain); };
  auto w = minigames::NewParentGate(o);
  c.h.stage().insert(w);
  w->show();
  c.h.advance(320);
  c.backKey();
  EXPECT_EQ(backs, 1);  // still the owner's
  EXPECT_FALSE(w->isStopping());
  // Stopped directly, as the back key does not reach this wheel.
  w->stopSpin();
  c.h.runFramesUntil([&] { return !gains.empty(); }, 20000);
  ASSERT_EQ(gains.size(), 1u);
  const bool cash = c.sound->plays.back().id == CASH_SOUND;
  // Compared with the amount reported, so the rule is tested without assuming which prize a draw
  // of 12 gives here.
  EXPECT_EQ(cash, gains[0].amount() > 3);
  c.backKey();
  EXPECT_EQ(backs, 2);
}
