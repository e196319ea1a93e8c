#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "engine/time/timers.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Rows are appended as callbacks run, so their order is the firing order, and each carries the
// runtime's time at that moment.
struct Log {
  std::vector<std::pair<std::string, double>> rows;
  void add(const std::string& what, Runtime& rt) { rows.emplace_back(what, rt.getTimer()); }
};

}  // namespace

TEST(Timers, FireInDueOrderAndNeverBeforeTheNextFrame) {
  Harness h;
  Runtime& rt = h.rt();
  Log log;
  // The longer delay is registered first, so a pass in registration order would log "b" before "a"
  // and fail.
  rt.timers().performWithDelay(50, [&] { log.add("b", rt); });
  rt.timers().performWithDelay(20, [&] { log.add("a", rt); });
  // Made inside a frame with delay 0: must wait for the next frame.
  std::uint64_t madeIn = 0, firedIn = 0;
  rt.addEnterFrame([&](FrameEvent& e) {
    // The handler runs on each frame; the test for frame 2 makes it create one timer only. Firing
    // in the same frame would leave firedIn at 2, while the expected value is 3.
    if (e.frame == 2) {
      madeIn = e.frame;
      rt.timers().performWithDelay(0, [&] { firedIn = rt.frameNumber(); });
    }
  });
  h.advance(100);
  ASSERT_EQ(log.rows.size(), 2u);
  EXPECT_EQ(log.rows[0].first, "a");
  EXPECT_EQ(log.rows[1].first, "b");
  EXPECT_GE(log.rows[0].second, 20);
  EXPECT_LT(log.rows[0].second, 20 + rt.frameMs());
  EXPECT_GE(log.rows[1].second, 50);
  EXPECT_EQ(firedIn, madeIn + 1);
}

TEST(Timers, RepeatingKeepsPhaseAndFiresAtMostOncePerFrame) {
  Harness h;
  Runtime& rt = h.rt();
  std::vector<double> at;
  std::vector<int> counts;
  // The trailing 5 limits the number of firings, and e.count starts at 1. The advance to 1000 ms
  // runs far beyond the fifth due time of 300, so a sixth firing would show up.
  rt.timers().performWithDelay(60, [&](TimerEvent& e) {
    at.push_back(rt.getTimer());
    counts.push_back(e.count);
  }, 5);
  h.advance(1000);
  ASSERT_EQ(at.size(), 5u);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5}));
  // Due times 60, 120, ... : each firing within one frame after its due time.
  for (std::size_t i = 0; i < at.size(); ++i) {
    // Due times are multiples of 60 from the start, not 60 after the last firing, so lateness must
    // not add up. At 60 frames a second, rescheduling from each firing would give about 66.7,
    // 133.3 and 200, and the third is past its limit of 180 + 16.7.
    EXPECT_GE(at[i], 60.0 * (i + 1) - 1e-6);
    EXPECT_LT(at[i], 60.0 * (i + 1) + rt.frameMs());
  }

  // A 1 ms endless timer fires once a frame, not in bursts.
  int ticks = 0;
  Handle fast = rt.timers().performWithDelay(1, [&] { ++ticks; }, 0);
  h.advance(rt.frameMs() * 10);
  EXPECT_EQ(ticks, 10);
  // The first cancel finds a live timer and returns true; the second gets a handle that no longer
  // names one and returns false.
  EXPECT_TRUE(rt.timers().cancel(fast));
  EXPECT_FALSE(rt.timers().cancel(fast));
}

TEST(Timers, PauseAndResumeKeepTheRemainingTime) {
  Harness h;
  Runtime& rt = h.rt();
  double firedAt = -1;
  Handle t = rt.timers().performWithDelay(1000, [&] { firedAt = rt.getTimer(); });
  h.advance(400);
  // Pausing at 400 of 1000 ms leaves 600. The clock then reaches 5400 while paused, so after the
  // resume the timer is due at 5400 + 600 = 6000, and advance(599) stops 1 ms short of it.
  ASSERT_TRUE(rt.timers().pause(t));
  EXPECT_NEAR(*rt.timers().remaining(t), 600, 1e-6);
  h.advance(5000);
  EXPECT_LT(firedAt, 0);
  ASSERT_TRUE(rt.timers().resume(t));
  h.advance(599);
  EXPECT_LT(firedAt, 0);
  h.advance(rt.frameMs() + 1);
  EXPECT_GE(firedAt, 6000);
  EXPECT_LT(firedAt, 6000 + rt.frameMs() + 1);
}

