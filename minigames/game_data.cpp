/*
 * Turns data rows into typed entries and drops what cannot be played. quizWordOf and letterWordOf
 * refuse a whole row, splitLetters drops single pieces, and soundGroupOf returns a group even when
 * no letter is left. The letter readers share cardLetter, so a card's text and key agree.
 */
#include "minigames/game_data.h"

#include "modules/common/text.h"
#include "modules/script/utf8.h"

namespace minigames {

std::optional<QuizWord> quizWordOf(const XmlRecord& row) {
  QuizWord w;
  w.text = row.textOr("text", "");
  const auto characters = static_cast<LetterKey>(Utf8Chars(w.text).size());
  if (characters == 0) return std::nullopt;
  w.id = letterKeyOf(row.textOr("id", "")).value_or(0);
  w.spriteId = letterKeyOf(row.textOr("spriteId", ""));
  // Offsets count characters, not bytes: a three-character text with "1,4,3" keeps 1 and 3, in
  // that order. "offset" is read only when the row has no "offsets".
  for (const auto& piece : Split(row.textOr("offsets", row.textOr("offset", "")), ","))
    if (auto at = letterKeyOf(piece); at && *at <= characters) w.offsets.push_back(static_cast<int>(*at));
  if (w.offsets.empty()) return std::nullopt;
  return w;
}

namespace {
// The letter a card can show for a piece of data, with its text.
std::optional<std::pair<LetterKey, std::string>> cardLetter(std::string_view piece) {
  const auto key = letterKeyOf(piece);
  if (!key || *key < 0x21 || (*key >= 0xD800 && *key <= 0xDFFF)) return std::nullopt;
  std::string text = letterText(*key);
  // The text must read back as the same key: 53 gives "5", which reads as the number 5, so it is
  // refused.
  if (letterKeyOf(text) != key) return std::nullopt;
  return std::pair{*key, std::move(text)};
}
}  // namespace

std::vector<std::string> splitLetters(const std::string& list) {
  std::vector<std::string> out;
  for (const auto& piece : Split(list, ","))
    if (auto l = cardLetter(piece)) out.push_back(std::move(l->second));
  return out;
}

std::optional<LetterWord> letterWordOf(const XmlRecord& row) {
  auto l = cardLetter(row.textOr("id", ""));
  if (!l) return std::nullopt;
  LetterWord w;
  w.id = l->first;
  w.key = std::move(l->second);
  w.text = row.textOr("text", "");
  // The range is checked before narrowing to int; otherwise wordRow stays 0.
  if (auto n = letterKeyOf(row.textOr("wordId", "")); n && *n >= 1 && *n <= 1000000) w.wordRow = static_cast<int>(*n);
  return w;
}

SoundGroup soundGroupOf(const XmlRecord& row) {
  SoundGroup g;
  g.id = letterKeyOf(row.textOr("id", ""));
  g.pronoun = row.textOr("pronoun", "");
  g.letterClass = row.textOr("class", "");
  g.letters = splitLetters(row.textOr("similars", ""));
  return g;
}

}  // namespace minigames
