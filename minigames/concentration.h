#pragma once
// Memory pairs (game 7): twelve face-down cards, a letter card and a picture
// card for each of six consonants. The child turns two at a time; a letter
// and its picture make a pair (the correct signs, the letter's photo with its
// speech), any other two turn back 800 ms later at no cost. Three random
// cards peek, silently, during the countdown. After the last pair a review
// presents the pairs in alphabet order before the score frame, whose twins
// replay on a tap.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "minigames/game.h"
#include "minigames/keys.h"
#include "minigames/letter_list.h"
#include "ui/flip_cards.h"

namespace minigames {

class Concentration : public Game {
 public:
  struct Letter {
    LetterKey id = 0;
    std::string key;  // the consonant
  };
  struct CardColors {
    int first = 0, second = 0;  // letter cards, picture cards (1..6)
  };

  std::vector<Letter> letters;                     // drawn, in draw order
  std::vector<std::shared_ptr<ui::FlipCard>> cards;  // board order, row by row
  std::shared_ptr<engine::Group> cardsGroup;
  CardColors cardColorsIndex;
  std::vector<std::size_t> peekOrder;  // board positions, shuffled
  int flipIndex = 0;                   // peeks shown so far
  bool isGameStarted = false;
  std::shared_ptr<ui::FlipCard> firstDraw, secondDraw;
  std::shared_ptr<ui::TwinCardGrid> resultGroup;

  // Records of "minigame4.xml", kept in lettersData until dispose.
  std::optional<std::vector<XmlRecord>> lettersData;

  void disableAllCards(std::optional<double> alpha = std::nullopt);
  void enableAllCards();
  void onCardDraw(ui::FlipCard& card);
  // Found pairs' cards are never enabled again.
  bool isRemoved(const ui::FlipCard& card) const { return removed_.count(&card) != 0; }
  // The review grid: letters sorted by code point, each as a twin, faces up.
  std::shared_ptr<ui::TwinCardGrid> createResultGroup(std::vector<Letter> sorted, std::optional<CardColors> colors,
                                                      int columns);

 protected:
  std::vector<XmlRecord> getRandomLetters(std::size_t count) override;
  GameOptions prepare(const GameOptions& options) override;
  void build() override;
  void onBegin() override;
  void ending() override;
  void onReport() override;
  void onSkipEnding() override;
  std::shared_ptr<engine::DisplayObject> getScoreFrameContent() override;
  void onDisable() override;
  void onDispose() override;

 private:
  void peek();
  void onDrawPairSuccess();
  void onDrawFail();
  void showLetterPhoto(const Letter& letter, std::function<void()> onClosed);
  void onPhotoClosed();
  void presentTwin(std::size_t index);
  void scaleTwin(ui::TwinGroup& twin, double scale, double ms, std::function<void()> done = {});
  void onTwinTap(const std::shared_ptr<ui::TwinGroup>& twin);
  const Letter* letterOf(LetterKey id) const;
  std::set<const ui::FlipCard*> removed_;
  engine::Handle fadeOut_;  // the review grid leaving before the score frame
};

}  // namespace minigames
