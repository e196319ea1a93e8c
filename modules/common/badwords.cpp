#include "modules/common/badwords.h"

#include <fstream>

#include "engine/io/files.h"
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

// Combining accents of any script, and the Thai and Lao tone marks and
// the marks that sit with them (a tone mark put on a listed Thai word
// leaves it the word to a reader).
bool isDroppedMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) ||
         (c >= 0x0E47 && c <= 0x0E4C) || (c >= 0x0EC8 && c <= 0x0ECD);
}

// The Thai and Lao vowel marks above and below: part of the word.
bool isWordMark(char32_t c) {
  return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || c == 0x0E4D || c == 0x0E4E || c == 0x0EB1 ||
         (c >= 0x0EB4 && c <= 0x0EBC);
}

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
  if (c >= 0x1E00 && c <= 0x1FFF) return true;  // Latin and Greek extended
  if (c >= 0x3040 && c <= 0x30FF) return true;  // kana
  if (c >= 0x3400 && c <= 0x9FFF) return true;  // CJK
  if (c >= 0xAC00 && c <= 0xD7A3) return true;  // Hangul
  return false;
}

// Scripts written without spaces between words: an entry in one of them is
// found anywhere in the text's letters.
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
    {0x0131, 'i'}, {0x017F, 's'}, {0x0251, 'a'}, {0x0261, 'g'},
};

// A character as the filter compares it: taken out, part of a word (one to
// three characters, in the case it was written in), or a separator.
struct Folded {
  enum Kind { Dropped, Word, Separator } kind = Separator;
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

// The compatibility forms (full-width letters, mathematical and enclosed
// letters, ligatures) become the plain letters, accented Latin letters
// their base letters, look-alikes the Latin letter they look like, and
// Greek and Cyrillic capitals small letters.
Folded fold(char32_t c) {
  if (isInvisible(c) || isDroppedMark(c)) return {Folded::Dropped};
  if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
  if (c < 0x80) return isLetter(c) || isDigit(c) ? word(c) : Folded{};
  if (c >= 0x00C0 && c <= 0x017F) {
    if (c == 0x0131 || c == 0x017F) return word(c == 0x0131 ? 'i' : 's');
    const char base = kLatinBase[c - 0x00C0];
    if (base == ' ') return {};
    return word(static_cast<char32_t>(base), secondOf(c));
  }
  for (const auto& l : kLookAlikes)
    if (l.from == c) return word(static_cast<char32_t>(l.to));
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
  if (isLetter(c) || isDigit(c) || isWordMark(c)) return {Folded::Word, {c, 0, 0}, false};
  return {};
}

// What kind of run a character belongs to: a new word starts where the
// kind changes ("fuck99", "ควยfuck") and at a small letter followed by a
// capital ("BigIdiot").
enum class Run { Digit, Latin, Unspaced, Other };
Run runOf(char32_t c) {
  if (isDigit(c)) return Run::Digit;
  if (c < 0x80) return Run::Latin;
  if (isUnspaced(c)) return Run::Unspaced;
  return Run::Other;
}

// A text as the filter compares it: its words in order, folded.
struct Normal {
  std::vector<std::u32string> words;
  std::u32string joined;  // the words without what parted them
  bool hasLetter = false;
};

Normal normalise(std::string_view text) {
  Normal n;
  std::u32string current;
  Run run = Run::Other;
  bool lastLower = false;
  auto end = [&] {
    if (current.empty()) return;
    n.joined += current;
    n.words.push_back(std::move(current));
    current.clear();
  };
  Utf8Iterator it(text);
  while (auto ch = it.next()) {
    const auto code = CodeFromUTF8(*ch);
    if (!code || *code < 0) continue;
    const Folded f = fold(static_cast<char32_t>(*code));
    if (f.kind == Folded::Dropped) continue;
    if (f.kind == Folded::Separator) {
      end();
      lastLower = false;
      continue;
    }
    const char32_t first = f.chars[0];
    const Run r = runOf(first);
    if (!current.empty() && (r != run || (lastLower && f.upper))) end();
    run = r;
    lastLower = first < 0x80 && isLetter(first) && !f.upper;
    if (isLetter(first)) n.hasLetter = true;
    for (char32_t c : f.chars)
      if (c) current += c;
  }
  end();
  return n;
}

// Whether a run of whole words, joined, is the entry.
bool holdsAsWords(const Normal& text, const std::u32string& entry) {
  for (std::size_t i = 0; i < text.words.size(); ++i) {
    std::size_t at = 0;
    for (std::size_t j = i; j < text.words.size(); ++j) {
      const auto& w = text.words[j];
      if (w.size() > entry.size() - at || entry.compare(at, w.size(), w) != 0) break;
      at += w.size();
      if (at == entry.size()) return true;
    }
  }
  return false;
}

}  // namespace

List::List(std::vector<std::string> lines) {
  for (auto& l : lines) {
    Normal n = normalise(l);
    if (n.joined.empty()) continue;
    Entry e{n.joined, false};
    for (char32_t c : e.text) e.unspaced = e.unspaced || isUnspaced(c);
    entries_.push_back(std::move(e));
  }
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
  const Normal n = normalise(text);
  if (!n.hasLetter) return true;
  for (const auto& e : entries_) {
    if (e.unspaced ? n.joined.find(e.text) != std::u32string::npos : holdsAsWords(n, e.text)) return true;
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
