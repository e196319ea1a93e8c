// The writing game's save killed at any moment (SIGKILL: no handler, no
// flush) never counts a gain twice nor loses one: a child process traces
// letters over and over, saving each result as the game does, and is
// killed at a random moment; the next start finishes what the kill
// interrupted, and then the player's total score is the sum of the letters'
// scores, and the stars the player earned are those the letters' accuracies
// give.
//
// 200 rounds here; SAVE_WRITING_KILL_ROUNDS sets another. The rounds run in
// /dev/shm where it exists (a kill leaves the page cache as it is, so the
// flushes to the disk play no part).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "foundation/checked_number.h"
#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/records.h"
#include "modules/common/numbers.h"
#include "modules/common/vutils.h"
#include "tests/support/harness.h"
#include "writing/game/write_result.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A start of the game as far as the records go: interrupted saves finished,
// the player read.
void startUp() {
  ResetGlobal();
  records::finishInterruptedSaves();
  Global().player = vutils::loadPlayer();
}

// Tracing after tracing on the first 12 consonants, each result random, as
// the writing game saves them. Never returns.
[[noreturn]] void traceForever(unsigned seed, int readyFd) {
  startUp();
  std::mt19937 rng(seed);
  for (long i = 0;; ++i) {
    const long code = CONSONANTS[rng() % 12];
    writegame::WriteVisit visit;
    writegame::WriteResult r;
    r.accurate = static_cast<int>(rng() % 101);
    r.time = 500 + static_cast<double>(rng() % 9000);
    r.score = vutils::WriteScore(r.accurate, r.time, 5);
    r.data = "1,1;2,2|";
    writegame::saveWriting(visit, r, code);
    if (i == 0) (void)!::write(readyFd, "r", 1);  // one save done: kill from now on
  }
}

struct Totals {
  Score letterScores{};
  double letterStars = 0;
  int letters = 0;
};
Totals letterTotals() {
  Totals t;
  for (int code : CONSONANTS) {
    if (auto r = vutils::loadLetter(code)) {
      t.letterScores += r->score;
      t.letterStars += GetStarNums(r->accurate);
      ++t.letters;
    }
  }
  return t;
}

}  // namespace

TEST(SaveWritingUnderKill, ThePlayersTotalIsAlwaysTheSumOfTheLetters) {
  const fs::path dir = testing_support::makeMemoryTempDir("save-writing-kill");
  engine::io::setDocumentsDir(dir);
  ASSERT_TRUE(vutils::savePlayer(PlayerRecord{}));

  // How long one save takes here: kills land anywhere in two of them.
  startUp();
  const auto t0 = Clock::now();
  for (int i = 0; i < 20; ++i) {
    writegame::WriteVisit visit;
    writegame::WriteResult r;
    r.accurate = i, r.time = 9000, r.score = 100 * i;
    writegame::saveWriting(visit, r, 3585);
  }
  const auto saveUs = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count() / 20;
  std::mt19937 rng(20261228);
  std::uniform_int_distribution<long> delayUs(0, 2 * std::max<long>(saveUs, 1));

  const int n = testing_support::countFromEnvironment("SAVE_WRITING_KILL_ROUNDS", 200);
  int finished = 0;  // kills after which the start-up finished a save
  Score lastTotal{};
  const auto start = Clock::now();
  for (int round = 0; round < n; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(ready[0]);
      traceForever(static_cast<unsigned>(round), ready[1]);
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));

    finished += fs::exists(dir / "saving.journal") ? 1 : 0;
    startUp();
    ASSERT_TRUE(Global().player) << "round " << round;
    EXPECT_FALSE(fs::exists(dir / "saving.journal")) << "round " << round;
    const Totals t = letterTotals();
    ASSERT_EQ(Global().player->score.value_or(0), t.letterScores) << "round " << round;
    ASSERT_EQ(Global().player->stars, t.letterStars) << "round " << round;
    ASSERT_EQ(Global().player->ranks, t.letterStars) << "round " << round;
    lastTotal = t.letterScores;
    engine::io::removeStaleTempFiles(dir);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << n << " kills in " << seconds << " s (one save " << saveUs << " us): " << finished
            << " left a journal that the next start finished; the player's total equalled the letters' sum"
            << " every time (last " << lastTotal.value() << ")\n";
  // The kills did land between the saves of one step.
  EXPECT_GT(finished, 0);
  ResetGlobal();
  engine::io::setDocumentsDir({});
  fs::remove_all(dir);
}
