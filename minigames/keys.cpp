/*
 * Converts between the data's letter texts and code points. A text that starts with a digit is
 * taken as a number and never as a character.
 */
#include "minigames/keys.h"

#include <charconv>

#include "modules/script/utf8.h"

namespace minigames {

std::optional<LetterKey> letterKeyOf(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  if (text.front() >= '0' && text.front() <= '9') {
    long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be digits: "12a" stops early and gives nothing, as does 0.
    if (ec != std::errc{} || end != text.data() + text.size() || v <= 0 || v > 0xFFFF) return std::nullopt;
    return v;
  }
  if (GetLength(text) != 1) return std::nullopt;
  return CodeFromUTF8(text);
}

std::string letterText(LetterKey key) { return CodeToUTF8(key); }

}  // namespace minigames
