// Network tests against the loopback peer. Frames run on the virtual clock;
// the peer answers on its own thread, so tests poll frames (the clock
// standing still) until the completion arrives, and hold a reply where its
// lateness matters.

#include <gtest/gtest.h>

#include "engine/display/display_object.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "tests/support/harness.h"
#include "tests/support/loopback_http.h"

using namespace engine;
using namespace engine::net;
using testing_support::Harness;
using testing_support::LoopbackHttp;
using testing_support::Reply;

namespace {
struct Fixture {
  Harness h;
  LoopbackHttp peer;  // made before the client, gone after it
  Http http{h.rt()};
  std::vector<Response> got;
  ResponseFn record() {
    return [this](const Response& r) { got.push_back(r); };
  }
  bool until(const std::function<bool()>& pred) { return h.pollUntil(pred); }
  bool waitResponses(std::size_t n) {
    return until([&] { return got.size() >= n; });
  }
  // Lets the peer write out its first n replies, then reads what came.
  bool settleAnswers(std::size_t n) {
    if (!peer.waitForAnswers(n)) return false;
    for (int i = 0; i < 10; ++i) h.rt().runFrame();
    return true;
  }
};
}  // namespace

TEST(Net, GetDeliversStatusAndBodyOnTheEventThreadInALaterFrame) {
  Fixture f;
  f.peer.on("GET", "/hello", Reply{200, "\xE0\xB8\x81 ok", "text/plain"});
  std::uint64_t frameMade = f.h.rt().frameNumber();
  RequestId id = f.http.get(f.peer.url("/hello?x=1"), f.record());
  EXPECT_TRUE(f.http.isPending(id));
  EXPECT_TRUE(f.got.empty());  // never inside the call
  ASSERT_TRUE(f.waitResponses(1));
  EXPECT_GT(f.h.rt().frameNumber(), frameMade);
  EXPECT_FALSE(f.got[0].isError);
  EXPECT_EQ(f.got[0].status, 200);
  EXPECT_EQ(f.got[0].response, "\xE0\xB8\x81 ok");
  EXPECT_EQ(f.got[0].id, id);
  EXPECT_EQ(f.peer.requests().at(0).params.at("x"), "1");
  // An HTTP error status is a completed request, not a transport error.
  f.http.get(f.peer.url("/nowhere"), f.record());
  ASSERT_TRUE(f.waitResponses(2));
  EXPECT_FALSE(f.got[1].isError);
  EXPECT_EQ(f.got[1].status, 404);
  EXPECT_EQ(f.http.pendingCount(), 0u);
}

TEST(Net, PostSendsItsBodyAndHeaders) {
  Fixture f;
  f.peer.on("POST", "/score", [](const testing_support::RecordedRequest& r) {
    return Reply{201, "got " + r.body, "application/json"};
  });
  RequestOptions o;
  o.body = R"({"score":7})";
  o.headers = {{"Content-Type", "application/json"}, {"X-App", "chart"}};
  f.http.request("POST", f.peer.url("/score"), o, f.record());
  ASSERT_TRUE(f.waitResponses(1));
  EXPECT_EQ(f.got[0].status, 201);
  EXPECT_EQ(f.got[0].response, R"(got {"score":7})");
  auto req = f.peer.requests().at(0);
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.headers.at("x-app"), "chart");
  EXPECT_EQ(req.headers.at("content-type"), "application/json");
  // The form helper: query-escaped values.
  f.http.post(f.peer.url("/score"), "a=1&b=2", f.record());
  ASSERT_TRUE(f.waitResponses(2));
  EXPECT_EQ(f.peer.requests().at(1).params.at("b"), "2");
  EXPECT_EQ(buildQuery({{"name", "a b"}, {"n", "1.5"}}), "?name=a%20b&n=1%2e5");
}

TEST(Net, TimeOutWhileTheFrameLoopRunsOn) {
  Fixture f;
  f.peer.on("GET", "/slow", Reply{200, "late", "text/plain", true});
  double started = f.h.rt().clock().nowMs();
  f.http.get(f.peer.url("/slow"), f.record(), 250);
  ASSERT_TRUE(f.until([&] { return f.peer.requestCount() == 1; }));
  f.h.advance(240);
  EXPECT_TRUE(f.got.empty());
  f.h.advance(30);
  // The time-out came on the frame clock, while the peer was still holding its reply.
  ASSERT_EQ(f.got.size(), 1u);
  EXPECT_TRUE(f.got[0].isError);
  EXPECT_TRUE(f.got[0].timedOut);
  EXPECT_NEAR(f.h.rt().getTimer() - started, 250, 20);
  // The reply that comes after all changes nothing.
  f.peer.release();
  ASSERT_TRUE(f.settleAnswers(1));
  EXPECT_EQ(f.got.size(), 1u);
}

