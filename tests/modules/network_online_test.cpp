// Digests, the connection tests and the batch download against a loopback peer.
#include <gtest/gtest.h>
#include <netdb.h>

#include <condition_variable>
#include <mutex>

#include "engine/io/files.h"
#include "engine/net/http.h"
#include "foundation/config.h"
#include "modules/common/network.h"
#include "tests/support/harness.h"
#include "tests/support/loopback_http.h"

namespace {

// Expected digests are forty lower-case hex digits, and the Thai cases pin that the UTF-8 bytes
// are hashed as they stand, without conversion to another encoding first.
TEST(ConvSHA1, DigestsOfTheUtf8Bytes) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"ก", "022071a77727665021d39f9b9483c8e5e68752d7"},  // sha1sum of the UTF-8 bytes
      {"สวัสดี", "c7bcb12d8b1ed6bd9adc135746cec4aa15e701de"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvSHA1(c.text), c.digest) << c.text;
  // One trailing space must change the digest, so the text is not trimmed before hashing. The
  // batch download names clips by this digest, and two texts sharing one would share a file.
  EXPECT_NE(ConvSHA1("สวัสดี"), ConvSHA1("สวัสดี "));
}

// Member order matters: http is built from h's runtime, so h comes first and is destroyed last.
// The network module holds a pointer to the http member, which TearDown takes back before the
// fixture dies. The configuration is shared by the whole process, so it is copied before a test
// changes it and put back afterwards.
struct OnlineTest : ::testing::Test {
  testing_support::Harness h;
  testing_support::LoopbackHttp peer;
  engine::net::Http http{h.rt()};
  AppConfig saved = Config();
  void SetUp() override { SetNetworkHttp(&http); }
  void TearDown() override {
    SetNetworkHttp(nullptr);
    SetConfig(saved);
  }
  // Polls frames until the peer's answer has been taken in.
  void runUntil(const std::function<bool()>& done) { h.pollUntil(done); }
};

TEST_F(OnlineTest, AnyAnswerCountsAsOnlineAndNoAnswerAsAnError) {
  AppConfig c = Config();
  c.ONLINE_TEST_URL = peer.url("/missing");  // unscripted: 404
  SetConfig(c);
  int ok = 0, err = 0;
  TestIfOnline({.onComplete = [&] { ++ok; }, .onError = [&] { ++err; }});
  // Waits for either callback, so a wrong outcome shows up in the counts below instead of leaving
  // the loop waiting for the right one.
  runUntil([&] { return ok + err > 0; });
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(err, 0);
  c.ONLINE_TEST_URL = "http://127.0.0.1:1/";
  SetConfig(c);
  TestIfOnline({.onComplete = [&] { ++ok; }, .onError = [&] { ++err; }});
  // The counters carry over from the first probe, which left ok at 1, so the second answer is in
  // when the sum reaches 2.
  runUntil([&] { return ok + err > 1; });
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(err, 1);
  TestIfOnline();  // missing callbacks are skipped
  // With no callback to count, an empty list of pending requests is the sign that the probe has
  // ended.
  runUntil([&] { return http.pendingCount() == 0; });
}

TEST_F(OnlineTest, TheTcpProbeOpensAndClosesAConnection) {
  EXPECT_TRUE(TestTcpConnection("127.0.0.1", peer.port(), 1000));
  EXPECT_FALSE(TestTcpConnection("127.0.0.1", 1, 1000));
  // The .invalid top-level domain is reserved and has no hosts, so this case fails at the name
  // lookup, while the one above fails at the connection.
  EXPECT_FALSE(TestTcpConnection("no-such-host.invalid", 80, 1000));
}

TEST_F(OnlineTest, TheTcpProbeGivesUpOnANameLookupThatDoesNotAnswer) {
  // The lookup answers only once the probe has returned: a probe that waited
  // for it would never return.
  struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool probeReturned = false, lookupEnded = false;
  };
  // Shared ownership: the lambda keeps its own reference, so the gate outlives whichever side
  // finishes first.
  auto gate = std::make_shared<Gate>();
  SetNameLookup([gate](const std::string& host, const std::string& service, const addrinfo* hints, addrinfo** res) {
    std::unique_lock<std::mutex> g(gate->m);
    // Waiting releases the mutex, which lets the test set the flag. The predicate also covers a
    // lookup that starts after the notification was sent.
    gate->cv.wait(g, [&] { return gate->probeReturned; });
    const int rc = getaddrinfo(host.c_str(), service.c_str(), hints, res);
    gate->lookupEnded = true;
    gate->cv.notify_all();
    return rc;
  });
  const bool reached = TestTcpConnection("127.0.0.1", peer.port(), 50);
  {
    std::unique_lock<std::mutex> g(gate->m);
    // Set only after the probe has returned, so the 50 given to it is what ended the call. Waiting
    // for lookupEnded then keeps the replaced lookup in place until its last run is nearly over.
    gate->probeReturned = true;
    gate->cv.notify_all();
    gate->cv.wait(g, [&] { return gate->lookupEnded; });  // its late answer is freed by the lookup's thread
  }
  SetNameLookup(nullptr);
  EXPECT_FALSE(reached);
  EXPECT_TRUE(TestTcpConnection("127.0.0.1", peer.port(), 1000));  // the plain lookup again
}

// Of the four entries the one named "../evil" sends no request, and the rest arrive in list order,
// so reqs[0] is "ก" and reqs[1] the text with the "&".
TEST_F(OnlineTest, BatchDownloadNamesClipsAndEscapesTheText) {
  AppConfig c = Config();
  c.TTS_URL = peer.url("");
  SetConfig(c);
  peer.on("GET", "/translate_tts", testing_support::Reply{.body = "ID3audio"});
  bool finished = false;
  BatchDownloadSound({{"ก", std::nullopt}, {"ไก่ & ไข่", std::nullopt}, {"x", std::string("../evil")},
                      {"y", std::string("named")}},
                     {.onFinished = [&] { finished = true; }});
  runUntil([&] { return finished; });
  ASSERT_TRUE(finished);
  auto reqs = peer.requests();
  ASSERT_EQ(reqs.size(), 3u);  // the unsafe clip name is refused
  EXPECT_EQ(reqs[1].params["q"], "ไก่ & ไข่");
  EXPECT_EQ(reqs[1].params.count("ไข่"), 0u);  // the "&" did not start a parameter
  EXPECT_EQ(reqs[0].params["tl"], "th");
  const auto tmp = engine::io::temporaryDir();
  // Without a given name, a single character is filed under its decimal code point ("ก" is U+0E01,
  // which is 3585) and a longer text under its SHA-1 digest. A given name is used as it is.
  EXPECT_TRUE(std::filesystem::exists(tmp / "3585.mp3"));
  EXPECT_TRUE(std::filesystem::exists(tmp / (ConvSHA1("ไก่ & ไข่") + ".mp3")));
  EXPECT_TRUE(std::filesystem::exists(tmp / "named.mp3"));
}

}  // namespace
