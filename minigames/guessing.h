#pragma once
// Picture guessing (game 4): one turn per consonant. The child sees the
// consonant's animated picture and presses, among four letter cards, the
// consonant it stands for, within 5 s. The press decides (not the release):
// right earns 3 stars up to 1000 ms, 2 up to 2000 ms, 1 later; wrong or no
// press earns none and is a miss. More misses than half the turns fail the
// game at once. The kind keeps its own stars; its result is their average
// (at least 1 once a turn was right, 0 otherwise), and its best result, the
// share of stars won and the summed reaction time, is kept and posted as
// every game's is.

#include <memory>
#include <string>
#include <vector>

#include "minigames/game.h"
#include "minigames/keys.h"
#include "minigames/letter_list.h"
#include "modules/common/layout.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/vutils_minigame.h"

namespace minigames {

class Guessing : public Game {
 public:
  // One turn's consonant, read from the letter list with its key word.
  struct Word {
    LetterKey id = 0;
    std::string key, text;   // the consonant and its key word
    std::string translation;  // the word's English meaning ("words.xml" row wordId)
    int starCount = 0;
    double answerMs = 5000;   // the press's time; 5000 for a turn too slow
  };
  struct ChoiceCard {
    LetterKey id = 0;
    std::shared_ptr<vutils::LetterCard> card;
    ui::ButtonPtr button;
  };
  struct ResultCard {
    std::shared_ptr<engine::Group> group;
    std::shared_ptr<spriteHelper::LetterSprite> sprite;
    std::shared_ptr<engine::DisplayObject> stars;
    std::shared_ptr<engine::Text> thTxt, enTxt;
    std::string letterStr;
    bool busy = false;
  };

  std::vector<Word> words;
  int letterIndex = 0, failCount = 0;
  std::shared_ptr<engine::Group> gameGroup;
  std::shared_ptr<engine::Group> answer;  // the turn's picture card
  std::shared_ptr<spriteHelper::LetterSprite> answerSprite;
  std::vector<ChoiceCard> choices;
  std::shared_ptr<engine::Text> timeTxt, timeTxt2, judgeTxt;
  ui::ThreeStarsPtr stars;
  std::shared_ptr<engine::Group> txtGroup;
  engine::Handle txtTimer;
  std::vector<ResultCard> resultCards;
  std::shared_ptr<GridGroup> resultGroup;

  // Stars of a right answer pressed ms after the turn began.
  static int starsForAnswer(double ms);
  // The result of a finished game: the stars' floor average, at least 1
  // when any turn was right, and 0 when none was.
  static int resultStars(const std::vector<Word>& played);

  // Records of "minigame4.xml", kept in lettersData until dispose.
  std::optional<std::vector<XmlRecord>> lettersData;

  // A time-out of the gauge ends a turn (tooSlow), not the game.

  // The message shown instead of a turn when the letter list holds no consonant.
  std::optional<std::string> refused;

  void onChoicePress(std::size_t index);

 protected:
  std::vector<XmlRecord> getRandomLetters(std::size_t count) override;
  GameOptions prepare(const GameOptions& options) override;
  void build() override;
  void onBegin() override;
  void ending() override;
  void onReport() override;
  void onSkipEnding() override;
  std::shared_ptr<engine::DisplayObject> getScoreFrameContent() override;
  void onScoreFrame() override;
  void onDisable() override;
  void onDispose() override;
  bool failsFor(FailReason reason) const override { return reason != FailReason::TimeOut; }
  bool canBegin() const override { return !refused; }  // no turn: the clock does not start

 private:
  void nextLetter();
  void wrong();
  void tooSlow();
  void checkGameEnd();
  void nextTurn();
  void removeSigns();
  void presentResult(std::size_t index);
  bool answered_ = false, turnOver_ = false;
  int turnStars_ = 0;
};

}  // namespace minigames
