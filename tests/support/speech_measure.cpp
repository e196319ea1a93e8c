/*
 * Turns a clip into mono samples and measures loudness, voice onset and pitch from them. Decoding
 * relies on SDL_mixer's global state, so the mixer must be open first; the measurements need only
 * a Pcm and keep nothing between calls. Loudness filters the whole clip and then gates the powers
 * of overlapping blocks. Onset and pitch slide one short window over the unfiltered samples and
 * share the same voicing test: enough energy relative to the loudest frame, then a strong
 * autocorrelation.
 */
#include "tests/support/speech_measure.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace testing_support {

namespace {

// One biquad, direct form I.
struct Biquad {
  // Already divided by a0; the brace initialisers below rely on this order.
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value is shifted first; the other way round, x2 and y2 would receive the new
    // sample.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The K-weighting pair from its analogue prototypes: at 48 kHz these are the
// coefficients BS.1770 lists.
std::vector<double> kWeighted(const Pcm& pcm) {
  const double rate = pcm.rate;
  double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gain / 20), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  f0 = 38.13547087602444, q = 0.5003270373238773;
  k = std::tan(std::numbers::pi * f0 / rate);
  a0 = 1 + k / q + k * k;
  Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  std::vector<double> y(pcm.samples.size());
  // Both filters carry state from sample to sample, so the samples must pass once each and in
  // order.
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = highPass(shelf(pcm.samples[i]));
  return y;
}

// A mean square of 0 gives minus infinity, a mean square of 1 gives -0.691.
double lufs(double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); }

// A frame with its mean removed.
std::vector<double> centred(const double* x, std::size_t n) {
  std::vector<double> f(x, x + n);
  double mean = 0;
  for (double v : f) mean += v;
  mean /= static_cast<double>(n);
  for (double& v : f) v -= mean;
  return f;
}

double rms(const std::vector<double>& f) {
  double energy = 0;
  for (double v : f) energy += v * v;
  return std::sqrt(energy / static_cast<double>(f.size()));
}

// The normalised autocorrelation of a centred frame at each lag of 70..450 Hz,
// from the shortest lag.
std::vector<double> correlations(const std::vector<double>& f, int rate, std::size_t* minLag) {
  const std::size_t n = f.size();
  *minLag = static_cast<std::size_t>(rate / 450.0);
  // At 48 kHz the lags run from 106 to 685, inside a 20 ms frame of 960 samples.
  const auto maxLag = static_cast<std::size_t>(rate / 70.0);
  std::vector<double> r;
  for (std::size_t lag = *minLag; lag <= maxLag && lag < n; ++lag) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i + lag < n; ++i) {
      // Both energies cover only the overlapping part, so a long lag with fewer products can still
      // reach 1.
      ab += f[i] * f[i + lag];
      aa += f[i] * f[i];
      bb += f[i + lag] * f[i + lag];
    }
    // The tiny term makes a silent frame yield 0 instead of dividing by zero.
    r.push_back(ab / std::sqrt(aa * bb + 1e-20));
  }
  return r;
}

// The best normalised autocorrelation of a centred frame over the lags of
// 70..450 Hz.
double peakCorrelation(const std::vector<double>& f, int rate) {
  std::size_t minLag = 0;
  const auto r = correlations(f, rate, &minLag);
  return r.empty() ? 0 : *std::max_element(r.begin(), r.end());
}

}  // namespace

std::optional<Pcm> decodeAsMixed(const std::filesystem::path& file) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || channels < 1) return std::nullopt;
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) return std::nullopt;
  const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
  const bool isFloat = SDL_AUDIO_ISFLOAT(format);
  std::optional<Pcm> out;
  // Other sample formats leave the result empty but still reach the release of the chunk below.
  if ((bytes == 2 && !isFloat) || (bytes == 4 && isFloat)) {
    out.emplace();
    out->rate = rate;
    // alen counts bytes: 4000 bytes of 16-bit stereo are 1000 frames.
    const std::size_t frames = chunk->alen / static_cast<std::size_t>(bytes * channels);
    out->samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
      double sum = 0;
      for (int c = 0; c < channels; ++c) {
        const Uint8* p = chunk->abuf + (i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)) * bytes;
        if (isFloat) {
          float v;
          std::memcpy(&v, p, sizeof v);
          sum += v;
        } else {
          std::int16_t v;
          std::memcpy(&v, p, sizeof v);  // the mixer's samples are in this machine's byte order
          // Maps -32768 to exactly -1 and 32767 to just under 1.
          sum += v / 32768.0;
        }
      }
      out->samples[i] = sum / channels;
    }
  }
  Mix_FreeChunk(chunk);
  return out;
}

