#pragma once
// The refused-word filter for texts a user types or brings that others may
// see (a player name on the public rankings, a social-network name, a
// message to post).
//
// Texts and entries are compared folded: full-width, mathematical and
// enclosed letters and ligatures as the plain letters, accented Latin
// letters as their base letters, Greek and Cyrillic look-alikes as the
// Latin letters they look like, without case; invisible characters (zero
// widths, the soft hyphen, the word joiner), combining accents and the
// Thai and Lao tone marks are taken out. What is neither a letter, a digit
// nor a Thai vowel mark (spaces, dots, any punctuation or symbol) parts
// words, and so do a change between digits and letters or scripts and a
// small letter followed by a capital ("BigIdiot99" is Big, Idiot, 99).
//
// A text is refused when it holds no letter at all, or when a listed entry
// is one of its words or a run of them joined ("f u c k", "f.u.c.k"): a
// word that merely contains an entry ("Scunthorpe") passes. An entry in a
// script written without spaces (Thai, Lao, ...) is refused anywhere in the
// text's letters; the list holds no Thai entry that is a part of an everyday
// word. The list is the resource text file "modules/badwords.txt", one
// entry per line (empty lines ignored); it is read once, on first use, and
// kept. Without a list nothing is refused.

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
  struct Entry {
    std::u32string text;  // folded, without what parted its words
    bool unspaced = false;  // in a script written without spaces
  };
  std::vector<Entry> entries_;
};

// Tests the text against the shipped list.
bool isBadWords(std::string_view text);
// A name someone else chose (another player's, as the app server sends it)
// as a screen shows it: the name, or `instead` when the shipped list
// refuses it (a name without any letter too).
std::string shownName(std::string_view name, std::string_view instead);

}  // namespace badwords
