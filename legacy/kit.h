#pragma once
// The legacy kit's own entry: host scenes of the older scene manager that
// set up the legacy engine, build one game from the shipped letter lists and
// words and start it, so that each game can be tried (from a test screen or
// a command-line option of a game program).
//
//   legacy::registerLegacyScenes(*Global().storyboard);
//   legacy::startLegacyGame("words");   // "legacy-words"
//
// Games: "words" (word completion, consonants), "vowels" (word completion,
// vowel signs), "guessing", "flip", "lines" (line matching), "matching"
// (multi-drag onto voice cards); and "template", the scene template.

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/old_scene_manager.h"
#include "legacy/minigame.h"

namespace legacy {

// The game names startLegacyGame knows, in this order.
const std::vector<std::string>& legacyGameNames();
// The scene of a game: "legacy-" plus its name.
std::string legacySceneName(const std::string& game);
// The game of a name; nothing for a name the kit does not know.
std::optional<KitGame> kitGameOf(const std::string& game);
// The minigame id each game runs under (the record, the instruction and the
// return); 9 for a name the kit does not know.
int legacyGameId(const std::string& game);

// Registers every game's scene, and "legacy-template". Makes the physics
// world (zero gravity) when the entry has none, and installs the kit's
// speakLetter hook when none is set.
void registerLegacyScenes(engine::OldSceneManager& storyboard);
// Goes to the game's scene on Global().storyboard; false for an unknown
// name or without a storyboard holding the kit's scenes.
bool startLegacyGame(const std::string& game);

// The data the games play: the consonants (consonants.xml), consonant words
// and vowel words (words.xml).
std::vector<LetterEntry> consonantLetters();
std::vector<WordEntry> consonantWords();
std::vector<WordEntry> vowelWords();

}  // namespace legacy
