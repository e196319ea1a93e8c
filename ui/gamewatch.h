#pragma once
// The on-screen game clock: a clock face with three digits (minutes, tens
// of seconds, units of seconds) that the face separates with its own colon.
// It runs on a stopwatch that it asks once a frame, from a per-frame handler
// registered while it runs. It counts up (at most 599000 ms: 9:59) or down
// from a full time, and can be given or cut time, each with a flash.
//
// A countdown clock writes `currentSecs`, `remainSecs` and `remainMSecs`
// onto the frame event before calling its callbacks, so per-frame handlers
// that run after it in the same frame see them (FrameEvent::fields).
//
// The group's position is its top-left corner.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/events.h"
#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "ui/stopwatch.h"

namespace ui {

struct GameWatchOptions {
  std::string background = "images/timer.png";  // the clock face
  std::optional<double> timeOutSec;              // full time, s: countdown start and cap of addTime
  bool countUp = false;                          // count up instead of down
  std::function<void(engine::FrameEvent&)> onTime;     // every frame while running
  std::function<void(engine::FrameEvent&)> onTimeOut;  // once, at the time-out
};

class GameWatch : public engine::Group {
 public:
  explicit GameWatch(const GameWatchOptions& o);
  ~GameWatch() override;

  std::shared_ptr<engine::DisplayObject> bgImage;
  std::shared_ptr<engine::Text> minTxt, secTxt, secTxt2;
  bool countUp = false;
  std::optional<double> timeOutSec;
  std::function<void(engine::FrameEvent&)> onTime, onTimeOut;
  StopwatchPtr countDown;           // from start() until cancel()
  std::optional<long> currentSecs;  // the seconds last shown
  bool isRunning = false, isPaused = false, isTimeOut = false, stopped = false;
  long elapsedSec = 0;              // elapsed whole seconds at the last pause
  std::shared_ptr<engine::DisplayObject> alertRect;

  void cancel();
  void setTime(long seconds);
  void reset();
  void stop(bool keepDisplay = false);
  void start(std::optional<double> seconds = std::nullopt);
  void pause();
  void resume();
  void showAlert(const std::string& hexColor);
  void addTime(double seconds, bool capped = false);
  void minusTime(double seconds);

  // M:SS as the three digits show it ("0:30", "9:59", "12:05").
  std::string shownTime() const;

 private:
  void registerHandler();
  void unregisterHandler();
  void onFrame(engine::FrameEvent& e);
  engine::ListenerId frameId_ = 0;
  engine::Handle alertFade_;
};

using GameWatchPtr = std::shared_ptr<GameWatch>;

namespace gamewatch {
GameWatchPtr New(const GameWatchOptions& o = {});
}

}  // namespace ui