TEST(Timers, CancelFromInsideACallbackAndExceptionsAreReported) {
  Harness h;
  Runtime& rt = h.rt();
  std::vector<std::string> errors;
  rt.setUnhandledErrorListener([&](const std::string& m) {
    errors.push_back(m);
    return true;
  });
  int a = 0, b = 0;
  // Declared ahead of the first callback, which captures it by reference and reads it only on
  // firing, after the assignment below has filled it. Both timers are due at 10 ms, so the cancel
  // must work on a timer that is already due in the running pass.
  Handle hb;
  rt.timers().performWithDelay(10, [&] {
    ++a;
    rt.timers().cancel(hb);  // same frame, later in the pass
  });
  hb = rt.timers().performWithDelay(10, [&] { ++b; });
  rt.timers().performWithDelay(30, [&]() -> void { throw std::runtime_error("boom"); });
  int after = 0;
  rt.timers().performWithDelay(40, [&] { ++after; });
  h.advance(100);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(errors, std::vector<std::string>{"boom"});
  EXPECT_EQ(after, 1);  // the loop went on
}

TEST(Kit, CancelAllLeavesPlainTimersAndTransitionsAlone) {
  Harness h;
  Runtime& rt = h.rt();
  auto box = Group::make();
  h.stage().insert(box);
  int kitFired = 0, plainFired = 0;
  bool kitDone = false, plainDone = false;
  // The kit and the plain registries get work with equal delays and durations, so only the owner
  // can explain a difference in outcome.
  rt.kit().performWithDelay(100, [&] { ++kitFired; });
  rt.timers().performWithDelay(100, [&] { ++plainFired; });
  rt.kit().to(box, TweenParams{}.x(100).withTime(200).then([&] { kitDone = true; }));
  auto other = Group::make();
  h.stage().insert(other);
  rt.transitions().to(other, TweenParams{}.y(50).withTime(200).then([&] { plainDone = true; }));
  h.advance(50);
  // At 50 ms nothing has completed: the timers are due at 100 and the transitions end at 200. The
  // box therefore stops partway, short of x = 100.
  rt.kit().cancelAll();
  h.advance(500);
  EXPECT_EQ(kitFired, 0);
  EXPECT_FALSE(kitDone);
  EXPECT_LT(box->x(), 100);
  EXPECT_EQ(plainFired, 1);
  EXPECT_TRUE(plainDone);
  EXPECT_DOUBLE_EQ(other->y(), 50);
}

TEST(Kit, PauseAllHoldsOnlyWhatRunsThen) {
  Harness h;
  Runtime& rt = h.rt();
  int early = 0, late = 0, plain = 0, alreadyPaused = 0;
  rt.kit().performWithDelay(100, [&] { ++early; });
  Handle p = rt.kit().performWithDelay(100, [&] { ++alreadyPaused; });
  // Paused individually first, so pauseAll has to remember which entries it stopped itself;
  // resuming everything paused would start this one as well.
  rt.kit().pause(p);
  rt.timers().performWithDelay(100, [&] { ++plain; });
  rt.kit().pauseAll();
  rt.kit().performWithDelay(100, [&] { ++late; });  // made while paused: runs normally
  h.advance(300);
  EXPECT_EQ(early, 0);
  EXPECT_EQ(late, 1);
  EXPECT_EQ(plain, 1);
  // The early timer was held at time 0 with its full 100 ms left, so resuming at 300 makes it due
  // at 400, within the next advance.
  rt.kit().resumeAll();
  h.advance(300);
  EXPECT_EQ(early, 1);
  EXPECT_EQ(alreadyPaused, 0);  // paused on its own before pauseAll: resumeAll leaves it
  rt.kit().resume(p);
  h.advance(300);
  EXPECT_EQ(alreadyPaused, 1);
}

TEST(Transitions, ReachTargetsWithEasingAndCompleteOnce) {
  Harness h;
  Runtime& rt = h.rt();
  auto g = Group::make();
  h.stage().insert(g);
  int done = 0;
  rt.transitions().to(g, TweenParams{}.x(100).alpha(0).withTime(300).withDelay(100).then([&] { ++done; }));
  h.advance(90);
  EXPECT_DOUBLE_EQ(g->x(), 0);  // still in the delay
  h.advance(160);               // t = 250: 150 ms into 300
  // 150 of 300 ms gives x = 50 on a linear curve. The tolerance is the distance covered in one
  // frame, about 5.6 at 60 frames a second, since the value is only updated on frames.
  EXPECT_NEAR(g->x(), 100 * (250 - 100) / 300.0, 100 * rt.frameMs() / 300 + 1e-6);
  h.advance(500);
  // Exact equality holds only if the last step lands on the target itself. Many frames follow the
  // end at 400 ms, so done == 1 also shows that completion is not repeated.
  EXPECT_DOUBLE_EQ(g->x(), 100);
  EXPECT_DOUBLE_EQ(g->alpha(), 0);
  EXPECT_EQ(done, 1);
}

