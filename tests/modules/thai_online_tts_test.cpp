/*
 * Runs the online speech module against a local HTTP server and simulated audio, so neither the
 * real service nor a sound device is involved. A call to tts() requests /translate_tts, stores the
 * reply as an .mp3 named by the MD5 of the text unless a name is given, and plays it. Requests
 * finish only while frames are polled, so a test calls settle() before it looks at files or plays,
 * and advance() to let a clip end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/audio.h"
#include "engine/io/codec.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "modules/script/online_tts.h"
#include "tests/support/harness.h"
#include "tests/support/wav.h"
#include "tests/support/loopback_http.h"

namespace {

namespace fs = std::filesystem;

// A WAV clip of ms milliseconds.
std::string wav(int ms) { return testing_support::wavBytes(ms, 1000); }

testing_support::Reply reply(int status, std::string body) {
  testing_support::Reply r;
  r.status = status;
  r.body = std::move(body);
  // The type stays audio/mpeg even for the HTML body used below, so a bad reply has to be
  // recognised by its content, not by this header.
  r.contentType = "audio/mpeg";
  return r;
}

online_tts::TtsOptions options(std::function<void(const engine::audio::CompletionEvent&)> onComplete, int channel = 32) {
  online_tts::TtsOptions o;
  o.onComplete = std::move(onComplete);
  o.channel = channel;
  return o;
}

class OnlineSpeech : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = std::make_unique<engine::audio::Audio>(h.rt(), engine::audio::Audio::simulated(h.rt()));
    http = std::make_unique<engine::net::Http>(h.rt());
    engine::net::setHost(online_tts::kHostSetting, peer.url());
    peer.on("GET", "/translate_tts", reply(200, wav(400)));
    tts = std::make_unique<online_tts::OnlineTTS>(*audio, *http);
  }
  // The host setting lives outside the fixture and would otherwise still name this test's peer
  // after it is destroyed.
  void TearDown() override { engine::net::setHost(online_tts::kHostSetting, ""); }

  // Polls frames until the network has nothing pending, then runs one more.
  void settle() {
    h.pollUntil([&] { return http->pendingCount() == 0; });
    h.frame();
  }

  // Members are destroyed in reverse order: tts goes before the http and audio objects it was
  // built from, and the harness goes last.
  testing_support::Harness h;
  testing_support::LoopbackHttp peer;
  std::unique_ptr<engine::audio::Audio> audio;
  std::unique_ptr<engine::net::Http> http;
  std::unique_ptr<online_tts::OnlineTTS> tts;
};

TEST_F(OnlineSpeech, FetchesOnceThenPlaysFromTheCache) {
  // The ampersand would end the q parameter early if the text were not escaped in the query.
  const std::string text = "แมว & หมา";
  int done = 0;
  tts->tts(text, options([&](const auto&) { ++done; }));
  settle();
  ASSERT_EQ(peer.requestCount(), 1u);
  const auto req = peer.requests()[0];
  EXPECT_EQ(req.params.at("q"), text);  // reaches the service whole
  EXPECT_EQ(req.params.at("tl"), "th");
  EXPECT_EQ(req.params.at("ie"), "UTF-8");
  const fs::path cached = engine::io::documentsDir() / (engine::io::md5Hex(text) + ".mp3");
  EXPECT_TRUE(engine::io::fileExists(cached));
  ASSERT_EQ(audio->sim()->plays().size(), 1u);
  EXPECT_EQ(audio->sim()->plays()[0].channel, 32);
  h.advance(500);
  EXPECT_EQ(done, 1);

  // There is no settle() here: a cached text has to play within the call itself.
  tts->tts(text, options({}, 31));
  EXPECT_EQ(peer.requestCount(), 1u);  // no second request
  ASSERT_EQ(audio->sim()->plays().size(), 2u);
  EXPECT_EQ(audio->sim()->plays()[1].channel, 31);
  EXPECT_EQ(fs::path(audio->sim()->plays()[1].file), cached);
}

TEST_F(OnlineSpeech, AReplyAfterTheModuleHasGoneIsNotPlayed) {
  int done = 0;
  tts->tts("นก", options([&](const auto&) { ++done; }));
  // The request is still pending at this point, so its reply arrives with no module left to play
  // it.
  tts.reset();
  settle();
  h.advance(500);
  EXPECT_TRUE(audio->sim()->plays().empty());
  EXPECT_EQ(done, 0);
  // What was fetched is a good clip and stays cached.
  EXPECT_TRUE(engine::io::fileExists(engine::io::documentsDir() / (engine::io::md5Hex("นก") + ".mp3")));
}

TEST_F(OnlineSpeech, GivenFileNameAndDirectory) {
  const auto dir = testing_support::makeTempDir("tts-cache");
  auto o = options({});
  o.saveDir = dir;
  o.fileName = "hello.mp3";
  tts->tts("สวัสดี", o);
  settle();
  EXPECT_TRUE(engine::io::fileExists(dir / "hello.mp3"));
  EXPECT_EQ(audio->sim()->plays().size(), 1u);
  fs::remove_all(dir);
}

TEST_F(OnlineSpeech, FailsQuietly) {
  int done = 0;
  auto count = [&](const auto&) { ++done; };
  // A reply that is not a clip is not kept, so the next call fetches again.
  peer.on("GET", "/translate_tts", reply(200, "<html>busy</html>"));
  tts->tts("ปลา", options(count));
  settle();
  EXPECT_FALSE(engine::io::fileExists(engine::io::documentsDir() / (engine::io::md5Hex("ปลา") + ".mp3")));
  tts->tts("ปลา", options(count));
  settle();
  EXPECT_EQ(peer.requestCount(), 2u);

  // An error status, and no service at all.
  peer.on("GET", "/translate_tts", reply(503, wav(100)));
  // The body is a valid clip this time, so the status alone has to stop it from being played.
  tts->tts("ไก่", options(count));
  settle();
  engine::net::setHost(online_tts::kHostSetting, "");
  tts->tts("ไข่", options(count));
  settle();
  h.advance(500);
  // None of the four failed calls reports completion: onComplete stands for a clip that played,
  // not for a finished request.
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(audio->sim()->plays().empty());
}

}  // namespace
