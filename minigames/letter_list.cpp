/*
 * Fills the caller's cache on first use and draws from it; even an empty list counts as cached.
 */
#include "minigames/letter_list.h"

#include "modules/common/vutils_minigame.h"

namespace minigames {

std::vector<XmlRecord> drawLetterRecords(std::optional<std::vector<XmlRecord>>& cache, std::size_t n) {
  if (!cache) cache = vutils::loadRecords("minigame4.xml", "word");
  return vutils::drawFirst(*cache, n);
}

}  // namespace minigames
