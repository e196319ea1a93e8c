/*
 * Drives the clock by reading a stopwatch once a frame and writing the result through setTime(),
 * which also records currentSecs. That value outlives cancel() and feeds the next start() without
 * an argument, so call reset() before start() to begin afresh. stop() sets a flag that makes
 * pause(), resume(), addTime() and minusTime() return at once until start() clears it. Given or
 * cut time goes to the stopwatch if there is one, else to the shown seconds alone.
 */
#include "ui/gamewatch.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "foundation/constants.h"
#include "foundation/hooks/log.h"
#include "ui/common.h"

namespace ui {

namespace {
// Every count-up clock stops here, whatever its full time: 9:59 on the face.
constexpr double kCountUpLimitMs = 599000;
}  // namespace

GameWatch::GameWatch(const GameWatchOptions& o)
    : countUp(o.countUp), timeOutSec(o.timeOutSec), onTime(o.onTime), onTimeOut(o.onTimeOut) {}

GameWatchPtr gamewatch::New(const GameWatchOptions& o) {
  auto w = std::make_shared<GameWatch>(o);
  w->bgImage = Picture(o.background, 180, 76, 0, 0);
  w->insert(w->bgImage);
  double y = w->bgImage->height() / 2 + 2;
  auto digit = [&](double x) {
    auto t = engine::Text::make("0", std::string(ENGLISH_FONT), 44);
    t->setPosition(x, y);
    w->insert(t);
    return t;
  };
  w->minTxt = digit(39);
  w->secTxt = digit(94);
  w->secTxt2 = digit(140);
  // A countdown shows its full time before start(), with a fraction cut off: 90.9 shows 1:30. This
  // also sets currentSecs, from which a plain start() takes its seconds.
  if (!o.countUp && o.timeOutSec) w->setTime(static_cast<long>(*o.timeOutSec));
  return w;
}

GameWatch::~GameWatch() {
  // Unregistering goes through the runtime, so a clock destroyed after it skips both steps.
  if (engine::Runtime::hasCurrent()) {
    unregisterHandler();
    CancelKit(alertFade_);
  }
}

void GameWatch::registerHandler() {
  if (frameId_) return;  // a running clock is not registered twice
  // A weak pointer, so that the frame handler does not keep a dropped clock alive.
  std::weak_ptr<GameWatch> self = std::static_pointer_cast<GameWatch>(shared_from_this());
  frameId_ = engine::rt().addEnterFrame([self](engine::FrameEvent& e) {
    if (auto w = self.lock()) w->onFrame(e);
  });
}

void GameWatch::unregisterHandler() {
  if (frameId_) engine::rt().removeEnterFrame(frameId_);
  frameId_ = 0;
}

void GameWatch::cancel() {
  unregisterHandler();
  countDown.reset();
  isRunning = false;
}

// 125 gives 2, 0 and 5, read as 2:05. Minutes are not limited to one digit.
void GameWatch::setTime(long n) {
  long m = n / 60, rest = n % 60;
  minTxt->setText(std::to_string(m));
  secTxt->setText(std::to_string(rest / 10));
  secTxt2->setText(std::to_string(rest % 10));
  currentSecs = n;
}

std::string GameWatch::shownTime() const { return minTxt->text() + ":" + secTxt->text() + secTxt2->text(); }

// Changes the stored seconds only; the digits keep their old text until the next setTime().
void GameWatch::reset() { currentSecs = countUp ? 0 : static_cast<long>(timeOutSec.value_or(0)); }

void GameWatch::stop(bool keepDisplay) {
  if (!keepDisplay) setTime(0);
  isTimeOut = true;
  isRunning = false;
  unregisterHandler();
  dbg("GAME WATCH IS STOPPED.");
  stopped = true;
}

void GameWatch::start(std::optional<double> seconds) {
  cancel();
  isTimeOut = false;
  std::optional<double> s = seconds;
  if (!s && currentSecs) s = static_cast<double>(*currentSecs);
  countDown = stopwatch::New(s);
  registerHandler();
  isRunning = true;
  isPaused = false;
  stopped = false;
}

void GameWatch::onFrame(engine::FrameEvent& e) {
  // A clock taken off the display ends its own handler here, on its next frame.
  if (!countDown || isRemoved()) {
    unregisterHandler();
    return;
  }
  auto keep = shared_from_this();  // a callback may drop the clock
  if (countUp) {
    setTime(countDown->getElapsedSeconds());
    if (countDown->getElapsed() > kCountUpLimitMs) {
      dbg("[GameWatch] Time Out.");
      // Keeps 9:59 on the face; a plain stop() would write 0:00.
      stop(true);
      if (onTimeOut) onTimeOut(e);
    }
  } else {
    double r = countDown->getRemaining();
    // Rounded down: 29999 ms left shows 29, and 0 shows through the last second before the
    // time-out.
    long s = static_cast<long>(std::floor(r / 1000));
    setTime(s);
    e.fields["currentSecs"] = static_cast<double>(s);
    e.fields["remainSecs"] = static_cast<double>(s);
    e.fields["remainMSecs"] = r;
    if (r <= 0) {
      dbg("[GameWatch] Time Out.");
      stop();
      if (onTimeOut) onTimeOut(e);
    }
  }
  // Also runs in the time-out frame, after onTimeOut.
  if (onTime) onTime(e);
}

void GameWatch::pause() {
  if (stopped || !countDown) return;
  unregisterHandler();
  elapsedSec = countDown->getElapsedSeconds();
  dbg("gamewatch:PAUSE");
  countDown->pause();
  isPaused = true;
}

void GameWatch::resume() {
  if (stopped || !countDown) return;
  dbg("gamewatch:RESUME");
  if (!currentSecs) return;
  countDown->resume();
  registerHandler();
  isRunning = true;
  isPaused = false;
}

void GameWatch::showAlert(const std::string& hexColor) {
  // The earlier flash goes first, or quick repeats would pile up rectangles and lose the handle of
  // the earlier fade.
  if (alertRect) alertRect->removeSelf();
  CancelKit(alertFade_);
  double w = width(), h = height();
  auto r = engine::RoundedRect::make(w - 8, h - 8, 20);
  r->setFillColor(Hex(hexColor, 1));
  r->setAlpha(0.5);
  r->setPosition(bgImage->width() / 2, bgImage->height() / 2);
  insert(r);
  alertRect = r;
  // On the kit, so that a screen's pause of all transitions holds it.
  alertFade_ = kit().to(r, engine::TweenParams{}.alpha(0).withTime(600));
}

void GameWatch::addTime(double n, bool capped) {
  if (stopped) return;
  if (!countDown) {
    double s = static_cast<double>(currentSecs.value_or(0)) + n;
    // With 50 s shown, 20 given and a full time of 60, the cap leaves 60 instead of 70.
    if (capped && timeOutSec) s = std::min(s, *timeOutSec);
    dbg("gameWatch: addTime-2");
    setTime(static_cast<long>(s));
  } else if (countUp) {
    // A running count-up clock shows the time taken: given time adds to it.
    countDown->addTime(n);
    dbg("gameWatch: addTime");
    setTime(countDown->getElapsedSeconds());
  } else {
    dbg("gameWatch: addTime");
    if (capped && timeOutSec && countDown->getRemainingSeconds() + n > *timeOutSec) {
      dbg("addTime with Limit");
      countDown->reset();
      setTime(static_cast<long>(*timeOutSec));
    } else {
      countDown->addTime(n);
      setTime(countDown->getRemainingSeconds());
    }
  }
  showAlert("00ff00");
}

void GameWatch::minusTime(double n) {
  if (stopped) return;
  if (!countDown) {
    setTime(std::max(0L, currentSecs.value_or(0) - static_cast<long>(n)));
  } else if (countUp) {
    countDown->minusTime(n);
    setTime(countDown->getElapsedSeconds());
  } else {
    countDown->minusTime(n);
    // A cut beyond what is left shows 0; the time-out itself comes from onFrame() on the next
    // frame.
    setTime(std::max(0L, countDown->getRemainingSeconds()));
  }
  showAlert("ff0000");
}

}  // namespace ui
