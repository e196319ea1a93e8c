/*
 * Drives the result panels on the harness's virtual clock and checks what they show and which
 * sounds they ask for. Most tests set the best, then the score, then start the animation, because
 * the count runs from the first to the second. They then step frames or time and read the text
 * back, with a recorder standing in for the sound player. The last test covers the speed panel and
 * the time badge, which have no count.
 */
#include "ui/result_panels.h"

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "tests/support/harness.h"
#include "tests/ui/channel_recorder.h"
#include "ui/game_ui.h"
#include "foundation/global.h"

using testing_support::Harness;

namespace {
// Members are built in declaration order, so the clock and the recorder are in place before the
// panel is created.
struct Panel {
  Harness h;
  std::shared_ptr<ChannelRecorder> sound = ChannelRecorder::install();
  std::shared_ptr<ui::WriteResultGroup> p = ui::game_ui().createWriteResultGroup();
  std::string best() const { return p->bestTxt->text(); }
  // The best texts shown on each frame until the count ends (or ms pass).
  std::vector<std::string> run(double ms) {
    std::vector<std::string> seen;
    for (double t = 0; t < ms; t += h.rt().frameMs()) {
      h.frame();
      // Only changes are kept, so a number held over many frames appears once and the list
      // compares directly with the expected steps.
      if (seen.empty() || seen.back() != best()) seen.push_back(best());
    }
    return seen;
  }
};
}  // namespace

TEST(WriteResultPanel, NoRecordNoBlinkNoSound) {
  Panel f;
  f.p->setBestScore(150);
  // A tie is not a record: 150 against 150 must leave everything still.
  f.p->setScore(150);
  f.p->animateNewRecord();
  f.h.advance(1000);
  EXPECT_FALSE(f.p->newTxt->isVisible());
  EXPECT_EQ(f.sound->plays(SCORING_SOUND), 0);
  EXPECT_EQ(f.best(), "150");
}

TEST(WriteResultPanel, CountsUpInStepsWithTheScoringSound) {
  struct Case {
    long best, score;
    std::vector<std::string> shown;
  } cases[] = {
      {0, 7, {"0", "1", "2", "3", "4", "5", "6", "7"}},
      // never above the score when the difference is not a multiple of the step
      {0, 15, {"0", "2", "4", "6", "8", "10", "12", "14", "15"}},
      {120, 180, {"120", "126", "132", "138", "144", "150", "156", "162", "168", "174", "180"}},
  };
  for (const auto& c : cases) {
    Panel f;
    f.p->setBestScore(c.best);
    f.p->setScore(c.score);
    f.p->animateNewRecord();
    EXPECT_TRUE(f.p->newTxt->isVisible());
    EXPECT_EQ(f.p->best.value(), c.score);  // stored at once
    ASSERT_EQ(f.sound->calls.size(), 1u);
    EXPECT_EQ(f.sound->calls[0].soundId, SCORING_SOUND);
    EXPECT_EQ(f.sound->calls[0].channel, EFX_CHANNEL3);
    EXPECT_EQ(f.run(1500), c.shown) << c.score;
    EXPECT_EQ(f.sound->stops(EFX_CHANNEL3), 1);
    EXPECT_FALSE(f.p->counting());
  }
}

TEST(WriteResultPanel, StepTimingFirstAfter33ThenEvenly) {
  Panel f;
  f.p->setBestScore(0);
  f.p->setScore(7);  // 7 steps of 1, 600 / 7 ms apart (each waits for its frame)
  f.p->animateNewRecord();
  std::vector<double> at;  // when each new number showed
  std::string last = f.best();
  for (int i = 0; i < 120; ++i) {
    f.h.frame();
    if (f.best() != last) at.push_back(f.h.rt().getTimer()), last = f.best();
  }
  ASSERT_EQ(at.size(), 7u);
  EXPECT_NEAR(at[0], 33, 17);
  for (std::size_t i = 1; i < at.size(); ++i) {
    // A gap is at least 600 / 7, about 85.7 ms, and at most some 102.7 ms, since a step due
    // between frames shows on the next one.
    EXPECT_GE(at[i] - at[i - 1], 600.0 / 7 - 0.01);
    EXPECT_LE(at[i] - at[i - 1], 600.0 / 7 + 17);
  }
  // The sound stopped as 7 showed.
  ASSERT_EQ(f.sound->stops(EFX_CHANNEL3), 1);
  EXPECT_DOUBLE_EQ(f.sound->calls.back().ms, at.back());
}

