#pragma once
// The write result panels of the writing game:
//   WriteResultGroup  the score panel: score, best score, and a blinking
//                     "(NEW!)" while the best counts up to a new record;
//   TimeResultGroup   the speed panel: the writing time in seconds;
//   WriteTimeGroup    the writing-time badge with a stopwatch icon.
// Made by game_ui().createWriteResultGroup(), createTimeResultGroup() and
// createWriteTimeGroup(ms); each is put on the stage, where the caller
// takes it.
//
// The record count's steps and the blink are kit timers and transitions: a
// screen that pauses or cancels all of its timers pauses or cancels the
// count with them. While counting, the scoring sound loops on EFX_CHANNEL3.

#include <memory>
#include <string>

#include "engine/display/container.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "modules/script/thai_text.h"
#include "foundation/values.h"

namespace ui {

class WriteResultGroup : public engine::Container {
 public:
  WriteResultGroup(double w, double h) : engine::Container(w, h) {}
  ~WriteResultGroup() override;

  std::shared_ptr<engine::DisplayObject> background;
  std::shared_ptr<engine::Text> scoreTxt, bestTxt, newTxt;
  Score score = 0, best = 0;
  engine::Handle textTimer;  // the pending step of the record count
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  // "(NEW!)" to alpha 0.3, then blinking to 1 and back, 300 ms each way, without end.
  void blinkNewText();
  // Holds a running count at its step and shows "(NEW!)" fully opaque.
  void pauseAnimateNewRecord();
  // Resumes a held count; otherwise counts the best up to the score when the score is higher.
  void animateNewRecord();
  void setScore(Score value);
  void setBestScore(Score value, bool noStore = false);
  // Ends the count: the best at once, the scoring sound stopped.
  void skipAnimation();
  // skipAnimation, and "(NEW!)" hidden and still.
  void reset();

  // The number the best text shows (tests).
  Score shownBest() const { return shown_; }
  bool counting() const { return counting_; }

 private:
  friend class GameUi;
  void build();
  void step();
  engine::Handle blink_;
  Score shown_ = 0;  // the number the count has reached
  Score step_ = 1;
  double interval_ = 0;
  bool counting_ = false, paused_ = false;
};

class TimeResultGroup : public engine::Container {
 public:
  TimeResultGroup(double w, double h) : engine::Container(w, h) {}
  std::shared_ptr<engine::Text> label, valueTxt;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  // "2.345 sec" for 2345 ms, shrunk to at most 92 px wide.
  void setSpeed(double ms);

 private:
  friend class GameUi;
  void build();
};

class WriteTimeGroup : public engine::Group {
 public:
  // The value of a letter's best speed while it has no time yet.
  static constexpr double kNoRecord = 999999;
  std::shared_ptr<engine::RoundedRect> bg;
  std::shared_ptr<engine::DisplayObject> icon;
  std::shared_ptr<ThaiText> timeText;
  // "NO RECORD" for kNoRecord, else the seconds with three decimals; the
  // text is scaled to exactly 92 px wide at the badge's right end.
  void setSpeed(double ms);

 private:
  friend class GameUi;
  void build();
};

}  // namespace ui
