#pragma once
// Small PCM WAV clips for audio tests: the simulated backend reads a clip's
// length from its header, SDL_mixer plays it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// The bytes of a 16-bit mono WAV of ms milliseconds at rate Hz: a quiet square
// wave. An extra LIST chunk stands before "fmt ", so readers must walk chunks.
inline std::string wavBytes(double ms, int rate = 22050) {
  auto samples = static_cast<std::uint32_t>(ms / 1000.0 * rate);
  std::uint32_t data = samples * 2;
  std::string b;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 255);
  };
  auto u16 = [&](std::uint16_t v) { b += static_cast<char>(v & 255), b += static_cast<char>(v >> 8); };
  b += "RIFF";
  u32(36 + data + 12);
  b += "WAVE";
  b += "LIST";
  u32(4);
  b += "INFO";
  b += "fmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  b += "data";
  u32(data);
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
  return b;
}

// Writes such a clip, making its folder.
inline void writeWav(const std::filesystem::path& p, double ms, int rate = 22050) {
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << wavBytes(ms, rate);
}

}  // namespace testing_support
