/*
 * Runs the mini time bar and the larger time bar on the harness's clock and compares bar width,
 * remaining seconds, sounds and time-out events. The mini bar follows a stopwatch, its own or one
 * passed in, and works in milliseconds, while the larger one works in whole seconds. That
 * difference decides when each times out and what a pause costs.
 */
#include "ui/timebar.h"

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "tests/support/harness.h"
#include "tests/ui/sound_recorder.h"
#include "foundation/hooks/sound.h"
#include "foundation/global.h"

using testing_support::Harness;

namespace {
// Adds channel stops and fades to the recorded plays. A fade keeps its channel and target volume;
// the duration is dropped. SoundRecorder::install() makes only the base type, so the tests install
// this one by hand after ResetGlobal().
struct Recorder : SoundRecorder {
  std::vector<std::pair<int, double>> fades;  // channel, volume
  int stops = 0;
  void stopChannel(int) override { ++stops; }
  void fade(int channel, double, double v) override { fades.emplace_back(channel, v); }
};
}  // namespace

TEST(MiniTimeBar, SixtySecondsDrainBlinkBeatAndTimeOut) {
  Harness h;
  ResetGlobal();
  auto rec = std::make_shared<Recorder>();
  hooks::sound().soundPlayer = rec;
  Global().settings.sfxVolume = 1;
  int timeOuts = 0, frames = 0;
  ui::TimeBarOptions o;
  o.timeOutSec = 60;
  o.onTime = [&](engine::FrameEvent& e) {
    ++frames;
    EXPECT_TRUE(e.fields.count("remainSecs"));
  };
  o.onTimeOut = [&](engine::FrameEvent&) { ++timeOuts; };
  auto b = ui::timebar_mini::New(o);
  h.stage().insert(b);
  b->start();
  h.frame();
  // 152 px is the full width, so half the time gives 76 below.
  EXPECT_NEAR(b->timeRect->width(), 152, 0.5);
  h.advance(30000);
  EXPECT_NEAR(b->timeRect->width(), 76, 0.5);
  EXPECT_FALSE(b->blinking());
  // 36.1 s gone, 23.9 left: the bar blinks but the heartbeat is still silent. The next step leaves
  // 17.9 s and starts it.
  h.advance(6100);  // under 24 s left
  EXPECT_TRUE(b->blinking());
  EXPECT_EQ(rec->count(HEART_SOUND), 0);
  h.advance(6000);  // under 18 s left
  EXPECT_EQ(rec->count(HEART_SOUND), 1);
  EXPECT_TRUE(b->playingSound);
  EXPECT_EQ(rec->fades.back(), (std::pair<int, double>{EFX_CHANNEL4, 0.2}));
  h.advance(18100);
  EXPECT_EQ(timeOuts, 1);
  EXPECT_FALSE(b->timeRect->isVisible());
  EXPECT_FALSE(b->isRunning);
  EXPECT_FALSE(b->playingSound);
  // The channel's volume is set back for later effects.
  EXPECT_EQ(rec->fades.back(), (std::pair<int, double>{EFX_CHANNEL4, 1}));
  int seen = frames;
  h.advance(500);
  EXPECT_EQ(frames, seen);  // the handler is gone
  EXPECT_EQ(timeOuts, 1);
}

TEST(MiniTimeBar, NoSoundAndHeartbeatAfterRestart) {
  Harness h;
  for (bool noSound : {true, false}) {
    ResetGlobal();
    auto rec = std::make_shared<Recorder>();
    hooks::sound().soundPlayer = rec;
    ui::TimeBarOptions o;
    o.noSound = noSound;
    auto b = ui::timebar_mini::New(o);
    b->start(10);
    h.advance(7500);
    EXPECT_EQ(rec->count(HEART_SOUND), noSound ? 0 : 1);
    b->cancel();
    EXPECT_FALSE(b->playingSound);
    // The same bar is started again after a cancel. The heartbeat must play a second time, which
    // needs playingSound to have been cleared.
    b->start(10);
    h.advance(7500);
    EXPECT_EQ(rec->count(HEART_SOUND), noSound ? 0 : 2);
  }
}

