/*
 * Converts between code points and UTF-8 text and cuts texts by character position. The cutting
 * functions walk a Utf8Iterator, so bytes it skips take up no position and are missing from the
 * result. IsNumber and HexStringFromUTF8 decode just the first character, while GetLength tests
 * bytes directly.
 */
#include "modules/script/utf8.h"

std::string CodeToUTF8(long code) {
  std::string s;
  if (code < 0) return s;
  if (code <= 0x7F) {
    s += static_cast<char>(code);
  } else if (code <= 0x7FF) {
    s += static_cast<char>(0xC0 | (code >> 6));
    s += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code <= 0xFFFF) {
    // U+0E01 becomes E0 B8 81: its top four bits are 0, the middle six 0x38, the low six 0x01.
    s += static_cast<char>(0xE0 | (code >> 12));
    s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
  }
  return s;
}

std::optional<int> IsNumber(std::string_view ch) {
  const auto code = CodeFromUTF8(ch);
  if (!code) return std::nullopt;
  if (*code >= 0x0E50 && *code <= 0x0E59) return static_cast<int>(*code - 0x0E50);
  if (*code >= '0' && *code <= '9') return static_cast<int>(*code - '0');
  return std::nullopt;
}

std::string HexStringFromUTF8(std::string_view ch) {
  const auto code = CodeFromUTF8(ch);
  if (!code) return "";
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  long c = *code;
  // The body runs at least once, so code point 0 still yields a digit and ends up as "0000".
  do {
    hex.insert(hex.begin(), digits[c & 0xF]);
    c >>= 4;
  } while (c);
  hex.insert(hex.begin(), '0');
  while (hex.size() < 4) hex.insert(hex.begin(), '0');
  return hex;
}

std::vector<std::string> Utf8Chars(std::string_view text) {
  std::vector<std::string> out;
  Utf8Iterator it(text);
  while (auto c = it.next()) out.emplace_back(*c);
  return out;
}

int GetLength(std::string_view text) {
  int n = 0;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Of the bytes E0 B8 81 only E0 is counted.
    if (b < 0x80 || b > 0xC1) ++n;
  }
  return n;
}

std::string SubToIndex(std::string_view text, int n) { return SubBetween(text, 1, n); }

std::string SubAtIndex(std::string_view text, int i) {
  if (i < 1) return "";
  return SubBetween(text, i, i);
}

std::string SubFromIndex(std::string_view text, int i) {
  std::string out;
  Utf8Iterator it(text);
  int k = 0;
  while (auto c = it.next()) {
    if (++k >= i) out += *c;
  }
  return out;
}

std::string SubBetween(std::string_view text, int i, int j) {
  std::string out;
  if (i < 1) i = 1;
  // Checked after i is raised to 1, so SubToIndex with n = 0 returns the empty text here.
  if (j < i) return out;
  Utf8Iterator it(text);
  int k = 0;
  while (auto c = it.next()) {
    ++k;
    if (k > j) break;
    if (k >= i) out += *c;
  }
  return out;
}
