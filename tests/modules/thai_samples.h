#pragma once
// Random texts for comparing the Thai text functions with plain restatements
// of their rules: Thai letters, vowels and marks in any order, sara am and its
// TIS-620 byte value, spaces, hyphens, Latin letters, Thai digits, corrected
// forms, and malformed UTF-8 (stray bytes, a character cut short, an overlong
// tone mark).

#include <random>
#include <string>
#include <vector>

#include "modules/script/utf8.h"

namespace thai_samples {

inline const std::vector<std::string>& pieces() {
  static const std::vector<std::string> p = [] {
    std::vector<std::string> v;
    for (long c : {0x0E01L, 0x0E02L, 0x0E19L, 0x0E1BL, 0x0E1DL, 0x0E1FL, 0x0E2CL, 0x0E10L, 0x0E0DL, 0x0E2DL,
                   0x0E40L, 0x0E41L, 0x0E42L, 0x0E44L, 0x0E30L, 0x0E32L, 0x0E33L, 0x0E45L, 0x0E46L, 0x0E24L,
                   0x0E31L, 0x0E34L, 0x0E35L, 0x0E36L, 0x0E37L, 0x0E38L, 0x0E39L, 0x0E3AL, 0x0E47L, 0x0E48L,
                   0x0E49L, 0x0E4AL, 0x0E4BL, 0x0E4CL, 0x0E4DL, 0x0E4EL, 0x0E51L, 0x00D3L, 0xF70AL, 0xF713L})
      v.push_back(CodeToUTF8(c));
    for (const char* s : {" ", "-", "a", "\x80", "\xC0", "\xE0\xB8", "\xF0\x80\xB9\x88", "\xF0\x9F\x98\x80"})
      v.emplace_back(s);
    return v;
  }();
  return p;
}

// count texts of 0 to maxPieces pieces, the same for a seed.
inline std::vector<std::string> texts(unsigned seed, int count, int maxPieces = 12) {
  std::mt19937 rng(seed);
  const auto& p = pieces();
  std::uniform_int_distribution<std::size_t> pick(0, p.size() - 1);
  std::uniform_int_distribution<int> length(0, maxPieces);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::string t;
    for (int n = length(rng); n > 0; --n) t += p[pick(rng)];
    out.push_back(t);
  }
  return out;
}

}  // namespace thai_samples
