#pragma once
// The older minigame engine: one module object (minigame()) that runs one
// game at a time. A host calls New (the engine's widgets in its groups),
// the create of one game's builder (legacy/builders.h: wordCompletion(),
// letterGuessing(), cardFlip(), lineMatching(), dragMatching()) and
// startGame; the engine (the kit) supplies the game clock with its ten-second
// tick, the gauges, pause and resume around the help dialog, the time notice,
// the answers and the result frame, the time-up band with its retry, and the
// return to the minigame menu (vutils::returnToMinigameMenu).
//
// Every delay runs on the timer and transition kit, so pauseGame, resumeGame
// and the return's cancel-all reach them; the two short moves of the choices
// (the cancel mark's fade and the flight home) are plain transitions, which
// the choice cancels itself when it goes.
//
// Sensors are invisible rectangles with a sensor body in the physics world
// of Global().physics; the builders' collision listener is the world's global
// one between startGame and stopGame.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "modules/common/touch.h"
#include "ui/gamewatch.h"
#include "ui/progress_bar.h"
#include "ui/scoreframe.h"
#include "ui/spinner.h"
#include "ui/threestars.h"
#include "ui/timebar.h"

namespace engine::physics {
struct CollisionEvent;
}
namespace thairender {
class Word;
}
namespace ui {
class FlipCard;
class ImageDialog;
class LetterCard;
class TwinCardGrid;
}
namespace drawsmooth {
class Pen;
}

namespace legacy {

// The game a builder set up (the kit's rules differ by it).
enum class GameType { Matching = 1, LetterCompletion, LettersGuessing, LineMatching, VowelCompletion, LetterCardFlip };

// The kit's games, by the minigame id each runs under (its record
// "minigame<id>.json", its instruction and its return).
enum class KitGame { Matching = 2, Words = 3, Guessing = 4, Lines = 5, Vowels = 6, Flip = 7 };

// The two signs over a box: the right answer's and the wrong one's.
enum class SignKind { Correct, Wrong };

// The texts of the result frame and the guessing game: {Thai, English}.
const std::string& SECOND();
const std::string& SCORE();
const std::string& CORRECT();
const std::string& WRONG();

// An invisible sensor rectangle: what the collision listeners read.
class KitSensor : public engine::Rect {
 public:
  KitSensor(double w, double h) : engine::Rect(w, h) {}
  std::string key, type;
  std::weak_ptr<engine::DisplayObject> owner;
  std::weak_ptr<engine::DisplayObject> card, pair;  // line matching: the cards of a pen's tip or a ring
  bool hasKey = true;
};
using SensorPtr = std::shared_ptr<KitSensor>;
// A sensor of w x h (the outline's box when given: {x0, y0, x1, y1}) centred
// at (x, y) of group, with its sensor body; null without a physics world.
// With a space, the body lives in that object's coordinates and meets only
// bodies of the same space (the pens' sensors live in their group's).
SensorPtr MakeSensor(engine::Group& group, double w, double h, double x, double y, const std::string& type,
                     const std::string& key, const std::shared_ptr<engine::DisplayObject>& owner,
                     const std::vector<double>& shape = {},
                     const std::shared_ptr<engine::DisplayObject>& space = nullptr);
// Removes the sensor with its body.
void DropSensor(SensorPtr& sensor);

class Choice;

// What a choice is dropped on: a voice card, a word of word completion.
class Answer {
 public:
  virtual ~Answer() = default;
  virtual engine::DisplayObject& view() = 0;
  virtual void disable() {}
  virtual void enable() {}
  virtual void showResult(std::function<void()> cb) = 0;
  virtual void showBadResult(std::function<void()> cb) = 0;
  SensorPtr sensor;
  std::optional<double> xChoice, yChoice;  // where a landed choice sits (content px)
  std::shared_ptr<engine::DisplayObject> speaker;
  std::string key, answerLetter;  // its key, and the letter it stands for
  std::weak_ptr<Choice> choice;
};
Answer* AsAnswer(engine::DisplayObject* obj);

struct ChoiceOptions {
  std::optional<std::string> key{};
  std::function<void(engine::TouchEvent&)> onPress{};  // pressable choices
  std::function<void(engine::TouchEvent&, Choice&, engine::DisplayObject* hittingAnswer)> onMatchSuccess{},
      onMatchFail{}, onMatchCancel{};
};

// A choice: a group the child presses or drags onto an answer.
class Choice : public engine::Group {
 public:
  ~Choice() override;
  std::shared_ptr<engine::DisplayObject> lockImage;  // the cancel mark
  SensorPtr sensor;                                  // draggable choices
  std::weak_ptr<engine::DisplayObject> answer;       // none: a lure
  bool disabled = false;
  double xStart = 0, yStart = 0;
  std::string letterStr;
  std::shared_ptr<engine::Text> text;                // a choice with a text object
  bool draggable = false;
  ChoiceOptions options;

