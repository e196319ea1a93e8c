// The Thai word cutter reads what users type (names checked by the
// refused-word filter) and any text of the data: it must take any bytes,
// and its words must be the text's characters in order, each word a run
// of whole clusters, with a marker after each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "modules/script/thai_cut.h"
#include "modules/script/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const std::set<std::string> words = {"แกง", "แกงกะหรี่", "กะหรี่", "ปั๊บ", "สัสดี", "น้ำ", "จิ้ม", "ไก่", "ก"};
  const auto chars = Utf8Chars(text);
  std::string all;
  for (const auto& c : chars) all += c;
  const auto split = thai_cut::wordSplit(text);
  if (split.clusters.size() != split.markers.size()) std::abort();
  for (bool bounded : {false, true}) {
    const auto isWord = [](const std::string& w) { return words.count(w) > 0; };
    const auto cut = bounded ? thai_cut::wordCut(text, isWord, 15) : thai_cut::wordCut(text, isWord);
    if (cut.words.size() != cut.markers.size()) std::abort();
    std::string joined;
    int last = 1;
    for (std::size_t i = 0; i < cut.words.size(); ++i) {
      joined += cut.words[i];
      const int count = static_cast<int>(Utf8Chars(cut.words[i]).size());
      if (!chars.empty() && (count < 1 || cut.markers[i] != last + count)) std::abort();
      last = cut.markers[i];
    }
    if (joined != all) std::abort();
    if (!chars.empty() && last != static_cast<int>(chars.size()) + 1) std::abort();
  }
  return 0;
}