TEST(Net, CancelledRequestsNeverComplete) {
  Fixture f;
  f.peer.on("GET", "/slow", Reply{200, "late", "text/plain", true});
  int calls = 0;
  RequestId id = f.http.get(f.peer.url("/slow"), [&](const Response&) { ++calls; });
  ASSERT_TRUE(f.until([&] { return f.peer.requestCount() == 1; }));  // it reached the peer
  EXPECT_TRUE(f.http.cancel(id));
  EXPECT_FALSE(f.http.cancel(id));
  EXPECT_FALSE(f.http.isPending(id));
  f.peer.release("/slow");
  ASSERT_TRUE(f.settleAnswers(1));  // the reply arrives, and is dropped
  EXPECT_EQ(calls, 0);

  // Cancelled by another request's completion, also when both replies are
  // read in the same frame: the second is answered later than the first, and
  // no frame runs until both replies wait in their sockets.
  f.peer.on("GET", "/quick", Reply{200, "q", "text/plain", true});
  f.peer.on("GET", "/later", Reply{200, "l", "text/plain", true});
  RequestId second = 0;
  int secondCalls = 0;
  f.http.get(f.peer.url("/quick"), [&](const Response&) { EXPECT_TRUE(f.http.cancel(second)); });
  second = f.http.get(f.peer.url("/later"), [&](const Response&) { ++secondCalls; });
  ASSERT_TRUE(f.until([&] { return f.peer.requestCount() == 3; }));
  const std::size_t before = f.peer.answeredCount();
  f.peer.release("/quick");
  ASSERT_TRUE(f.peer.waitForAnswers(before + 1));
  f.peer.release("/later");
  ASSERT_TRUE(f.settleAnswers(before + 2));
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(f.http.pendingCount(), 0u);
}

TEST(Net, DownloadWritesTheFileOnlyForASuccess) {
  Fixture f;
  std::string big(100000, 'z');
  f.peer.on("GET", "/v.txt", Reply{200, big});
  f.peer.on("GET", "/gone", Reply{404, "missing"});
  auto dest = f.h.documentsDir() / "version.txt";
  io::writeFileAtomic(dest, "old");
  f.http.download(f.peer.url("/gone"), dest, f.record());
  ASSERT_TRUE(f.waitResponses(1));
  EXPECT_EQ(f.got[0].status, 404);
  EXPECT_EQ(io::readFile(dest), "old");  // a failed download keeps the old file
  f.http.download(f.peer.url("/v.txt"), dest, f.record());
  ASSERT_TRUE(f.waitResponses(2));
  EXPECT_FALSE(f.got[1].isError);
  EXPECT_EQ(f.got[1].response, dest.string());
  EXPECT_EQ(io::readFile(dest), big);
  std::size_t files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(f.h.documentsDir())) ++files;
  EXPECT_EQ(files, 1u);  // no partial files left behind

  // A remote image: downloaded, then made into a display object by the caller's factory.
  std::vector<std::shared_ptr<DisplayObject>> images;
  std::vector<std::filesystem::path> madeFrom;
  auto make = [&](const std::filesystem::path& p) {
    madeFrom.push_back(p);
    return std::make_shared<DisplayObject>();
  };
  auto keep = [&](std::shared_ptr<DisplayObject> o) { images.push_back(std::move(o)); };
  f.http.remoteImage(f.peer.url("/v.txt"), f.h.documentsDir() / "1001.jpg", make, keep);
  f.http.remoteImage(f.peer.url("/gone"), f.h.documentsDir() / "1002.jpg", make, keep);
  ASSERT_TRUE(f.until([&] { return images.size() == 2; }));
  EXPECT_EQ(std::count(images.begin(), images.end(), nullptr), 1);
  EXPECT_EQ(madeFrom, (std::vector<std::filesystem::path>{f.h.documentsDir() / "1001.jpg"}));
}

TEST(Net, BrokenRepliesRefusedAddressesAndTheOnlineTest) {
  Fixture f;
  f.peer.on("GET", "/broken", Reply{200, "", "text/plain", false, true});
  f.peer.on("GET", "/", Reply{200, "up"});
  f.http.get(f.peer.url("/broken"), f.record());
  f.http.get("file:///etc/passwd", f.record());  // only http and https
  ASSERT_TRUE(f.waitResponses(2));
  for (const auto& r : f.got) {
    EXPECT_TRUE(r.isError) << r.url;
    EXPECT_FALSE(r.errorMessage.empty());
  }
  std::vector<bool> online;
  f.http.testOnline(f.peer.url("/"), [&](bool up) { online.push_back(up); });
  f.http.testOnline("http://127.0.0.1:1/", [&](bool up) { online.push_back(up); }, 2000);
  ASSERT_TRUE(f.until([&] { return online.size() == 2; }));
  EXPECT_EQ(std::count(online.begin(), online.end(), true), 1);
}

