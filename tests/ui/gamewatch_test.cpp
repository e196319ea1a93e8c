/*
 * Checks the game clock in both directions, counting down from a limit or up to its last
 * displayable time. Once started, a frame handler reads a stopwatch, floors it to whole seconds
 * for the label, adds the values to the frame event and ends the clock when the time is up.
 * Time-outs are therefore noticed on frames, not in the calls that change the time. pause(),
 * resume() and stop() act on the same stopwatch, and reset() has to come before a new countdown
 * from the full time.
 */
#include "ui/gamewatch.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

using testing_support::Harness;
using ui::GameWatchOptions;

TEST(GameWatch, CountdownFloorsAndTimesOutOnTheFirstFrameAtTheEnd) {
  Harness h;
  int timeOuts = 0, frames = 0;
  GameWatchOptions o;
  o.timeOutSec = 30;
  o.onTimeOut = [&](engine::FrameEvent&) { ++timeOuts; };
  o.onTime = [&](engine::FrameEvent&) { ++frames; };
  auto w = ui::gamewatch::New(o);
  h.stage().insert(w);
  EXPECT_EQ(w->shownTime(), "0:30");
  w->start();
  h.advance(500);
  // 29.5 s are left and the label is floored, not rounded.
  EXPECT_EQ(w->shownTime(), "0:29");
  h.advance(28600);  // 29.1 s in
  // 0.9 s are left, so the label reads 0:00 almost a second before the time-out.
  EXPECT_EQ(w->shownTime(), "0:00");
  EXPECT_EQ(timeOuts, 0);
  h.advance(900);  // past 30 s
  EXPECT_EQ(timeOuts, 1);
  EXPECT_TRUE(w->isTimeOut);
  EXPECT_FALSE(w->isRunning);
  EXPECT_EQ(w->shownTime(), "0:00");
  int framesAtEnd = frames;
  h.advance(1000);
  // An unchanged frame count shows that onTime is no longer called once the clock has timed out.
  EXPECT_EQ(frames, framesAtEnd);  // the handler is gone
  EXPECT_EQ(timeOuts, 1);
}

TEST(GameWatch, CountUpStopsBeyond599000msShowing959) {
  Harness h;
  int timeOuts = 0;
  GameWatchOptions o;
  o.countUp = true;
  o.onTimeOut = [&](engine::FrameEvent&) { ++timeOuts; };
  auto w = ui::gamewatch::New(o);
  EXPECT_EQ(w->shownTime(), "0:00");
  w->start();
  // 598.995 s floors to 598, which is 9:58. The limit of 599 s is 9:59, the last time that fits
  // one digit of minutes.
  h.advance(598995);
  EXPECT_EQ(w->shownTime(), "9:58");
  EXPECT_TRUE(w->isRunning);
  EXPECT_EQ(timeOuts, 0);
  h.advance(20);  // the first frame beyond 599000 ms
  EXPECT_EQ(timeOuts, 1);
  EXPECT_EQ(w->shownTime(), "9:59");
  EXPECT_FALSE(w->isRunning);
  // The stopwatch stays readable after the stop.
  EXPECT_GT(w->countDown->getElapsed(), 599000);
}

TEST(GameWatch, FrameFieldsReachLaterHandlersOfTheSameFrame) {
  Harness h;
  GameWatchOptions o;
  o.timeOutSec = 10;
  std::map<std::string, double> seenByOnTime, seenByLater;
  // The fields are copied because the event is only passed by reference for the length of the
  // call.
  o.onTime = [&](engine::FrameEvent& e) { seenByOnTime = {e.fields.begin(), e.fields.end()}; };
  auto w = ui::gamewatch::New(o);
  w->start();
  h.frame();  // the clock's handler is registered before the later one
  h.rt().addEnterFrame([&](engine::FrameEvent& e) { seenByLater = {e.fields.begin(), e.fields.end()}; });
  h.advance(2500);
  ASSERT_TRUE(seenByOnTime.count("remainMSecs"));
  EXPECT_EQ(seenByOnTime["currentSecs"], 7);
  // 10 s less 2.5 s leaves 7.5, floored to 7. A handler registered after the clock's sees the same
  // values.
  EXPECT_EQ(seenByOnTime["remainSecs"], 7);
  EXPECT_NEAR(seenByOnTime["remainMSecs"], 7500, 20);
  EXPECT_EQ(seenByLater["remainSecs"], 7);
}

TEST(GameWatch, AddTimeWithAndWithoutTheCap) {
  Harness h;
  GameWatchOptions o;
  o.timeOutSec = 30;
  auto capped = ui::gamewatch::New(o);
  auto free = ui::gamewatch::New(o);
  capped->start();
  free->start();
  h.advance(2000);  // 28 s left
  capped->addTime(5, true);
  free->addTime(5);
  // 28 + 5 = 33 s: with the cap it is cut to the starting 30, without it the clock may exceed its
  // start.
  EXPECT_EQ(capped->shownTime(), "0:30");
  EXPECT_EQ(free->shownTime(), "0:33");
  // The capped stopwatch stands at its full time until released.
  h.advance(3000);
  EXPECT_DOUBLE_EQ(capped->countDown->getRemaining(), 30000);
  // A pause and resume set the standing stopwatch going again; half a second later 29.5 s floors
  // to 0:29.
  capped->pause();
  capped->resume();
  h.advance(500);
  EXPECT_EQ(capped->shownTime(), "0:29");
  ASSERT_TRUE(capped->alertRect);
  EXPECT_LT(capped->alertRect->alpha(), 0.01);  // the green flash faded in 600 ms
}

TEST(GameWatch, MinusTimeBeyondWhatIsLeftTimesOutOnTheNextFrame) {
  Harness h;
  int timeOuts = 0;
  GameWatchOptions o;
  o.timeOutSec = 10;
  o.onTimeOut = [&](engine::FrameEvent&) { ++timeOuts; };
  auto w = ui::gamewatch::New(o);
  w->start();
  h.advance(7000);
  // 3 s are left and 5 are taken away. The call itself does not report the time-out, so callers do
  // not get onTimeOut from inside minusTime().
  w->minusTime(5);
  EXPECT_EQ(timeOuts, 0);
  h.frame();
  EXPECT_EQ(timeOuts, 1);
}

TEST(GameWatch, PauseAndResumeAreIgnoredBeforeStartAndAfterStop) {
  Harness h;
  GameWatchOptions o;
  o.timeOutSec = 20;
  auto w = ui::gamewatch::New(o);
  w->pause();
  EXPECT_FALSE(w->isPaused);
  w->start();
  h.advance(3500);
  w->pause();
  EXPECT_TRUE(w->isPaused);
  // Elapsed time is floored as well, 3.5 s to 3, while the 16.5 s left show as 0:16. The two shown
  // values need not add up to 20.
  EXPECT_EQ(w->elapsedSec, 3);
  h.advance(5000);
  EXPECT_EQ(w->shownTime(), "0:16");
  w->resume();
  // The 5 s spent paused do not count: 16.5 - 1 = 15.5 s, shown as 0:15.
  h.advance(1000);
  EXPECT_EQ(w->shownTime(), "0:15");
  w->stop();
  w->pause();
  EXPECT_FALSE(w->isPaused);
  w->resume();
  EXPECT_FALSE(w->isRunning);
  EXPECT_EQ(w->shownTime(), "0:00");
  // Started again after reset(), a countdown has its full time.
  w->reset();
  w->start();
  h.frame();
  // One frame has already taken a few milliseconds from the full 20 s, so the floored label is
  // 0:19.
  EXPECT_EQ(w->shownTime(), "0:19");
}
