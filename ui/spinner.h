#pragma once
// The countdown shown before something starts: a turning picture with the
// whole seconds left in large digits, a beep and a tick callback once a
// second, and a completion callback 33 ms after the count reaches zero,
// after which it hides itself.
//
// Each spinner has its own once-a-second ticker: two live spinners (a
// parental gate's over a minigame's countdown) never cancel or drive each
// other's ticks. Timers and the delay run on the timer and transition kit,
// so a screen that pauses all of them holds the spinner too.
//
// `second`, `sound`, `delay`, `onComplete` and `onTick` are read when they
// are needed, so callers may set them after New (the gate sets onComplete
// before each spin()). The group is centred on its position.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "ui/stopwatch.h"

namespace ui {

struct SpinnerOptions {
  int second = 3;                          // seconds to count
  bool sound = false;                      // BEEP_SOUND at each tick
  double delay = 0;                        // ms from spin() to the start
  std::function<void()> onComplete;        // 33 ms after the count reaches zero
  std::function<void()> onTick;            // at each tick
  bool background = false;                 // a black backdrop behind the picture
  std::string backgroundType = "rectangle";  // "rectangle": a band across the visible width; else a circle of radius 64
  double backgroundAlpha = 0.6;
  std::optional<double> x, y;              // default: the screen's centre
  bool noText = false;                     // hide the seconds text
  bool autoHide = true;                    // accepted; the spinner always hides after completing
};

class Spinner : public engine::Group {
 public:
  explicit Spinner(const SpinnerOptions& o);
  ~Spinner() override;

  int second = 3;
  bool sound = false;
  double delay = 0;
  std::function<void()> onComplete, onTick;
  std::shared_ptr<engine::DisplayObject> spinImage;
  std::shared_ptr<engine::Text> spinTxt;
  std::shared_ptr<engine::DisplayObject> background;
  StopwatchPtr stopwatch;  // the running countdown

  void reset();
  void stop();
  void pause();
  void resume();
  void spin();
  bool isCounting() const { return stopwatch != nullptr; }

 private:
  void begin();
  void tick();
  void onFrame();
  void unregisterHandler();
  engine::ListenerId frameId_ = 0;
  engine::Handle delayTimer_, ticker_, completeTimer_;
};

using SpinnerPtr = std::shared_ptr<Spinner>;

namespace spinner {
SpinnerPtr New(const SpinnerOptions& o = {});
// A spinner of that many seconds, everything else at its default.
SpinnerPtr New(int seconds);
}  // namespace spinner

}  // namespace ui
