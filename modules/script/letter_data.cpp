/*
 * Builds a LetterData from a parsed XML record, either handed in directly or loaded by code point.
 * The numeric overload turns its code into text and joins the text overload, which checks it,
 * loads the file and passes the record on. Nearly all attributes stay text; only the two ids are
 * converted.
 */
#include "modules/script/letter_data.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

std::optional<double> toNumber(const std::optional<std::string>& s) {
  // The whole text must be one finite number, blanks around it allowed: " 12 " gives 12, while
  // "12px", "inf" and "" give nothing.
  if (!s || s->empty()) return std::nullopt;
  const char* b = s->c_str();
  while (std::isspace(static_cast<unsigned char>(*b))) ++b;
  char* end = nullptr;
  double v = std::strtod(b, &end);
  if (end == b) return std::nullopt;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::vector<XmlRecord> listOf(const XmlRecord& t, const char* tag) {
  std::vector<XmlRecord> out;
  for (const XmlRecord* r : t.all(tag)) out.push_back(*r);
  return out;
}

}  // namespace

LetterData LetterDataFromTable(const XmlRecord& t) {
  LetterData d;
  d.id = toNumber(t.text("id"));
  if (t.hasText("spriteId")) d.spriteId = toNumber(t.text("spriteId"));
  d.label = t.text("label");
  d.chant = t.text("chant");
  d.anchor = t.text("anchor");
  d.pronoun = t.text("pronoun");
  d.spelling = t.text("spelling");
  d.time = t.text("time");
  d.startFrame = t.text("startFrame");
  d.stopFrame = t.text("stopFrame");
  d.loopCount = t.text("loopCount");
  d.loop = t.text("loop");
  d.translation = t.text("translation");
  d.en = t.text("en");
  if (auto sd = t.text("soundDelay")) d.soundDelay = *sd;
  d.pencils = listOf(t, "pencil");
  d.sensors = listOf(t, "sensor");
  d.scores = listOf(t, "score");
  // Pencils and sensors are required, but scores may be empty.
  if (d.pencils.empty()) throw LetterDataError("letter data without a pencil element");
  if (d.sensors.empty()) throw LetterDataError("letter data without a sensor element");
  return d;
}

LetterData LoadLetterData(const std::string& code) {
  // Seven digits are enough for the highest Unicode code point, 1114111. With the digit check
  // below, no slash or dot can reach the path.
  if (code.empty() || code.size() > 7) throw LetterDataError("not a code point: " + code);
  for (char c : code)
    if (!std::isdigit(static_cast<unsigned char>(c))) throw LetterDataError("not a code point: " + code);
  std::string path = "data/" + code + ".xml";
  try {
    return LetterDataFromTable(xmlLoader::loadXML(path));
  } catch (const LetterDataError& e) {
    // Adds the path to the message, since LetterDataFromTable does not know which file it reads.
    // Other exception types pass through unchanged.
    throw LetterDataError(path + ": " + e.what());
  }
}

LetterData LoadLetterData(LetterCode code) {
  if (code < 0) throw LetterDataError("not a code point");
  return LoadLetterData(std::to_string(code));
}
