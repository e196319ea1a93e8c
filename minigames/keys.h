#pragma once
// One key type for the letters of every minigame. The data names a letter in
// three ways: a code point as a number ("3585"), the letter itself ("ก") and,
// in the key-word files, the consonant whose picture shows the word
// (`spriteId`). Every kind turns what it reads into a LetterKey once, at load,
// and compares only LetterKeys afterwards.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/values.h"

namespace minigames {

using LetterKey = LetterCode;  // the letter's code point

// A decimal code point ("3585", surrounding blanks allowed) or a text of one
// character ("ก"); nothing for an empty text, a number out of range or a text
// of several characters.
std::optional<LetterKey> letterKeyOf(std::string_view text);
// The letter's UTF-8 text.
std::string letterText(LetterKey key);

}  // namespace minigames
