/*
 * Checks the stopwatch's two forms, a countdown from New(seconds) and a count-up from New(), by
 * moving the harness's clock. Between them the tests fix how whole seconds are rounded, how a hold
 * is left out of the time, and where added or removed time is cut off.
 */
#include "ui/stopwatch.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

using testing_support::Harness;
using ui::stopwatch::New;

TEST(Stopwatch, CountdownPastItsEndGoesNegative) {
  Harness h;
  auto w = New(3);
  h.advance(3500);
  // 3000 - 3500 = -500 ms; floored to whole seconds that is -1, while the string stops at 00:00.
  EXPECT_DOUBLE_EQ(w->getRemaining(), -500);
  EXPECT_EQ(w->getRemainingSeconds(), -1);
  EXPECT_TRUE(w->isElapsed());
  EXPECT_EQ(w->toRemainingString(), "00:00");
}

TEST(Stopwatch, WholeSecondsAreFloored) {
  Harness h;
  auto w = New(1);
  h.advance(1);
  EXPECT_EQ(w->getRemainingSeconds(), 0);  // 999 ms left
  // Zero whole seconds does not mean elapsed: up to 999 ms may still be left.
  EXPECT_FALSE(w->isElapsed());
  h.advance(1000);
  EXPECT_EQ(w->getRemainingSeconds(), -1);  // -1 ms
}

TEST(Stopwatch, HoldFreezesEveryAnswerAndIsNotCounted) {
  Harness h;
  auto down = New(10);
  auto up = New();
  h.advance(1000);
  down->pause();
  up->pause();
  h.advance(1000);
  down->pause();  // a second pause does not move the hold's start
  up->pause();
  EXPECT_DOUBLE_EQ(down->getRemaining(), 9000);
  EXPECT_DOUBLE_EQ(up->getElapsed(), 1000);
  h.advance(1000);
  down->resume();
  up->resume();
  down->resume();  // on a running watch: nothing
  h.advance(500);
  // 3500 ms have passed, 2000 of them held, so 1500 count and 10000 - 1500 = 8500 remain.
  EXPECT_DOUBLE_EQ(down->getRemaining(), 8500);
  EXPECT_DOUBLE_EQ(down->getElapsed(), 1500);
  EXPECT_DOUBLE_EQ(up->getElapsed(), 1500);
  EXPECT_FALSE(down->isPaused());
}

TEST(Stopwatch, MinusTimeEndsAtTheLatestNowWhateverTheSign) {
  Harness h;
  auto a = New(3);
  a->minusTime(5);
  EXPECT_DOUBLE_EQ(a->getRemaining(), 0);
  EXPECT_TRUE(a->isElapsed());

  auto b = New(10);
  // The sign is dropped: -5 also takes 5 s away.
  b->minusTime(-5);
  EXPECT_DOUBLE_EQ(b->getRemaining(), 5000);

  // While held the cut stops at the hold's start: exactly 0 remains.
  auto c = New(10);
  h.advance(2000);
  c->pause();
  h.advance(4000);
  // The hold began at 2000 and now is 6000. Stopping the cut at now would leave 4000 ms on the
  // held watch.
  c->minusTime(20);
  EXPECT_DOUBLE_EQ(c->getRemaining(), 0);
}

TEST(Stopwatch, AddTimeMovesTheEndOrTheElapsedTime) {
  Harness h;
  auto up = New();
  auto down = New(10);
  h.advance(2000);
  up->addTime(5);
  down->addTime(5);
  EXPECT_EQ(up->getElapsedSeconds(), 7);
  EXPECT_DOUBLE_EQ(down->getRemaining(), 13000);
  // Extra time moves a countdown's end but not its elapsed time, whereas on a count-up it is added
  // to the elapsed time.
  EXPECT_DOUBLE_EQ(down->getElapsed(), 2000);
  down->addTimeMilliSec(-4000);
  EXPECT_DOUBLE_EQ(down->getRemaining(), 9000);
}

TEST(Stopwatch, ResetRestartsTheCountdownHeld) {
  Harness h;
  auto w = New(60);
  h.advance(20000);
  w->reset();
  EXPECT_TRUE(w->isPaused());
  h.advance(5000);
  EXPECT_DOUBLE_EQ(w->getRemaining(), 60000);
  EXPECT_DOUBLE_EQ(w->getElapsed(), 0);
  // The reset leaves the watch held, so it needs a resume before it runs again.
  w->resume();
  h.advance(1000);
  EXPECT_DOUBLE_EQ(w->getRemaining(), 59000);
}

TEST(Stopwatch, CountUpNeverElapses) {
  Harness h;
  auto w = New();
  h.advance(100000);
  EXPECT_FALSE(w->isElapsed());
  // Without an end there is no remaining time to show, and 99:99 stands in for it.
  EXPECT_EQ(w->toRemainingString(), "99:99");
  EXPECT_EQ(w->toElapsedString(), "01:40");
  w->minusTime(300);  // not below 0
  EXPECT_DOUBLE_EQ(w->getElapsed(), 0);
}

TEST(Stopwatch, Format) {
  struct Case {
    long n;
    // Minutes do not roll over into hours: 6000 s gives 100:00, one character longer than the
    // rest.
    const char* text;
  } cases[] = {{-3, "00:00"}, {0, "00:00"}, {9, "00:09"}, {59, "00:59"}, {60, "01:00"},
               {61, "01:01"}, {599, "09:59"}, {600, "10:00"}, {3599, "59:59"}, {6000, "100:00"}};
  for (auto& c : cases) EXPECT_EQ(ui::stopwatch::format(c.n), c.text) << c.n;
}
