/*
 * Drives the countdown spinner on the harness's clock and checks when it ticks, beeps, changes its
 * digit and completes. The fixture stamps each tick and completion with the clock, so the tests
 * compare time differences rather than absolute times. The rest checks that pausing, stopping,
 * removing or running two spinners at once leaves the right number of callbacks.
 */
#include "ui/spinner.h"

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "tests/support/harness.h"
#include "tests/ui/sound_recorder.h"

using testing_support::Harness;
using ui::SpinnerOptions;

namespace {
struct Fixture {
  Harness h;
  std::shared_ptr<SoundRecorder> sounds = SoundRecorder::install();
  std::vector<double> ticks, completions;
  ui::SpinnerPtr make(SpinnerOptions o) {
    // Both callbacks are overwritten here, so a test that needs its own must build the spinner
    // with New and insert it itself if need be. They capture this, so the fixture has to outlive
    // the spinner's run.
    o.onTick = [this] { ticks.push_back(h.rt().clock().nowMs()); };
    o.onComplete = [this] { completions.push_back(h.rt().clock().nowMs()); };
    auto s = ui::spinner::New(o);
    h.stage().insert(s);
    return s;
  }
};
}  // namespace

TEST(Spinner, NumberMakesAPlainSpinnerAtTheCentre) {
  Harness h;
  auto s = ui::spinner::New(5);
  EXPECT_EQ(s->second, 5);
  EXPECT_FALSE(s->sound);
  EXPECT_FALSE(s->background);
  EXPECT_DOUBLE_EQ(s->delay, 0);
  EXPECT_DOUBLE_EQ(s->x(), 384);
  EXPECT_DOUBLE_EQ(s->y(), 512);
}

TEST(Spinner, ThreeSecondsTicksThriceShowsDigitsAndCompletesOnce) {
  Fixture f;
  SpinnerOptions o;
  o.sound = true;
  auto s = f.make(o);
  s->spin();
  std::vector<std::string> digits;
  double zeroAt = -1;
  // The 240-frame cap ends the loop if completion never comes; the size checks below then fail
  // instead of the test hanging.
  for (int i = 0; i < 240 && f.completions.empty(); ++i) {
    f.h.frame();
    // Only changes are recorded, so the list is the sequence of digits, not one entry per frame.
    if (digits.empty() || digits.back() != s->spinTxt->text()) digits.push_back(s->spinTxt->text());
    if (zeroAt < 0 && !s->isCounting() && s->spinTxt->text() == "0") zeroAt = f.h.rt().clock().nowMs();
  }
  EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1", "0"}));
  ASSERT_EQ(f.ticks.size(), 3u);
  // The first tick comes at the start, the others 1000 and 2000 ms later: three ticks for three
  // seconds, none at zero.
  EXPECT_NEAR(f.ticks[1] - f.ticks[0], 1000, 17);
  EXPECT_NEAR(f.ticks[2] - f.ticks[0], 2000, 17);
  EXPECT_EQ(f.sounds->count(BEEP_SOUND), 3);
  ASSERT_EQ(f.completions.size(), 1u);
  EXPECT_NEAR(f.completions[0] - zeroAt, 33, 17);
  EXPECT_FALSE(s->isVisible());
  f.h.advance(3000);
  EXPECT_EQ(f.completions.size(), 1u);
  EXPECT_EQ(f.ticks.size(), 3u);
}

TEST(Spinner, OneSecondTicksOnceAtTheStart) {
  Fixture f;
  SpinnerOptions o;
  o.second = 1;
  auto s = f.make(o);
  s->spin();
  f.h.advance(2000);
  EXPECT_EQ(f.ticks.size(), 1u);
  EXPECT_EQ(f.completions.size(), 1u);
}

TEST(Spinner, PauseKeepsTheTickersPhase) {
  Fixture f;
  auto s = f.make({});
  s->spin();
  f.h.advance(1500);  // started on the first frame; 1.5 s into the count
  s->pause();
  f.h.advance(10000);
  EXPECT_EQ(f.ticks.size(), 2u);
  EXPECT_TRUE(f.completions.empty());
  double resumedAt = f.h.rt().clock().nowMs();
  s->resume();
  f.h.advance(3000);
  ASSERT_EQ(f.ticks.size(), 3u);
  // 1.5 s had been counted, so the tick due at 2 s comes 500 ms after the resume, not a full
  // second.
  EXPECT_NEAR(f.ticks[2] - resumedAt, 500, 34);
  ASSERT_EQ(f.completions.size(), 1u);
  EXPECT_NEAR(f.completions[0] - resumedAt, 1500 + 33, 34);
}

TEST(Spinner, StopEndsWithoutCompletionAndKeepsItsDigit) {
  Fixture f;
  SpinnerOptions o;
  o.sound = true;
  auto s = f.make(o);
  s->spin();
  f.h.advance(1500);
  s->stop();
  std::string digit = s->spinTxt->text();
  f.h.advance(3000);
  EXPECT_TRUE(f.completions.empty());
  // Beeps at 0 and 1000 ms; the third was due at 2000 ms, after the stop.
  EXPECT_EQ(f.sounds->count(BEEP_SOUND), 2);
  EXPECT_TRUE(s->isVisible());
  EXPECT_EQ(s->spinTxt->text(), digit);
  EXPECT_EQ(digit, "2");
}

TEST(Spinner, RemovingItOrItsPictureEndsTheCountQuietly) {
  for (bool onlyPicture : {false, true}) {
    Fixture f;
    auto s = f.make({});
    s->spin();
    f.h.advance(1000);
    // Removing just the picture must take the whole spinner with it, as isRemoved() below is
    // expected in both rounds.
    if (onlyPicture) s->spinImage->removeSelf();
    else s->removeSelf();
    f.h.frame();
    EXPECT_FALSE(s->isCounting());
    f.h.advance(4000);
    EXPECT_TRUE(f.completions.empty());
    EXPECT_TRUE(s->isRemoved());
  }
}

TEST(Spinner, TwoSpinnersKeepTheirOwnTickers) {
  Fixture f;
  auto a = f.make({});
  int bTicks = 0;
  SpinnerOptions ob;
  ob.second = 2;
  ob.onTick = [&] { ++bTicks; };
  auto b = ui::spinner::New(ob);
  a->spin();
  f.h.advance(500);
  b->spin();  // a later spin does not take the first spinner's ticker
  f.h.advance(600);
  b->stop();  // nor does stopping it cancel the first spinner's ticks
  f.h.advance(3000);
  EXPECT_EQ(f.ticks.size(), 3u);
  EXPECT_EQ(f.completions.size(), 1u);
  EXPECT_EQ(bTicks, 1);  // its own first tick; its second was due after the stop
}

TEST(Spinner, PauseAndResumeOnAnIdleSpinnerDoNothing) {
  Fixture f;
  auto s = f.make({});
  s->pause();
  s->resume();
  f.h.advance(4000);
  EXPECT_TRUE(f.ticks.empty());
  EXPECT_FALSE(s->isCounting());
}
