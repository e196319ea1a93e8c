#pragma once
// What a kind shows instead of its board when its data cannot make a game
// (too few letters to draw from): one message in the current language in
// the middle of the play band. The kind then does not start its play.

#include <string>

#include "foundation/gametext.h"

namespace minigames {

class Game;

// Not enough letters in the data for this game.
inline const TextPair GAME_DATA_TOO_SMALL = {"ข้อมูลตัวอักษรไม่พอสำหรับเกมนี้",
                                             "There are not enough letters to play this game."};

// Puts the message (named "refusal") into the game's view; returns its text.
std::string showRefusal(Game& game, const TextPair& message);

}  // namespace minigames