// A finished transition is let go: a screen animating on every tap must not
// pile up finished ones (each frame went over all of them).
TEST(Transitions, FinishedOnesAreLetGo) {
  Harness h;
  Runtime& rt = h.rt();
  auto g = Group::make();
  h.stage().insert(g);
  Handle chained;
  // These all animate the same property of the same object, and none replaces another: the count
  // includes all 50.
  for (int i = 0; i < 50; ++i) rt.transitions().to(g, TweenParams{}.x(i).withTime(100));
  rt.transitions().to(g, TweenParams{}.y(5).withTime(50).then([&] {
    chained = rt.transitions().to(g, TweenParams{}.y(0).withTime(50));
  }));
  EXPECT_EQ(rt.transitions().count(), 51u);
  // The 50 ms transition has ended by now and its completion has started another, so the count is
  // 51 - 1 + 1. This also covers adding a transition from within a completion callback.
  h.advance(80);
  EXPECT_EQ(rt.transitions().count(), 51u);  // 50 running, the one started on completion
  EXPECT_TRUE(rt.transitions().isActive(chained));
  h.advance(200);
  EXPECT_EQ(rt.transitions().count(), 0u);
  EXPECT_FALSE(rt.transitions().isActive(chained));
  EXPECT_FALSE(rt.transitions().cancel(chained));
}

TEST(Transitions, CancelledOrOnRemovedObjectCallsNoCompletion) {
  Harness h;
  Runtime& rt = h.rt();
  auto a = Group::make();
  auto b = Group::make();
  h.stage().insert(a);
  h.stage().insert(b);
  bool aDone = false, bDone = false;
  Handle ha = rt.transitions().to(a, TweenParams{}.x(100).withTime(200).then([&] { aDone = true; }));
  rt.transitions().to(b, TweenParams{}.x(100).withTime(200).then([&] { bDone = true; }));
  h.advance(50);
  EXPECT_TRUE(rt.transitions().cancel(ha));
  // The local pointer keeps b alive after it leaves the stage, so this covers removal alone and x
  // can still be read afterwards.
  b->removeSelf();
  double bx = b->x();
  h.advance(500);
  EXPECT_FALSE(aDone);
  EXPECT_FALSE(bDone);
  EXPECT_DOUBLE_EQ(b->x(), bx);  // stopped where it was
  EXPECT_EQ(rt.transitions().count(), 0u);
  // An object dropped entirely (no owner left) stops quietly too.
  bool cDone = false;
  {
    // Never put on the stage, so the local pointer is its owner. If the transition kept it alive,
    // it would run its 100 ms and set cDone.
    auto c = Group::make();
    rt.transitions().to(c, TweenParams{}.x(10).withTime(100).then([&] { cDone = true; }));
  }
  h.advance(200);
  EXPECT_FALSE(cDone);
}

TEST(Transitions, BackAndForthCountedAndEndless) {
  Harness h;
  Runtime& rt = h.rt();
  auto g = Group::make();
  h.stage().insert(g);
  TweenParams p = TweenParams{}.alpha(0).withTime(100);
  // With reverse set, one iteration is a trip out and back: 2 × 100 ms, so two iterations take 400
  // ms. The checks fall at 100 (far end), 200 (back, one iteration left) and 450 (finished). The
  // 0.2 tolerance covers one frame of movement, about 0.17 at 60 frames a second.
  p.reverse = true;
  p.iterations = 2;
  int done = 0;
  p.onComplete = [&] { ++done; };
  rt.transitions().to(g, p);
  h.advance(100);
  EXPECT_NEAR(g->alpha(), 0, 0.2);  // at the far end
  h.advance(100);
  EXPECT_NEAR(g->alpha(), 1, 0.2);  // back
  EXPECT_EQ(done, 0);
  h.advance(250);
  EXPECT_EQ(done, 1);
  EXPECT_DOUBLE_EQ(g->alpha(), 1);  // ends where it started

  auto e = Group::make();
  h.stage().insert(e);
  TweenParams q = TweenParams{}.x(10).withTime(50);
  q.reverse = true;
  // Endless is -1 here, whereas performWithDelay takes 0 for it. The 10000 ms below cover 100
  // round trips of 100 ms.
  q.iterations = -1;
  bool eDone = false;
  q.onComplete = [&] { eDone = true; };
  Handle he = rt.transitions().to(e, q);
  h.advance(10000);
  EXPECT_FALSE(eDone);
  EXPECT_TRUE(rt.transitions().isActive(he));
}

