#pragma once
// A loopback FTPS peer for tests: tests/support/ftps_peer.py (Debian's
// python3-pyftpdlib) in a child process, with TLS required, one account and
// its own self-signed certificate, which the test trusts through
// engine::net::setCertificateAuthorities.

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace testing_support {

class FtpsPeer {
 public:
  // plain: no TLS at all (a client that requires TLS must refuse it).
  explicit FtpsPeer(std::string user = "kid", std::string password = "secret-pw", bool plain = false);
  ~FtpsPeer();
  FtpsPeer(const FtpsPeer&) = delete;
  FtpsPeer& operator=(const FtpsPeer&) = delete;

  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string& certificate() const { return cert_; }
  // Where the uploaded files land.
  std::filesystem::path root() const { return dir_ / "root"; }
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }

 private:
  std::filesystem::path dir_;
  std::string user_, password_, cert_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace testing_support
