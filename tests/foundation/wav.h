#pragma once
// Small PCM WAV files for tests on the simulated audio backend, which reads
// each clip's length from its file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_wav {

inline void write(const std::filesystem::path& p, double ms, int rate = 2000) {
  auto samples = static_cast<std::uint32_t>(ms / 1000.0 * rate);
  std::uint32_t data = samples * 2;
  std::string b = "RIFF";
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 255);
  };
  auto u16 = [&](std::uint16_t v) { b += static_cast<char>(v & 255), b += static_cast<char>(v >> 8); };
  u32(36 + data);
  b += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  b += "data";
  u32(data);
  b.append(data, '\0');
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << b;
}

}  // namespace test_wav