  void disable(bool noMark = false);
  void printX() { disable(false); }
  void hideLock();
  void enable();
  void restore(bool animated);
  void setText(const std::string& t);
  void setKey(const std::string& k);
  void removeDrag();
  void removeSensor();
  // A plain transition of the choice (the mark's fade, the flight home), or none.
  engine::Handle lockFade, restoreMove;

 protected:
  void onRemoved() override;
  friend class Minigame;
  std::shared_ptr<DragSupport> drag_;
  bool pressed_ = false;
};
using ChoicePtr = std::shared_ptr<Choice>;

// The plain letter card: "images/mini/block-bg.png" and one text.
class LetterCard : public Choice {
 public:
  std::shared_ptr<engine::DisplayObject> background;
  LetterCode letterId = 0;
  std::string captionStr;
  std::shared_ptr<engine::DisplayObject> caption;
  std::string shownText;  // the text the card shows
  double fontSize = 100;
};

// The voice card: a letter behind a question mark and a speaker.
class VoiceCard : public Choice, public Answer {
 public:
  engine::DisplayObject& view() override { return *this; }
  std::shared_ptr<engine::DisplayObject> background, qText, textObj, sprite;
  bool cleaned = false, hiddenCard = false, touchOff = false;
  engine::Handle correctTrans, correctTimer;
  void addSpeakerImage(std::optional<double> scale = std::nullopt);
  void showSprite(std::function<void()> cb, bool keep = false, bool noSound = false);
  void showTextAndSpeak(std::function<void()> cb);
  void speakAndShowSprite();
  void replaceSpeakerWithSprite();
  void speakAndZoomTextShowSprite(std::function<void()> cb, bool keep = false);
  void showResult(std::function<void()> cb) override;
  void showBadResult(std::function<void()> cb) override;
  void disable() override;
  void enable() override;
  void tap();
};

// --- game objects of the builders --------------------------------------------

struct WordEntry {
  std::string text;
  long id = 0;
  std::optional<LetterCode> spriteId;
  std::string key, offset, keys, offsets, pronoun;
  std::string pzKey;
  int pzOffset = 0;
};

// The word of word completion: the renderer's word in puzzle mode, an answer.
class PuzzleWord : public engine::Group, public Answer {
 public:
  engine::DisplayObject& view() override { return *this; }
  std::shared_ptr<thairender::Word> word;
  bool vowels = false;
  double highlightStart = 0;
  engine::Handle highlightTrans;
  void showResult(std::function<void()> cb) override;
  void showBadResult(std::function<void()> cb) override;
  void disable() override;
  void enable() override;
  void showSprite(std::function<void()> cb, bool keep = false, bool noSound = false, double delay = 500);
  void showQuizTextAndSpeak(std::function<void()> cb);
  void highlight(bool blink = false, double alpha = 0.3);
  void unhighlight();
  engine::DisplayObject* sprite() const;
  engine::DisplayObject* quizText() const;
};

struct LetterEntry {
  long id = 0;
  std::string key, text;
};

// The picture card of a guessed letter.
struct GuessCard {
  std::shared_ptr<ui::LetterCard> card;
  std::string pronounStr, timeStr;
  LetterCode letterId = 0;
  int starCount = 0;
};

// A ring of line matching.
class Ring : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> image;
  SensorPtr sensor;
  engine::Handle fcTransition;
  void move(double x, double y);
  void startFocus();
  void pauseFocus();
  void stopFocus(bool animate);
  void disappear(std::function<void()> cb);

