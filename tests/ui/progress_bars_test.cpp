/*
 * Exercises a percent bar uncovered by a sliding mask and a busy animation whose three bars swell
 * in turn. The percent test reads positions straight after a call, while the animation tests move
 * the harness clock and ask which bar is growing. Asking runs a frame, so elapsed time has to be
 * read from the clock, not summed from the advances.
 */
#include "ui/progress_bars.h"

#include <gtest/gtest.h>

#include "engine/display/image.h"
#include "tests/support/harness.h"

using testing_support::Harness;

TEST(ProgressBar, MaskUncoversThePercentFromTheLeft) {
  Harness h;
  auto bar = ui::VProgressBar::New();
  ASSERT_GT(bar->barWidth, 0);
  // The mask sits at barWidth * (p / 100 - 1): 0 % hides the whole fill, 50 % half of it, and 120
  // % runs on to +0.2 of the width because the percent is not clamped.
  for (auto [p, x] : {std::pair{0.0, -bar->barWidth}, std::pair{50.0, -bar->barWidth / 2},
                      std::pair{100.0, 0.0}, std::pair{120.0, bar->barWidth * 0.2}}) {
    bar->setPercent(p);
    EXPECT_DOUBLE_EQ(bar->fill->maskX(), x) << p;
  }
  auto two = ui::VProgressBar::New({.color = 2});
  auto* img = dynamic_cast<engine::Image*>(two->fill.get());
  ASSERT_NE(img, nullptr);  // the picture exists
  EXPECT_TRUE(engine::canLoadImage("images/loader/bar2.png"));
}

namespace {
// The bar whose scale grows over the next frame, 0 for none (runs that frame).
int swelling(Harness& h, const ui::BusyBar& b) {
  double before[3];
  for (int i = 0; i < 3; ++i) before[i] = b.bars[static_cast<std::size_t>(i)]->xScale();
  h.frame();
  for (int i = 0; i < 3; ++i)
    if (b.bars[static_cast<std::size_t>(i)]->xScale() > before[i] + 1e-9) return i + 1;
  return 0;
}
}  // namespace

TEST(BusyBar, OneCycleIs1405msInThreeSwells) {
  Harness h;
  auto b = ui::loading_bar::New(100, 100, 40, 22);
  EXPECT_NEAR(b->contentWidth(), 40, 1);
  EXPECT_DOUBLE_EQ(b->xScale(), 40 / 260.0);
  EXPECT_DOUBLE_EQ(b->yScale(), 22 / 150.0);
  b->play();
  // Bar 1 swells 0-210, bar 2 315-525, bar 3 595-805, bar 1 again from 1405.
  struct Sample {
    double t;
    int bar;
  } samples[] = {{100, 1}, {400, 2}, {700, 3}, {1500, 1}, {1805, 2}};
  double t0 = h.rt().getTimer();
  for (auto s : samples) {
    // The wait is measured from t0, so the frame spent in swelling() does not add up from sample
    // to sample. The last two samples are in the second cycle: 1805 - 1405 = 400, inside bar 2's
    // swell.
    h.advance(t0 + s.t - h.rt().getTimer());
    EXPECT_EQ(swelling(h, *b), s.bar) << s.t;
  }
}

TEST(BusyBar, StopRightAfterPlayHidesAtRestAndPlayStartsWithBar1) {
  Harness h;
  auto b = ui::loading_bar::New(0, 0, 100, 50);
  b->play();
  h.advance(400);  // bar 2 swelling
  b->stop(true);
  EXPECT_FALSE(b->isVisible());
  for (auto& bar : b->bars) {
    EXPECT_DOUBLE_EQ(bar->xScale(), 1);
    EXPECT_DOUBLE_EQ(bar->alpha(), ui::BusyBar::kRestAlpha);
  }
  // Longer than one 1405 ms cycle, so a transition that survived stop() would have changed a scale
  // by now.
  h.advance(2000);
  for (auto& bar : b->bars) EXPECT_DOUBLE_EQ(bar->xScale(), 1);
  h.rt().kit().cancelAll();  // plain transitions: untouched by the kit
  b->play();
  EXPECT_TRUE(b->isVisible());
  h.advance(100);
  EXPECT_EQ(swelling(h, *b), 1);
  h.rt().kit().cancelAll();
  h.advance(300);
  EXPECT_EQ(swelling(h, *b), 2);
}

TEST(BusyBar, ColoursAndClean) {
  Harness h;
  auto b = ui::loading_bar::New(0, 0, 100, 50);
  b->setColor("f172ac", "c74982");
  EXPECT_NEAR(b->bars[0]->fillColor().r, 0xf1 / 255.0, 1e-9);
  EXPECT_NEAR(b->bars[2]->strokeColor().g, 0x49 / 255.0, 1e-9);
  b->resetColor();
  EXPECT_NEAR(b->bars[1]->fillColor().b, 0xa9 / 255.0, 1e-9);
  b->play();
  b->clean();
  EXPECT_EQ(b->numChildren(), 0u);
  h.advance(2000);
}
