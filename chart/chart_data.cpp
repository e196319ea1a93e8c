/*
 * Turns a chart's XML into records and works out what a card shows and how large it is. loadChart
 * reads the text, and parseChart takes from each record the elements that needsOf lists for that
 * chart. cardTextsFor then picks a record's texts, badge and utterance for a language, with
 * badgeFor supplying the badge's word and colour. Nothing is kept between calls but the fixed
 * element lists, and cardSizeFor is plain arithmetic apart from the rest.
 */
#include "chart/chart_data.h"

#include <cmath>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

namespace chart {

namespace {

struct Need {
  const char* tag;
  std::string ChartRecord::*field;
};

// Each element listed is required: one added here makes parseChart refuse the whole chart when a
// single record lacks it.
const std::vector<Need>& needsOf(ChartKind chart) {
  static const std::vector<Need> consonants = {
      {"symbol", &ChartRecord::symbol},           {"nameTh", &ChartRecord::nameTh},
      {"meaning", &ChartRecord::meaning},         {"class", &ChartRecord::cls},
      {"initialRtgs", &ChartRecord::initialRtgs}, {"finalRtgs", &ChartRecord::finalRtgs},
      {"initialRtgsTh", &ChartRecord::initialRtgsTh}, {"finalRtgsTh", &ChartRecord::finalRtgsTh},
      {"nameRtgs", &ChartRecord::nameRtgs}};
  static const std::vector<Need> vowels = {{"symbol", &ChartRecord::symbol}, {"nameTh", &ChartRecord::nameTh},
                                           {"class", &ChartRecord::cls},     {"nameRtgs", &ChartRecord::nameRtgs},
                                           {"ipa", &ChartRecord::ipa}};
  static const std::vector<Need> tones = {
      {"symbol", &ChartRecord::symbol}, {"nameTh", &ChartRecord::nameTh}, {"nameRtgs", &ChartRecord::nameRtgs}};
  static const std::vector<Need> numbers = {{"numberal", &ChartRecord::numberal}, {"number", &ChartRecord::number},
                                            {"written", &ChartRecord::written},   {"writtenEn", &ChartRecord::writtenEn},
                                            {"rtgs", &ChartRecord::rtgs}};
  switch (chart) {
    case ChartKind::Consonants: return consonants;
    case ChartKind::Vowels: return vowels;
    case ChartKind::Tones: return tones;
    case ChartKind::Numbers: return numbers;
  }
  return consonants;
}

}  // namespace

std::string_view chartName(ChartKind kind) {
  switch (kind) {
    case ChartKind::Consonants: return "consonants";
    case ChartKind::Vowels: return "vowels";
    case ChartKind::Tones: return "tones";
    case ChartKind::Numbers: return "numbers";
  }
  return "consonants";
}

ChartKind chartAt(int index) {
  return index >= 1 && index <= 4 ? kChartKinds[static_cast<std::size_t>(index - 1)] : ChartKind::Consonants;
}

std::optional<std::vector<ChartRecord>> parseChart(ChartKind chart, std::string_view xmlText) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xmlText.data(), xmlText.size())) return std::nullopt;
  pugi::xml_node root = doc.document_element();
  if (!root) return std::nullopt;
  const auto& needs = needsOf(chart);
  std::vector<ChartRecord> out;
  int pos = 0;
  for (pugi::xml_node rec : root.children("record")) {
    ChartRecord r;
    r.position = ++pos;
    if (auto a = rec.attribute("id")) {
      char* end = nullptr;
      long v = std::strtol(a.value(), &end, 10);
      // Only a value that is a number to its end counts: "12" gives 12, while "12a" or an empty
      // one leaves id unset, and recordNumber() falls back to the position.
      if (end && *end == '\0' && end != a.value()) r.id = static_cast<int>(v);
    }
    for (const Need& n : needs) {
      pugi::xml_node c = rec.child(n.tag);
      // A missing element fails the chart, but one that is present and empty passes as an empty
      // string.
      if (!c) return std::nullopt;
      r.*(n.field) = c.text().get();
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::optional<std::vector<ChartRecord>> loadChart(const std::string& resourceDir, ChartKind chart) {
  std::string path = resourceDir + "/data/glyphwood/" + std::string(chartName(chart)) + ".xml";
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return parseChart(chart, ss.str());
}

CardSize cardSizeFor(int n, ChartKind chart, double W) {
  if (n < 1) n = 1;
  const double u = 0.96 * W;
  CardSize s;
  s.width = 0.97 * u / n;
  // Taken from the width before the cap widens it. With W 1000, two columns and consonants, the
  // width is first 465.6 and the height 512.16, which stays when the width becomes 470.
  s.height = s.width * ((chart == ChartKind::Consonants || chart == ChartKind::Vowels) ? 1.1 : 1.0);
  // One column has no gap to share out; it takes the cap, as two columns do.
  const double cap = 0.02 * W;
  const double g = n > 1 ? 0.03 * u / (n - 1) : cap;
  // With W 1000 the cap is 20: two columns would have a gap of 28.8, so they get 20 and cards of
  // 470; three have 14.4 and keep their 310.4. Both rows fill 960.
  if (g >= cap) {
    s.gap = cap;
    s.width = (u - cap * (n - 1)) / n;
  } else {
    s.gap = g;
  }
  return s;
}

// The small subtraction keeps a multiple of 4 with a rounding error from going up a step: 41 gives
// 44, but 40.000000001 still gives 40.
double upTo4(double v) { return std::ceil(v / 4.0 - 1e-9) * 4.0; }

std::optional<BadgeStyle> badgeFor(std::string_view cls) {
  if (cls == "high") return BadgeStyle{"high", "สูง", "f49e9c"};
  if (cls == "mid") return BadgeStyle{"mid", "กลาง", "f5b57f"};
  if (cls == "low") return BadgeStyle{"low", "ต่ำ", "a8d59d"};
  if (cls == "long") return BadgeStyle{"long", "ยาว", "a8d59d"};
  if (cls == "short") return BadgeStyle{"short", "สั้น", "f49e9c"};
  return std::nullopt;
}

CardTexts cardTextsFor(const ChartRecord& r, ChartKind chart, Language language) {
  CardTexts t;
  const bool thai = language == Language::Thai;
  auto badge = [&] {
    // An unknown class leaves the word and the colour empty, so the card has no badge, though cls
    // still carries the class.
    if (auto b = badgeFor(r.cls)) {
      t.classWord = thai ? b->thai : b->english;
      t.badgeColor = b->color;
    }
  };
  switch (chart) {
    case ChartKind::Consonants:
      t.thaiName = r.nameTh;
      t.meaning = r.meaning;
      t.symbol = r.symbol;
      t.rtgsName = r.nameRtgs;
      badge();
      t.sound = thai ? r.initialRtgsTh + "/" + r.finalRtgsTh : r.initialRtgs + "/" + r.finalRtgs;
      t.utterance = Utterance::letter(r.symbol);
      t.cls = r.cls;
      break;
    case ChartKind::Vowels:
      t.thaiName = r.nameTh;
      t.symbol = r.symbol;
      t.rtgsName = r.nameRtgs;
      badge();
      t.sound = "[" + r.ipa + "]";
      t.soundInIpaFont = true;
      t.utterance = Utterance::vowel(r.recordNumber());
      t.cls = r.cls;
      break;
    case ChartKind::Tones:
      // A tone mark speaks as the vowel clip after the 32 vowels.
      t.thaiName = r.nameTh;
      t.symbol = r.symbol;
      t.sound = r.nameRtgs;
      // The first tone mark asks for clip 33. The position counts here even when the record has an
      // id, unlike for the vowels.
      t.utterance = Utterance::vowel(32 + r.position);
      break;
    case ChartKind::Numbers:
      t.thaiName = r.written;
      t.meaning = r.writtenEn;
      t.symbol = r.numberal;
      t.digit = r.number;
      t.sound = r.rtgs;
      t.utterance = Utterance::numeral(r.number);
      break;
  }
  return t;
}

}  // namespace chart
