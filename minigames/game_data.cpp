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
  for (const auto& piece : Split(row.textOr("offsets", row.textOr("offset", "")), ","))
    if (auto at = letterKeyOf(piece); at && *at <= characters) w.offsets.push_back(static_cast<int>(*at));
  if (w.offsets.empty()) return std::nullopt;
  return w;
}

std::vector<std::string> splitLetters(const std::string& list) {
  std::vector<std::string> out;
  for (const auto& piece : Split(list, ",")) {
    const auto key = letterKeyOf(piece);
    if (!key || *key < 0x21 || (*key >= 0xD800 && *key <= 0xDFFF)) continue;
    std::string text = letterText(*key);
    if (letterKeyOf(text) == key) out.push_back(std::move(text));
  }
  return out;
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
