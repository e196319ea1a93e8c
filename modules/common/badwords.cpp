#include "modules/common/badwords.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "engine/io/files.h"
#include "modules/script/thai_cut.h"
#include "modules/script/utf8.h"

namespace badwords {

namespace {

// --- what a character is to the filter ------------------------------------------

// Characters that show nothing or only change the one before: taken out
// without parting a word ("f\u200Buck" is "fuck").
bool isInvisible(char32_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
         (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
         c == 0xFFA0 || (c >= 0xE0000 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Combining accents of any script. Thai tone marks stay: they make
// another word ("จิ้ม" is not "จิ๋ม"); one put where a listed word has none
// is passed over when matching.
bool isDroppedMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// The Thai vowel marks above and below and the tone marks: part of the word.
bool isWordMark(char32_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E); }

bool isThai(char32_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

bool isDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0x0E50 && c <= 0x0E59) || (c >= 0x0ED0 && c <= 0x0ED9); }

// A letter of some script: not white space, punctuation, a digit, a
// symbol or a lone combining mark. Thai consonants and the vowels that can
// stand at a syllable's start or end count; the marks above and below do not.
bool isLetter(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (c >= 0x00C0 && c <= 0x024F) return c != 0x00D7 && c != 0x00F7;
  if (c >= 0x0E01 && c <= 0x0E30) return true;
  if (c == 0x0E32 || c == 0x0E33) return true;
  if (c >= 0x0E40 && c <= 0x0E46) return true;
  if (c >= 0x0370 && c <= 0x052F) return c != 0x037E && c != 0x0387;  // Greek, Cyrillic
  if (c >= 0x0590 && c <= 0x0DFF) return true;  // Hebrew to Sinhala
  if (c >= 0x0E80 && c <= 0x0EFF) return !(c >= 0x0ED0 && c <= 0x0ED9);  // Lao
  if (c >= 0x0531 && c <= 0x0587) return true;  // Armenian
  if (c >= 0x0250 && c <= 0x02AF) return true;  // IPA
  if ((c >= 0x13A0 && c <= 0x13FD) || (c >= 0xAB70 && c <= 0xABBF)) return true;  // Cherokee
  if (c >= 0x1D00 && c <= 0x1DBF) return true;  // phonetic extensions
  if (c >= 0x1E00 && c <= 0x1FFF) return true;  // Latin and Greek extended
  if (c >= 0x3040 && c <= 0x30FF) return true;  // kana
  if (c >= 0x3400 && c <= 0x9FFF) return true;  // CJK
  if (c >= 0xAC00 && c <= 0xD7A3) return true;  // Hangul
  return false;
}

// Scripts written without spaces between words. Thai is cut by the word
// cutter; in the others (Lao letters without a Thai look-alike, Myanmar,
// Khmer, kana, CJK) any character may start or end a word.
bool isUnspaced(char32_t c) {
  return (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) ||
         (c >= 0x3040 && c <= 0x9FFF);
}

// --- folding ----------------------------------------------------------------------

// The base letters of U+00C0..U+017F, in their case (a space: no letter);
// the second letters of the ligatures are in secondOf.
constexpr const char* kLatinBase =
    "AAAAAAACEEEEIIIIDNOOOOO OUUUUYPsaaaaaaaceeeeiiiidnooooo ouuuuypy"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// Greek and Cyrillic letters that look like Latin ones.
struct LookAlike {
  char32_t from;
  char to;
};
constexpr LookAlike kLookAlikes[] = {
    // Greek capitals, small letters and small letters with accents
    {0x0391, 'A'}, {0x0392, 'B'}, {0x0395, 'E'}, {0x0396, 'Z'}, {0x0397, 'H'}, {0x0399, 'I'}, {0x039A, 'K'},
    {0x039C, 'M'}, {0x039D, 'N'}, {0x039F, 'O'}, {0x03A1, 'P'}, {0x03A4, 'T'}, {0x03A5, 'Y'}, {0x03A7, 'X'},
    {0x03B1, 'a'}, {0x03B2, 'b'}, {0x03B3, 'y'}, {0x03B5, 'e'}, {0x03B7, 'n'}, {0x03B9, 'i'}, {0x03BA, 'k'},
    {0x03BD, 'v'}, {0x03BF, 'o'}, {0x03C1, 'p'}, {0x03C4, 't'}, {0x03C5, 'u'}, {0x03C7, 'x'}, {0x03C9, 'w'},
    {0x03AC, 'a'}, {0x03AD, 'e'}, {0x03AE, 'n'}, {0x03AF, 'i'}, {0x03CA, 'i'}, {0x03CB, 'u'}, {0x03CC, 'o'},
    {0x03CD, 'u'}, {0x03CE, 'w'},
    // Cyrillic capitals and small letters
    {0x0401, 'E'}, {0x0405, 'S'}, {0x0406, 'I'}, {0x0407, 'I'}, {0x0408, 'J'}, {0x0410, 'A'}, {0x0412, 'B'},
    {0x0415, 'E'}, {0x041A, 'K'}, {0x041C, 'M'}, {0x041D, 'H'}, {0x041E, 'O'}, {0x0420, 'P'}, {0x0421, 'C'},
    {0x0422, 'T'}, {0x0423, 'Y'}, {0x0425, 'X'}, {0x04AE, 'Y'}, {0x04BA, 'H'}, {0x04C0, 'I'}, {0x051A, 'Q'},
    {0x051C, 'W'}, {0x0430, 'a'}, {0x0432, 'b'}, {0x0435, 'e'}, {0x043A, 'k'}, {0x043C, 'm'}, {0x043D, 'h'},
    {0x043E, 'o'}, {0x0440, 'p'}, {0x0441, 'c'}, {0x0442, 't'}, {0x0443, 'y'}, {0x0445, 'x'}, {0x0451, 'e'},
    {0x0455, 's'}, {0x0456, 'i'}, {0x0457, 'i'}, {0x0458, 'j'}, {0x04AF, 'y'}, {0x04BB, 'h'}, {0x04CF, 'l'},
    {0x0501, 'd'}, {0x051B, 'q'}, {0x051D, 'w'},
    // Latin letters of other shapes
    {0x0131, 'i'}, {0x017F, 's'}, {0x0180, 'b'}, {0x0188, 'c'}, {0x0192, 'f'}, {0x0199, 'k'}, {0x019A, 'l'},
    {0x01A5, 'p'}, {0x01AB, 't'}, {0x01B4, 'y'}, {0x01C0, 'l'}, {0x0237, 'j'},
    // IPA letters and small capitals
    {0x0251, 'a'}, {0x0253, 'b'}, {0x0256, 'd'}, {0x0257, 'd'}, {0x0260, 'g'}, {0x0261, 'g'}, {0x0262, 'g'},
    {0x0266, 'h'}, {0x0268, 'i'}, {0x0269, 'i'}, {0x026A, 'i'}, {0x0271, 'm'}, {0x0272, 'n'}, {0x0273, 'n'},
    {0x0274, 'n'}, {0x027D, 'r'}, {0x0280, 'r'}, {0x0282, 's'}, {0x0288, 't'}, {0x028B, 'v'}, {0x028F, 'y'},
    {0x0290, 'z'}, {0x0291, 'z'}, {0x0299, 'b'}, {0x029C, 'h'}, {0x029F, 'l'}, {0x1D00, 'a'}, {0x1D04, 'c'},
    {0x1D05, 'd'}, {0x1D07, 'e'}, {0x1D0A, 'j'}, {0x1D0B, 'k'}, {0x1D0D, 'm'}, {0x1D0F, 'o'}, {0x1D18, 'p'},
    {0x1D1B, 't'}, {0x1D1C, 'u'}, {0x1D20, 'v'}, {0x1D21, 'w'}, {0x1D22, 'z'}, {0xA731, 's'},
    // Armenian
    {0x0555, 'o'}, {0x054D, 'u'}, {0x054F, 's'}, {0x0566, 'q'}, {0x0570, 'h'}, {0x0575, 'j'}, {0x0578, 'n'},
    {0x057C, 'n'}, {0x057D, 'u'}, {0x0581, 'g'}, {0x0585, 'o'},
    // Cherokee (the small letters are folded to these first)
    {0x13A0, 'd'}, {0x13A1, 'r'}, {0x13A2, 't'}, {0x13A5, 'i'}, {0x13A9, 'y'}, {0x13AA, 'a'}, {0x13AB, 'j'},
    {0x13AC, 'e'}, {0x13B3, 'w'}, {0x13B7, 'm'}, {0x13BB, 'h'}, {0x13C0, 'g'}, {0x13C2, 'h'}, {0x13C3, 'z'},
    {0x13CF, 'b'}, {0x13D9, 'v'}, {0x13DA, 's'}, {0x13DE, 'l'}, {0x13DF, 'c'}, {0x13E2, 'p'}, {0x13E6, 'k'},
    {0x13E7, 'd'}, {0x13F4, 'b'},
};

// Lao consonants that look like Thai ones (the Lao vowels, marks and
// digits sit 0x80 above the Thai ones and are moved as a block).
constexpr std::pair<char32_t, char32_t> kLaoThai[] = {
    {0x0E81, 0x0E01}, {0x0E82, 0x0E02}, {0x0E84, 0x0E04}, {0x0E87, 0x0E07}, {0x0E88, 0x0E08}, {0x0E8A, 0x0E0B},
    {0x0E8D, 0x0E22}, {0x0E94, 0x0E14}, {0x0E95, 0x0E15}, {0x0E96, 0x0E16}, {0x0E97, 0x0E17}, {0x0E99, 0x0E19},
    {0x0E9A, 0x0E1A}, {0x0E9B, 0x0E1B}, {0x0E9C, 0x0E1C}, {0x0E9D, 0x0E1D}, {0x0E9E, 0x0E1E}, {0x0E9F, 0x0E1F},
    {0x0EA1, 0x0E21}, {0x0EA2, 0x0E22}, {0x0EA3, 0x0E23}, {0x0EA5, 0x0E25}, {0x0EA7, 0x0E27}, {0x0EAA, 0x0E2A},
    {0x0EAB, 0x0E2B}, {0x0EAD, 0x0E2D}, {0x0EAE, 0x0E2E},
};

// A Lao character as the Thai one it looks like, or itself.
char32_t laoAsThai(char32_t c) {
  if (c < 0x0E80 || c > 0x0EFF) return c;
  for (const auto& [lao, thai] : kLaoThai)
    if (lao == c) return thai;
  if ((c >= 0x0EB0 && c <= 0x0EBC) || (c >= 0x0EC0 && c <= 0x0EC4) || c == 0x0EC6 || (c >= 0x0EC8 && c <= 0x0ECD) ||
      (c >= 0x0ED0 && c <= 0x0ED9))
    return c - 0x80;
  return c;
}

// Digits and symbols written for letters ("sh1t", "$lut", "b!tch"), read
// as those letters inside a word that has a Latin letter.
struct Leet {
  char32_t from;
  char to[3];
};
constexpr Leet kLeet[] = {{'0', "o"}, {'1', "il"}, {'3', "e"},  {'4', "a"},  {'5', "s"}, {'7', "t"},
                          {'8', "b"}, {'9', "g"},  {'$', "s"},  {'@', "a"},  {'!', "il"}, {'|', "li"},
                          {0x20AC, "e"}};

const Leet* leetOf(char32_t c) {
  for (const auto& l : kLeet)
    if (l.from == c) return &l;
  return nullptr;
}

// Turned letters, as upside-down text is written, and the letters that
// turned read as other letters; upside-down text is read backwards.
constexpr std::pair<char32_t, char> kTurned[] = {
    {0x0250, 'a'}, {0x0254, 'c'}, {0x01DD, 'e'}, {0x0259, 'e'}, {0x025F, 'f'}, {0x0183, 'g'}, {0x0265, 'h'},
    {0x1D09, 'i'}, {0x027E, 'j'}, {0x029E, 'k'}, {0x026F, 'm'}, {0x0279, 'r'}, {0x0287, 't'}, {0x028C, 'v'},
    {0x028D, 'w'}, {0x028E, 'y'}, {'b', 'q'},      {'q', 'b'},      {'d', 'p'},      {'p', 'd'},      {'n', 'u'},
    {'u', 'n'},
};


// A character as the filter compares it: taken out, part of a word (one to
// three characters, in the case it was written in), an apostrophe, or a
// separator.
struct Folded {
  enum Kind { Dropped, Word, Apostrophe, Separator } kind = Separator;
  char32_t chars[3] = {0, 0, 0};
  bool upper = false;
};

// A word character; Latin capitals become small letters, marked upper.
Folded word(char32_t c, const char* more = "") {
  Folded f{Folded::Word, {c, 0, 0}, false};
  for (int i = 0; i < 2 && more[i]; ++i) f.chars[i + 1] = static_cast<unsigned char>(more[i]);
  if (c >= 'A' && c <= 'Z') {
    f.upper = true;
    f.chars[0] = c - 'A' + 'a';
  }
  return f;
}

const char* secondOf(char32_t c) {
  switch (c) {
    case 0x00C6: case 0x00E6: case 0x0152: case 0x0153: return "e";  // ae, oe
    case 0x00DF: return "s";                                          // ss
    case 0x0132: case 0x0133: return "j";                             // ij
    default: return "";
  }
}

bool isApostrophe(char32_t c) { return c == '\'' || c == 0x2019 || c == 0x02BC; }

// The compatibility forms (full-width letters, mathematical and enclosed
// letters, ligatures) become the plain letters, accented Latin letters
// their base letters, look-alikes the letter they look like (Lao ones the
// Thai letter), and Greek and Cyrillic capitals small letters.
Folded fold(char32_t c) {
  if (isInvisible(c) || isDroppedMark(c)) return {Folded::Dropped};
  if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
  if (isApostrophe(c)) return {Folded::Apostrophe};
  if (c < 0x80) return isLetter(c) || isDigit(c) || leetOf(c) ? word(c) : Folded{};
  if (c >= 0x00C0 && c <= 0x017F) {
    if (c == 0x0131 || c == 0x017F) return word(c == 0x0131 ? 'i' : 's');
    const char base = kLatinBase[c - 0x00C0];
    if (base == ' ') return {};
    return word(static_cast<char32_t>(base), secondOf(c));
  }
  if (c >= 0xAB70 && c <= 0xABBF) c = c - 0xAB70 + 0x13A0;  // Cherokee small letters
  if (c >= 0x13F8 && c <= 0x13FD) c -= 8;
  for (const auto& l : kLookAlikes)
    if (l.from == c) return word(static_cast<char32_t>(l.to));
  c = laoAsThai(c);
  if (c >= 0x0410 && c <= 0x042F) return {Folded::Word, {c + 0x20, 0, 0}, true};  // Cyrillic capitals
  if (c >= 0x0400 && c <= 0x040F) return {Folded::Word, {c + 0x50, 0, 0}, true};
  if (c >= 0x0391 && c <= 0x03A9) return {Folded::Word, {c + 0x20, 0, 0}, true};  // Greek capitals
  if (c >= 0x1D400 && c <= 0x1D6A3) {  // mathematical letters: 13 alphabets of A-Z a-z
    const char32_t k = (c - 0x1D400) % 52;
    return word(k < 26 ? 'A' + k : 'a' + (k - 26));
  }
  if (c >= 0x1D7CE && c <= 0x1D7FF) return word('0' + (c - 0x1D7CE) % 10);  // mathematical digits
  if (c >= 0x24B6 && c <= 0x24CF) return word('A' + (c - 0x24B6));           // circled capitals
  if (c >= 0x24D0 && c <= 0x24E9) return word('a' + (c - 0x24D0));           // circled small letters
  if (c >= 0x249C && c <= 0x24B5) return word('a' + (c - 0x249C));           // parenthesised
  for (char32_t base : {0x1F130u, 0x1F150u, 0x1F170u, 0x1F1E6u})             // squared, negative, regional
    if (c >= base && c <= base + 25) return word('A' + (c - base));
  if (c >= 0xFB00 && c <= 0xFB06) {
    constexpr const char* kLigatures[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    const char* l = kLigatures[c - 0xFB00];
    return word(static_cast<char32_t>(l[0]), l + 1);
  }
  if (isLetter(c) || isDigit(c) || isWordMark(c) || leetOf(c)) return {Folded::Word, {c, 0, 0}, false};
  return {};
}

// What kind of run a character belongs to: a new word starts where the
// kind changes ("fuck99", "ควยfuck") and at a small letter followed by a
// capital ("BigIdiot"); in the other scripts written without spaces every
// character may start a word.
enum class Run { Digit, Latin, Symbol, Thai, Unspaced, Other };
Run runOf(char32_t c) {
  if (isDigit(c)) return Run::Digit;
  if (c < 0x80) return isLetter(c) ? Run::Latin : Run::Symbol;
  if (isThai(c)) return Run::Thai;
  if (isUnspaced(c)) return Run::Unspaced;
  return leetOf(c) ? Run::Symbol : Run::Other;
}

// The code points of a text as it shows: what a right-to-left override
// holds (up to its end, the end of an isolate or of the line) is shown
// reversed, so it is read reversed.
std::u32string shown(std::string_view text) {
  std::u32string cps;
  Utf8Iterator it(text);
  while (auto ch = it.next()) {
    const auto code = CodeFromUTF8(*ch);
    if (code && *code >= 0) cps += static_cast<char32_t>(*code);
  }
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] != 0x202E) continue;
    std::size_t j = i + 1;
    while (j < cps.size() && cps[j] != 0x202C && cps[j] != 0x2069 && cps[j] != '\n') ++j;
    std::reverse(cps.begin() + static_cast<std::ptrdiff_t>(i) + 1, cps.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
  return cps;
}

// Upside-down text read the right way up: backwards, each turned letter as
// the letter it is. Nothing when the text holds no turned letter.
std::optional<std::u32string> turnedUp(const std::u32string& cps) {
  auto turned = [](char32_t c) -> std::optional<char32_t> {
    for (const auto& [from, to] : kTurned)
      if (from == c) return static_cast<char32_t>(to);
    return std::nullopt;
  };
  bool any = false;
  for (char32_t c : cps) any = any || (c >= 0x80 && turned(c));
  if (!any) return std::nullopt;
  std::u32string up(cps.rbegin(), cps.rend());
  for (char32_t& c : up) c = turned(c).value_or(c);
  return up;
}

// Where a word may start or end in a text, between its characters.
enum : unsigned char { kStart = 1, kEnd = 2, kClear = 4 };

// A character of a text as the filter compares it.
struct Token {
  char32_t c = 0;
  char alt[3] = {0, 0, 0};  // the letters a digit or symbol may stand for
  bool thai = false;
  bool filler = false;  // may be passed over inside a Thai entry
};

// A text as the filter compares it: its characters, folded, with what may
// start and end a word before each (and after the last).
struct Normal {
  std::vector<Token> tokens;
  std::vector<unsigned char> at;  // tokens.size() + 1 positions
  bool hasLetter = false;
};

// The endings of English contractions: the apostrophe before them ends
// the word, and they start none ("Let's hit" holds no "shit", "who're" no
// "whore").
bool isContraction(const std::u32string& s) {
  return s == U"s" || s == U"t" || s == U"re" || s == U"ll" || s == U"ve" || s == U"d" || s == U"m";
}

bool isThaiMark(char32_t c) { return isWordMark(c); }
bool isToneMark(char32_t c) { return c >= 0x0E48 && c <= 0x0E4B; }

Normal normalise(const std::u32string& cps, const Dictionary* words) {
  std::vector<Folded> folded;
  folded.reserve(cps.size());
  for (char32_t c : cps) {
    Folded f = fold(c);
    if (f.kind != Folded::Dropped) folded.push_back(f);
  }
  Normal n;
  n.at.push_back(kStart);
  std::vector<int> chunkOf;  // the run of characters between separators each token is in
  int chunk = 0;
  bool separated = true, noStart = false, lastLower = false;
  Run run = Run::Other;
  for (std::size_t k = 0; k < folded.size(); ++k) {
    const Folded& f = folded[k];
    if (f.kind == Folded::Apostrophe) {
      // Between letters: a contraction's ending is no word of its own;
      // inside any other word ("f'uck", "O'Brien") it is passed over.
      std::u32string after;
      for (std::size_t j = k + 1; j < folded.size() && folded[j].kind == Folded::Word && folded[j].chars[0] < 0x80 &&
                                  isLetter(folded[j].chars[0]);
           ++j)
        after += folded[j].chars[0];
      const bool inWord = !separated && !n.tokens.empty() && run == Run::Latin && !after.empty();
      if (inWord && isContraction(after)) {
        n.at.back() |= kEnd | kClear;
        noStart = true;
      } else if (!inWord) {
        separated = true;
      }
      continue;
    }
    if (f.kind == Folded::Separator) {
      separated = true;
      continue;
    }
    const char32_t first = f.chars[0];
    const Run r = runOf(first);
    if (!n.tokens.empty() &&
        (separated || r != run || (lastLower && f.upper) || r == Run::Unspaced || run == Run::Unspaced)) {
      n.at.back() |= kEnd;
      if (!noStart) n.at.back() |= kStart;
    }
    if (separated) ++chunk;
    separated = noStart = false;
    run = r;
    lastLower = first < 0x80 && isLetter(first) && !f.upper;
    if (isLetter(first)) n.hasLetter = true;
    for (char32_t c : f.chars) {
      if (!c) continue;
      Token t;
      t.c = c;
      t.thai = isThai(c) && !isDigit(c);
      if (const Leet* l = leetOf(c)) std::copy(l->to, l->to + 3, t.alt);
      n.tokens.push_back(t);
      n.at.push_back(0);
      chunkOf.push_back(chunk);
    }
  }
  n.at.back() |= kEnd;
  const std::size_t count = n.tokens.size();
  // Digits and symbols stand for letters only among Latin letters.
  for (std::size_t i = 0; i < count;) {
    std::size_t j = i;
    bool latin = false;
    for (; j < count && chunkOf[j] == chunkOf[i]; ++j) latin = latin || runOf(n.tokens[j].c) == Run::Latin;
    if (!latin)
      for (std::size_t k = i; k < j; ++k) n.tokens[k].alt[0] = 0;
    i = j;
  }
  // Inside a Thai word: its marks, the repetition and abbreviation signs,
  // and one other character between two Thai letters.
  for (std::size_t i = 0; i < count; ++i) {
    Token& t = n.tokens[i];
    t.filler = isThaiMark(t.c) || t.c == 0x0E46 || t.c == 0x0E2F ||
               (!t.thai && i > 0 && i + 1 < count && n.tokens[i - 1].thai && n.tokens[i + 1].thai);
  }
  // Thai words are cut where the cutter finds them: an entry is found
  // where words start and end, never inside a longer everyday word.
  for (std::size_t i = 0; i < count;) {
    if (!n.tokens[i].thai) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < count && n.tokens[j].thai && !(n.at[j] & kStart)) ++j;
    std::string text;
    for (std::size_t k = i; k < j; ++k) text += CodeToUTF8(static_cast<long>(n.tokens[k].c));
    const auto cut = words ? thai_cut::wordCut(
                                 text, [words](const std::string& w) { return words->has.count(w) > 0; },
                                 words->longest)
                           : thai_cut::wordCut(text, {});
    // An everyday word is whole: no entry starts, ends or passes inside it,
    // nor runs into it or out of it ("แต่ดี" holds no "แตด").
    std::size_t from = i;
    for (std::size_t k = 0; k < cut.words.size(); ++k) {
      const std::size_t to = i + static_cast<std::size_t>(cut.markers[k]) - 1;
      const unsigned char edge = words && words->has.count(cut.words[k]) ? kStart | kEnd | kClear : kStart | kEnd;
      n.at[from] |= edge;
      n.at[to] |= edge;
      from = to;
    }
    i = j;
  }
  return n;
}

bool fits(const Token& t, char32_t c) {
  return t.c == c || (c < 0x80 && (t.alt[0] == static_cast<char>(c) || t.alt[1] == static_cast<char>(c)));
}

// Whether the entry is in the text from a word's start to a word's end
// (the words joined: "f u c k"), each of its letters written once or more
// ("fuuuck"); inside a Thai entry fillers ("ค่วย", "คๆวย") are passed over,
// and so is a tone mark put after its end.
bool holds(const Normal& n, const std::u32string& entry, bool thai) {
  const std::size_t m = entry.size();
  std::vector<char> now(m + 1, 0), next(m + 1, 0);
  for (std::size_t j = 0;; ++j) {
    const unsigned char at = n.at[j];
    if ((at & kEnd) && now[m]) return true;
    if (at & kClear) std::fill(now.begin(), now.end(), 0);
    if (at & kStart) now[0] = 1;
    if (j == n.tokens.size()) return false;
    const Token& t = n.tokens[j];
    if (std::find(now.begin(), now.end(), 1) == now.end()) continue;  // no match under way
    std::fill(next.begin(), next.end(), 0);
    for (std::size_t i = 0; i <= m; ++i) {
      if (!now[i]) continue;
      if (i < m && fits(t, entry[i])) next[i + 1] = 1;
      if (i > 0 && fits(t, entry[i - 1])) next[i] = 1;
      if (i > 0 && thai && t.filler && (i < m || isToneMark(t.c))) next[i] = 1;
    }
    std::swap(now, next);
  }
}

}  // namespace

List::List(std::vector<std::string> lines) {
  std::vector<std::string> everyday;
  for (auto& l : lines) {
    const std::size_t first = l.find_first_not_of(" \t\r");
    if (first != std::string::npos && l[first] == '+') {
      everyday.push_back(l.substr(first + 1));
      continue;
    }
    const Normal n = normalise(shown(l), nullptr);
    Entry e;
    for (const auto& t : n.tokens) {
      e.text += t.c;
      e.thai = e.thai || t.thai;
    }
    if (!e.text.empty()) entries_.push_back(std::move(e));
  }
  if (everyday.empty()) return;
  auto words = std::make_shared<Dictionary>();
  for (const auto& w : everyday) {
    std::string text;
    for (const auto& t : normalise(shown(w), nullptr).tokens) text += CodeToUTF8(static_cast<long>(t.c));
    if (text.empty()) continue;
    words->longest = std::max(words->longest, text.size());
    words->has.insert(std::move(text));
  }
  words_ = std::move(words);
}

List List::fromFile(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return List(std::move(lines));
}

bool List::isBadWords(std::string_view text) const {
  if (entries_.empty()) return false;
  const std::u32string cps = shown(text);
  const Normal n = normalise(cps, words_.get());
  if (!n.hasLetter) return true;
  const auto up = turnedUp(cps);
  const std::optional<Normal> upright = up ? std::optional<Normal>(normalise(*up, words_.get())) : std::nullopt;
  for (const auto& e : entries_) {
    if (holds(n, e.text, e.thai) || (upright && holds(*upright, e.text, e.thai))) return true;
  }
  return false;
}

bool isBadWords(std::string_view text) {
  // Read once, on first use, and kept for the run.
  static const List list = [] {
    const auto p = engine::io::pathFor("modules/badwords.txt", engine::io::Dir::Resource);
    return p ? List::fromFile(p->string()) : List();
  }();
  return list.isBadWords(text);
}

std::string shownName(std::string_view name, std::string_view instead) {
  return std::string(isBadWords(name) ? instead : name);
}

}  // namespace badwords
