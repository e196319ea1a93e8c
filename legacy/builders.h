#pragma once
// The builders of the legacy kit, one per game: each sets its game up on the
// kit (legacy/minigame.h) and runs its own part of it; the kit owns one of
// each (minigame().wordCompletion(), ...) and calls them where a game's rule
// differs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/values.h"
#include "legacy/minigame.h"

namespace legacy {

struct WordCompletionOptions {
  std::vector<WordEntry> words;
  std::string puzzleMode;
  int successGoal = 0;
  double gagueTimeOut = 12;
  std::vector<double> choiceSensorShape{-30, -30, 30, 30};
  double choiceWidth = 105, choiceHeight = 105, spacing = 23;
  int choiceColumns = 4;
  std::optional<double> xChoices, yChoices;
  std::function<void()> onGameFinish{};
  std::function<void()> onCreated{};
};

struct GuessingOptions {
  std::vector<LetterEntry> letters, lettersData;
  double gagueTimeOut = 5;
  std::function<void()> onGameFinish{};
};

struct FlipOptions {
  std::vector<LetterEntry> letters;
  std::optional<double> timeOutSec;
  std::function<void()> onGameFinish{};
};

struct LineMatchingOptions {
  std::vector<LetterEntry> letters;
  std::function<void()> onGameFinish{};
};

struct MultiDragOptions {
  std::vector<ChoicePtr> choices;
  std::vector<std::shared_ptr<engine::DisplayObject>> answers;  // each an Answer
  double choiceWidth = 109, choiceHeight = 110, answerWidth = 109, answerHeight = 110;
  double xChoices = 0, yChoices = 0, xAnswers = 500, yAnswers = 0;
  int choicesColumns = 3, answerColumns = 3;
  double spacing = 20;
  std::vector<double> choiceSensorShape{-30, -30, 30, 30}, pairSensorShape{-20, -20, 20, 20};
  int successGoal = 0;
  std::function<void()> onGameFinish{}, onCreated{};
  ChoiceOptions choice{};
};

// Word completion: a word with a gap and letter cards below it; the child
// drags the missing letter (or vowel sign) into the gap.
class WordCompletion {
 public:
  explicit WordCompletion(Minigame& m) : m_(m) {}
  void create(WordCompletionOptions o);

  std::vector<WordEntry> words;
  int wordIndex = 1;
  std::shared_ptr<PuzzleWord> word;

 private:
  friend class Minigame;
  void nextWord();
  void playWordSpriteAndStartGame();
  void wordGaugeTimeOut();
  Minigame& m_;
  double gagueTimeOut = 12;
  WordCompletionOptions wordOptions;
};

// Letter guessing: a letter's picture and four captioned letter cards,
// scored by the time to the right tap.
class LetterGuessing {
 public:
  explicit LetterGuessing(Minigame& m) : m_(m) {}
  void create(GuessingOptions o);
  void nextGuessingLetter();

  std::vector<LetterEntry> letters;
  int letterIndex = 0;
  std::vector<GuessCard> spriteCards;
  std::string letterStr;
  engine::Handle elapsedTxtTimer;

 private:
  friend class Minigame;
  void startNextGuessingLetterGame(double delay = 1000);
  void onGuessingGameChoicePress(Choice& card);
  void nextGuessingLetterGame();
  void guessGaugeTimeOut();
  // The picture cards, texts and stars of the letters played.
  void clean();
  Minigame& m_;
  std::vector<LetterEntry> lettersData;
  double gagueTimeOut = 5;
  ui::ThreeStarsPtr threeStar;
  std::vector<std::shared_ptr<engine::DisplayObject>> captions;
  std::string captionStr;
  std::shared_ptr<engine::Text> timeElapsedTxt, timeResultTxt, pronounTxt;
  double timeElapsedX = 0;
};

// The card flip: a letter card and a picture card per letter, face down;
// two of one letter make a pair.
class CardFlip {
 public:
  explicit CardFlip(Minigame& m) : m_(m) {}
  void create(FlipOptions o);

  std::vector<LetterEntry> letters;
  std::vector<std::shared_ptr<ui::FlipCard>> cards;
  bool endingRunning = false, endingSkipped = false;
  std::weak_ptr<engine::DisplayObject> letterPhoto;  // the photo card showing

 private:
  friend class Minigame;
  void onCardDraw(ui::FlipCard& card);
  void disableAllFlipCards(std::optional<double> alpha = std::nullopt);
  void enableAllFlipCards();
  double getBottomBound() const;
  void animateEndingFlipGame();
  void skipEndingAnimate();
  void hideConsole();
  std::shared_ptr<engine::DisplayObject> createScoreframeContent();
  void onDrawPairSuccess();
  void showLetterPhoto(LetterCode code, std::function<void()> onClosed);
  bool isCardRemoved(const ui::FlipCard* c) const;
  void onDrawFail();
  void presentTwin(std::size_t i);
  Minigame& m_;
  std::vector<std::weak_ptr<ui::FlipCard>> removedCards;
  int cardColorFirst = 1, cardColorSecond = 2;
  std::weak_ptr<ui::FlipCard> firstDraw, secondDraw;
  engine::Handle flipBackTimer;
  std::shared_ptr<engine::DisplayObject> endingGroup, cardGrid;
  std::vector<std::weak_ptr<ui::FlipCard>> previewCards;
};

// Line matching: a pen beside each letter draws a line to the ring of its
// picture.
class LineMatching {
 public:
  explicit LineMatching(Minigame& m) : m_(m) {}
  void create(LineMatchingOptions o);
  void onPenSensorCollision(engine::physics::CollisionEvent& e, LinePen& pen, KitSensor& other);

  std::vector<std::shared_ptr<LinePen>> pens;
  std::vector<std::shared_ptr<Ring>> ansRings;
  std::vector<std::shared_ptr<engine::DisplayObject>> walls;
  int lineSuccessCount = 0;

 private:
  friend class Minigame;
  void enableAllPens();
  void disableAllPens(drawsmooth::Pen* except = nullptr);
  void showAnswerRings();
  void startFocusAnswerRings();
  void pauseFocusAnswerRings();
  void stopFocusAnswerRings(bool animate);
  void penSuccess(LinePen& p, Ring& ring, ui::LetterCard& answer);
  void abortPen(LinePen& p);
  // The pens with their markers and sensors, the rings and the walls.
  void clean();
  Minigame& m_;
  std::vector<LetterEntry> letters;
  std::vector<std::shared_ptr<ui::LetterCard>> lineAnswers, lineChoices;
  // The pens, rings, walls and line markers, in a group whose content starts
  // at its origin (the pens map the finger by their group's bounds).
  std::shared_ptr<engine::Group> linesGroup;
};

// Multi-drag matching: choices dragged one at a time onto the answers with
// the same key, under the game clock.
class DragMatching {
 public:
  explicit DragMatching(Minigame& m) : m_(m) {}
  void create(MultiDragOptions o);

 private:
  Minigame& m_;
};

}  // namespace legacy
