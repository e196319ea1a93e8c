// Real playback through SDL2_mixer on SDL's dummy driver (set by CTest). The
// mixer plays on its own thread, so these tests poll frames until the
// completion arrives.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <vector>

#include "engine/audio/audio.h"
#include "tests/support/wav.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace engine::audio;
using testing_support::Harness;

TEST(AudioMixer, PlaysARealWavAndDeliversItsCompletion) {
  Harness h;
  Audio audio(h.rt());  // SDL2_mixer, falling back to the dummy driver
  ASSERT_EQ(audio.sim(), nullptr) << "SDL2_mixer did not open: " << audio.backend().name();
  testing_support::writeWav(h.documentsDir() / "beep.wav", 120);
  auto s = audio.loadSound("beep.wav", io::Dir::Documents);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->lengthMs, 120, 2);  // measured on the converted chunk

  std::vector<CompletionEvent> done;
  std::uint64_t frameDone = 0;
  PlayOptions o;
  o.channel = 2;
  o.onComplete = [&](const CompletionEvent& e) {
    done.push_back(e);
    frameDone = h.rt().frameNumber();
  };
  std::uint64_t frameStarted = h.rt().frameNumber();
  ASSERT_EQ(audio.play(s, o), 2);
  ASSERT_TRUE(h.pollUntil([&] { return !done.empty(); }));
  EXPECT_TRUE(done[0].completed);
  EXPECT_EQ(done[0].reason, EndReason::Ended);
  EXPECT_GT(frameDone, frameStarted);

  // A halt inside stop() makes SDL_mixer call back at once on this thread;
  // the completion still comes once, later, and says "stopped".
  done.clear();
  o.loops = -1;
  audio.play(s, o);
  h.frame();
  audio.stop(2);
  EXPECT_TRUE(done.empty());
  ASSERT_TRUE(h.pollUntil([&] { return !done.empty(); }));
  for (int i = 0; i < 10; ++i) h.frame();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].reason, EndReason::Stopped);
}

// A long clip (the music) plays as SDL_mixer's one music stream, decoded as it
// plays; a second long clip started while the stream is taken is decoded whole
// and plays on its channel beside it. Both keep every play's promises: the
// rest after a seek plays out, a paused stream stays paused through a seek,
// a stop ends it at once, each completion comes once.
TEST(AudioMixer, ALongClipStreamsAndASecondOnePlaysBesideItDecoded) {
  Harness h;
  Audio audio(h.rt());
  ASSERT_EQ(audio.sim(), nullptr) << "SDL2_mixer did not open: " << audio.backend().name();
  testing_support::writeWav(h.documentsDir() / "long.wav", 9000);
  testing_support::writeWav(h.documentsDir() / "long2.wav", 9000);
  auto a = audio.loadSound("long.wav", io::Dir::Documents);
  auto b = audio.loadSound("long2.wav", io::Dir::Documents);
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(a->lengthMs, 9000, 20);
  EXPECT_FALSE(Mix_PlayingMusic());

  std::map<int, std::vector<CompletionEvent>> done;
  auto on = [&](int ch) {
    PlayOptions o;
    o.channel = ch;
    o.onComplete = [&done, ch](const CompletionEvent& e) { done[ch].push_back(e); };
    return o;
  };
  using Clock = std::chrono::steady_clock;
  ASSERT_EQ(audio.play(a, on(1)), 1);
  EXPECT_TRUE(Mix_PlayingMusic());
  ASSERT_EQ(audio.play(b, on(2)), 2);
  EXPECT_TRUE(Mix_Playing(1));  // channel 2's slot: decoded, not the stream
  const auto seeked = Clock::now();
  ASSERT_TRUE(audio.seek(8700, 1));
  ASSERT_TRUE(audio.seek(8700, 2));
  ASSERT_TRUE(h.pollUntil([&] { return done[1].size() == 1 && done[2].size() == 1; }));
  EXPECT_GE(Clock::now() - seeked, std::chrono::milliseconds(200));  // the 300 ms left played
  EXPECT_EQ(done[1][0].reason, EndReason::Ended);
  EXPECT_EQ(done[2][0].reason, EndReason::Ended);
  EXPECT_FALSE(Mix_PlayingMusic());

  done.clear();
  ASSERT_EQ(audio.play(a, on(1)), 1);
  audio.pause(1);
  ASSERT_TRUE(audio.seek(8800, 1));
  for (int i = 0; i < 20; ++i) h.frame();
  EXPECT_TRUE(done[1].empty());  // paused: nothing plays, nothing ends
  audio.resume(1);
  EXPECT_TRUE(Mix_PlayingMusic());
  ASSERT_TRUE(h.pollUntil([&] { return !done[1].empty(); }));
  EXPECT_EQ(done[1][0].reason, EndReason::Ended);

  done.clear();
  ASSERT_EQ(audio.play(a, on(1)), 1);
  h.frame();
  audio.stop(1);
  EXPECT_FALSE(Mix_PlayingMusic());
  ASSERT_TRUE(h.pollUntil([&] { return !done[1].empty(); }));
  for (int i = 0; i < 10; ++i) h.frame();
  ASSERT_EQ(done[1].size(), 1u);
  EXPECT_EQ(done[1][0].reason, EndReason::Stopped);
}
