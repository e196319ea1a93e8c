#pragma once
// WordCompletion: a word drawn letter by letter in large cells with one
// letter replaced by a quiz block (the consonant's picture in game 3, a
// dash for the vowels and marks of game 6); four letter cards below, one of
// them the missing letter. The right card solves the word, which animates
// and is spoken, and the next word slides in. From a right drop until the
// next word's cards are armed the game stays paused.

#include <memory>
#include <vector>

#include "foundation/xml_loader.h"
#include "minigames/drop_play.h"
#include "modules/common/layout.h"
#include "thai/thairender_letters.h"

namespace minigames {

// A rendered word and the record it shows.
class WordView {
 public:
  std::shared_ptr<thairender::LetterRow> row;
  long id = 0;                                       // the record's number: its clip
  std::shared_ptr<thairender::Letter> quizBlock;     // the cell at the drawn position
};

class WordCompletion : public DropGame {
 public:
  std::vector<XmlRecord> words;  // the goals records in play order
  int wordIndex = 0;             // from 1; 0 before the first
  WordView curWord;
  std::shared_ptr<thairender::Letter> curAnswer;
  DropSlotPtr answerSlot;  // the drop place over the quiz block
  std::shared_ptr<GridGroup> resultGroup;
  std::vector<WordView> wordResult;

  // The words of the game's file ("minigame3.xml" or "minigame6.xml"),
  // shuffled in place: the first goals.
  virtual std::vector<XmlRecord> getRandomWords();
  // The word of index (from 1), its quiz position drawn from its offsets;
  // for play centred on the content, shrunk to fit and adjusted by its marks.
  WordView getWord(int index, bool review);
  // The next word: true while one was shown, false past the last.
  bool nextWord();

 protected:
  GameOptions prepare(const GameOptions& o) override;
  void build() override;
  bool canBegin() const override { return !refused && curAnswer; }
  bool startsPlayAtBegin() const override { return false; }  // arm starts it
  void onBegin() override;
  void ending() override;
  void onReport() override;
  void onSkipEnding() override;
  std::shared_ptr<engine::DisplayObject> getScoreFrameContent() override;
  void onDisable() override;
  void disposeBoard() override;
  void onPressed(DropCard& card) override;
  void onReleased(DropCard& card) override;
  void onLanded(DropCard& card, DropSlot& slot) override;
  void onRight(DropCard& card, DropSlot& slot) override;

 private:
  void deal();
  // The next word's cards, play going on.
  void dealNext();
  void arm();
  void afterSolve();
  void reviewStep(std::size_t i);
  engine::Handle pulse_, reviewFade_;
  double pulseAlpha_ = 0;
  bool reviewBusy_ = false;
};

}  // namespace minigames
