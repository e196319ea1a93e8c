#pragma once
// Letter rows of the word renderer: a word laid out as a row of letters,
// each a self-centred cell (−119 to 119 on both axes around its position)
// that can hide its character behind a quiz (the letter's animated picture
// for a consonant, a dash for anything else) and reveal it again with a
// short show, a sound and the letter's voice. The word-completion game
// builds its words this way and calls solve when the child drops the right
// card on the hidden letter.
//
//   auto row = thairender::newWord2("สำเภา", {.quizOffsets = {4}});
//   row->letters[3]->solve([] { ... });   // shows, plays and says ภ
//
// Placement follows the block words' table (GetPosition, thairender.h); a
// tone mark over ำ stands above its consonant at full size here, as the
// table places it. Timers and transitions run on the kit.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "thai/thairender.h"

namespace thairender {

struct LetterOptions {
  std::string letter = "ก";
  std::string letterType{};  // "vowel": a consonant's quiz is a dash and it is said as a vowel
};

class Letter : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> area;        // letters that are not marks: 238 x 714, invisible
  std::shared_ptr<engine::DisplayObject> background;  // the card, centred, alpha 0.3
  std::shared_ptr<engine::DisplayObject> text;        // the glyph
  GlyphType textType = GlyphType::Text;
  std::string letter;
  LetterCode letterId = 0;
  std::string language;  // "TH" for code points 3585 up to 3712
  int kType = 2;         // its class; KTypeCons for a letter that is not Thai (drawn as text)
  std::string letterType;
  std::shared_ptr<engine::DisplayObject> letterSprite;  // the quiz picture
  std::shared_ptr<engine::DisplayObject> dashRect;      // the quiz dash
  std::shared_ptr<engine::DisplayObject> correctImg;    // the sign solve shows
  bool quizEnabled = false;
  bool isSmallTone = false;  // a tone mark stacked on an upper vowel, in its small form
  bool isBusy = false;       // while demo runs
  std::weak_ptr<Letter> next, previous;

  // Hides the character behind its picture (a Thai consonant, unless the
  // letter is of type "vowel") or a dash 140 x 15.
  void enableQuiz();
  // The glyph visible at full opacity.
  bool isSolved() const;
  // Reveals a quiz letter: a wink and the correct sign (unless silent), the
  // picture played or the dash faded, then the glyph back and the letter
  // said; onDone when the speech ends. Nothing for a letter without quiz.
  void solve(std::function<void()> onDone = {}, bool silent = false);
  // Shows a quiz letter's picture again and solves it silently; nothing
  // while it runs, or for a letter without a quiz picture.
  void demo();
  // Places the next letter by the placement table and links the two.
  void append(const std::shared_ptr<Letter>& next);

 private:
  void show(std::function<void()> onDone);
  void reveal(std::function<void()> onDone);
};

std::shared_ptr<Letter> newLetter(const LetterOptions& o = {});

// The letter's animated picture in a cell of its own, before a row's first letter.
class SpriteBlock : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> area;          // 238 x 714, invisible
  std::shared_ptr<engine::DisplayObject> letterSprite;  // 20 px above the centre; null without data
  // Puts the next letter at (this x + 238 + gap, 0).
  void append(engine::DisplayObject& next, double gap = 0);
};
std::shared_ptr<SpriteBlock> newSpriteBlock(LetterCode letterId);

struct LetterRowOptions {
  std::vector<int> quizOffsets{};   // 1-based character indices of the quiz letters
  std::optional<LetterCode> spriteId{};   // the picture before the first letter
  std::string renderMode{};         // every letter's letterType
};

class LetterRow : public engine::Group, public ContentFlags {
 public:
  std::vector<std::shared_ptr<Letter>> letters;
  std::shared_ptr<SpriteBlock> spriteBlock;
  std::shared_ptr<engine::DisplayObject> wordSprite;
  // Every card and area to alpha 0, over 300 ms when animated.
  void hideBackground(bool animate = false);
  void setTextColor(const std::string& hex);
};

// The row, positioned by the centre of its content, in no parent.
std::shared_ptr<LetterRow> newWord2(const std::string& text, const LetterRowOptions& o = {});

}  // namespace thairender
