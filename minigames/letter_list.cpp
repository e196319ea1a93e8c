#include "minigames/letter_list.h"

#include <algorithm>
#include <iostream>

#include "modules/tables.h"

namespace minigames {

std::vector<XmlRecord> drawLetterRecords(std::optional<std::vector<XmlRecord>>& cache, std::size_t n) {
  if (!cache) {
    cache.emplace();
    std::string err;
    if (auto t = xmlLoader::tryLoadXML("minigame4.xml", &err))
      for (const XmlRecord* r : t->all("word")) cache->push_back(*r);
    else
      std::clog << "minigames: " << err << "\n";
  }
  Shuffle(*cache);
  return {cache->begin(), cache->begin() + static_cast<std::ptrdiff_t>(std::min(n, cache->size()))};
}

}  // namespace minigames
