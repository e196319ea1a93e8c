// The shipped voice clips, decoded as the app's mixer decodes them (SDL2_mixer
// opened through engine::audio on SDL's dummy driver, set by CTest): every clip
// at one loudness, and the aspirated letters with their breath before the vowel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "tests/support/harness.h"
#include "tests/support/speech_measure.h"

namespace fs = std::filesystem;
using testing_support::Pcm;

namespace {

const fs::path kVoices = fs::path(APP_ASSETS_DIR) / "modules" / "voices";
constexpr double kTargetLufs = -16.0;  // the one loudness of all speech (tools/make_voices.py)

// Opens the mixer as the app does, for as long as the fixture lives.
class VoiceClips : public ::testing::Test {
 protected:
  testing_support::Harness harness;
  engine::audio::Audio audio{harness.rt()};

  Pcm decode(const fs::path& file) {
    auto pcm = testing_support::decodeAsMixed(file);
    EXPECT_TRUE(pcm.has_value()) << file;
    return pcm.value_or(Pcm{{}, 44100});
  }
  Pcm consonant(int codePoint) { return decode(kVoices / "consonants" / (std::to_string(codePoint) + ".mp3")); }
  Pcm clip(const std::string& rel) { return decode(kVoices / rel); }
};

Pcm sine(double amplitude, double seconds, int rate) {
  Pcm p{{}, rate};
  for (int i = 0; i < static_cast<int>(seconds * rate); ++i)
    p.samples.push_back(amplitude * std::sin(2 * std::numbers::pi * 1000 * i / rate));
  return p;
}

Pcm then(Pcm a, const Pcm& b) {
  a.samples.insert(a.samples.end(), b.samples.begin(), b.samples.end());
  return a;
}

// The correlation of the first `seconds` of two clips (1 for the same sound at
// any gain).
double onsetCorrelation(const Pcm& a, const Pcm& b, double seconds) {
  const auto n = std::min({a.samples.size(), b.samples.size(), static_cast<std::size_t>(seconds * a.rate)});
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += a.samples[i] * b.samples[i];
    aa += a.samples[i] * a.samples[i];
    bb += b.samples[i] * b.samples[i];
  }
  return ab / std::sqrt(aa * bb + 1e-20);
}

// Seconds from the last 5 ms frame within 10 dB of the loudest frame to the
// last within 30 dB: how gently a clip ends (a glottal stop: 10-15 ms).
double endDecay(const Pcm& p) {
  const std::size_t n = static_cast<std::size_t>(0.005 * p.rate);
  std::vector<double> rms;
  for (std::size_t i = 0; i + n <= p.samples.size(); i += n) {
    double e = 0;
    for (std::size_t j = i; j < i + n; ++j) e += p.samples[j] * p.samples[j];
    rms.push_back(std::sqrt(e / static_cast<double>(n)));
  }
  if (rms.empty()) return 0;
  const double top = *std::max_element(rms.begin(), rms.end());
  std::size_t loud = 0, faint = 0;
  for (std::size_t i = 0; i < rms.size(); ++i) {
    if (rms[i] >= top * std::pow(10, -10 / 20.0)) loud = i;
    if (rms[i] >= top * std::pow(10, -30 / 20.0)) faint = i;
  }
  return static_cast<double>(faint - loud) * 0.005;
}

}  // namespace

TEST(LoudnessMeter, ReadsAToneAtItsLevelWhateverTheRateAndSkipsWhatTheGatesDrop) {
  // A 1 kHz tone at -20 dBFS peak is -23.0 LUFS in one channel.
  for (int rate : {48000, 44100, 22050}) {
    const Pcm tone = sine(0.1, 3, rate);
    EXPECT_NEAR(testing_support::integratedLoudness(tone), -23.0, 0.05) << rate;
    // silence after it falls below the absolute gate (ungated: -26 LUFS)
    EXPECT_NEAR(testing_support::integratedLoudness(then(tone, sine(0, 3, rate))), -23.0, 0.3) << rate;
    // a part 20 dB quieter falls below the relative gate (ungated: -26 LUFS)
    EXPECT_NEAR(testing_support::integratedLoudness(then(tone, sine(0.01, 3, rate))), -23.0, 0.3) << rate;
    // a clip shorter than one block is measured as one block
    EXPECT_NEAR(testing_support::integratedLoudness(sine(0.1, 0.2, rate)), -23.0, 0.05) << rate;
  }
  EXPECT_EQ(testing_support::integratedLoudness(sine(0, 1, 44100)), -INFINITY);
}

TEST_F(VoiceClips, EveryClipIsAtTheSpeechLoudness) {
  ASSERT_EQ(audio.sim(), nullptr) << "SDL2_mixer did not open: " << audio.backend().name();
  std::vector<fs::path> clips;
  for (const auto& e : fs::recursive_directory_iterator(kVoices))
    if (e.path().extension() == ".mp3") clips.push_back(e.path());
  std::sort(clips.begin(), clips.end());
  ASSERT_FALSE(clips.empty());
  for (const auto& clip : clips) {
    const Pcm pcm = decode(clip);
    EXPECT_NEAR(testing_support::integratedLoudness(pcm), kTargetLufs, 1.5) << fs::relative(clip, kVoices);
  }
}

