#pragma once
// Runs a piece of a test in a child process: to see what the code does when
// it cannot read a file (tests run as root here, and root reads anything, so
// the child takes the user "nobody" first), or to kill it mid-way.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace testing_support {

struct ChildResult {
  int exitCode = -1;  // -1: the child did not exit normally
  std::string err;    // what it wrote on stderr
};

// fn runs in a forked child whose file permissions hold (as root: the user
// and group "nobody"); its result is the child's exit code. Give the child
// what it needs to reach (a directory it may write to).
inline ChildResult runUnprivileged(const std::function<int()>& fn) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::dup2(pipeFds[1], STDERR_FILENO);
    if (::geteuid() == 0) {
      constexpr uid_t nobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(99);
    }
    const int rc = fn();
    std::fflush(nullptr);
    ::_exit(rc);
  }
  ::close(pipeFds[1]);
  ChildResult r;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  return r;
}

// How many lines of text hold part.
inline int linesWith(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.substr(start, end - start).find(part) != std::string::npos) ++n;
    start = end + 1;
  }
  return n;
}

}  // namespace testing_support
