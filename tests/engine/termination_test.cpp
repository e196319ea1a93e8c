// SIGTERM and Ctrl-C: a program whose loop runs sees the request and ends
// itself; one that is stuck (a start-up that never reaches its loop) is
// ended by the signal after the grace time, and at once by a second signal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/native/termination.h"

namespace {

enum class Child { Looping, Stuck };

// Forks a child that installs the handlers (1 s of grace) and then either
// looks for the request, as the event loop does, or never does.
pid_t startChild(Child kind) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    engine::installTerminationHandlers(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      if (kind == Child::Looping && engine::terminationSignal()) ::_exit(128 + engine::terminationSignal());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::_exit(0);
  }
  return pid;
}

// Waits for the child; its wait status, and the seconds it took.
std::pair<int, double> reap(pid_t pid) {
  const auto t0 = std::chrono::steady_clock::now();
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {status, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()};
}

}  // namespace

TEST(Termination, ALoopingProgramEndsItselfAndAStuckOneIsEndedByTheSignal) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    {
      const pid_t pid = startChild(Child::Looping);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::kill(pid, sig);
      auto [status, seconds] = reap(pid);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
      EXPECT_LT(seconds, 0.9);
    }
    {
      const pid_t pid = startChild(Child::Stuck);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::kill(pid, sig);
      auto [status, seconds] = reap(pid);
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), sig);
      EXPECT_GT(seconds, 0.5);  // the grace time first
      EXPECT_LT(seconds, 3.0);
    }
    {
      const pid_t pid = startChild(Child::Stuck);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::kill(pid, sig);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ::kill(pid, sig);
      auto [status, seconds] = reap(pid);
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), sig);
      EXPECT_LT(seconds, 0.5);
    }
  }
}
