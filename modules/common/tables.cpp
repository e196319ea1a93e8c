/*
 * Draws random samples from lists, writes lists to the log, and tests whether a file can be
 * opened. Record picks and letter picks both build an optional exclusion test and hand it to
 * GetRandomWhere, which works on a copy, so the source list or table keeps its order. Their
 * randomness comes from the one generator in AppRandom, so for a given seed the order of calls
 * decides what each call yields.
 */
#include "modules/common/tables.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "foundation/constants.h"
#include "foundation/xml_loader.h"

std::mt19937& AppRandom() {
  // Seeded once, on the first call; later calls return the same object, so seeding it through the
  // reference steers the picks that follow.
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}

// lo must not exceed hi, as the distribution requires.
int RandomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(AppRandom()); }

std::vector<const XmlRecord*> GetRandom(const std::vector<const XmlRecord*>& list, const GetRandomOptions& opt) {
  std::function<bool(const XmlRecord* const&)> excluded;
  if (opt.except) {
    // A null record is never excluded, so it can be among the picks.
    excluded = [&](const XmlRecord* const& r) { return r && r->text(opt.key) == opt.except; };
  }
  return GetRandomWhere<const XmlRecord*>(list, opt.count, excluded);
}

namespace {
template <std::size_t N>
std::vector<LetterCode> pick(const std::array<LetterCode, N>& from, int n, std::optional<LetterCode> except) {
  std::vector<LetterCode> list(from.begin(), from.end());
  std::function<bool(const LetterCode&)> excluded;
  if (except) excluded = [&](const LetterCode& v) { return v == *except; };
  return GetRandomWhere<LetterCode>(list, n, excluded);
}
}  // namespace

std::vector<LetterCode> GetRandomThaiConsonants(int n, std::optional<LetterCode> except) { return pick(CONSONANTS, n, except); }
std::vector<LetterCode> GetRandomThaiVowels(int n, std::optional<LetterCode> except) { return pick(VOWELS, n, except); }

void PrintList(const std::vector<std::string>& list) {
  for (const auto& s : list) std::clog << s << "\n";
}

void PrintLinearList(const std::vector<std::string>& list) {
  std::string line;
  for (std::size_t i = 0; i < list.size(); ++i) line += (i ? "|" : "") + list[i];
  std::clog << line << "\n";
}

bool FileExists(const std::string& fileName, const std::string& dir) {
  if (fileName.empty()) return false;
  std::string base = dir.empty() ? xmlLoader::resourceDir() : dir;
  std::filesystem::path p = std::filesystem::path(base) / fileName;
  std::error_code ec;
  // The error_code form gives false for a missing path instead of throwing, and a directory is
  // turned down before the stream is tried.
  if (!std::filesystem::is_regular_file(p, ec)) return false;
  std::ifstream in(p, std::ios::binary);
  return static_cast<bool>(in);
}

bool IsFileExists(const std::string& path) { return FileExists(path); }
