// A name or message a user types is outside input: the refused-word filter
// must take any bytes (broken UTF-8, direction controls, marks without a
// letter, long runs of one letter) in time and without failing, and so must
// its reading of a list file. The input is also read as a list of entries
// and everyday words (its first 64 bytes), tried on a few texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "modules/common/badwords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const badwords::List list({"fuck", "shit", "asshole", "ควย", "เหี้ย", "กะหรี่", "ไอ้สัตว์", "ส้นตีน",
                                    "+แกงกะหรี่", "+สัสดี"});
  const bool refused = list.isBadWords(text);
  if (list.isBadWords(text) != refused) std::abort();  // no state kept between calls
  // A listed word put after it, on its own, is refused (unless an open
  // right-to-left override turns it round).
  if (text.find("\xE2\x80\xAE") == std::string::npos && !list.isBadWords(text + " fuck")) std::abort();
  std::vector<std::string> lines;
  std::istringstream in(text.substr(0, 64));  // a list's lines are short
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const badwords::List theirs(std::move(lines));
  for (const char* t : {"", "Somchai", "สมชาย", "f u c k", "แกงกะหรี่", "Let's hit it!"}) (void)theirs.isBadWords(t);
  (void)theirs.isBadWords(text);
  return 0;
}
