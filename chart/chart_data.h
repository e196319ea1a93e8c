#pragma once
// The four charts' records and the card grid arithmetic.
//
// Each chart is read from "data/glyphwood/<name>.xml": the `record` elements
// of the document element, each with an optional `id` attribute and child
// elements whose text is the value. A record's number is its `id`, else its
// position in the file counted from 1.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/speech.h"
#include "foundation/language.h"

namespace chart {

// The four charts, in their order; the value is the chart index (1 to 4).
enum class ChartKind { Consonants = 1, Vowels = 2, Tones = 3, Numbers = 4 };
inline constexpr std::array<ChartKind, 4> kChartKinds = {ChartKind::Consonants, ChartKind::Vowels, ChartKind::Tones,
                                                         ChartKind::Numbers};
// "consonants", "vowels", "tones" or "numbers": the chart's file and object names.
std::string_view chartName(ChartKind kind);
inline int chartIndex(ChartKind kind) { return static_cast<int>(kind); }
// The chart at an index from 1 to 4 (an index outside it gives the consonants).
ChartKind chartAt(int index);

struct ChartRecord {
  std::optional<int> id;  // the `id` attribute
  int position = 0;       // from 1
  std::string symbol, nameTh, meaning, cls, initialRtgs, finalRtgs, initialRtgsTh, finalRtgsTh, nameRtgs, ipa;
  std::string numberal, number, written, writtenEn, rtgs;
  int recordNumber() const { return id.value_or(position); }
};

// The records of a chart file's text. Nothing when the text is not XML or a
// record lacks an element its chart reads (the chart cannot be shown then).
std::optional<std::vector<ChartRecord>> parseChart(ChartKind chart, std::string_view xmlText);
// Reads "data/glyphwood/<name>.xml" under the resource directory.
std::optional<std::vector<ChartRecord>> loadChart(const std::string& resourceDir, ChartKind chart);

// Card size and gap for a number of columns (1 to 4) on a content width W.
// The usable width is 0.96 W; cards take 97 % of it and the gaps the rest,
// but a gap is never over 0.02 W (then the cards widen to fill the row).
// Consonant and vowel cards are 1.1 times as tall as they were first wide.
struct CardSize {
  double width = 0, height = 0, gap = 0;
};
CardSize cardSizeFor(int columns, ChartKind chart, double W);

// A size taken up to the next multiple of 4 px (a multiple of 4 stays).
double upTo4(double v);

// What a card shows and speaks, by chart and language.
// An empty text is a part the card does not have.
struct CardTexts {
  std::string thaiName;   // the name in Thai (numerals: the numeral's name)
  std::string meaning;    // consonants: the English key word; numerals: the English name
  std::string symbol;     // the letter, vowel form, tone mark or Thai numeral, large in the middle
  std::string digit;      // numerals: the Arabic digit shown after the speech
  std::string rtgsName;   // consonants, vowels: the name in RTGS letters
  std::string classWord;  // consonants, vowels: the class or length word of the badge
  std::string sound;      // the initial/final sounds, the vowel's IPA, or the name in RTGS letters
  bool soundInIpaFont = false;  // vowels: the IPA text in the default font
  std::string badgeColor;       // hex, empty without a badge
  Utterance utterance;          // what a tap says
  std::string cls = "all";
};
CardTexts cardTextsFor(const ChartRecord& r, ChartKind chart, Language language);

// The class badge's word and colour; nothing for an unknown class.
struct BadgeStyle {
  std::string english, thai, color;
};
std::optional<BadgeStyle> badgeFor(std::string_view cls);

}  // namespace chart
