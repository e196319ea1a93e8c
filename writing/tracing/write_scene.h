#pragma once
// The older scored tracing screen, scene "writescene" of the older scene
// manager. One letter is traced over its picture with one pen per stroke
// against the letter's ordered checkpoints (writing/tracing/old_board.h); small
// sensors count hits; the finished letter shows its photo card and a score
// frame that replays the drawing, and the screen then returns to the letter
// map with the coins, stars and accuracy gained.
//
// Its rules differ from the writing game's (writing/game/tracing_rules.h): the
// straying and backtracking allowance (45 letter units) grows with the zoom,
// the backtracking allowance by half after a "combo", a "break" entry hands
// over to the next pen without a lift, every release before the stroke's
// "lift" is an error, and hits come from physics contacts of two micro
// sensors, seen by one listener for all contacts.
//
// The scene is registered under its own name and under "writescene3", the
// name the game entry's ChangeToWriteScene opens.
//
// Reads the preference store (Global().preference): "displayMode",
// "fxVolume", "bgmVolume", and through the profile store "s" + code (the
// stored accuracy) and "f" + code (the shared flag, written after a first
// posted share).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "ui/scoreframe.h"
#include "ui/vbutton.h"
#include "writing/tracing/old_board.h"

namespace writescene {

class WriteScene : public engine::OldScene {
 public:
  static constexpr const char* NAME = "writescene";
  // The scene name the game entry's ChangeToWriteScene goes to.
  static constexpr const char* CHANGE_NAME = "writescene3";
  static void registerScene(engine::OldSceneManager& sb);
  ~WriteScene() override;

  // Before each entry: the letter as text. Throws as LoadLetterData does
  // for a letter without stroke data.
  void prepare(const std::string& label);
  // Closes the letter's photo card (as a tap on it does).
  void closePhotoCard();

  // State, for the screen's tests.
  int state() const { return state_; }
  int penIndex() const { return penIndex_; }
  int nextHitIndex() const { return nextHitIndex_; }
  int strokeStartIndex() const { return strokeStartIndex_; }
  int hitCount() const { return hitCount_; }
  // floor(hits / total x 100); 0 without checkpoints.
  static int accuracyOf(int hits, int total);
  bool liftAllowed() const { return liftAllowed_; }
  int errors() const { return errors_; }
  bool isComplete() const { return complete_; }
  std::pair<int, int> window() const { return {windowStart_, windowEnd_}; }
  Coins coinsGain() const { return coinsGain_; }
  Stars starsGain() const { return starsGain_; }
  double bestAccuracy() const { return bestAccuracy_; }
  int accuracy() const;
  double tolerance() const { return tolerance_; }
  oldboard::Board* board() { return board_.get(); }
  ui::ScoreFrame* scoreFrame() { return scoreFrame_.get(); }
  engine::Group* photoCard() { return photoCard_.get(); }
  ui::Button* okButton() { return okButton_.get(); }
  bool shareEnabled() const { return shareEnabled_; }

 private:
  // The scene's events, through engine::OldScene.
  void createScene(engine::OldSceneEvent&) override;
  void willEnterScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  // The guide: shows a run of markers one after the other, with the pen
  // (a pen number, or 0 for none) popping in first.
  void animateGuide(const std::vector<int>& run, int pen, bool skipFirst = false);
  void monitorIdle();
  void stopIdle();
  void blinkOutlines(double step, std::function<void()> onDone = {});

  // The tracing rules.
  void onPenPress(int pen);
  void onPenDrag(int pen);
  void onPenRelease(int pen);
  void onCollision(engine::physics::CollisionEvent& e);
  void retryStroke();

  // The result.
  void showPhotoCard();
  void showWriteResult();
  void startScoreReplay();
  void stepStarBlink();
  void finishScore();
  void showScoreButtons();
  void showNextButton(double delay = 0);
  void restart();
  void onCameraBtnRelease();
  void returnToLetterMap();

  void setRun(const std::vector<int>& run);
  void error(int pen);
  void accept(int i, int pen);
  void complete(int pen);
  void fadePen(int pen);
  void nextPen(int from);
  void penAside(int pen, bool back);
  void removeOutlines();
  void cancelGuide();
  void clearBoard();
  void resetShowScore();
  void resetGame();
  std::string say(const char* th, const char* en) const;

  // The letter and the attempt.
  std::string label_;
  LetterCode code_ = 0;
  std::unique_ptr<oldboard::Board> board_;
  double displayMode_ = 0;
  int colorIndex_ = 1;
  int penIndex_ = 1, nextHitIndex_ = 1, strokeStartIndex_ = 1, hitCount_ = 0;
  std::optional<int> lastHitIndex_;
  bool liftAllowed_ = false;
  int windowStart_ = 1, windowEnd_ = 1;
  std::vector<int> animatePoints_;
  double nearestDistance_ = 9999;
  std::optional<int> lastExpected_;
  double tolerance_ = 45;
  int penCoveredPoint_ = 0;  // 0: none
  int showPencilIndex_ = 0;
  int errors_ = 0;
  bool complete_ = false;
  int state_ = 0;
  // The visit.
  Coins coinsGain_ = 0;
  Stars starsGain_ = 0;
  double bestAccuracy_ = 0;
  std::optional<std::string> writeData_;
  bool facebookSharing_ = false;
  // The result being shown.
  int accuracy_ = 0, shownPercent_ = 0, level_ = 1, lastLevel_ = 1, finalStars_ = 0;
  std::function<bool(engine::TouchEvent&)> frameTouch_;
  bool shareEnabled_ = false;

  // Screen objects.
  std::shared_ptr<engine::Rect> background_, resultFilm_;
  std::shared_ptr<ui::ScoreFrame> scoreFrame_;
  std::shared_ptr<engine::Group> photoCard_, cardContent_, drawCanvas_, sharerBadge_;
  std::shared_ptr<engine::DisplayObject> watermark_, frameImage_, shareCard_;
  std::shared_ptr<engine::Text> capturePronoun_;
  std::shared_ptr<ui::Button> okButton_, voiceButton_, rotateButton_;
  std::vector<std::shared_ptr<engine::Circle>> outlines_;  // each with its entry in outlineIndex_
  std::vector<int> outlineIndex_;

  // Timers and movements the screen cancels itself (plain ones), and the
  // kit's that it keeps hold of.
  engine::Handle mixTimer_, startTimer_, rollbackTimer_, idleFrame_, starTicker_, okTimer_, okPop_, cardTween_,
      speechGuard_;
  std::vector<engine::Handle> guideTimers_, penTimers_, outlineTweens_;
  engine::ListenerId idleListener_ = 0;
  double idleX_ = 0, idleY_ = 0;
  std::optional<double> idleSince_;
  bool idleOn_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace writescene
