#pragma once
// UTF-8 character functions. Every text of the app is UTF-8 and a Thai
// letter is a three-byte character, so character-level work (counting,
// cutting by position, turning a letter id into its character) goes
// through these functions. Positions are 1-based character positions.
//
// A "character" is what Utf8Iterator yields: one lead byte in 0x00-0x7F
// or 0xC2-0xF4 followed by every continuation byte (0x80-0xBF) directly
// after it. Stray continuation bytes and the bytes 0xC0, 0xC1 and
// 0xF5-0xFF are skipped. For well-formed UTF-8 a character is a code point.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 text of a code point: 1 byte up to 127, 2 up to 2047, 3 up to
// 65535. Above U+FFFF (and for a negative number) the empty text: no
// four-byte form is made.
std::string CodeToUTF8(long code);

// The code point of the first character, decoded by its lead byte (the
// following bytes are not checked for being continuation bytes). Nothing
// for an empty text, a lead byte 0x80-0xBF or 0xF8-0xFF, or a first
// character cut short.
inline std::optional<long> CodeFromUTF8(std::string_view text);

// The value 0-9 of a Thai digit (U+0E50..U+0E59) or an ASCII digit;
// nothing for anything else. Only the first character is looked at.
std::optional<int> IsNumber(std::string_view ch);

// The first character's code point in upper-case hex, with one "0" always
// put in front and more until at least four characters long: U+0E01 gives
// "0E01", a space "0020", U+F705 "0F705". The empty text when there is no
// code point.
std::string HexStringFromUTF8(std::string_view ch);

// Yields the characters of a text left to right. The text must outlive
// the iterator.
class Utf8Iterator {
 public:
  explicit Utf8Iterator(std::string_view text) : text_(text) {}
  // The next character, or nothing at the end.
  std::optional<std::string_view> next();

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Inline: the Thai text functions call these once per character.

namespace utf8_detail {
inline bool isContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }
inline bool isLead(unsigned char b) { return b <= 0x7F || (b >= 0xC2 && b <= 0xF4); }
}  // namespace utf8_detail

inline std::optional<long> CodeFromUTF8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t len = 0;
  long code = 0;
  if (lead < 0x80) {
    return lead;
  } else if (lead >= 0xC0 && lead <= 0xDF) {
    len = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF7) {
    len = 4;
    code = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() < len) return std::nullopt;
  for (std::size_t k = 1; k < len; ++k) code = (code << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
  return code;
}

inline std::optional<std::string_view> Utf8Iterator::next() {
  using utf8_detail::isContinuation, utf8_detail::isLead;
  while (pos_ < text_.size() && !isLead(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  if (pos_ >= text_.size()) return std::nullopt;
  const std::size_t start = pos_++;
  while (pos_ < text_.size() && isContinuation(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  return text_.substr(start, pos_ - start);
}

inline Utf8Iterator GetUTF8Iterator(std::string_view text) { return Utf8Iterator(text); }

// Every character of the text in order (what the iterator yields).
std::vector<std::string> Utf8Chars(std::string_view text);

// The number of bytes that are not in 0x80-0xC1. For well-formed UTF-8
// that is the number of characters.
int GetLength(std::string_view text);

// The first n characters joined ("" when n < 1; the whole text when n is
// past the end).
std::string SubToIndex(std::string_view text, int n);
// The i-th character; "" when there is none.
std::string SubAtIndex(std::string_view text, int i);
// The characters from the i-th to the end ("" past the end; the whole text
// when i <= 1).
std::string SubFromIndex(std::string_view text, int i);
// The characters from the i-th to the j-th, both included; positions are
// clamped to the text, and "" when j < i. ASCII spaces, commas, hyphens
// and full stops count as characters and are kept as they are.
std::string SubBetween(std::string_view text, int i, int j);
