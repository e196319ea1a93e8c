// Real playback through SDL2_mixer on SDL's dummy driver (set by CTest). The
// mixer plays on its own thread, so these tests poll frames until the
// completion arrives.

#include <gtest/gtest.h>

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
