#pragma once
// Game: the base class of the minigame kinds. It owns what every game screen
// has in common: the background and the instruments around the board (game
// clock, time gauge, stars gauge, progress row, countdown), the instruction
// shown on a game's first play, pausing, help, the answers' effect on the
// stars gauge, the best result, the ending with its score frame, the failure
// band with its retry, and the way back to the minigame menu.
//
// One live object per play: the game's scene (GameScene) makes it when it is
// created and drops it after dispose. Everything the game schedules (kit
// timers and transitions, widget handlers, sound completions, the collision
// handler it hands out) holds only a weak reference and does nothing once
// the object is gone.
//
// A kind derives from Game and fills in its hooks (protected; none of them
// has a base part to call, Game runs its own part around them):
//  - prepare draws the kind's data before the instruments are made and
//    returns the options they are made with; build makes the board in the
//    play band (centerY, centerHeight) and may set scoreframeScaling /
//    scoreframeYShift;
//  - canBegin (false: begin does nothing, the clock does not start) and
//    onBegin, after the clock and the gauges started (startPlay; a kind
//    whose startsPlayAtBegin is false calls startPlay itself);
//  - ending (its review, which calls report at its end) and
//    getScoreFrameContent; onReport, onSkipEnding, onScoreFrame, onDisable
//    and onDispose, after Game's part of each;
//  - failsFor (false: fail does nothing) and getRandomLetters;
//  - calls doCorrect / doWrong per answer and win once successCount reaches
//    goals. It may wrap an answer's judging in pause and resume: pause holds
//    only what runs at that moment, so what the kind starts after it runs.
//
// The result: the stars gauge drains from MINIGAME_TIMEOUT (60 s); a right
// answer gives 5 s back (never past full), a wrong one takes 5 s. At the last
// goal its percent is the accuracy and the clock's elapsed ms the speed; the
// record "minigame<id>.json" keeps the better of the two results (higher
// accuracy, or equal accuracy in less time) and is posted to the app server.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/back_key.h"
#include "foundation/records.h"
#include "foundation/xml_loader.h"
#include "modules/common/film.h"
#include "modules/common/vutils_minigame.h"
#include "ui/gamewatch.h"
#include "ui/progress_bar.h"
#include "ui/scoreframe.h"
#include "ui/spinner.h"
#include "ui/threestars.h"
#include "ui/timebar.h"
#include "ui/vbackground.h"
#include "ui/vbutton.h"

namespace engine {
class OldScene;
namespace physics {
struct CollisionEvent;
}
}  // namespace engine

namespace minigames {

// A card the child moves (the kinds derive theirs from it).
class Choice : public engine::Group {
 public:
  virtual void enable() { enabled = true; }
  virtual void disable() { enabled = false; }
  bool enabled = true;
  std::shared_ptr<engine::DisplayObject> lockImage;  // the card's cross, hidden while it only waits; may be null
  std::shared_ptr<vutils::Sensor> sensor;            // its drag sensor; may be null
  // Set by onChoiceCollision: over a target whose id equals the sensor's,
  // over any target, and the last target met (leaving an earlier one
  // changes nothing).
  bool isCorrect = false, hitting = false;
  std::weak_ptr<vutils::Sensor> other;
};

// A place a choice is dropped on; may carry a speaker picture.
class Slot : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> speakerImg;
};

struct GameOptions {
  engine::OldScene* scene = nullptr;  // required: every object goes into its view
  GameId id{};                        // required: 1..10
  int goals = 4;                      // items to solve; bars of the progress row
  double timeOutSec = 30;             // s of the time limit (only with timeLimit)
  std::optional<double> gaugeTimeOutSec{};  // s of the time gauge before play; default timeOutSec
  int spinnerTimeOutSec = 3;          // s of the countdown
  vutils::CardKind gameType = vutils::CardKind::Letter;  // for kinds that play either
  bool timeLimit = false;             // play against the clock (stars gauge hidden)
  bool skipCountdown = false;         // play begins without the countdown
  double backgroundAlpha = 0.4;       // the countdown band's opacity
};

// Why a play ends without a win: the clock ran out, or the kind's own rule
// (too many wrong answers in the guessing game).
enum class FailReason { TimeOut, Failed };

struct FadeAllOptions {
  double from = 1, to = 0;
  double duration = 300;  // ms
};

class Game : public std::enable_shared_from_this<Game> {
 public:
  virtual ~Game();

  // --- the play, as its scene and the menu drive it --------------------------
  // Makes the instruments with the options prepare returns, then the board.
  void initialize(const GameOptions& options);
  // The instruction on a game's first play, then the countdown.
  void start();
  void begin();
  void pause();
  void resume();
  void help(std::function<void()> onDone = {});
  void win();
  void report();
  void skipEnding();
  void disable();
  void fail(FailReason reason = FailReason::TimeOut);
  void back();
  void dispose();

  // --- answers -------------------------------------------------------------
  void doCorrect();
  void doWrong();
  // The collision handler for the kinds' choice sensors (guarded: inert once
  // the game is gone). False for an overlap of two sensors of one side.
  bool onChoiceCollision(vutils::Sensor& sensor, engine::physics::CollisionEvent& collision);
  std::function<void(vutils::Sensor&, engine::physics::CollisionEvent&)> choiceCollisionHandler();
  // Before a release is judged: the overlaps of the sensors where they stand
  // now reach onChoiceCollision, so a card that a quick finger moved onto a
  // place and let go within one frame counts as over it.
  void settleOverlaps();

