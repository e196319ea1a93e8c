#pragma once
// SoundMatching: quiz cards that show only a "?" and say a letter (game 2,
// consonants) or a vowel (game 9) when tapped; the child drags each letter
// card onto the quiz card that says it. One letter card more than quiz
// cards: the last record drawn is a lure that matches none. The game ends
// only by solving every quiz card (the clock counts up, no time limit).

#include <memory>
#include <vector>

#include "foundation/xml_loader.h"
#include "minigames/drop_play.h"
#include "modules/common/vutils_minigame.h"

namespace minigames {

// A quiz card as a drop place: the card at the place's origin.
class QuizSlot : public DropSlot {
 public:
  std::shared_ptr<vutils::VoiceQuizCard> card;
};
using QuizSlotPtr = std::shared_ptr<QuizSlot>;

class SoundMatching : public DropGame {
 public:
  std::vector<QuizSlotPtr> answers;  // one per record but the lure
  std::shared_ptr<engine::DisplayObject> verticalBar;
  std::shared_ptr<engine::Group> reviewGroup;  // the score frame's content

  // goals + 1 records (id, and key or text) of the game's list.
  virtual std::vector<XmlRecord> drawRecords(std::size_t count);

  std::vector<DropSlot*> places() override;

 protected:
  GameOptions prepare(const GameOptions& o) override;
  void build() override;
  void onBegin() override;
  void ending() override;
  void onReport() override;
  void onSkipEnding() override;
  std::shared_ptr<engine::DisplayObject> getScoreFrameContent() override;
  void onDisable() override;
  void disposeBoard() override;
  void onRight(DropCard& card, DropSlot& slot) override;
  void replayPlace(std::size_t i) override;

 private:
  void layOut();
  // The records with a key drawn by prepare for build; the last is the lure.
  struct Item {
    std::string text;
    LetterKey key;
  };
  std::vector<Item> items_;
};

}  // namespace minigames
