#pragma once
// Measurements of speech clips for the tests that check the shipped voices:
// decoding as the app's mixer does, integrated loudness (ITU-R BS.1770-4),
// the voice-onset time of the first syllable and the pitch of the voiced
// frames. The voice generator
// (tools/make_voices.py) measures with the same definitions.

#include <filesystem>
#include <optional>
#include <vector>

namespace testing_support {

// Mono samples in -1..1.
struct Pcm {
  std::vector<double> samples;
  int rate = 0;
};

// The clip as SDL_mixer's chunk loader turns it into the format the open
// mixer plays (the app opens it through engine::audio), folded to one channel
// by the mean of its channels. Nothing when no mixer is open or the file does
// not decode.
std::optional<Pcm> decodeAsMixed(const std::filesystem::path& file);

// Integrated loudness of a mono clip in LUFS: K-weighting (the high shelf and
// high pass of BS.1770, designed for the clip's rate), mean square over 400 ms
// blocks every 100 ms, an absolute gate at -70 LUFS and a relative gate 10 LU
// below the mean of the blocks that passed it. A clip shorter than one block is
// one block of its own length. Minus infinity for silence.
double integratedLoudness(const Pcm& pcm);

// Seconds from the first sound (the first sample above 2 % of the peak: the
// release burst) to the first voiced frame (20 ms frames every 2.5 ms; voiced:
// the normalised autocorrelation peaks at 0.9 or more within the periods of
// 70..450 Hz, and the frame's rms is at least 5 % of the loudest frame's).
// Nothing when no frame is voiced.
std::optional<double> voiceOnsetTime(const Pcm& pcm);

// The pitch (Hz) of the clip's voiced frames in order (voiced as for the
// voice-onset time), each at the shortest lag that comes within 0.95 of the
// frame's best correlation (a period's multiples correlate as well as it). The
// faint end of a dying vowel and a quick glide's blurred frames are not in it.
std::vector<double> voicedPitch(const Pcm& pcm);

}  // namespace testing_support
