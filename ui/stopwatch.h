#pragma once
// The millisecond stopwatch every clock and gauge of the kit runs on.
//
// A stopwatch is passive: it keeps a few readings of the engine's clock and
// answers questions about them. It owns no timer and no per-frame handler
// and fires nothing; its owners ask it once a frame.
//
// It counts up (elapsed time) or down (a countdown given in seconds), can
// be held and released, and can be given or cut time. Holding freezes every
// answer: the reference time is the hold's start while held, else now.
//
//   auto w = stopwatch::New(60);     // a 60 s countdown, running
//   if (w->isElapsed()) ...
//   auto up = stopwatch::New();      // counts up
//   up->toElapsedString();           // "00:07"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class Stopwatch {
 public:
  // Running from now; a countdown of `seconds` when given, else counting up.
  explicit Stopwatch(std::optional<double> seconds = std::nullopt);

  // Milliseconds counted since the start, without the held spans.
  double getElapsed() const;
  // floor(getElapsed() / 1000).
  long getElapsedSeconds() const;
  // Countdown: the full time again from now, held until resume(). A count-up
  // watch starts again from 0, held as well.
  void reset();
  // Countdown: ms until the end, negative once it has passed. A count-up
  // watch has no end: its remaining time is its elapsed time, negated, so
  // that it is never "elapsed" by a remaining-time test either.
  double getRemaining() const;
  // floor(getRemaining() / 1000): 999 ms gives 0, -1 ms gives -1.
  long getRemainingSeconds() const;
  // Countdown: getRemaining() <= 0. Count-up: always false.
  bool isElapsed() const;
  // Countdown: ends ms later. Count-up: shows ms more elapsed. No clamping;
  // a negative amount takes time away.
  void addTimeMilliSec(double ms);
  void addTime(double seconds) { addTimeMilliSec(seconds * 1000); }
  // Countdown: ends |seconds| earlier, at the latest at the reference time
  // (exactly 0 left, also while held). Count-up: shortens the elapsed time,
  // not below 0.
  void minusTime(double seconds);
  bool isPaused() const { return pauseStart_.has_value(); }
  // Holds the watch; no effect while held.
  void pause();
  // Releases a held watch; no effect while running.
  void resume();
  // format(getElapsedSeconds()).
  std::string toElapsedString() const;
  // format(getRemainingSeconds()); "99:99" for a count-up watch.
  std::string toRemainingString() const;

  bool isCountdown() const { return endTime_.has_value(); }
  // The seconds a countdown was made with (reset() uses them again).
  std::optional<double> countdown() const { return countdown_; }

 private:
  double reference() const;
  double startTime_ = 0;                // moved forward by holds, back by time added to a count-up
  std::optional<double> endTime_;       // countdown only: when it ends
  std::optional<double> pauseStart_;    // while held
  std::optional<double> countdown_;     // countdown only: seconds given at creation
};

using StopwatchPtr = std::shared_ptr<Stopwatch>;

namespace stopwatch {
// A running watch (the module's `new`).
StopwatchPtr New(std::optional<double> seconds = std::nullopt);
// Whole seconds as minutes and seconds, two digits at least on each side:
// below 1 "00:00"; 9 "00:09"; 61 "01:01"; 3599 "59:59"; 6000 "100:00".
std::string format(long seconds);
}  // namespace stopwatch

}  // namespace ui
