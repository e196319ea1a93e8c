// A record save killed at any moment (SIGKILL: no handler, no flush) leaves
// the file as the old record or the new one, whole: a child process saves a
// large record over and over, alternating two versions, and is killed at a
// random moment; after each kill the file must read as one of the two.
//
// The round count is 300 here; RECORD_KILL_ROUNDS sets another
// (tools/record_kill_soak.sh runs 3,500). A kill leaves the page cache as it
// is, so the flushes to the disk play no part: the rounds run in /dev/shm
// where it exists (fast), or in RECORD_KILL_DIR when that is set.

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

#include "engine/io/files.h"
#include "foundation/records.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A letter record with a drawing of about 64 KB.
LetterRecord bigRecord(int version) {
  LetterRecord r;
  r.id = 3585;
  r.name = "ก";
  r.accurate = version;
  std::string points;
  for (int i = 0; points.size() < 64000; ++i) points += std::to_string(i * version) + "," + std::to_string(i) + ";";
  r.drawPoints = points;
  return r;
}

fs::path workDir() {
  std::error_code ec;
  if (const char* d = std::getenv("RECORD_KILL_DIR"); d && *d) {
    fs::path p = fs::path(d) / ("record-kill-" + std::to_string(::getpid()));
    fs::create_directories(p, ec);
    return p;
  }
  return testing_support::makeMemoryTempDir("record-kill");
}

int rounds() { return testing_support::countFromEnvironment("RECORD_KILL_ROUNDS", 300); }

bool isTemporary(const fs::path& p) { return p.filename().string().rfind("3585.json.tmp-", 0) == 0; }

// Temporary files of interrupted saves: removed, and counted.
int removeLeftovers(const fs::path& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (isTemporary(e.path())) n += fs::remove(e.path()) ? 1 : 0;
  return n;
}

// Waits (2 s at most) until a save has its temporary file open.
void waitForATemporaryFile(const fs::path& dir) {
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < until) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      if (isTemporary(it->path())) return;
  }
}

}  // namespace

TEST(RecordSaveUnderKill, TheFileIsAlwaysTheOldOrTheNewRecordWhole) {
  const fs::path dir = workDir();
  const fs::path file = dir / "3585.json";
  const LetterRecord versions[2] = {bigRecord(1), bigRecord(2)};
  const std::string texts[2] = {records::toJsonText(versions[0]), records::toJsonText(versions[1])};
  ASSERT_NE(texts[0], texts[1]);

  // How long one save takes here: kills land anywhere in two of them.
  const auto t0 = Clock::now();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(records::RecordFile<LetterRecord>::saveTo(versions[i % 2], file));
  const auto saveUs = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count() / 4;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<long> delayUs(0, 2 * std::max<long>(saveUs, 1));

  const int n = rounds();
  int interrupted = 0;  // kills that left a half-made temporary file
  int seen[2] = {0, 0};
  const auto start = Clock::now();
  for (int round = 0; round < n; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(ready[0]);
      for (long i = round;; ++i) {
        records::RecordFile<LetterRecord>::saveTo(versions[i % 2], file);
        if (i == round) (void)!::write(ready[1], "r", 1);  // one save done: kill from now on
      }
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    // Every other kill comes while a temporary file is being written (the
    // window is short where the flushes cost nothing); the others anywhere.
    if (round % 2) waitForATemporaryFile(dir);
    else std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto text = engine::io::readFile(file);
    ASSERT_TRUE(text) << "round " << round << ": the record is gone";
    const bool old = *text == texts[0], fresh = *text == texts[1];
    ASSERT_TRUE(old || fresh) << "round " << round << ": a torn record of " << text->size() << " bytes";
    ++seen[fresh ? 1 : 0];
    interrupted += removeLeftovers(dir);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << n << " kills in " << seconds << " s (one save " << saveUs << " us): " << interrupted
            << " mid-save, file whole every time (" << seen[0] << " old, " << seen[1] << " new)\n";
  // The kills did land inside saves, and both versions were met.
  EXPECT_GT(interrupted, 0);
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  fs::remove_all(dir);
}