 protected:
  void onRemoved() override;
};

// A pen of line matching with what the game hangs on it.
struct LinePen {
  std::shared_ptr<drawsmooth::Pen> pen;
  std::shared_ptr<engine::DisplayObject> marker, endMarker;
  std::weak_ptr<ui::LetterCard> card;  // the choice card of its row
  std::string key;
  bool listening = false;
  int row = 0;
};

// --- options of the kit -------------------------------------------------------

struct NewOptions {
  engine::Group* sceneGroup = nullptr;            // default the stage
  std::shared_ptr<engine::Group> gameGroup{};      // default a new group
  std::optional<int> gameId{};                     // required
  double timeOutSec = 30;
  std::function<void()> onScoreFrameTap{}, onScoreFrameShow{}, onReturn{}, onRetry{}, onTimeOut{};
  std::shared_ptr<engine::DisplayObject> homeButton{};  // default Global().homeButton
  bool useOldBgColor = false;
};

struct SpinnerWidgetOptions {
  std::optional<double> x, y;
  int second = 3;
  bool sound = false, background = false;
  std::string backgroundType = "rectangle";
  std::function<void()> onComplete, onTick;
  double delay = 0;
};

struct SignOptions {
  double x = 0, y = 0;
  std::optional<double> w, h;
  double startAlpha = 1;
  std::function<void()> onComplete{};
};

// --- the kit ------------------------------------------------------------------

class WordCompletion;
class LetterGuessing;
class CardFlip;
class LineMatching;
class DragMatching;

// What every builder shares: the set-up and the flow, the gauges, the
// judging of answers, the result frame and the time-up band, the choices and
// the cards; and the one builder of each game (legacy/builders.h).
class Minigame {
 public:
  Minigame();
  ~Minigame();
  Minigame(const Minigame&) = delete;
  Minigame& operator=(const Minigame&) = delete;

  // The builders.
  WordCompletion& wordCompletion();
  LetterGuessing& letterGuessing();
  CardFlip& cardFlip();
  LineMatching& lineMatching();
  DragMatching& dragMatching();

  // Set-up and flow.
  void New(NewOptions o);
  void startGame(double delay = 1000);
  void pauseGame();
  void resumeGame();
  void showInstruction();
  void returnToMiniGameMenu();
  void stopGame();
  void clean();
  void showTimeNotify(int amount, double x, double y);

  // Answers and scoring.
  void doCorrect();
  void doWrong();
  void checkGameEnd();
  void showScoreFrame(std::shared_ptr<engine::DisplayObject> content, double xShift = 0, double yShift = 0);
  void speakLetter(const std::string& letter, std::function<void()> cb = {}, bool noSub = false);
  // The stars of showScoreFrame for the game now, with the caption.
  int resultStars(std::string* caption = nullptr) const;

  // Choices and cards.
  ChoicePtr createDragableChoice(ChoicePtr group, ChoiceOptions o = {});
  std::shared_ptr<VoiceCard> createVoiceCard(const std::string& letter, bool hidden = false);
  std::shared_ptr<LetterCard> createLetterCard(const std::string& letter, const std::string& caption, LetterCode letterId);

  // Gauges.
  void addProgressBarWidget(int barsCount);

  // The right or wrong sign over a box ("correct" or "wrong"), and its fade.
  void showSignImage(SignKind kind, SignOptions o);
  void hideSignImage(SignKind kind, bool animate);

  // --- what a game shows ------------------------------------------------------
  std::optional<GameType> gameType;
  int successCount = 0, starCount = 0, successGoal = 0;
  bool isGameStarted = false, isTimeOuted = false;
  std::function<void()> onGameFinish;
  std::string bgColor;
  std::shared_ptr<engine::Group> gameGroup;
  std::shared_ptr<engine::DisplayObject> okButton, skipBtn;
  ui::GameWatchPtr gameWatch;
  ui::ScoreFramePtr scoreframe;
  std::shared_ptr<engine::Group> timeUpGroup;
  std::shared_ptr<engine::DisplayObject> timeUpButton, timeUpImage;
  std::shared_ptr<engine::DisplayObject> signImage;  // the sign shown last
  std::shared_ptr<engine::Group> timeNotice;
  std::shared_ptr<engine::DisplayObject> noticePlus, noticeMinus;
  ui::MiniTimeBarPtr timeGague;
  ui::ProgressBarPtr progressBar;
  ui::SpinnerPtr spinner;  // the countdown
  std::shared_ptr<ui::ImageDialog> instructionDialog;  // the help, while it shows
  // The choices and answers in play; whether the dragged choice is over its answer.
  std::vector<ChoicePtr> choices;
  std::vector<std::shared_ptr<engine::DisplayObject>> answers;
  bool matchSuccess = false;
  double choiceWidth = 0, choiceHeight = 0;

