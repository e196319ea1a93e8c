#pragma once
// The user's language, and how a bilingual text is picked for it.
//
// Both entries hold the choice as a Language. The files number it, and the
// two entries number it oppositely: the game's records and preference store
// 1 Thai, 2 English (kGameLanguageNumbers below), the chart's settings 1
// English, 2 Thai (chart/settings.cpp). Only the code that reads and writes
// those files sees the numbers, so `language == 2`, `table[language - 1]` or
// a chart number stored into a game record no longer compile.

#include <array>
#include <utility>

#include "foundation/number_coding.h"

enum class Language { Thai, English };

// "language" in the game's "settings.json" and in the older preference store.
inline constexpr NumberCoding<Language, 2> kGameLanguageNumbers{{{1, Language::Thai}, {2, Language::English}}};

// A bilingual text (or list of texts) is a pair, Thai first and English
// second, as the record files store pairs. Tx is the one way to pick the
// entry of a language.
template <class T>
constexpr const T& Tx(const std::array<T, 2>& pair, Language language) {
  return pair[language == Language::English ? 1 : 0];
}
template <class T>
constexpr const T& Tx(const std::pair<T, T>& pair, Language language) {
  return language == Language::English ? pair.second : pair.first;
}
