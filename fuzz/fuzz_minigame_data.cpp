// The minigames' data files ("minigame3.xml", "minigame4.xml",
// "minigame6.xml", "minigame10.xml") are outside input: any bytes give the
// words, consonants and sound groups the kinds can play (a word's quizzed
// positions within the word, a consonant's and a group's letters each naming
// its own key again, as the cards compare them), or leave a row out, never a
// crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/xml_loader.h"
#include "minigames/game_data.h"
#include "modules/script/utf8.h"

namespace {

void check(const XmlRecord& row) {
  if (auto w = minigames::quizWordOf(row)) {
    const auto characters = static_cast<int>(Utf8Chars(w->text).size());
    if (characters == 0 || w->offsets.empty()) std::abort();
    for (int at : w->offsets)
      if (at < 1 || at > characters) std::abort();
  }
  if (auto c = minigames::letterWordOf(row)) {
    if (c->key.empty() || minigames::letterKeyOf(c->key) != c->id || c->wordRow < 0) std::abort();
  }
  for (const auto& l : minigames::soundGroupOf(row).letters) {
    auto key = minigames::letterKeyOf(l);
    if (!key || minigames::letterText(*key) != l) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const XmlRecord table = xmlLoader::parseXML(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    check(table);
    for (const char* tag : {"word", "letter"})
      for (const XmlRecord* row : table.all(tag)) check(*row);
  } catch (const XmlError&) {
  }
  return 0;
}
