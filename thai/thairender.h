#pragma once
// The Thai word layout renderer: a Thai word as a grid of square letter
// cells, 238 px a side, each with a faint card behind it. Consonants and the
// vowels written on the line stand side by side in the base row; a vowel or
// mark written above or below a consonant goes into the cell straight above
// or below that consonant's cell.
//
//   auto w = thairender::newWord("กี่");
//   w->setBlockAlpha(0);           // no cards
//   double h = w->getActualHeight();  // 476: one row and the row above
//
// What the word does here: the placement of every character (GetPosition,
// with the rule that a tone mark before ำ is stacked), the cells and their
// cards, the content flags, and the word operations below. The glyphs are
// drawn as text: each base cell holds its character together with the marks
// stacked over and under it (and a following ำ), shaped by the font and
// centred on the cell, so the word reads right although the marks are not
// yet drawn from their own pictures in their own cells.
//
// Still to come with the handwriting work: the glyph pictures of marks and
// tower vowels placed in their cells, puzzle blocks (picture or dash in the
// missing cell), quiz letters and letter rows, the drop sensor, the big word
// picture and the replay of the letters' strokes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/constants.h"
#include "modules/thai_text.h"

namespace thairender {

inline constexpr double CELL_SIZE = 238;  // px, square
inline constexpr std::string_view GLYPH_FONT = PRIMARY_FONT;
inline constexpr double GLYPH_SIZE = 450;
inline constexpr const char* CARD_IMAGE = "images/mini/card-bg.png";
inline constexpr double CARD_ALPHA = 0.3;

// Placement codes: where a character stands relative to the one before it.
inline constexpr int POS_BESIDE = 1;   // the next column of the base row
inline constexpr int POS_ABOVE = 2;    // the leader's column, the row above
inline constexpr int POS_STACKED = 3;  // the leader's column, the row above, small and raised
inline constexpr int POS_BELOW = 4;    // the leader's column, the row below

// The placement code of a follower of class follower after a leader of class
// leader (character classes 1 to 17); beside for anything out of range.
int GetPosition(int leader, int follower);

// One character of a word in its cell.
class Block : public engine::Group {
 public:
  std::string str;      // the character
  long code = 0;        // its code point
  int type = 1;         // its character class
  int positionKey = POS_BESIDE;
  std::shared_ptr<engine::DisplayObject> background;  // the card, placed by its top-left corner
  // The text shown in this cell: the character with the marks that share its
  // column; null for a mark drawn in its base cell's text.
  std::shared_ptr<ThaiText> text;
  double cellX = 0, cellY = 0;  // top-left corner of the cell in the word

  // Places the cell with its top-left corner at (x, y) of the word.
  void setLocation(double x, double y);
  double startAlpha = CARD_ALPHA;  // the card's resting alpha
};

struct WordOptions {
  double x = 0, y = 0;  // top-left corner of the first cell
  std::optional<long> id{};  // the word's number
  std::string pronoun{};
};

struct TextAlphaOptions {
  std::optional<long> ignore{};  // a code point whose glyphs keep their alpha
  bool animate = false;        // over 360 ms, else at once
  std::function<void()> onComplete{};  // 400 ms later when animated, else at once
};

class Word : public engine::Group {
 public:
  std::string text;
  std::optional<long> id;
  std::string pronoun;
  std::vector<std::shared_ptr<Block>> blocks;

  // Content flags: set when at least one character passes the test.
  bool isContainWithBelowVowel = false;  // a below mark
  bool isContainToneVowel = false;       // a tone mark
  bool isContainAboveVowelChar = false;  // an above mark
  bool isContainWithAboveVowel = false;  // a tone mark or an above mark
  bool isContainTowerConsonant = false;  // ป ฝ ฟ ฬ
  bool isContainTowerVowel = false;      // โ ใ ไ

  // Places every cell again from (x, y), the first cell's top-left corner.
  void setLocation(double x, double y);
  // Every glyph (but those of the ignored code point) takes the alpha.
  void setTextAlpha(double alpha, TextAlphaOptions o = {});
  // Every glyph takes the six-digit hex colour.
  void setTextColor(const std::string& hex);
  // Every card takes the alpha and keeps it as its resting alpha.
  void setBlockAlpha(double alpha);
  void removeBlockBackground();
  // 238, plus 238 with an upper mark, plus 238 with a lower mark.
  double getActualHeight() const;

 private:
  engine::Handle alphaTimer_;
};

// Sets the word's content flags for one character.
void typeChecking(Word& word, std::string_view ch);

// The word laid out from its top-left corner at (o.x, o.y), in no parent.
std::shared_ptr<Word> newWord(const std::string& text, const WordOptions& o = {});

}  // namespace thairender
