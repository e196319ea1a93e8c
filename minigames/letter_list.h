#pragma once
// The consonants of the minigames with their key words ("minigame4.xml",
// list `word`: id, key, text, wordId), read once into a play's own cache.

#include <optional>
#include <vector>

#include "foundation/xml_loader.h"

namespace minigames {

// The first n records after shuffling the cached list in place (the whole
// list when it is shorter; nothing when the file cannot be read). The list
// is loaded on the first call with an empty cache.
std::vector<XmlRecord> drawLetterRecords(std::optional<std::vector<XmlRecord>>& cache, std::size_t n);

}  // namespace minigames
