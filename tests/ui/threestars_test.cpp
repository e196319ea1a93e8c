/*
 * Checks a three-star gauge whose fill is a mask slid sideways, either set by percent or drained
 * by its own countdown. It also follows the stars' blinking and burst effects over time, including
 * what is left visible once a blink is cancelled or replaced.
 */
#include "ui/threestars.h"

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "tests/support/harness.h"
#include "tests/ui/sound_recorder.h"

using testing_support::Harness;

TEST(ThreeStars, PercentSlidesTheMaskAndIgnoresOutOfRange) {
  Harness h;
  auto g = ui::threestars::New();
  double full = g->starsGroup->maskX();
  struct Case {
    double p;
    double shift;  // px the mask moved left from its 100 % place
    double percent;
  } cases[] = {{50, 130, 50}, {0, 260, 0}, {101, 260, 0}, {-1, 260, 0}, {100, 0, 100}};
  for (auto& c : cases) {
    g->setPercent(c.p);
    EXPECT_DOUBLE_EQ(full - g->starsGroup->maskX(), c.shift) << c.p;
    EXPECT_DOUBLE_EQ(g->percent, c.percent) << c.p;
  }
}

TEST(ThreeStars, DrainingGaugeFollowsItsCountdown) {
  Harness h;
  auto g = ui::threestars::New({.timeOutSec = 60});
  h.stage().insert(g);
  g->start();
  h.advance(2000);  // 58 s left
  g->addTime(5);    // beyond the full time: full again, held
  EXPECT_DOUBLE_EQ(g->percent, 100);
  h.advance(15000);
  EXPECT_DOUBLE_EQ(g->percent, 100);
  g->pause();
  g->resume();
  // The refilled gauge stayed at 100 % until the pause and resume, which set it draining from 60 s
  // again: 45 s left is 75 %.
  h.advance(15000);
  EXPECT_NEAR(g->percent, 75, 0.1);
  h.advance(43000);  // 2 s left
  g->addTime(5);
  // 2 + 5 = 7 s of 60, about 11.7 %. This time the sum is below the full time, so the gauge simply
  // goes on draining.
  EXPECT_NEAR(g->percent, 7000 / 600.0, 0.1);
  h.advance(4000);  // 3 s left
  g->minusTime(5);
  EXPECT_DOUBLE_EQ(g->remain, 0);
  EXPECT_DOUBLE_EQ(g->percent, 0);
  h.advance(2000);
  EXPECT_LT(g->remain, 0);  // past the end: negative, ignored by setPercent
  EXPECT_DOUBLE_EQ(g->percent, 0);
}

TEST(ThreeStars, CancelledFocusEndsOnATurnThatHidesTheStar) {
  Harness h;
  auto g = ui::threestars::New();
  g->focusStar(2);
  EXPECT_TRUE(g->stars[1]->isVisible());
  EXPECT_FALSE(g->stars[2]->isVisible());
  h.advance(510);
  EXPECT_FALSE(g->stars[1]->isVisible());
  h.advance(500);
  EXPECT_TRUE(g->stars[1]->isVisible());
  // Cancelling does not stop the blink at once: it runs on to the next turn, about 500 ms away,
  // which hides the star.
  g->cancelFocus();
  h.advance(500);
  EXPECT_FALSE(g->stars[1]->isVisible());
  h.advance(2000);
  EXPECT_FALSE(g->stars[1]->isVisible());  // the blink has ended hidden

  g->focusStar(1);
  g->setStarCount(3);  // stops the blink and shows all three
  h.advance(2000);
  for (auto& s : g->stars) EXPECT_TRUE(s->isVisible());
}

TEST(ThreeStars, BlinkStarBurstsWithTheWinkUnlessSilent) {
  Harness h;
  auto sounds = SoundRecorder::install();
  auto g = ui::threestars::New();
  std::size_t children = g->numChildren();
  g->blinkStar(3, true);
  EXPECT_EQ(sounds->count(WINK_SOUND), 0);
  // The burst is an extra child on top of the stars, gone again within 400 ms.
  EXPECT_EQ(g->numChildren(), children + 1);
  h.advance(400);
  EXPECT_EQ(g->numChildren(), children);  // the burst copy is gone
  g->blinkStar(2);
  EXPECT_EQ(sounds->count(WINK_SOUND), 1);
  EXPECT_FALSE(g->stars[2]->isVisible());
}