 private:
  friend class WordCompletion;
  friend class LetterGuessing;
  friend class CardFlip;
  friend class LineMatching;
  friend class DragMatching;
  friend class VoiceCard;   // the kit's cards show its signs
  friend class PuzzleWord;

  void launchGame(int gameId);
  void timeOut(bool fail = false);
  void disable(bool noDim = false);
  void speakAndZoomText(const std::shared_ptr<engine::DisplayObject>& text, const std::string& letter,
                        std::function<void()> cb = {});
  ChoicePtr createPressableChoice(ChoicePtr group, ChoiceOptions o = {});
  std::shared_ptr<engine::DisplayObject> createAnswerForChoice(const std::shared_ptr<engine::DisplayObject>& answer,
                                                               const ChoicePtr& choice = nullptr,
                                                               std::optional<std::string> key = std::nullopt);
  void disableAllChoices(Choice* except = nullptr);
  void enableAllChoices(Choice* except = nullptr);
  void hideLockAll(const std::vector<ChoicePtr>& list);
  // enable / disable on each answer or choice of the list; hide or show each entry.
  void enableAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& list);
  void disableAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& list);
  void hideAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& list);
  void showAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& list);
  void elasticOutAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& list, std::function<void()> onEach);
  void addTimeGagueWidget(double seconds, std::function<void()> onTimeOut = {});
  void addGameWatchWidget();
  void addSpinnerWidget(SpinnerWidgetOptions o);
  void smallerGameWatch();
  double getTopBound() const;
  void makeBand();
  void separateGauges();
  void showBand();
  void setBandPicture(bool fail);
  void releaseChoice(Choice& c, engine::TouchEvent& e);
  void land(Choice& c, engine::DisplayObject& ans);
  void installDragCollision(bool sameTypeFirst);
  void cleanGameObjects();
  engine::Handle signTrans;

  std::unique_ptr<WordCompletion> wordCompletion_;
  std::unique_ptr<LetterGuessing> letterGuessing_;
  std::unique_ptr<CardFlip> cardFlip_;
  std::unique_ptr<LineMatching> lineMatching_;
  std::unique_ptr<DragMatching> dragMatching_;
  // --- the module's own fields ---------------------------------------------
  int gameId = 0;
  double timeOutSec = 30;
  int bgColorIndex = 1;  // 1-based
  std::function<void()> onReturn, onRetry, onTimeOut, onScoreFrameTap, onScoreFrameShow;
  std::optional<double> musicVolume;
  bool returning = false, cleaned = false;
  engine::Handle startTimer;
  std::function<void(engine::physics::CollisionEvent&)> collisionListener;
  std::function<void()> choicePressHook, choiceReleaseHook;
  engine::Group* sceneGroup = nullptr;
  std::shared_ptr<engine::DisplayObject> background, film, homeButton;
  bool gameWatchShouldResume = false, timeGagueShouldResume = false;
  std::shared_ptr<engine::DisplayObject> timeUpRect;
  std::shared_ptr<engine::DisplayObject> correctSign, wrongSign;
  std::shared_ptr<engine::DisplayObject> noticeClock;
  engine::Handle noticeTimer, noticeFade;
  engine::Handle speechTimer;
  std::weak_ptr<Choice> currentChoice;
  std::weak_ptr<engine::DisplayObject> hittingAnswer;
  std::weak_ptr<Choice> lureChoice;
  double answerWidth = 0, answerHeight = 0;
  std::vector<double> choiceSensorShape, pairSensorShape;

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The one module object.
Minigame& minigame();
// Starts a fresh module object (tests; a host starting over).
void ResetMinigame();

}  // namespace legacy
