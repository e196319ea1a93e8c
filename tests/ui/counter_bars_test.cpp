/*
 * Runs the coin bar and the star bar on the harness clock and checks the label, the pace of a
 * count, its completion callback and the scoring sound. Each test builds a Harness, resets the
 * globals, directly or through ChannelRecorder::install, and then makes its bar. Time is moved by
 * hand, frame by frame in watch or in one stretch with advance, so a check can fall just before or
 * just after a deadline.
 */
#include "ui/counter_bars.h"

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "tests/support/harness.h"
#include "tests/ui/channel_recorder.h"
#include "foundation/global.h"

using testing_support::Harness;

namespace {
// The labels a bar shows, frame by frame, over ms.
std::vector<std::string> watch(Harness& h, const ui::CounterBar& b, double ms) {
  // Seeded with the label before the first frame, so the starting value is part of the list. Later
  // entries are added on a change alone: a count from 7 to 4 gives four entries however many
  // frames pass.
  std::vector<std::string> seen{b.text->text()};
  for (double t = 0; t < ms; t += h.rt().frameMs()) {
    h.frame();
    if (seen.back() != b.text->text()) seen.push_back(b.text->text());
  }
  return seen;
}
ui::CounterBarOptions coinOptions(double text = 0) {
  return {.defaultImage = "images/coin-bar.png", .max = static_cast<double>(MAX_COINS), .text = text};
}
}  // namespace

TEST(CoinBar, ShowsSeparatorsAndCutsToTheMaximum) {
  Harness h;
  ResetGlobal();
  auto bar = ui::textbar::New(coinOptions(1234567));
  EXPECT_EQ(bar->text->text(), "1,234,567");
  bar->setText(12000000);
  EXPECT_EQ(bar->text->text(), "9,999,999");
  // The cut works at the upper end alone: a number below zero keeps its value and sign.
  bar->setText(-5);
  EXPECT_EQ(bar->text->text(), "-5");
  // A long number is shrunk to 122 px and stays 7 px from the picture's right end.
  auto tb = bar->text->contentBounds();
  auto pb = bar->picture->contentBounds();
  EXPECT_LE(tb.xMax - tb.xMin, 122.01);
  EXPECT_NEAR(tb.xMax, pb.xMax - 7, 0.01);
  EXPECT_NEAR((tb.yMin + tb.yMax) / 2, (pb.yMin + pb.yMax) / 2, 0.5);
}

TEST(CoinBar, CountsInAtMostTenStepsOver600ms) {
  struct Case {
    double from, to;
    std::vector<std::string> shown;
    // The 600 ms shared out over the steps. 1000 to 1250 takes ten steps of 25, so 60 ms each; 7
    // to 4 has three whole steps, so 200 ms each.
    double interval;
  } cases[] = {
      {1000, 1250, {"1,000", "1,025", "1,050", "1,075", "1,100", "1,125", "1,150", "1,175", "1,200", "1,225", "1,250"}, 60},
      {7, 4, {"7", "6", "5", "4"}, 200},
      {0, 5, {"0", "1", "2", "3", "4", "5"}, 120},
  };
  for (const auto& c : cases) {
    Harness h;
    auto rec = ChannelRecorder::install();
    auto bar = ui::textbar::New(coinOptions(c.from));
    int completions = 0;
    double doneAt = 0, start = h.rt().getTimer();
    bar->setText(c.to, {.animate = true, .onComplete = [&](ui::CounterEvent& e) {
                          EXPECT_EQ(e.target, bar.get());
                          ++completions, doneAt = h.rt().getTimer();
                        }});
    EXPECT_EQ(watch(h, *bar, 1000), c.shown);
    EXPECT_EQ(completions, 1);
    // The list includes the starting label, so there is one step fewer than labels: 11 labels mean
    // 10 x 60 = 600 ms, 4 labels mean 3 x 200 = 600 ms.
    EXPECT_NEAR(doneAt - start, c.interval * (c.shown.size() - 1), 17);
    EXPECT_EQ(rec->plays(SCORING_SOUND), 0);  // no sound asked for
    EXPECT_DOUBLE_EQ(bar->getText(), c.to);
  }
}