TEST(Transitions, PauseKeepsProgressAndFromStartsAtTheGivenValues) {
  Harness h;
  Runtime& rt = h.rt();
  auto g = Group::make();
  h.stage().insert(g);
  Handle t = rt.transitions().to(g, TweenParams{}.x(100).withTime(1000));
  h.advance(500);
  double mid = g->x();
  rt.transitions().pause(t);
  h.advance(2000);
  EXPECT_DOUBLE_EQ(g->x(), mid);
  rt.transitions().resume(t);
  // Played time is 500 + 400 = 900 of 1000 ms, so x is still short of 100; the next 200 ms finish
  // it. Counting the paused 2000 ms would have ended it at once.
  h.advance(400);
  EXPECT_LT(g->x(), 100);
  h.advance(200);
  EXPECT_DOUBLE_EQ(g->x(), 100);

  auto f = Group::make();
  h.stage().insert(f);
  f->setPosition(5, 5);
  // The given values are applied during the call, before any frame runs, and the values the object
  // had until then, 1 and 1, become the targets.
  rt.transitions().from(f, TweenParams{}.xScale(0.1).alpha(0).withTime(100));
  EXPECT_DOUBLE_EQ(f->xScale(), 0.1);
  EXPECT_DOUBLE_EQ(f->alpha(), 0);
  h.advance(200);
  EXPECT_DOUBLE_EQ(f->xScale(), 1);
  EXPECT_DOUBLE_EQ(f->alpha(), 1);
}

TEST(Transitions, PlainNumericFieldsThroughASetter) {
  Harness h;
  Runtime& rt = h.rt();
  auto owner = std::make_shared<double>(0.0);
  // The getter and setter hold a bare pointer, valid only while owner lives. The owner is also
  // handed to toValues, and the transition finishes inside the advance below.
  double* v = owner.get();
  rt.transitions().toValues({{TweenTarget{[v] { return *v; }, [v](double x) { *v = x; }}, 8.0}},
                            TweenParams{}.withTime(100), owner);
  h.advance(200);
  EXPECT_DOUBLE_EQ(*v, 8.0);
}

TEST(Easing, EndPointsAndAMiddleValue) {
  struct Row {
    const char* name;
    Easing f;
    double mid;  // value at t = 0.5
  };
  // The middle values follow from the formulas: inQuad gives 0.5² = 0.25, and inExpo 2^(10 × (0.5
  // - 1)) = 2^-5 = 0.03125. For outElastic the angle is 0.425 / 0.3 turns, 150 degrees past a full
  // turn, so the sine is 0.5 and the value 1 + 0.5 / 32 = 1.015625.
  Row rows[] = {
      {"linear", easing::linear, 0.5},
      {"inQuad", easing::inQuad, 0.25},
      {"outQuad", easing::outQuad, 0.75},
      {"inOutQuad", easing::inOutQuad, 0.5},
      {"inExpo", easing::inExpo, std::pow(2, -5)},
      {"outExpo", easing::outExpo, 1 - std::pow(2, -5)},
      {"inOutExpo", easing::inOutExpo, 0.5},
      {"outBack", easing::outBack, 1.0876975},
      {"inOutBack", easing::inOutBack, 0.5},
      {"outElastic", easing::outElastic, std::pow(2, -5) * std::sin((0.5 - 0.075) * 2 * M_PI / 0.3) + 1},
  };
  for (auto& r : rows) {
    // The same three checks run for each row, so the name is needed to tell which curve failed.
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(r.f(0), 0, 1e-9);
    EXPECT_NEAR(r.f(1), 1, 1e-9);
    EXPECT_NEAR(r.f(0.5), r.mid, 1e-9);
  }
  // The back easings overshoot their target on the way.
  EXPECT_GT(easing::outBack(0.7), 1.0);
  EXPECT_LT(easing::inOutBack(0.1), 0.0);
  EXPECT_GT(easing::outElastic(0.1), 1.0);
}

