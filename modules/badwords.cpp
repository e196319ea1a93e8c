#include "modules/badwords.h"

#include <fstream>

#include "engine/io/files.h"
#include "modules/utf8.h"

namespace badwords {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && isSpace(s[a])) ++a;
  while (b > a && isSpace(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

std::string foldLatin(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// A letter of some script: not white space, punctuation, a digit, a
// symbol or a lone combining mark. Thai consonants and the vowels that can
// stand at a syllable's start or end count; the marks above and below do not.
bool isLetter(long c) {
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

bool hasLetter(std::string_view text) {
  Utf8Iterator it(text);
  while (auto ch = it.next()) {
    if (const auto c = CodeFromUTF8(*ch); c && isLetter(*c)) return true;
  }
  return false;
}

}  // namespace

List::List(std::vector<std::string> lines) {
  for (auto& l : lines) {
    std::string t = foldLatin(trim(l));
    if (!t.empty()) entries_.push_back(std::move(t));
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
  const std::string t = foldLatin(trim(text));
  if (!hasLetter(t)) return true;
  for (const auto& e : entries_) {
    if (t.find(e) != std::string::npos) return true;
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

}  // namespace badwords
