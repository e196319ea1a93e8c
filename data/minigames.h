#pragma once
// The minigame catalogue: the ten minigames of the game entry, their ids,
// names and one-line instructions, Thai first and English second (pairs to
// pick from with Tx of foundation/language.h). The game id is also the
// number in the game's scene name, instruction picture and record file.

#include <array>
#include <string>
#include <vector>

namespace data {

struct MinigameEntry {
  int id = 0;                              // 1..10
  std::array<std::string, 2> name;         // Thai, English
  std::array<std::string, 2> instructions; // Thai, English
};

struct MinigameCatalogue {
  std::vector<MinigameEntry> games;  // in id order: games[i - 1].id == i
};

// A new copy on every call: a caller may change what it got.
MinigameCatalogue getData();

}  // namespace data
