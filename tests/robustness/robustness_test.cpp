// Short runs of the random-event driver on both programs (the long ones are
// random_run's, README), and the driver's own promise: a seed replays its run.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "foundation/global.h"
#include "foundation/hooks/scenes.h"
#include "tests/robustness/driver.h"
#include "tests/shell/play_steps.h"

namespace {

// Events per short run: a few tens of thousands per program in all, fewer in
// the sanitizer build, where an event costs about ten times as much.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kChartEvents = 1500, kGameEvents = 3000, kReplayEvents = 600, kLeakEvents = 1500;
#else
constexpr long kChartEvents = 5000, kGameEvents = 10000, kReplayEvents = 3000, kLeakEvents = 4000;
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

// A seed replays its run event for event, on both programs (the game's
// replies of the app server come over loopback in real time), and a run is
// the beginning of a longer run of the same seed: its events do not depend
// on how many follow. Each run is random_run's, a process of its own, as a
// replay is: the event lines it traces, then the screens it reached and its
// faults (the counts of open files and the slow frames belong to the
// machine, not to the run).
std::vector<std::string> traced(Program p, std::uint64_t seed, long events) {
  const std::string cmd = std::string(RANDOM_RUN) + " --program " + (p == Program::Chart ? "chart" : "game") +
                          " --seed " + std::to_string(seed) + " --events " + std::to_string(events) +
                          " --check-every 500 --trace 2>&1";
  std::vector<std::string> lines;
  FILE* f = ::popen(cmd.c_str(), "r");
  if (!f) return lines;
  std::string line;
  bool screens = false;
  for (int c; (c = std::fgetc(f)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    if (line.rfind("screens", 0) == 0) screens = true, lines.emplace_back();
    else if (line.rfind("left by", 0) == 0 || line.rfind("visits home", 0) == 0) screens = false;
    if (line.rfind("event ", 0) == 0 || screens || line.rfind("  event ", 0) == 0) lines.push_back(line);
    line.clear();
  }
  ::pclose(f);
  return lines;
}

TEST(Robustness, ASeedReplaysTheSameRunEventForEvent) {
  for (Program p : {Program::Chart, Program::Game}) {
    const auto a = traced(p, 3, kReplayEvents), b = traced(p, 3, kReplayEvents);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
    const auto shorter = traced(p, 3, kReplayEvents / 2);
    ASSERT_GT(shorter.size(), 2u);
    for (std::size_t i = 0; i < shorter.size() && !shorter[i].empty(); ++i) ASSERT_EQ(a[i], shorter[i]) << "line " << i;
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

// A screen that keeps one display object alive on each visit leaks slowly,
// a few hundred in a short run, while the program is closed and launched
// again about every hundred events: the runs see it over the whole run.
TEST(Robustness, ASlowLeakAcrossRelaunchesIsReported) {
  for (Program p : {Program::Chart, Program::Game}) {
    auto o = shortRun(p, 2, kLeakEvents);
    const std::string home = p == Program::Chart ? "portraitscene" : "menuscene";
    std::vector<std::shared_ptr<engine::Group>> kept;
    o.onArrival = [&](const std::string& screen) {
      if (screen == home) kept.push_back(engine::Group::make());
    };
    const auto r = robustness::Run(o);
    EXPECT_GT(r.launches, 10) << r.summary();
    bool told = false;
    for (const auto& f : r.faults) told = told || f.find("live display objects") != std::string::npos;
    EXPECT_TRUE(told) << kept.size() << " kept on " << home << "\n" << r.summary();
  }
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