TEST(MiniTimeBar, AddTimeCapsAtTheFullTime) {
  Harness h;
  ResetGlobal();
  auto b = ui::timebar_mini::New({.timeOutSec = 60, .noSound = true});
  b->start();
  h.advance(1600);  // 58.4 s left
  EXPECT_EQ(b->remainSecs, 58);
  // 58 + 5 would be 63, so only the 2 s up to the full 60 are given. The watch gets the same 2 s
  // on top of its exact 58.4 s and ends up at 60.4.
  b->addTime(5);
  EXPECT_EQ(b->remainSecs, 60);
  EXPECT_NEAR(b->countDown->getRemaining(), 60400, 20);  // only 2 s were given
  b->minusTime(100);
  EXPECT_EQ(b->remainSecs, 0);
}

TEST(MiniTimeBar, SharedWatchPauseResumeReload) {
  Harness h;
  ResetGlobal();
  auto clock = ui::stopwatch::New(60);
  h.advance(17500);  // 42.5 s left
  auto b = ui::timebar_mini::New({.noSound = true});
  // With no length given, the time left on the watch becomes the full time: 42.5 s, or 42 in whole
  // seconds. The bar therefore starts full although the watch was made for 60 s.
  b->start(std::nullopt, clock);
  EXPECT_EQ(b->timeOutSec, 42);
  EXPECT_NEAR(b->timeOutMSec, 42500, 20);
  h.frame();
  EXPECT_NEAR(b->timeRect->width(), 152, 0.5);
  // Pausing the gauge holds the shared watch; a second pause changes nothing.
  b->pause();
  b->pause();
  double left = clock->getRemaining();
  h.advance(2000);
  EXPECT_DOUBLE_EQ(clock->getRemaining(), left);
  b->resume();
  b->resume();
  EXPECT_TRUE(b->isRunning);
  h.advance(1000);
  EXPECT_NEAR(clock->getRemaining(), left - 1000, 20);
  // Refill from empty: 3 px a frame, full after 51 frames.
  b->cancel();
  b->timeRect->setWidth(0);
  b->reload();
  // 50 frames give 150 px; the 51st would make 153 and is cut to 152.
  for (int i = 0; i < 50; ++i) h.frame();
  EXPECT_LT(b->timeRect->width(), 152);
  h.frame();
  EXPECT_DOUBLE_EQ(b->timeRect->width(), 152);
  EXPECT_NEAR(b->timeRect->contentBounds().xMin - b->contentBounds().xMin, 9, 1e-6);
}

TEST(TimeBar, WholeSecondsTimeOutAndResume) {
  Harness h;
  ResetGlobal();
  int timeOuts = 0;
  ui::TimeBarOptions o;
  o.onTimeOut = [&](engine::FrameEvent&) { ++timeOuts; };
  auto b = ui::timebar::New(o);
  h.stage().insert(b);
  b->start(10);
  h.advance(4400);  // 5.6 s left
  // 5.6 s count as 5, so the bar is 217 * 5 / 10 = 108.5 px wide.
  EXPECT_NEAR(b->timeRect->width(), 217 * 5 / 10.0, 1e-6);  // whole seconds
  EXPECT_NEAR(b->timeRect->contentBounds().xMax, 229, 1e-6);  // shrinks towards its right end
  b->pause();
  h.advance(3000);
  EXPECT_EQ(b->remainSecs, 5);
  b->resume();  // 5 s again: the 0.6 s are lost
  h.advance(3950);
  EXPECT_EQ(timeOuts, 0);
  // 5000 - 4050 = 950 ms left. That is 0 whole seconds, so this bar times out almost a second
  // before its countdown really ends.
  h.advance(100);  // less than 1000 ms left
  EXPECT_EQ(timeOuts, 1);
  EXPECT_FALSE(b->timeRect->isVisible());
}