TEST_F(VoiceClips, AspiratedLettersBreatheBeforeTheVowelAndUnaspiratedOnesDoNot) {
  ASSERT_EQ(audio.sim(), nullptr) << "SDL2_mixer did not open: " << audio.backend().name();
  struct Pair {
    const char *plain, *aspirated;  // clips under voices/
    double apart;                   // seconds the aspirated one's voice comes later, at least
  };
  for (const Pair& p : {
           // ก/ข, ต/ถ and their key words ไก่/ไข่: the aspirated stop's breath
           // as long as ผ's, not espeak-ng's own 30 ms more
           Pair{"consonants/3585.mp3", "consonants/3586.mp3", 0.05},
           Pair{"consonants/3605.mp3", "consonants/3606.mp3", 0.05},
           Pair{"words/1.mp3", "words/2.mp3", 0.05},
           Pair{"consonants/3592.mp3", "consonants/3594.mp3", 0.025},  // จ/ช
           Pair{"consonants/3592.mp3", "consonants/3593.mp3", 0.025},  // จ/ฉ
           Pair{"consonants/3592.mp3", "consonants/3596.mp3", 0.025},  // จ/ฌ
           // ป against ผ and พ, and their key words ปลา against ผึ้ง and พาน
           Pair{"consonants/3611.mp3", "consonants/3612.mp3", 0.05},
           Pair{"consonants/3611.mp3", "consonants/3614.mp3", 0.05},
           Pair{"words/27.mp3", "words/28.mp3", 0.05},
           Pair{"words/27.mp3", "words/30.mp3", 0.05},
       }) {
    const Pcm plain = clip(p.plain), aspirated = clip(p.aspirated);
    const auto vPlain = testing_support::voiceOnsetTime(plain), vAspirated = testing_support::voiceOnsetTime(aspirated);
    ASSERT_TRUE(vPlain && vAspirated) << p.plain << "/" << p.aspirated;
    // the breath noise puts the vowel's voicing clearly later
    EXPECT_GT(*vAspirated - *vPlain, p.apart)
        << p.plain << " " << *vPlain << " s, " << p.aspirated << " " << *vAspirated << " s";
    // and the letters' sounds are not one sound at two gains
    EXPECT_LT(onsetCorrelation(plain, aspirated, 0.45), 0.9) << p.plain << "/" << p.aspirated;
  }
  // an unaspirated ป is voiced soon after its release
  for (const char* plain : {"consonants/3611.mp3", "words/27.mp3"}) {
    const auto v = testing_support::voiceOnsetTime(clip(plain));
    ASSERT_TRUE(v) << plain;
    EXPECT_LT(*v, 0.02) << plain;
  }
}

TEST_F(VoiceClips, RisingSyllablesRiseWhileVoicedAndMidOnesStayLevel) {
  ASSERT_EQ(audio.sim(), nullptr) << "SDL2_mixer did not open: " << audio.backend().name();
  // semitones from the first quarter of the voiced frames' pitch to the last
  auto move = [&](const std::string& rel) {
    auto track = testing_support::voicedPitch(clip(rel));
    EXPECT_GE(track.size(), 8u) << rel;
    if (track.size() < 8) return 0.0;
    const std::size_t q = track.size() / 4;
    auto median = [](std::vector<double> v) {
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    const double first = median({track.begin(), track.begin() + static_cast<std::ptrdiff_t>(q)});
    const double last = median({track.end() - static_cast<std::ptrdiff_t>(q), track.end()});
    return 12 * std::log2(last / first);
  };
  // the initial sounds ขอ, ถอ, หอ (a breathed or voiceless onset before the
  // rise) against คอ and ฮอ, said level
  for (const char* rising : {"consonants/pronounce/1.mp3", "consonants/pronounce/10.mp3", "consonants/pronounce/20.mp3"})
    EXPECT_GT(move(rising), 3.0) << rising;
  for (const char* level : {"consonants/pronounce/2.mp3", "consonants/pronounce/21.mp3"})
    EXPECT_LT(std::abs(move(level)), 1.0) << level;
}

TEST_F(VoiceClips, OpenSyllablesDieAwayInsteadOfStoppingShort) {
  ASSERT_EQ(audio.sim(), nullptr) << "SDL2_mixer did not open: " << audio.backend().name();
  // the -ao of เต่า, เก้า, สระเอา and ตอ เต่า, the -ai of ไก่, the long vowels
  // of ปลา and ปอ ปลา, the final n of พาน
  for (const char* rel : {"words/21.mp3", "numbers/9.mp3", "vowels/28.mp3", "consonants/3605.mp3", "words/1.mp3",
                          "words/27.mp3", "consonants/3611.mp3", "words/30.mp3"})
    EXPECT_GT(endDecay(clip(rel)), 0.035) << rel;
}
