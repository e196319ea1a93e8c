#pragma once
// The pronunciation catalogue: how the subtitles and letter cards name
// each Thai consonant, and which clip speaks it. One row per consonant,
// looked up by its code point (the letter id) as a number.

#include <map>
#include <string>

namespace data {

struct PronounceRow {
  int id = 0;       // the code point (3585 for U+0E01)
  std::string ch;   // the letter itself
  std::string th;   // Thai name: the letter + "อ", a space and the key word ("กอ ไก่")
  std::string en;   // romanised name, tones as accents ("Gor-gài")
  std::string src;  // the clip under "modules/voices/": "consonants/3585.mp3"
};

// Every row, by code point.
const std::map<long, PronounceRow>& pronounces();
// The row of a code point, or null (vowels, tone marks and digits have none).
const PronounceRow* pronounceRow(long codePoint);

}  // namespace data
