#pragma once
// What the minigames read from their data files, as typed entries. The
// files are resource files, and so outside input: a row that cannot be
// played is left out here, where every kind reads it, and the kinds use only
// what these readers return.
//
// - "minigame3.xml" and "minigame6.xml", rows `word`: a word to complete,
//   its `text`, its `id`, the consonant whose picture shows it (`spriteId`)
//   and the characters a child may be asked for (`offsets`, or `offset`:
//   positions from 1, comma-separated).
// - "minigame4.xml", rows `word`: a consonant (`id`, its code point, or the
//   letter itself) with its key word (`text`) and the row of the word's
//   meaning in "words.xml" (`wordId`, from 1).
// - "minigame10.xml", rows `letter`: a group of letters that sound alike
//   (`similars`, comma-separated), with its `pronoun`, its `class` and its
//   `id`.

#include <optional>
#include <string>
#include <vector>

#include "foundation/xml_loader.h"
#include "minigames/keys.h"

namespace minigames {

struct QuizWord {
  LetterKey id = 0;                  // 0 without one
  std::string text;
  std::optional<LetterKey> spriteId;
  std::vector<int> offsets;          // each within 1 .. the word's characters, in file order
};
// The row's word; nothing when it has no text or no offset within it.
std::optional<QuizWord> quizWordOf(const XmlRecord& row);

struct LetterWord {
  LetterKey id = 0;
  std::string key;    // the consonant's text, named by id again
  std::string text;   // its key word (may be empty)
  int wordRow = 0;    // 0 without one
};
// The row's consonant; nothing when its id names no letter that a card can
// show (a digit, a blank, a control character, a surrogate).
std::optional<LetterWord> letterWordOf(const XmlRecord& row);

struct SoundGroup {
  std::optional<LetterKey> id;
  std::string pronoun, letterClass;
  // The group's letters as their texts, each one that names its own key
  // again (letterKeyOf(text) is the letter's key): a digit, a blank, a
  // control character or an unpaired surrogate is no letter of a card.
  std::vector<std::string> letters;
};
SoundGroup soundGroupOf(const XmlRecord& row);
// The letters of a comma-separated list, as SoundGroup keeps them.
std::vector<std::string> splitLetters(const std::string& list);

}  // namespace minigames