TEST(Net, UploadSendsTheFile) {
  Fixture f;
  auto src = f.h.documentsDir() / "capture.jpg";
  io::writeFileAtomic(src, std::string("\xFF\xD8 picture bytes", 17));
  auto target = f.h.documentsDir() / "uploaded.jpg";
  RequestId up = f.http.ftpUpload("file://" + target.string(), src, "", "", f.record());
  f.http.ftpUpload("http://127.0.0.1:1/x", src, "u", "p", f.record());  // not an upload address
  ASSERT_TRUE(f.waitResponses(2));
  for (const auto& r : f.got) EXPECT_EQ(r.isError, r.id != up) << r.errorMessage;
  EXPECT_EQ(io::readFile(target), io::readFile(src));
}

TEST(Net, HostsAreSettings) {
  setHost("appServer", "http://127.0.0.1:9");
  EXPECT_EQ(host("appServer"), "http://127.0.0.1:9");
  ::setenv("APP_HOST_SOCIAL_NET", "http://127.0.0.1:8", 1);
  EXPECT_EQ(host("social-net"), "http://127.0.0.1:8");
  ::unsetenv("APP_HOST_SOCIAL_NET");
  EXPECT_FALSE(host("social-net"));
  // Every host is judged as an address: one that is not allowed is no host.
  setHost("appServer", "http://127.0.0.1:80@example.com/");
  EXPECT_FALSE(host("appServer"));
  ::setenv("APP_HOST_SOCIAL_NET", "http://evil.example", 1);
  EXPECT_FALSE(host("social-net"));
  ::unsetenv("APP_HOST_SOCIAL_NET");
  setHost("appServer", "");
  EXPECT_FALSE(host("appServer"));
}

// Found by a hostile tester: the https rule was judged on the text, while
// libcurl went to the host after the "@".
TEST(Net, AddressesAreJudgedByTheHostLibcurlUses) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://x.example/a?b=1", true},     {"HTTPS://X.EXAMPLE", true},
      {"http://127.0.0.1:8123/p", true},     {"http://localhost", true},
      {"http://LOCALHOST:9/", true},          {"http://[::1]:9/", true},
      {"http://127.0.0.1:80@example.com/", false}, {"http://localhost:x@example.com/", false},
      {"http://[::1]:@example.com/", false},  {"http://127.0.0.1\\@example.com/", false},
      {"https:///", false},                   {"https://", false},
      {"http://x.example", false},            {"http://127.0.0.1.evil", false},
      {"http://localhost.evil/", false},      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},          {"https:x.example", false},
      {"x.example", false},                   {"", false},
      {"https://a b/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAllowedAddress(c.url), c.ok) << c.url;
  // The client refuses them before any connection.
  Fixture f;
  f.http.get("http://127.0.0.1:" + std::to_string(f.peer.port()) + "@example.com/", f.record());
  ASSERT_TRUE(f.waitResponses(1));
  EXPECT_TRUE(f.got[0].isError);
  EXPECT_EQ(f.got[0].status, 0);
}

TEST(Net, RedirectsAreFollowedOnlyToAllowedAddresses) {
  Fixture f;
  LoopbackHttp other("127.0.0.2");  // another host as far as the address rule goes
  other.on("GET", "/secret", Reply{200, "should not be reached"});
  const std::string port = std::to_string(f.peer.port());
  auto redirect = [](std::string to) { return Reply{302, "", "text/plain", 0, false, false, {{"Location", to}}}; };
  f.peer.on("GET", "/to-localhost", redirect("http://localhost:" + port + "/here"));
  f.peer.on("GET", "/here", Reply{200, "arrived"});
  f.peer.on("GET", "/to-other", redirect(other.url("/secret")));
  f.peer.on("GET", "/to-file", redirect("file:///etc/passwd"));
  f.peer.on("GET", "/to-ftp", redirect("ftp://127.0.0.1:" + port + "/x"));
  f.peer.on("GET", "/to-userinfo", redirect("http://127.0.0.1:" + port + "@127.0.0.2:" + std::to_string(other.port()) +
                                            "/secret"));
  f.http.get(f.peer.url("/to-localhost"), f.record());
  ASSERT_TRUE(f.waitResponses(1));
  EXPECT_FALSE(f.got[0].isError) << f.got[0].errorMessage;
  EXPECT_EQ(f.got[0].response, "arrived");
  for (const char* path : {"/to-other", "/to-file", "/to-ftp", "/to-userinfo"}) {
    f.got.clear();
    f.http.get(f.peer.url(path), f.record());
    ASSERT_TRUE(f.waitResponses(1)) << path;
    EXPECT_TRUE(f.got[0].isError) << path;
    EXPECT_NE(f.got[0].response, "should not be reached");
  }
  EXPECT_EQ(other.requestCount(), 0u);
}