  // The caption of the score frame for an elapsed time in ms ("59 SECOND",
  // "01:00 MINUTES" with the words of the current language).
  static std::string captionFor(double elapsedMs);
  // ceil(5 x percent / 100), 0..5.
  static int starsFor(double percent);

  // The last play's result (accurate, speed: the stars gauge's percent and
  // the clock's ms when the last goal was solved) to the progress module,
  // which keeps the best, saves it and sends it to the app server.
  void save();

  // --- what a play shows ---------------------------------------------------
  GameId id{};
  int goals = 4;
  vutils::CardKind gameType = vutils::CardKind::Letter;
  double timeOutSec = 30;
  std::optional<int> bgColorIndex;  // kept from initialize to dispose
  double centerY = 0, centerHeight = 0;  // the play band between clock and progress row
  double speed = 0;                 // ms on the clock when the last goal was solved
  double accurate = 0;              // the stars gauge's percent then
  std::shared_ptr<engine::Group> view;
  ui::GameWatchPtr gameWatch;
  ui::MiniTimeBarPtr timeGauge;     // shown only with timeLimit
  ui::ProgressBarPtr progressBar;
  ui::ThreeStarsPtr starsGauge;     // hidden with timeLimit (it still runs)
  ui::SpinnerPtr spinner;
  int successCount = 0;
  int starCount = 0;                // 0..5, set by the score frame
  bool isBusy = false, isTimeOuted = false;  // busy: a review card or a turn plays
  ui::ButtonPtr skipBtn, okButton, retryButton;
  ui::ScoreFramePtr scoreFrame;
  std::shared_ptr<engine::Group> timeUpGroup;

 protected:
  // --- fields of a play ---------------------------------------------------
  engine::OldScene* scene = nullptr;
  bool timeLimit = false, skipCountdown = false;
  std::shared_ptr<ui::Background> background;
  std::vector<std::shared_ptr<engine::DisplayObject>> bufferImages;
  std::shared_ptr<FilmRect> filmRect;
  std::optional<double> scoreframeScaling, scoreframeYShift;  // default 0.7 and 0

  // --- cards -----------------------------------------------------------
  void placeChoice(Choice& choice, Slot& slot);
  void enableAll(const std::vector<std::shared_ptr<Choice>>& items, const Choice* except = nullptr);
  void disableAll(const std::vector<std::shared_ptr<Choice>>& items, const Choice* except = nullptr);
  void fadeAll(const std::vector<std::shared_ptr<engine::DisplayObject>>& items, FadeAllOptions o = {});
  void showCorrectSign(engine::DisplayObject& item, bool fit = false);
  void showWrongSign(engine::DisplayObject& item, bool fit = false, bool keep = false);

  // --- answers and result --------------------------------------------------
  void loadImageBuffer();
  void minusTime(engine::DisplayObject& target);
  void addTime(engine::DisplayObject& target);
  void showTimeNotify(engine::DisplayObject& target, int sign, std::optional<double> scale = {});
  void showScoreFrame();
  // The scale the score frame gives a body of that size: its share of the
  // frame's width or height, whichever is reached first.
  double scoreFrameBodyScale(double bodyWidth, double bodyHeight) const;
  void disableButtons();
  void enableButtons();
  void restart();

  // --- the kind's hooks -------------------------------------------------------
  // The options the instruments are made with (the kind's data drawn first).
  virtual GameOptions prepare(const GameOptions& options) { return options; }
  // The board, after the instruments.
  virtual void build() {}
  // count letter records of "minigame4.xml" (id, key, text), reshuffled each call.
  virtual std::vector<XmlRecord> getRandomLetters(std::size_t count);
  virtual bool canBegin() const { return true; }
  // Whether begin starts the play (else the kind calls startPlay itself).
  virtual bool startsPlayAtBegin() const { return true; }
  virtual void onBegin() {}
  // The review after win; it calls report at its end.
  virtual void ending() { report(); }
  virtual std::shared_ptr<engine::DisplayObject> getScoreFrameContent();
  virtual void onReport() {}
  virtual void onSkipEnding() {}
  virtual void onScoreFrame() {}
  virtual void onDisable() {}
  virtual void onDispose() {}
  // Whether fail(reason) ends this kind's play.
  virtual bool failsFor(FailReason reason) const { return true; }

  // fn runs only while this object is alive (for timers, handlers, completions).
  std::function<void()> guarded(std::function<void(Game&)> fn);
  template <class E>
  std::function<void(E&)> guardedEvent(std::function<void(Game&, E&)> fn) {
    return [w = weak_from_this(), fn](E& e) {
      if (auto self = w.lock()) fn(*self, e);
    };
  }

  // The clock and the gauges start; the help button hides.
  void startPlay();

 private:
  void startCountdown();
  void showTimeUpBand(FailReason reason);
  void dropBadge(const engine::DisplayObject* target);
  BackHandlerToken backToken_ = 0;
  std::map<const engine::DisplayObject*, std::weak_ptr<engine::DisplayObject>> correctImg_, wrongImg_, tnGroup_;
  std::map<const engine::DisplayObject*, engine::Handle> notifyTimer_;
};

using GamePtr = std::shared_ptr<Game>;

}  // namespace minigames