TEST(RunLoop, RestsOnlyWhenNothingMoves) {
  RuntimeOptions o;
  o.virtualClock = true;
  Runtime rt(o);
  auto obj = std::make_shared<DisplayObject>();
  rt.stage().insert(obj);
  const double inf = std::numeric_limits<double>::infinity();
  // restUntil has three kinds of answer: no value means frames must keep running, infinity means
  // nothing is scheduled, and a finite number is the time to wake at. The clock still stands at 0,
  // so a 250 ms timer gives exactly 250.
  EXPECT_EQ(rt.restUntil(), inf);

  // A timer: rest until it is due; a paused one wakes nothing.
  const Handle t = rt.timers().performWithDelay(250, [] {});
  EXPECT_EQ(rt.restUntil(), 250);
  rt.timers().pause(t);
  EXPECT_EQ(rt.restUntil(), inf);

  // A frame step rests only when it says it has nothing to do.
  bool busy = true;
  // The predicate captures busy by reference and is asked on each query, so changing the variable
  // is enough to change the answer.
  rt.setFrameStep(FrameStep::Audio, [](double) {}, [&] { return busy; });
  EXPECT_FALSE(rt.restUntil());
  busy = false;
  EXPECT_EQ(rt.restUntil(), inf);
  rt.setFrameStep(FrameStep::Physics, [](double) {});
  EXPECT_FALSE(rt.restUntil()) << "a step that cannot tell is busy";
  rt.setFrameStep(FrameStep::Physics, nullptr);
  EXPECT_EQ(rt.restUntil(), inf);

  // What moves: a per-frame handler, a transition, posted work.
  const ListenerId f = rt.addEnterFrame([](FrameEvent&) {});
  EXPECT_FALSE(rt.restUntil());
  rt.removeEnterFrame(f);
  EXPECT_EQ(rt.restUntil(), inf);
  const Handle tr = rt.transitions().to(obj, TweenParams{}.x(10));
  EXPECT_FALSE(rt.restUntil());
  rt.transitions().pause(tr);
  EXPECT_EQ(rt.restUntil(), inf);
  rt.transitions().cancel(tr);
  rt.post([] {});
  EXPECT_FALSE(rt.restUntil());
  // Posted work keeps the loop awake only until a frame has run it; after this step the queue is
  // empty again.
  rt.advance(20);
  EXPECT_EQ(rt.restUntil(), inf);
}

TEST(RunLoop, SleepsThroughTheTimeUntilTheNextTimer) {
  // The real clock: a resting loop runs the frame that fires the timer and
  // hardly any other, where a loop paced to 60 frames a second runs ~24.
  Runtime rt;
  double firedAt = 0;
  rt.timers().performWithDelay(400, [&] {
    firedAt = rt.getTimer();
    rt.quit();
  });
  const double start = rt.clock().nowMs();
  rt.run();
  EXPECT_GE(firedAt - start, 400);
  EXPECT_LE(rt.frameNumber(), 5u);

  // Nothing wakes it before: a timer 1.6 s away is reached in a frame or two
  // more, not one every half second on the way.
  const std::uint64_t rested = rt.frameNumber();
  rt.timers().performWithDelay(1600, [&] { rt.quit(); });
  rt.run();
  EXPECT_LE(rt.frameNumber() - rested, 3u);

  // With a per-frame handler it runs frames all along.
  const std::uint64_t before = rt.frameNumber();
  int frames = 0;
  rt.addEnterFrame([&](FrameEvent&) { ++frames; });
  rt.timers().performWithDelay(300, [&] { rt.quit(); });
  rt.run();
  EXPECT_GE(rt.frameNumber() - before, 6u);
  EXPECT_GE(frames, 6);
}

TEST(RunLoop, AnEventWakesAResting) {
  // With SDL's events pumped, a resting loop waits on SDL's queue: an event
  // posted from another thread wakes it long before the timer.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Drops events left in the process-wide queue, since a stale user event would quit the loop
  // early.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Runtime rt;
  rt.setEventPump([&] {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_USEREVENT) rt.quit();
  });
  // A fallback that ends the run if the event does not wake the loop: the test then fails on the
  // 5000 ms limit instead of hanging.
  rt.timers().performWithDelay(10000, [&] { rt.quit(); });
  const double start = rt.clock().nowMs();
  std::thread poster([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  });
  rt.run();
  // A std::thread destroyed while still joinable terminates the process, so the join must come
  // before the end of the test.
  poster.join();
  const double took = rt.clock().nowMs() - start;
  EXPECT_GE(took, 250);
  EXPECT_LT(took, 5000);
  // Separates waiting from polling: a loop paced to 60 frames a second would run about 18 frames
  // in the 300 ms before the event.
  EXPECT_LE(rt.frameNumber(), 8u);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