TEST(WriteResultPanel, PauseFreezesAndResumeFinishes) {
  Panel f;
  f.p->setBestScore(0);
  f.p->setScore(10);
  f.p->animateNewRecord();
  f.h.advance(200);
  f.p->pauseAnimateNewRecord();
  std::string frozen = f.best();
  // The count must still be partway, or the freeze check below would pass on a finished one.
  EXPECT_NE(frozen, "10");
  EXPECT_DOUBLE_EQ(f.p->newTxt->alpha(), 1);
  f.h.advance(2000);
  EXPECT_EQ(f.best(), frozen);
  EXPECT_DOUBLE_EQ(f.p->newTxt->alpha(), 1);
  // The same call that starts the count also resumes it after a pause.
  f.p->animateNewRecord();
  f.h.advance(1000);
  EXPECT_EQ(f.best(), "10");
  EXPECT_EQ(f.sound->plays(SCORING_SOUND), 1);  // resumed, not started again
}

TEST(WriteResultPanel, ResetMidCountShowsTheBestSilencesAndHidesNew) {
  Panel f;
  f.p->setBestScore(0);
  f.p->setScore(50);
  f.p->animateNewRecord();
  f.h.advance(150);
  f.p->reset();
  EXPECT_EQ(f.best(), "50");
  EXPECT_EQ(f.sound->stops(EFX_CHANNEL3), 1);
  f.h.advance(1000);
  EXPECT_DOUBLE_EQ(f.p->newTxt->alpha(), 0);  // not blinking any more
  EXPECT_EQ(f.best(), "50");
}

TEST(WriteResultPanel, KitCancelAllStopsTheCount) {
  Panel f;
  f.p->setBestScore(0);
  f.p->setScore(100);
  f.p->animateNewRecord();
  f.h.advance(100);
  f.h.rt().kit().cancelAll();
  // Cancelling leaves the number where it stood and does not jump to the score.
  std::string at = f.best();
  f.h.advance(1000);
  EXPECT_EQ(f.best(), at);
}

TEST(WriteResultPanel, SpeedPanelAndBadgeTexts) {
  Harness h;
  ResetGlobal();
  auto speed = ui::game_ui().createTimeResultGroup();
  EXPECT_FALSE(speed->valueTxt->isVisible());
  speed->setSpeed(0);
  EXPECT_EQ(speed->valueTxt->text(), "0.000 sec");
  speed->setSpeed(2345);
  EXPECT_EQ(speed->valueTxt->text(), "2.345 sec");
  EXPECT_LE(speed->valueTxt->contentWidth(), 92.01);

  // 999999 stands for no time at all; 12500 ms reads as seconds with three decimals.
  for (auto [ms, shown] : {std::pair{999999.0, "NO RECORD"}, std::pair{12500.0, "12.500"}}) {
    auto badge = ui::game_ui().createWriteTimeGroup(ms);
    EXPECT_EQ(badge->timeText->getText(), shown);
    EXPECT_NEAR(badge->timeText->contentWidth(), 92, 0.01);
    auto tb = badge->timeText->contentBounds();
    auto bb = badge->bg->contentBounds();
    // The text sits flush with the background's right edge and is centred on its height.
    EXPECT_NEAR(tb.xMax, bb.xMax, 0.01);
    EXPECT_NEAR((tb.yMin + tb.yMax) / 2, (bb.yMin + bb.yMax) / 2, 0.01);
  }
}
