/*
 * Runs the Python FTPS script as a child process in a fresh temporary directory and learns its
 * port and certificate from the first line it prints, so the constructor blocks until that line or
 * end of file.
 */
#include "tests/support/ftps_peer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "tests/support/harness.h"

namespace testing_support {

FtpsPeer::FtpsPeer(std::string user, std::string password, bool plain)
    : dir_(makeTempDir("ftps-peer")), user_(std::move(user)), password_(std::move(password)) {
  int out[2];
  if (::pipe(out) != 0) return;
  const std::string script = std::string(TESTS_DIR) + "/support/ftps_peer.py";
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(out[0]);
    ::dup2(out[1], STDOUT_FILENO);
    ::execl("/usr/bin/python3", "python3", script.c_str(), dir_.c_str(), user_.c_str(), password_.c_str(),
            plain ? "plain" : "tls", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  // With the parent's write end closed, a child that dies early (127 when exec fails) gives end of
  // file here instead of a hang.
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  std::istringstream ss(line);
  std::string portWord, certWord;
  ss >> portWord >> port_ >> certWord >> cert_;
  // "PORT 2121 CERT x" gives port 2121; an empty line gives 0, so running() is false.
  if (portWord != "PORT") port_ = 0;
}

FtpsPeer::~FtpsPeer() {
  // After a failed pipe or fork pid_ is -1, and kill(-1) would signal every process it may.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // The child has been reaped by now, and the error_code form reports a failed removal without
  // throwing from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace testing_support
