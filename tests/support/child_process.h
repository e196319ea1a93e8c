#pragma once
// Runs a piece of a test in a child process: to see what the code does when
// it cannot read a file (tests run as root here, and root reads anything, so
// the child takes the user "nobody" first), or to kill it mid-way. Starts a
// program of the build (a loopback peer) and reads what it prints.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// A program running as a child process, its standard output read line by
// line; stopped with SIGTERM (then waited for) when destroyed.
class ChildProgram {
 public:
  ChildProgram(const std::string& path, const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return;
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(out[0]);
      ::dup2(out[1], STDOUT_FILENO);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    fd_ = out[0];
  }
  ~ChildProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // The next line it prints (without the newline); nothing when it ends or
  // prints none within the limit (real time).
  std::optional<std::string> readLine(std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (fd_ < 0 || left.count() <= 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      buffer_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // The NAME=value words of the lines it prints up to and with the first
  // that holds one (the environment a peer tells to give the game).
  std::map<std::string, std::string> printedEnvironment() {
    std::map<std::string, std::string> env;
    while (env.empty()) {
      auto line = readLine();
      if (!line) break;
      std::istringstream words(*line);
      for (std::string w; words >> w;)
        if (auto eq = w.find('='); eq != std::string::npos && eq > 0) env[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return env;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
};

// One of the programs (the game, the chart) run as a child process, its
// stdout and stderr going to a file (a pipe left unread would stop a
// program that writes much). Ended with SIGKILL if it still runs when this
// goes.
class RunningProgram {
 public:
  RunningProgram(const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env, const std::filesystem::path& outFile)
      : out_(outFile) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) ::dup2(fd, STDOUT_FILENO), ::dup2(fd, STDERR_FILENO);
      for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
      std::vector<char*> raw;
      for (auto& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(path.c_str(), raw.data());
      ::_exit(127);
    }
    started_ = std::chrono::steady_clock::now();
  }
  ~RunningProgram() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  void signal(int sig) {
    if (pid_ > 0 && !ended_) ::kill(pid_, sig);
  }
  // Waits up to patience for the program to end; true when it has.
  bool waitFor(std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!ended_) {
      int status = 0;
      struct rusage use {};
      const pid_t r = ::wait4(pid_, &status, WNOHANG, &use);
      if (r == pid_) {
        ended_ = true;
        peakMemoryKb_ = use.ru_maxrss;
        endedAt_ = std::chrono::steady_clock::now();
        if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
        break;
      }
      if (r < 0 || std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ended_;
  }
  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }  // -1 unless it exited
  int endSignal() const { return signal_; }   // 0 unless a signal ended it
  // Ended by sig, or by exiting with 128 + sig (a program that ends itself on it).
  bool endedBy(int sig) const { return ended_ && (signal_ == sig || exitCode_ == 128 + sig); }
  // The most memory it held at once (its peak resident set), in kB, once it ended.
  long peakMemoryKb() const { return peakMemoryKb_; }
  std::string output() const {
    std::ifstream in(out_, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  double secondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

 private:
  std::filesystem::path out_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1, signal_ = 0;
  long peakMemoryKb_ = 0;
  std::chrono::steady_clock::time_point started_, endedAt_;
};

}  // namespace testing_support
