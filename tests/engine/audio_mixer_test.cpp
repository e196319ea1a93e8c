// Real playback through SDL2_mixer on SDL's dummy driver (set by CTest). The
// mixer plays on its own thread, so these tests poll frames until the
// completion arrives.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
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

namespace {

// The mixed output as the device takes it, buffer by buffer, numbered.
struct MixedOutput {
  std::mutex mu;
  std::vector<std::vector<Uint8>> buffers;
  std::atomic<int> count{0};
  static void SDLCALL take(void* self, Uint8* stream, int len) {
    auto* t = static_cast<MixedOutput*>(self);
    std::lock_guard<std::mutex> lock(t->mu);
    t->buffers.emplace_back(stream, stream + len);
    t->count.store(static_cast<int>(t->buffers.size()));
  }
};

bool deviceOpen() {
  int f = 0, c = 0;
  Uint16 fmt = 0;
  return Mix_QuerySpec(&f, &fmt, &c) != 0;
}

// SDL names its audio threads "SDLAudioP<n>" (playback).
bool audioThreadRuns() {
  for (const auto& t : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(t.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) return true;
  }
  return false;
}

}  // namespace

// While no play is held the device is let go, its thread with it (SDL 2 runs
// a paused device's thread all the same, some 43 wake-ups a second). A sound
// started after such a rest opens it within the call and is, on the mixed
// output, where it would be on an open device: its first sample the first of
// the first buffer mixed after the call, then every sample of the clip as
// decoded, nothing cut, then silence; the device goes again a second after
// the sound ended, and a sound on the open device starts the same way.
TEST(AudioMixer, ASoundAfterARestStartsOnTimeAndWholeAndTheDeviceGoesAtRest) {
  Harness h;
  Audio audio(h.rt());
  ASSERT_EQ(audio.sim(), nullptr) << "SDL2_mixer did not open: " << audio.backend().name();
  testing_support::writeWav(h.documentsDir() / "beep.wav", 300);
  auto s = audio.loadSound("beep.wav", io::Dir::Documents);
  ASSERT_TRUE(s);
  ASSERT_TRUE(deviceOpen());  // a sound is decoded to the device's format
  Mix_Chunk* decoded = Mix_LoadWAV((h.documentsDir() / "beep.wav").c_str());
  ASSERT_TRUE(decoded);
  const std::vector<Uint8> clip(decoded->abuf, decoded->abuf + decoded->alen);
  Mix_FreeChunk(decoded);

  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(h.pollUntil([] { return !deviceOpen(); })) << "the device stays open with nothing to play";
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
  EXPECT_FALSE(audioThreadRuns());
  for (int i = 0; i < 5; ++i) h.frame();
  EXPECT_FALSE(deviceOpen()) << "frames with nothing to play open nothing";

  MixedOutput out;
  // One play, from the rest (the device closed) or on the open device: the
  // output from the first buffer that may follow the call.
  auto playOnce = [&](bool fromRest) {
    EXPECT_EQ(deviceOpen(), !fromRest);
    Mix_SetPostMix(&MixedOutput::take, &out);
    const int before = out.count.load();
    std::vector<CompletionEvent> done;
    PlayOptions o;
    o.channel = 2;
    o.onComplete = [&](const CompletionEvent& e) { done.push_back(e); };
    EXPECT_EQ(audio.play(s, o), 2);
    const int after = out.count.load();
    EXPECT_TRUE(deviceOpen());
    EXPECT_TRUE(h.pollUntil([&] { return !done.empty(); }));
    // Some silence after the end, mixed before the device goes.
    const int ended = out.count.load();
    EXPECT_TRUE(h.pollUntil([&] { return out.count.load() >= ended + 3 || !deviceOpen(); }));
    Mix_SetPostMix(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(out.mu);
    // Buffers mixed between the two counts may have come before the play;
    // the sound starts at the head of one of them or of the next one.
    std::size_t k = static_cast<std::size_t>(before);
    auto silent = [](const std::vector<Uint8>& b) {
      return std::all_of(b.begin(), b.end(), [](Uint8 v) { return v == 0; });
    };
    while (k < static_cast<std::size_t>(after) && k < out.buffers.size() && silent(out.buffers[k])) ++k;
    std::vector<Uint8> heard;
    for (std::size_t j = k; j < out.buffers.size(); ++j)
      heard.insert(heard.end(), out.buffers[j].begin(), out.buffers[j].end());
    out.buffers.clear();
    out.count.store(0);
    ASSERT_GE(heard.size(), clip.size()) << "the clip is cut: " << heard.size() << " of " << clip.size() << " bytes";
    EXPECT_TRUE(std::equal(clip.begin(), clip.end(), heard.begin())) << "the clip is not where it starts, or not whole";
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<long>(clip.size()), heard.end(), [](Uint8 v) { return v == 0; }));
  };
  playOnce(true);
  playOnce(false);
  ASSERT_TRUE(h.pollUntil([] { return !deviceOpen(); }));
  EXPECT_FALSE(audioThreadRuns());
}