// Found by a hostile tester: a 307 sent the POST body with its "secret=" on
// to the host the Location named, a 302 the X-App-Secret header. A request
// that sends anything of its own stays at its origin; a plain GET may go on.
TEST(Net, ARequestWithABodyOrHeadersIsNotRedirectedToAnotherOrigin) {
  Fixture f;
  LoopbackHttp other;  // the same loopback host, another port: another origin
  for (const char* m : {"GET", "POST"}) other.on(m, "/catch", Reply{200, "caught"});
  auto redirect = [](int status, std::string to) {
    return Reply{status, "", "text/plain", 0, false, false, {{"Location", to}}};
  };
  for (const char* m : {"GET", "POST"}) {
    f.peer.on(m, "/307", redirect(307, other.url("/catch")));
    f.peer.on(m, "/302", redirect(302, other.url("/catch")));
    f.peer.on(m, "/by-name", redirect(307, "http://localhost:" + std::to_string(f.peer.port()) + "/here"));
    f.peer.on(m, "/same", redirect(307, f.peer.url("/here")));
    f.peer.on(m, "/here", [](const testing_support::RecordedRequest& r) { return Reply{200, "here " + r.body}; });
  }
  RequestOptions post;
  post.body = "score=1&secret=s3cr%26t";
  post.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  RequestOptions header;
  header.headers = {{"X-App-Secret", "s3cr&t"}};
  struct Case {
    const char* method;
    const char* path;
    const RequestOptions& opts;
    const char* reply;  // nullptr: refused
  } cases[] = {
      {"POST", "/307", post, nullptr},   {"POST", "/302", post, nullptr},
      {"GET", "/302", header, nullptr},  {"GET", "/307", header, nullptr},
      {"POST", "/by-name", post, nullptr},  // another host name for the same peer
      {"POST", "/same", post, "here score=1&secret=s3cr%26t"},
      {"GET", "/same", header, "here "},
      {"GET", "/302", RequestOptions{}, "caught"},  // nothing of its own to give away
  };
  for (const auto& c : cases) {
    f.got.clear();
    const std::size_t before = other.requestCount();
    f.http.request(c.method, f.peer.url(c.path), c.opts, f.record());
    ASSERT_TRUE(f.waitResponses(1)) << c.method << c.path;
    const auto& r = f.got[0];
    EXPECT_EQ(r.isError, c.reply == nullptr) << c.method << c.path << " " << r.errorMessage;
    if (c.reply) {
      EXPECT_EQ(r.response, c.reply) << c.method << c.path;
    } else {
      EXPECT_EQ(other.requestCount(), before) << c.method << c.path;
    }
  }
  for (const auto& r : other.requests()) {
    EXPECT_EQ(r.body.find("secret"), std::string::npos);
    EXPECT_FALSE(r.headers.count("x-app-secret"));
  }
}

TEST(Net, RepliesBeyondTheirSizeLimitAreErrors) {
  Fixture f;
  const std::string body(3000, 'x');
  f.peer.on("GET", "/stated", Reply{200, body});
  Reply chunked{200, body};
  chunked.chunked = true;
  f.peer.on("GET", "/chunked", chunked);
  struct Case {
    const char* path;
    std::size_t limit;
    bool tooLarge;
  } cases[] = {{"/stated", 2999, true}, {"/chunked", 2999, true}, {"/stated", 3000, false}, {"/chunked", 3000, false}};
  for (const auto& c : cases) {
    f.got.clear();
    RequestOptions o;
    o.maxBytes = c.limit;
    f.http.request("GET", f.peer.url(c.path), o, f.record());
    ASSERT_TRUE(f.waitResponses(1));
    EXPECT_EQ(f.got[0].isError, c.tooLarge) << c.path << " " << c.limit;
    EXPECT_EQ(f.got[0].tooLarge, c.tooLarge) << c.path << " " << c.limit;
    EXPECT_EQ(f.got[0].response, c.tooLarge ? "" : body);
  }
  // A download beyond its limit leaves no file, whole or partial.
  f.got.clear();
  auto dest = f.h.documentsDir() / "clip.mp3";
  f.http.download(f.peer.url("/chunked"), dest, f.record(), 30000, 1000);
  ASSERT_TRUE(f.waitResponses(1));
  EXPECT_TRUE(f.got[0].tooLarge);
  EXPECT_TRUE(std::filesystem::is_empty(f.h.documentsDir()));
}