TEST(CoinBar, SameValueCompletesAfter1000msSilently) {
  Harness h;
  auto rec = ChannelRecorder::install();
  auto bar = ui::textbar::New(coinOptions(40));
  int done = 0;
  bar->setText(40, {.animate = true, .sound = true, .onComplete = [&](ui::CounterEvent&) { ++done; }});
  // 980 ms and then 40 ms more bracket the deadline: nothing at 980, done by 1020.
  h.advance(980);
  EXPECT_EQ(done, 0);
  h.advance(40);
  EXPECT_EQ(done, 1);
  // Neither a play nor a stop is recorded, although sound was asked for: there are no steps to
  // accompany.
  EXPECT_TRUE(rec->calls.empty());
}

TEST(CoinBar, SoundStopsRightAfterTheLastStepsCompletion) {
  Harness h;
  auto rec = ChannelRecorder::install();
  auto bar = ui::textbar::New(coinOptions(0));
  std::size_t callsAtCompletion = 0;
  bar->setText(30, {.animate = true, .sound = true,
                    .onComplete = [&](ui::CounterEvent&) { callsAtCompletion = rec->calls.size(); }});
  // The sound starts inside setText, before a single frame has run.
  ASSERT_EQ(rec->calls.size(), 1u);
  EXPECT_EQ(rec->calls[0].soundId, SCORING_SOUND);
  EXPECT_EQ(rec->calls[0].channel, EFX_CHANNEL3);
  h.advance(1000);
  EXPECT_EQ(callsAtCompletion, 1u);  // not yet stopped when onComplete ran
  ASSERT_EQ(rec->calls.size(), 2u);
  EXPECT_EQ(rec->stops(EFX_CHANNEL3), 1);
}

TEST(CoinBar, CountSurvivesKitCancelAllAndASecondCountReplacesIt) {
  Harness h;
  ResetGlobal();
  auto bar = ui::textbar::New(coinOptions(0));
  int firstDone = 0, secondDone = 0;
  bar->setText(100, {.animate = true, .onComplete = [&](ui::CounterEvent&) { ++firstDone; }});
  h.advance(200);
  h.rt().kit().cancelAll();
  h.rt().kit().pauseAll();
  h.advance(100);
  double reached = bar->rawText;
  EXPECT_GT(reached, 20);
  // The bar stands above 0 here, so there is a real distance to count back. The first count's
  // onComplete must never come once this one has taken over.
  bar->setText(0, {.animate = true, .onComplete = [&](ui::CounterEvent&) { ++secondDone; }});
  h.advance(1000);
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
  EXPECT_EQ(bar->text->text(), "0");
}

TEST(StarBar, NoNumberUntilTheFirstSetText) {
  Harness h;
  ResetGlobal();
  auto bar = ui::multi_textbar::New({.defaultImage = "images/star-bar.png", .max = static_cast<double>(MAX_STARS)});
  EXPECT_EQ(bar->text->text(), "");
  bar->setText(10, 50);
  EXPECT_EQ(bar->text->text(), "10/50");
  // Both numbers are cut to MAX_STARS separately, and they carry no thousands separators, unlike
  // the coin bar.
  bar->setText(12000, 99999);
  EXPECT_EQ(bar->text->text(), "9999/9999");
}

TEST(StarBar, EachNumberCountsOnItsOwn) {
  Harness h;
  ResetGlobal();
  auto bar = ui::multi_textbar::New({.defaultImage = "images/star-bar.png", .max = static_cast<double>(MAX_STARS)});
  bar->setText(10, 50);
  int done = 0;
  // Only the first number changes; the second stays.
  bar->setText(8, std::nullopt, {.animate = true, .onComplete = [&](ui::CounterEvent&) { ++done; }});
  EXPECT_EQ(watch(h, *bar, 800), (std::vector<std::string>{"10/50", "9/50", "8/50"}));
  EXPECT_EQ(done, 1);
  // Only the second changes: it counts, and onComplete still comes 1000 ms later.
  done = 0;
  bar->setText(8, 60, {.animate = true, .onComplete = [&](ui::CounterEvent&) { ++done; }});
  // 50 to 60 is ten steps of one, which with the starting label makes the 11 entries expected
  // below.
  auto seen = watch(h, *bar, 980);
  EXPECT_EQ(seen.front(), "8/50");
  EXPECT_EQ(seen.back(), "8/60");
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_EQ(done, 0);
  h.advance(40);
  EXPECT_EQ(done, 1);
  // Both at once run side by side.
  bar->setText(13, 55, {.animate = true});
  // 8 to 13 rises and 60 to 55 falls, five steps each, so 700 ms covers both 600 ms counts.
  h.advance(700);
  EXPECT_EQ(bar->text->text(), "13/55");
}
