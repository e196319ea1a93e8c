#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio.h"
#include "tests/support/wav.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace engine::audio;
using testing_support::Harness;

namespace {

PlayOptions opt(int channel, int loops = 0, std::function<void(const CompletionEvent&)> fn = {}) {
  PlayOptions o;
  o.channel = channel;
  o.loops = loops;
  o.onComplete = std::move(fn);
  return o;
}

struct Done {
  CompletionEvent ev;
  std::uint64_t frame;
  double time;
};

struct Fixture {
  Harness h;
  Audio audio{h.rt(), Audio::simulated(h.rt())};
  std::vector<Done> done;

  SoundHandle clip(const std::string& name, double ms) {
    auto p = h.documentsDir() / name;
    testing_support::writeWav(p, ms);
    return audio.loadSound(name, io::Dir::Documents);
  }
  std::function<void(const CompletionEvent&)> record() {
    return [this](const CompletionEvent& e) { done.push_back({e, h.rt().frameNumber(), h.rt().getTimer()}); };
  }
  const PlayRecord& lastPlay() { return audio.sim()->plays().back(); }
};

}  // namespace

TEST(AudioSim, ClipLengthComesFromTheFile) {
  Harness h;
  auto p = h.documentsDir() / "a.wav";
  testing_support::writeWav(p, 657);
  ASSERT_TRUE(clipLengthMs(p));
  EXPECT_NEAR(*clipLengthMs(p), 657, 0.1);
  // Compressed clips: within a frame or two of their encoded length (encoders pad).
  auto ogg = clipLengthMs(std::filesystem::path(TESTS_DIR) / "engine/data/tone500.ogg");
  auto mp3 = clipLengthMs(std::filesystem::path(TESTS_DIR) / "engine/data/tone500.mp3");
  ASSERT_TRUE(ogg && mp3);
  EXPECT_NEAR(*ogg, 500, 5);
  EXPECT_NEAR(*mp3, 548, 30);
  // Missing and non-audio files give nothing, and no sound.
  io::writeFileAtomic(h.documentsDir() / "junk.wav", "not a sound at all");
  EXPECT_FALSE(clipLengthMs(h.documentsDir() / "junk.wav"));
  Audio audio(h.rt(), Audio::simulated(h.rt()));
  EXPECT_EQ(audio.loadSound("junk.wav", io::Dir::Documents), nullptr);
  EXPECT_EQ(audio.loadSound("missing.wav", io::Dir::Documents), nullptr);
  EXPECT_EQ(audio.loadSound("../a.wav", io::Dir::Documents), nullptr);
}

// Found by the clip-length fuzz target: a chunk size of 2^32 - 8 wrapped the
// step to the next chunk to 0, and the reader never returned.
TEST(AudioSim, AHugeWavChunkSizeEndsTheWalk) {
  std::string wav("RIFF\x24\0\0\0WAVE", 12);
  wav += std::string("LIST\xF8\xFF\xFF\xFF", 8);  // a chunk claiming 4294967288 bytes
  wav += std::string(32, '\0');
  EXPECT_FALSE(clipLengthOfBytes(wav));
}

TEST(AudioSim, CompletionAtTheEndRunsOnceOnALaterFrame) {
  Fixture f;
  auto s = f.clip("c.wav", 300);
  int ch = f.audio.play(s, opt(2, 0, f.record()));
  ASSERT_EQ(ch, 2);
  EXPECT_TRUE(f.audio.isChannelPlaying(2));
  f.h.advance(290);
  EXPECT_TRUE(f.done.empty());
  f.h.advance(200);
  ASSERT_EQ(f.done.size(), 1u);
  EXPECT_TRUE(f.done[0].ev.completed);
  EXPECT_EQ(f.done[0].ev.reason, EndReason::Ended);
  EXPECT_EQ(f.done[0].ev.channel, 2);
  EXPECT_FALSE(f.audio.isChannelPlaying(2));
  const PlayRecord& r = f.lastPlay();
  EXPECT_EQ(r.channel, 2);
  EXPECT_EQ(r.how, "ended");
  ASSERT_TRUE(r.endMs);
  EXPECT_NEAR(*r.endMs - r.startMs, 300, 17);  // noticed in the first frame after its end
  f.h.advance(1000);
  EXPECT_EQ(f.done.size(), 1u);
}

