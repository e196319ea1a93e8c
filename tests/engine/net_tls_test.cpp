// The client's TLS rules against loopback HTTPS servers with certificates
// made for the test: a certificate is trusted only for the names it carries,
// an https request is never carried on over plain http, and an upload that
// must go over TLS goes nowhere else.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/io/files.h"
#include "engine/net/http.h"
#include "tests/support/harness.h"
#include "tests/support/loopback_http.h"

using namespace engine;
using namespace engine::net;
namespace fs = std::filesystem;

namespace {

// A self-signed certificate (and its key, in one PEM file) for the names in san.
fs::path makeCertificate(const fs::path& dir, const std::string& name, const std::string& san) {
  fs::path pem = dir / (name + ".pem");
  const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=" + name +
                          " -addext subjectAltName=" + san + " -keyout '" + pem.string() + "' -out '" +
                          pem.string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  return pem;
}

// An HTTPS server on 127.0.0.1 at an ephemeral port, on its own thread.
struct TlsServer {
  httplib::SSLServer svr;
  std::thread thread;
  int port = 0;
  explicit TlsServer(const fs::path& pem) : svr(pem.c_str(), pem.c_str()) {
    port = svr.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { svr.listen_after_bind(); });
    while (!svr.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TlsServer() {
    svr.stop();
    thread.join();
  }
  std::string url(const std::string& host, const std::string& path) const {
    return "https://" + host + ":" + std::to_string(port) + path;
  }
};

struct Fixture {
  testing_support::Harness h;
  Http http{h.rt()};
  std::vector<Response> got;
  ResponseFn record() {
    return [this](const Response& r) { got.push_back(r); };
  }
  bool waitResponses(std::size_t n) {
    return h.pollUntil([&] { return got.size() >= n; });
  }
  ~Fixture() { setCertificateAuthorities(""); }
};

}  // namespace

TEST(NetTls, ACertificateCountsOnlyForItsOwnNamesAndHttpsStaysHttps) {
  Fixture f;
  const fs::path right = makeCertificate(f.h.documentsDir(), "loopback", "IP:127.0.0.1,DNS:localhost");
  const fs::path wrong = makeCertificate(f.h.documentsDir(), "other", "DNS:other.example");
  ASSERT_FALSE(right.empty() || wrong.empty()) << "openssl could not make the test certificates";
  // Both certificates trusted, so only the name decides.
  const fs::path trusted = f.h.documentsDir() / "trusted.pem";
  ASSERT_TRUE(io::writeFileAtomic(trusted, *io::readFile(right) + *io::readFile(wrong)));
  setCertificateAuthorities(trusted.string());

  testing_support::LoopbackHttp plain;
  plain.on("GET", "/leak", testing_support::Reply{200, "reached over plain http"});
  TlsServer good(right), other(wrong);
  for (TlsServer* s : {&good, &other}) {
    s->svr.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("tls ok", "text/plain"); });
    const std::string to = plain.url("/leak");
    s->svr.Get("/to-http", [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to); });
  }

  struct Case {
    std::string url;
    bool ok;
  } cases[] = {
      {good.url("127.0.0.1", "/ok"), true},       // the certificate names the host
      {good.url("localhost", "/ok"), true},
      {other.url("127.0.0.1", "/ok"), false},     // trusted, but for another name
      {good.url("127.0.0.1", "/to-http"), false},  // carried on over plain http
  };
  for (const auto& c : cases) {
    f.got.clear();
    f.http.get(c.url, f.record());
    ASSERT_TRUE(f.waitResponses(1)) << c.url;
    EXPECT_EQ(!f.got[0].isError, c.ok) << c.url << ": " << f.got[0].errorMessage;
    if (c.ok) {
      EXPECT_EQ(f.got[0].response, "tls ok");
    }
  }
  EXPECT_EQ(plain.requestCount(), 0u);
}

TEST(NetTls, AnUploadThatMustUseTlsGoesToNoOtherKindOfAddress) {
  Fixture f;
  const fs::path src = f.h.documentsDir() / "capture.jpg";
  ASSERT_TRUE(io::writeFileAtomic(src, "picture bytes"));
  const fs::path target = f.h.documentsDir() / "uploaded.jpg";
  f.http.ftpUpload("file://" + target.string(), src, "", "", f.record(), 5000, /*requireTls=*/true);
  ASSERT_TRUE(f.waitResponses(1));
  EXPECT_TRUE(f.got[0].isError);
  EXPECT_FALSE(fs::exists(target));
}
