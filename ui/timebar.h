#pragma once
// Two countdown bars.
//
// MiniTimeBar (`timebar-mini`): a framed white bar that shrinks as a
// countdown runs, blinks once less than 40 % of the time is left, plays a
// heartbeat once less than 30 % is left (unless noSound), and calls back
// when the time is out. It can run on a stopwatch it shares with a game
// clock, so both show one countdown and holding the gauge holds the clock.
// The group is centred on its position.
//
// TimeBar (`timebar`): the older bar over the clock-bar pictures, without
// sound or blink, moving in whole seconds. Its position is its top-left.
//
// The heartbeat (HEART_SOUND on EFX_CHANNEL4, a fifth of the effects volume)
// repeats until the gauge pauses, cancels or times out; the channel's volume
// is then set back to the effects volume, so later effects on that channel
// are not left quiet. Blinks run on the kit.

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/events.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "ui/stopwatch.h"

namespace ui {

struct TimeBarOptions {
  std::optional<double> timeOutSec{};
  std::function<void(engine::FrameEvent&)> onTime{}, onTimeOut{};
  bool noSound = false;  // mini bar: no heartbeat
};

class MiniTimeBar : public engine::Group {
 public:
  static constexpr double kBarWidth = 152, kBarHeight = 27, kBarX = 9, kBarY = 8;
  explicit MiniTimeBar(const TimeBarOptions& o);
  ~MiniTimeBar() override;

  std::shared_ptr<engine::RoundedRect> timeRect;
  std::shared_ptr<engine::DisplayObject> frame;
  double timeOutSec = 0, timeOutMSec = 0;
  long remainSecs = 0;
  double remainMSec = 0;
  StopwatchPtr countDown;
  std::function<void(engine::FrameEvent&)> onTime, onTimeOut;
  bool noSound = false, isRunning = false, isPaused = false, playingSound = false;
  bool blinking() const { return static_cast<bool>(blink_); }

  void updateTimeRect();
  void cancel();
  void setTime(long seconds) { remainSecs = seconds; }
  void addTime(double seconds);
  void minusTime(double seconds);
  void rerender();
  void reload();
  void reset();
  void start(std::optional<double> seconds = std::nullopt, StopwatchPtr shared = nullptr);
  void pause();
  void resume2();
  void resume();
  double getElapsed() const { return countDown ? countDown->getElapsed() : 0; }

 private:
  void onFrame(engine::FrameEvent& e);
  void endBlink();
  void stopHeart(bool fade);
  void beat(unsigned session);
  void setBarWidth(double w);
  engine::ListenerId frameId_ = 0, refillId_ = 0;
  engine::Handle blink_, heartStop_;
  unsigned heartSession_ = 0;
};

class TimeBar : public engine::Group {
 public:
  static constexpr double kBarWidth = 217, kBarHeight = 22, kBarRight = 229, kBarTop = 27;
  explicit TimeBar(const TimeBarOptions& o);
  ~TimeBar() override;

  std::shared_ptr<engine::Rect> timeRect;
  double timeOutSec = 0;
  long remainSecs = 0;
  StopwatchPtr countDown;
  std::function<void(engine::FrameEvent&)> onTime, onTimeOut;
  bool isRunning = false;

  void updateTimeRect();
  void cancel();
  void setTime(long seconds) { remainSecs = seconds; }
  void addTime(double seconds);
  void minusTime(double seconds);
  void start(std::optional<double> seconds = std::nullopt);
  void pause();
  void resume2();
  void resume();

 private:
  void onFrame(engine::FrameEvent& e);
  engine::ListenerId frameId_ = 0;
};

using MiniTimeBarPtr = std::shared_ptr<MiniTimeBar>;
using TimeBarPtr = std::shared_ptr<TimeBar>;

namespace timebar_mini {
MiniTimeBarPtr New(const TimeBarOptions& o = {});
}
namespace timebar {
TimeBarPtr New(const TimeBarOptions& o = {});
}

}  // namespace ui
