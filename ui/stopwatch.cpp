/*
 * Answers are worked out on demand from stored clock readings, with no running total kept. A hold
 * is folded into those readings only on release, by moving them forward by its length, so elapsed
 * and remaining time carry on where they stopped.
 */
#include "ui/stopwatch.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "foundation/hooks/log.h"

namespace ui {

namespace {
double now() { return engine::rt().clock().nowMs(); }
}  // namespace

Stopwatch::Stopwatch(std::optional<double> seconds) {
  startTime_ = now();
  if (seconds) {
    endTime_ = startTime_ + *seconds * 1000;
    countdown_ = *seconds;
  }
}

double Stopwatch::reference() const { return pauseStart_ ? *pauseStart_ : now(); }

double Stopwatch::getElapsed() const { return reference() - startTime_; }

long Stopwatch::getElapsedSeconds() const { return static_cast<long>(std::floor(getElapsed() / 1000)); }

void Stopwatch::reset() {
  double t = now();
  startTime_ = t;
  // Starts from the creation seconds, so time added or cut since is dropped.
  if (countdown_) endTime_ = t + *countdown_ * 1000;
  // Replaces the start of a hold already running; otherwise resume() would also add the span
  // before the reset.
  pauseStart_ = t;
}

double Stopwatch::getRemaining() const {
  if (!endTime_) return -getElapsed();
  return *endTime_ - reference();
}

long Stopwatch::getRemainingSeconds() const { return static_cast<long>(std::floor(getRemaining() / 1000)); }

// Without the endTime_ test a count-up watch would count as elapsed, its remaining time being
// negated elapsed time.
bool Stopwatch::isElapsed() const { return endTime_ && getRemaining() <= 0; }

void Stopwatch::addTimeMilliSec(double ms) {
  // Counts from the old end even if that has passed: 2 s overdue plus 5 s leaves 3 s.
  if (endTime_)
    *endTime_ += ms;
  else
    startTime_ -= ms;
}

void Stopwatch::minusTime(double seconds) {
  double cut = std::fabs(seconds) * 1000;
  if (!endTime_) {
    // Count-up: shorten the elapsed time, not below 0.
    startTime_ = std::min(startTime_ + cut, reference());
    return;
  }
  if (getRemaining() < cut)
    endTime_ = reference();
  else
    *endTime_ -= cut;
  dbg("stopwatch:minusTime 1");
}

void Stopwatch::pause() {
  if (!pauseStart_) pauseStart_ = now();
}

void Stopwatch::resume() {
  if (!pauseStart_) return;
  // Started at 1000, held at 4000, released at 9000: the start becomes 6000 and elapsed stays
  // 3000.
  double held = now() - *pauseStart_;
  startTime_ += held;
  if (endTime_) *endTime_ += held;
  pauseStart_.reset();
}

std::string Stopwatch::toElapsedString() const { return stopwatch::format(getElapsedSeconds()); }

std::string Stopwatch::toRemainingString() const {
  if (!endTime_) return "99:99";
  // Rounding down shows "00:00" during the last 999 ms, before isElapsed() turns true.
  return stopwatch::format(getRemainingSeconds());
}

namespace stopwatch {

namespace {
// n in at least two digits: 7 is "07", 125 stays "125".
std::string twoDigits(long n) {
  std::string s = n < 10 ? "0" : "";
  s += std::to_string(n);
  return s;
}
}  // namespace

StopwatchPtr New(std::optional<double> seconds) { return std::make_shared<Stopwatch>(seconds); }

std::string format(long n) {
  if (n < 1) return "00:00";
  std::string out = twoDigits(n / 60);
  out += ':';
  out += twoDigits(n % 60);
  return out;
}

}  // namespace stopwatch
}  // namespace ui
