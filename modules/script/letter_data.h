#pragma once
// A letter's stroke and checkpoint data, read from "data/" + code point + ".xml".

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/values.h"
#include "foundation/xml_loader.h"

struct LetterData {
  std::optional<double> id;        // the id attribute as a number; absent when missing or not a number
  std::optional<double> spriteId;  // present only when the attribute is
  // Attributes as written (readers convert what they need).
  std::optional<std::string> label, chant, anchor, pronoun, spelling, time, startFrame, stopFrame, loopCount, loop,
      translation, en;
  // The attribute's text, or the number 0 when absent.
  std::variant<std::string, double> soundDelay = 0.0;
  // Always lists, also for exactly one child; fields x, y (and type, rotation) as text.
  std::vector<XmlRecord> pencils, sensors, scores;
};

// Thrown when the file has no pencil or no sensor element.
class LetterDataError : public XmlError {
 public:
  using XmlError::XmlError;
};

// Reads the letter's data. code is the decimal code point, as a number or
// as decimal text; any other text is refused (LetterDataError) before a path
// is built from it. Throws XmlError when the file cannot be read or parsed.
LetterData LoadLetterData(LetterCode code);
LetterData LoadLetterData(const std::string& code);
// The same from a table already parsed (tests, tools).
LetterData LetterDataFromTable(const XmlRecord& table);
