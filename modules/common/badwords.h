#pragma once
// The refused-word filter for texts a user types or brings that others may
// see (a player name on the public rankings, a social-network name, a
// message to post).
//
// Texts and entries are compared folded: full-width, mathematical and
// enclosed letters and ligatures as the plain letters, accented Latin
// letters as their base letters, Greek, Cyrillic, Armenian, Cherokee and
// IPA look-alikes as the Latin letters they look like, Lao look-alikes as
// the Thai letters, without case; invisible characters (zero widths, the
// soft hyphen, the word joiner, the direction controls) and combining
// accents are taken out. What a right-to-left override holds is read the
// way it shows (reversed), and upside-down text (turned letters, written
// backwards) is read the right way up too. What is neither a letter, a
// digit, a Thai mark nor a symbol written for a letter parts words, and so
// do a change between digits, symbols and letters or scripts and a small
// letter followed by a capital ("BigIdiot99" is Big, Idiot, 99). An
// apostrophe inside a word is passed over ("f'uck"), except before an
// English contraction's ending, which starts no word ("Let's", "who're").
//
// A text is refused when it holds no letter at all, or when a listed entry
// runs from the start of one of its words to the end of one (words joined:
// "f u c k", "f.u.c.k"), where
// - a letter of the entry may be written more than once ("fuuuck");
// - among Latin letters, a digit or symbol may stand for the letter it is
//   written for (0 o, 1 i or l, 3 e, 4 a, 5 s, 7 t, 8 b, 9 g, $ s, @ a,
//   ! i or l, | l or i, the euro sign e: "sh1t", "$lut");
// - inside a Thai entry a Thai mark the entry lacks there (a tone or vowel
//   mark), the repetition and abbreviation signs, and one other character
//   between two Thai letters (a digit, a Latin letter) are passed over.
// A word that merely contains an entry ("Scunthorpe") passes. Thai text is
// cut into words by the Thai word cutter with the list's everyday words as
// its dictionary (a text it finds no word in falls into clusters, each a
// word), so a Thai entry is found anywhere except inside an everyday word
// that holds it ("แกงกะหรี่" holds "กะหรี่"). Tone marks are kept: another
// tone mark makes another word ("จิ้ม" is not "จิ๋ม").
//
// The list is the resource text file "modules/badwords.txt", one entry per
// line (empty lines ignored); a line starting with "+" is an everyday word
// instead, refused for none of the entries it holds. It is read once, on
// first use, and kept. Without a list nothing is refused.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace badwords {

// The list's everyday words, folded, as the Thai word cutter's dictionary.
struct Dictionary {
  std::set<std::string> has;
  std::size_t longest = 0;  // bytes
};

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
    bool thai = false;    // holds Thai letters
  };
  std::vector<Entry> entries_;
  std::shared_ptr<const Dictionary> words_;  // none without everyday words
};

// Tests the text against the shipped list.
bool isBadWords(std::string_view text);
// A name someone else chose (another player's, as the app server sends it)
// as a screen shows it: the name, or `instead` when the shipped list
// refuses it (a name without any letter too).
std::string shownName(std::string_view name, std::string_view instead);

}  // namespace badwords