TEST(AudioSim, StopReplaceAndFadeOutEachCompleteOnceLaterNeverInsideTheCall) {
  struct Case {
    const char* name;
    std::function<void(Fixture&, const SoundHandle&)> end;
    EndReason reason;
    const char* how;
  };
  std::vector<Case> cases = {
      {"stop", [](Fixture& f, const SoundHandle&) { EXPECT_EQ(f.audio.stop(3), 1); }, EndReason::Stopped, "stopped"},
      {"stop all", [](Fixture& f, const SoundHandle&) { f.audio.stop(); }, EndReason::Stopped, "stopped"},
      {"replace", [](Fixture& f, const SoundHandle& s) { f.audio.play(s, opt(3)); }, EndReason::Replaced,
       "replaced"},
      {"fade out now", [](Fixture& f, const SoundHandle&) { f.audio.fadeOut(3, 0); }, EndReason::FadedOut, "fadedOut"},
      {"dispose", [](Fixture& f, const SoundHandle& s) { f.audio.dispose(s); }, EndReason::Disposed, "disposed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    auto s = f.clip("long.wav", 5000);
    f.audio.play(s, opt(3, 0, f.record()));
    std::uint64_t firstId = f.audio.playId(3);
    f.h.advance(100);
    std::uint64_t frameOfCall = f.h.rt().frameNumber();
    c.end(f, s);
    EXPECT_TRUE(f.done.empty()) << "completion ran inside the ending call";
    f.h.advance(50);
    ASSERT_EQ(f.done.size(), 1u);
    EXPECT_GT(f.done[0].frame, frameOfCall);
    EXPECT_FALSE(f.done[0].ev.completed);
    EXPECT_EQ(f.done[0].ev.reason, c.reason);
    EXPECT_EQ(f.done[0].ev.playId, firstId);
    EXPECT_EQ(f.audio.sim()->plays().front().how, c.how);
    f.h.advance(6000);
    EXPECT_EQ(f.done.size(), 1u);
  }
}

TEST(AudioSim, ReplacedClipsCompletionIsNeverTakenForTheNewClips) {
  Fixture f;
  auto a = f.clip("a.wav", 1000);
  auto b = f.clip("b.wav", 400);
  std::vector<std::string> log;
  f.audio.play(a, opt(1, 0, [&](const CompletionEvent& e) {
                     log.push_back("a " + std::string(endReasonName(e.reason)));
                   }));
  f.h.advance(100);
  f.audio.play(b, opt(1, 0, [&](const CompletionEvent& e) {
                     log.push_back("b " + std::string(endReasonName(e.reason)));
                   }));
  f.h.advance(50);
  EXPECT_EQ(log, (std::vector<std::string>{"a replaced"}));
  EXPECT_TRUE(f.audio.isChannelPlaying(1)) << "the old clip's end must not end the new one";
  f.h.advance(400);
  EXPECT_EQ(log, (std::vector<std::string>{"a replaced", "b ended"}));
  ASSERT_EQ(f.audio.sim()->plays().size(), 2u);
  EXPECT_NEAR(*f.audio.sim()->plays()[1].endMs - f.audio.sim()->plays()[1].startMs, 400, 17);
}

TEST(AudioSim, LoopsRepeatAndEndlessLoopsEndOnlyWhenStopped) {
  Fixture f;
  auto s = f.clip("l.wav", 200);
  f.audio.play(s, opt(2, 2, f.record()));
  f.h.advance(590);
  EXPECT_TRUE(f.done.empty());
  f.h.advance(40);
  ASSERT_EQ(f.done.size(), 1u);
  EXPECT_TRUE(f.done[0].ev.completed);

  f.audio.play(s, opt(2, -1, f.record()));
  f.h.advance(5000);
  EXPECT_EQ(f.done.size(), 1u);
  EXPECT_TRUE(f.audio.isChannelPlaying(2));
  f.audio.stop(2);
  f.h.advance(20);
  ASSERT_EQ(f.done.size(), 2u);
  EXPECT_EQ(f.done[1].ev.reason, EndReason::Stopped);
}

TEST(AudioSim, PauseHoldsThePlayAndSeekMovesIt) {
  Fixture f;
  auto s = f.clip("m.wav", 1000);
  f.audio.play(s, opt(1, 0, f.record()));
  f.h.advance(200);
  f.audio.pause(1);
  EXPECT_FALSE(f.audio.isChannelPlaying(1));
  EXPECT_TRUE(f.audio.isChannelPaused(1));
  f.h.advance(500);
  EXPECT_NEAR(*f.audio.position(1), 200, 1);
  f.audio.resume(1);
  f.h.advance(300);
  EXPECT_NEAR(*f.audio.position(1), 500, 1);
  // Seek forward while playing: the rest of the clip after 900 ms plays.
  ASSERT_TRUE(f.audio.seek(900, 1));
  f.h.advance(90);
  EXPECT_TRUE(f.done.empty());
  f.h.advance(30);
  ASSERT_EQ(f.done.size(), 1u);
  EXPECT_TRUE(f.done[0].ev.completed);
  EXPECT_FALSE(f.audio.seek(10, 1));  // nothing plays there any more
}

TEST(AudioSim, MusicRepeatsFromItsLoopPoint) {
  // The music pattern: each time a play ends, play again, pause, move to the
  // loop point and resume, so only the first pass plays the intro.
  Fixture f;
  auto s = f.clip("song.wav", 1000);
  const double loopPoint = 700;
  int ends = 0;
  std::function<void(const CompletionEvent&)> again = [&](const CompletionEvent& e) {
    if (e.reason != EndReason::Ended) return;
    ++ends;
    f.audio.play(s, opt(1, 0, again));
    f.audio.pause(1);
    f.audio.seek(loopPoint, 1);
    f.audio.resume(1);
  };
  f.audio.play(s, opt(1, 0, again));
  f.h.advance(2000);  // 1000 (whole) + 300 + 300 + ...
  const auto& plays = f.audio.sim()->plays();
  ASSERT_GE(plays.size(), 3u);
  EXPECT_NEAR(*plays[0].endMs - plays[0].startMs, 1000, 17);
  for (std::size_t i = 1; i + 1 < plays.size(); ++i)
    EXPECT_NEAR(*plays[i].endMs - plays[i].startMs, 300, 17) << "repeat " << i;
  EXPECT_GE(ends, 3);
  EXPECT_GE(*f.audio.position(1), loopPoint);
}

TEST(AudioSim, SeekInsideALoopedPlayKeepsTheRepeatsThatAreLeft) {
  Fixture f;
  auto s = f.clip("m.wav", 1000);
  f.audio.play(s, opt(1, 1, f.record()));
  f.h.advance(100);
  f.audio.seek(600, 1);  // 400 left of this pass, then one full repeat
  f.h.advance(1380);
  EXPECT_TRUE(f.done.empty());
  f.h.advance(40);
  ASSERT_EQ(f.done.size(), 1u);
  EXPECT_TRUE(f.done[0].ev.completed);
}

TEST(AudioSim, FadeRampsTheVolumeAndThePlayGoesOn) {
  Fixture f;
  auto s = f.clip("m.wav", 5000);
  f.audio.play(s, opt(4, 0, f.record()));
  f.audio.fade(4, 500, 0.2);
  f.h.advance(250);
  EXPECT_NEAR(f.audio.getVolume(4), 0.6, 0.04);
  EXPECT_NEAR(f.audio.sim()->volume(3), f.audio.getVolume(4), 1e-9);
  f.h.advance(300);
  EXPECT_NEAR(f.audio.getVolume(4), 0.2, 1e-9);
  EXPECT_TRUE(f.audio.isChannelPlaying(4));
  EXPECT_TRUE(f.done.empty());
  // The master volume scales every channel.
  f.audio.setVolume(0.5);
  EXPECT_NEAR(f.audio.sim()->volume(3), 0.1, 1e-9);
  // A timed fade-out ramps down, then completes the play.
  f.audio.fadeOut(4, 300);
  f.h.advance(150);
  EXPECT_TRUE(f.audio.isChannelPlaying(4));
  EXPECT_LT(f.audio.getVolume(4), 0.2);
  f.h.advance(200);
  ASSERT_EQ(f.done.size(), 1u);
  EXPECT_EQ(f.done[0].ev.reason, EndReason::FadedOut);
  EXPECT_FALSE(f.audio.isChannelActive(4));
}

TEST(AudioSim, ChannelsFreeChannelsAndShortSounds) {
  Fixture f;
  auto s = f.clip("m.wav", 5000);
  EXPECT_GE(kChannels, 33);
  EXPECT_EQ(f.audio.findFreeChannel(), 1);
  for (int ch = 1; ch <= 31; ++ch) f.audio.play(s, opt(ch));
  EXPECT_EQ(f.audio.findFreeChannel(), 32);
  EXPECT_EQ(f.audio.play(s), 32);  // channel 0: the first free one
  EXPECT_EQ(f.audio.play(s, opt(33)), 33);
  EXPECT_EQ(f.audio.findFreeChannel(), 0);
  EXPECT_EQ(f.audio.play(s), 0);
  EXPECT_EQ(f.audio.play(s, opt(kChannels + 1)), 0);
  // Short sounds have their own slots and volume; channel volumes stay.
  f.audio.setVolume(0.7, 2);
  f.audio.setShortSoundVolume(0.3);
  ASSERT_TRUE(f.audio.playShort(s));
  EXPECT_NEAR(f.audio.sim()->volume(kChannels), 0.3, 1e-9);
  EXPECT_NEAR(f.audio.sim()->volume(1), 0.7, 1e-9);
  EXPECT_EQ(f.audio.sim()->plays().back().channel, 0);
  // The volume slider (the master volume) reaches short sounds too, those
  // playing and those played after it moved.
  f.audio.setVolume(0.5);
  EXPECT_NEAR(f.audio.sim()->volume(kChannels), 0.15, 1e-9);
  ASSERT_TRUE(f.audio.playShort(s));
  for (int i = kChannels; i < kChannels + kShortSlots; ++i) EXPECT_NEAR(f.audio.sim()->volume(i), 0.15, 1e-9) << i;
  EXPECT_NEAR(f.audio.sim()->volume(1), 0.35, 1e-9);
}

TEST(AudioSim, EndingAPlayInsideAFrameCompletesOnTheNextFrame) {
  // Frame handlers run before the audio step: a completion queued there must
  // still wait for the next frame's step.
  Fixture f;
  auto s = f.clip("m.wav", 5000);
  f.audio.play(s, opt(5, 0, f.record()));
  std::uint64_t stoppedIn = 0;
  f.h.rt().addEnterFrame([&](FrameEvent& e) {
    if (e.frame == 3) {
      f.audio.stop(5);
      stoppedIn = e.frame;
    }
  });
  f.h.advance(100);
  ASSERT_EQ(f.done.size(), 1u);
  EXPECT_EQ(f.done[0].frame, stoppedIn + 1);
}

TEST(AudioSim, ALoopRestsUntilAPlayIsDueToEndAndNotAtAllForAnEndlessOne) {
  Fixture f;
  auto s = f.clip("m.wav", 1000);
  auto restsUntil = [&] { return f.h.rt().restUntil(); };
  f.h.advance(20);
  ASSERT_TRUE(restsUntil());
  EXPECT_TRUE(std::isinf(*restsUntil()));
  // A play that ends by itself: the loop rests until just before its end,
  // then runs frames until the completion is handed over.
  const double start = f.h.rt().clock().nowMs();
  f.audio.play(s, opt(1, 0, f.record()));
  ASSERT_TRUE(restsUntil());
  EXPECT_NEAR(*restsUntil(), start + 1000 - 50, 1);
  f.h.advance(960);
  EXPECT_FALSE(restsUntil());
  f.h.advance(100);
  ASSERT_EQ(f.done.size(), 1u);
  ASSERT_TRUE(restsUntil());
  EXPECT_TRUE(std::isinf(*restsUntil()));
  // Two repeats: due after the third pass.
  const double again = f.h.rt().clock().nowMs();
  f.audio.play(s, opt(2, 2, f.record()));
  EXPECT_NEAR(*restsUntil(), again + 3000 - 50, 1);
  // Paused, it is never due; resumed, its end moves by the pause.
  f.h.advance(500);
  f.audio.pause(2);
  EXPECT_TRUE(std::isinf(*restsUntil()));
  f.h.advance(700);
  f.audio.resume(2);
  EXPECT_NEAR(*restsUntil(), again + 3000 + 700 - 50, 20);
  f.audio.stop(2);
  f.h.advance(20);
  // An endless loop has nothing due; a fade moves on every frame.
  f.audio.play(s, opt(3, -1));
  f.h.advance(20);
  ASSERT_TRUE(restsUntil());
  EXPECT_TRUE(std::isinf(*restsUntil()));
  f.audio.fade(3, 300, 0.5);
  EXPECT_FALSE(restsUntil());
  f.h.advance(320);
  EXPECT_TRUE(restsUntil());
}