double integratedLoudness(const Pcm& pcm) {
  const std::vector<double> y = kWeighted(pcm);
  const auto block = static_cast<std::size_t>(0.4 * pcm.rate), step = static_cast<std::size_t>(0.1 * pcm.rate);
  std::vector<double> power;
  auto meanSquare = [&](std::size_t from, std::size_t n) {
    double s = 0;
    for (std::size_t i = from; i < from + n; ++i) s += y[i] * y[i];
    return s / static_cast<double>(n);
  };
  // Must precede the short-clip branch, which would divide by a length of zero.
  if (y.empty()) return -INFINITY;
  if (y.size() < block) {
    power.push_back(meanSquare(0, y.size()));
  } else {
    // Samples at the end that fill no further block are not measured.
    for (std::size_t i = 0; i + block <= y.size(); i += step) power.push_back(meanSquare(i, block));
  }
  auto gate = [&](double threshold) {
    std::vector<double> kept;
    for (double p : power)
      if (p > 0 && lufs(p) > threshold) kept.push_back(p);
    power.swap(kept);
  };
  auto mean = [&] {
    double s = 0;
    for (double p : power) s += p;
    return s / static_cast<double>(power.size());
  };
  gate(-70);
  if (power.empty()) return -INFINITY;
  // The mean is taken before the gate alters power. Blocks at -20 and -40 LUFS average about -23,
  // so the threshold is about -33 and only the -20 block stays. The loudest block is never below
  // the mean, so power cannot become empty here.
  gate(lufs(mean()) - 10);
  return lufs(mean());
}

std::optional<double> voiceOnsetTime(const Pcm& pcm) {
  const auto& x = pcm.samples;
  const auto window = static_cast<std::size_t>(0.02 * pcm.rate), hop = static_cast<std::size_t>(0.0025 * pcm.rate);
  // A hop of zero would keep the frame loops below from advancing.
  if (x.size() < window || hop == 0) return std::nullopt;
  double peak = 0;
  for (double v : x) peak = std::max(peak, std::abs(v));
  std::size_t onset = 0;
  while (onset < x.size() && std::abs(x[onset]) <= 0.02 * peak) ++onset;
  // The loudest frame first (cheap), then the frames in order up to the
  // first voiced one.
  double loudest = 0;
  for (std::size_t s = 0; s + window <= x.size(); s += hop) loudest = std::max(loudest, rms(centred(&x[s], window)));
  for (std::size_t s = 0; s + window <= x.size(); s += hop) {
    const auto f = centred(&x[s], window);
    // The cheap energy test spares quiet frames the correlation. In a silent clip every frame
    // passes it, as 0 >= 0, and the correlation of 0 rejects them. The time counts from the
    // frame's start, so it can be negative when that frame begins before the onset sample.
    if (rms(f) >= 0.05 * loudest && peakCorrelation(f, pcm.rate) >= 0.9)
      return static_cast<double>(s) / pcm.rate - static_cast<double>(onset) / pcm.rate;
  }
  return std::nullopt;
}

std::vector<double> voicedPitch(const Pcm& pcm) {
  const auto& x = pcm.samples;
  const auto window = static_cast<std::size_t>(0.02 * pcm.rate), hop = static_cast<std::size_t>(0.0025 * pcm.rate);
  std::vector<double> out;
  if (x.size() < window || hop == 0) return out;
  double loudest = 0;
  // Needs a full pass of its own, since the energy threshold is relative to the loudest frame of
  // the whole clip.
  for (std::size_t s = 0; s + window <= x.size(); s += hop) loudest = std::max(loudest, rms(centred(&x[s], window)));
  for (std::size_t s = 0; s + window <= x.size(); s += hop) {
    const auto f = centred(&x[s], window);
    if (rms(f) < 0.05 * loudest) continue;
    std::size_t minLag = 0;
    const auto r = correlations(f, pcm.rate, &minLag);
    // A local peak needs a neighbour on both sides.
    if (r.size() < 3) continue;
    const double best = *std::max_element(r.begin(), r.end());
    if (best < 0.9) continue;
    // the shortest local peak within 0.95 of the best (a period's multiples
    // correlate as well as the period)
    for (std::size_t i = 1; i + 1 < r.size(); ++i)
      if (r[i] >= r[i - 1] && r[i] >= r[i + 1] && r[i] >= 0.95 * best) {
        // Index i stands for lag minLag + i: at 48 kHz, i = 134 is lag 240, or 200 Hz. Lags are
        // whole samples, so pitch comes in steps; lag 239 gives about 200.8 Hz.
        out.push_back(static_cast<double>(pcm.rate) / static_cast<double>(minLag + i));
        break;
      }
  }
  return out;
}

}  // namespace testing_support
