#include "ui/progress_bar.h"

#include <gtest/gtest.h>

#include "engine/display/image.h"
#include "foundation/global.h"
#include "tests/support/harness.h"

using testing_support::Harness;

TEST(ProgressBar, PushesScoreAndTheAnimatedSlot) {
  Harness h;
  ResetGlobal();
  auto p = ui::progress_bar::New({.barsCount = 4});
  h.stage().insert(p);
  EXPECT_DOUBLE_EQ(p->barWidth, 44);  // the picture's size
  p->push(1);
  p->push(0);
  p->push(1, true);
  EXPECT_EQ(p->getScore(), 2);
  EXPECT_EQ(p->data, (std::vector<int>{1, 0, 1, 0}));
  // Until the fade-in ends only the first two are drawn plainly, plus the two animated bars.
  EXPECT_EQ(p->barsGroup->numChildren(), 4u);
  h.advance(620);
  ASSERT_EQ(p->barsGroup->numChildren(), 3u);
  auto* red = dynamic_cast<engine::Image*>(p->barsGroup->child(1).get());
  ASSERT_TRUE(red);
  EXPECT_EQ(red->fillColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_DOUBLE_EQ(red->alpha(), 0.8);
  EXPECT_DOUBLE_EQ(p->barsGroup->child(2)->alpha(), 1);
  EXPECT_DOUBLE_EQ(p->barsGroup->child(2)->x(), (44 + 5) * 2 + 22);
  p->push(1);
  p->push(1);  // a fifth push on a row of four
  EXPECT_EQ(p->getScore(), 3);
  EXPECT_EQ(p->top, 4);
}

TEST(ProgressBar, BlinkPeriodStoppedAndFullRow) {
  Harness h;
  ResetGlobal();
  auto p = ui::progress_bar::New({.barsCount = 2});
  p->unBlink();  // nothing to end
  p->blink(400);
  ASSERT_TRUE(p->blinkBar);
  EXPECT_DOUBLE_EQ(p->blinkBar->x(), 22);  // the next empty slot
  h.advance(390);
  EXPECT_TRUE(p->stopped);
  EXPECT_DOUBLE_EQ(p->blinkBar->alpha(), 1);
  h.advance(320);  // out 400 ms after the call, in 300 ms
  EXPECT_FALSE(p->stopped);
  EXPECT_DOUBLE_EQ(p->blinkBar->alpha(), 0);
  h.advance(400);  // and in again 400 ms later
  EXPECT_GT(p->blinkBar->alpha(), 0.5);
  p->stop();
  EXPECT_TRUE(p->stopped);
  EXPECT_FALSE(p->blinkBar);
  p->push(1);
  p->push(0);
  p->blink();
  EXPECT_FALSE(p->blinkBar);  // a full row does not blink
}
