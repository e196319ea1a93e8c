#pragma once
// The refused-word filter for texts a user types that others may see
// (a player name on the public rankings, a message to post).
//
// A text is refused when, with the white space at both ends removed, it
// holds no letter at all, or when it holds a listed entry anywhere in it
// (Latin letters compared without case). The list is the resource text
// file "modules/badwords.txt", one entry per line (trimmed; empty lines
// ignored); it is read once, on first use, and kept. Without a list
// nothing is refused.

#include <string>
#include <string_view>
#include <vector>

namespace badwords {

class List {
 public:
  List() = default;
  explicit List(std::vector<std::string> lines);
  // Reads a list file; a missing file gives an empty list.
  static List fromFile(const std::string& path);

  bool isBadWords(std::string_view text) const;
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::string> entries_;  // trimmed, Latin letters in lower case
};

// Tests the text against the shipped list.
bool isBadWords(std::string_view text);

}  // namespace badwords
