// Short runs of the random-event driver on both programs (the long ones are
// random_run's, README), and the driver's own promise: a seed replays its run.

#include <gtest/gtest.h>

#include "foundation/global.h"
#include "foundation/hooks/scenes.h"
#include "tests/robustness/driver.h"
#include "tests/shell/play_steps.h"

namespace {

// Events per short run: a few tens of thousands per program in all, fewer in
// the sanitizer build, where an event costs about ten times as much.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kChartEvents = 1500, kGameEvents = 3000;
#else
constexpr long kChartEvents = 5000, kGameEvents = 10000;
#endif

using robustness::Program;
using robustness::RunOptions;

RunOptions shortRun(Program p, std::uint64_t seed, long events) {
  RunOptions o;
  o.program = p;
  o.seed = seed;
  o.events = events;
  o.checkEvery = 500;  // enough visits home for the leak check in a short run
  return o;
}

// The chart: the game's runs talk to the app-server peer over loopback, and
// on a loaded machine a reply can land within an event's own frames instead
// of at the next settling point, which changes what the child sees next; its
// found faults are replayed by random_run (README).
TEST(Robustness, ASeedReplaysTheSameRun) {
  for (Program p : {Program::Chart}) {
    const auto a = robustness::Run(shortRun(p, 7, 1000));
    const auto b = robustness::Run(shortRun(p, 7, 1000));
    EXPECT_EQ(a.arrivals, b.arrivals) << a.summary() << "\n----\n" << b.summary();
    EXPECT_EQ(a.eventsOn, b.eventsOn);
    // The frame count is not compared: a loopback reply that lands within
    // an event's own frames rather than at the next settling point (real
    // time, on a loaded machine) shifts it.
    EXPECT_EQ(a.faults, b.faults);
  }
}

struct ShortRun : ::testing::TestWithParam<std::tuple<Program, std::uint64_t>> {};

// Each run goes past the first screen, comes home at each check, and finds
// no fault.
TEST_P(ShortRun, SurvivesWithNothingLost) {
  const auto [program, seed] = GetParam();
  const auto o = shortRun(program, seed, program == Program::Chart ? kChartEvents : kGameEvents);
  const auto r = robustness::Run(o);
  EXPECT_TRUE(r.ok()) << r.summary() << "\nreplay: " << robustness::ReplayCommand(o);
  EXPECT_EQ(r.events, o.events);
  // The chart is one screen after its splash; the game has many.
  EXPECT_GE(r.arrivals.size(), program == Program::Chart ? 2u : 5u) << r.summary();
  EXPECT_FALSE(r.home.empty()) << r.summary();
  RecordProperty("summary", r.summary());
}

INSTANTIATE_TEST_SUITE_P(Chart, ShortRun,
                         ::testing::Combine(::testing::Values(Program::Chart), ::testing::Values(1, 2, 3, 4)));
INSTANTIATE_TEST_SUITE_P(Game, ShortRun,
                         ::testing::Combine(::testing::Values(Program::Game), ::testing::Values(1, 2, 3, 4)));

// A first start: the language choice, the loading screen and on. The
// language dialog's film was left half faded over every later screen.
TEST(Robustness, AFirstStartRunsClean) {
  for (std::uint64_t seed : {1, 2}) {
    auto o = shortRun(Program::Game, seed, kGameEvents / 4);
    o.firstStart = true;
    const auto r = robustness::Run(o);
    EXPECT_TRUE(r.ok()) << r.summary() << "\nreplay: " << robustness::ReplayCommand(o);
    EXPECT_TRUE(r.arrivals.count("selectlangscene") && r.arrivals.count("loadingscene")) << r.summary();
  }
}

// Runs that found a fault, replayed from their seeds up to the event where
// it showed: each must now run clean (the fault's own regression test stands
// next to its code). The writing game's board started by a word card after
// the game had gone: seed 606, event 4,999.
TEST(Robustness, AFoundFaultsSeedRunsCleanNow) {
  RunOptions o;
  o.program = Program::Game;
  o.seed = 606;
  o.events = 5000;
  const auto r = robustness::Run(o);
  EXPECT_TRUE(r.ok()) << r.summary() << "\nreplay: " << robustness::ReplayCommand(o);
  EXPECT_EQ(r.events, o.events);
  EXPECT_TRUE(r.arrivals.count("writewordgame")) << r.summary();
}

// The runs' check of the home button, on the writing game as a child
// plays it: the next letter begun by OK waits to be traced with its home
// button shown and reached; faded out, the check sees it.
TEST(Robustness, TheRunsSeeAHomeButtonThatCannotBeReached) {
  play_steps::MemoryDocuments docs;
  shell_test::Game g("phone", false, docs.dir);
  play_steps::startOffline(g);
  ::ChangeToWriteWordScene("ก,ข");
  g.h.advance(2000);
  auto* w = play_steps::writingGame(g);
  ASSERT_TRUE(w);
  ASSERT_TRUE(g.h.runFramesUntil([&] { return play_steps::penWaits(*w); }, 15000));
  EXPECT_EQ(robustness::UnreachableHome(g.h), "");
  play_steps::trace(g, *w);
  play_steps::pressFrameButton(g, *w, true);
  ASSERT_TRUE(g.h.runFramesUntil([&] { return w->letterStr() == "ข" && play_steps::penWaits(*w); }, 15000));
  EXPECT_EQ(robustness::UnreachableHome(g.h), "") << "the next letter";
  Global().backBtnGroup->setAlpha(0);
  EXPECT_NE(robustness::UnreachableHome(g.h), "");
}

}  // namespace
