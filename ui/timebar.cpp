/*
 * Two draining time bars on top of Stopwatch. On each frame of a run the handler reads the watch,
 * sets the seconds and the bar's width, calls onTime, and at the end cancels the run and calls
 * onTimeOut. The mini bar works in milliseconds and adds a blink and a heartbeat when time is
 * short; the older one moves by whole seconds. A null countDown means that no run is set up.
 * cancel() clears it but leaves remainSecs, from which a start() without a time counts.
 */
#include "ui/timebar.h"

#include <algorithm>
#include <iostream>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"
#include "ui/common.h"

namespace ui {

namespace {
double sfxVolume() { return Global().settings.sfxVolume; }

// Both bars: n seconds more on the countdown, never past the full time;
// before a start only the seconds shown change.
void addSeconds(Stopwatch* countDown, long& remainSecs, double timeOutSec, double n) {
  if (!countDown) {
    // The cast drops the fraction: adding 2.9 adds 2.
    remainSecs += static_cast<long>(n);
    return;
  }
  // Room is counted from the whole seconds shown: with 60 in full and 50 shown, asking for 15 adds
  // 10.
  double room = std::max(0.0, timeOutSec - static_cast<double>(remainSecs));
  countDown->addTime(std::min(n, room));
  remainSecs = std::min(static_cast<long>(timeOutSec), countDown->getRemainingSeconds());
}

// Both bars: n seconds less (the seconds shown not below 0 before a start).
void takeSeconds(Stopwatch* countDown, long& remainSecs, double n) {
  if (!countDown) {
    remainSecs = std::max(0L, remainSecs - static_cast<long>(n));
    return;
  }
  // The watch stops at exactly 0 left, so the result needs no clamp as it does before a start.
  countDown->minusTime(n);
  remainSecs = countDown->getRemainingSeconds();
}
}  // namespace

// --- the mini bar ---------------------------------------------------------------

MiniTimeBar::MiniTimeBar(const TimeBarOptions& o) : onTime(o.onTime), onTimeOut(o.onTimeOut), noSound(o.noSound) {
  if (o.timeOutSec) {
    timeOutSec = *o.timeOutSec;
    timeOutMSec = timeOutSec * 1000;
    remainSecs = static_cast<long>(timeOutSec);
  }
}

MiniTimeBar::~MiniTimeBar() {
  if (!engine::Runtime::hasCurrent()) return;
  if (frameId_) engine::rt().removeEnterFrame(frameId_);
  if (refillId_) engine::rt().removeEnterFrame(refillId_);
  CancelKit(blink_);
  CancelKit(heartStop_);
  // Stopped at once, because the fading way would set up a new kit delay for a bar that is going
  // away.
  if (playingSound) stopHeart(false);
}

MiniTimeBarPtr timebar_mini::New(const TimeBarOptions& o) {
  auto b = std::make_shared<MiniTimeBar>(o);
  b->timeRect = engine::RoundedRect::make(MiniTimeBar::kBarWidth, MiniTimeBar::kBarHeight, 2);
  b->timeRect->setFillColor(Hex("ffffff"));
  b->timeRect->setAlpha(0.5);
  b->timeRect->setAnchor(0, 0);
  b->timeRect->setPosition(MiniTimeBar::kBarX, MiniTimeBar::kBarY);
  // Inserted before the frame picture, so that the frame is drawn over the bar.
  b->insert(b->timeRect);
  b->frame = Picture("images/mini/time-gague.png", 170, 43, 0, 0);
  b->insert(b->frame);
  b->setAnchorChildren(true);
  return b;
}

void MiniTimeBar::setBarWidth(double w) {
  // The clamp takes in a time slightly past the end as well as a refill step that overshoots the
  // full width.
  timeRect->setWidth(std::clamp(w, 0.0, kBarWidth));
  timeRect->setPosition(kBarX, kBarY);
}

void MiniTimeBar::beat(unsigned session) {
  auto& p = hooks::sound().soundPlayer;
  if (!p) return;
  std::weak_ptr<MiniTimeBar> self = std::static_pointer_cast<MiniTimeBar>(shared_from_this());
  // Looping without end: each completion starts the next beat of this run.
  p->playOnChannel(HEART_SOUND, EFX_CHANNEL4, [self, session] {
    // A late completion from a stopped heartbeat carries an old session number and ends here;
    // without that test it would start a second loop beside the new one.
    if (auto b = self.lock(); b && b->playingSound && b->heartSession_ == session) b->beat(session);
  });
}

void MiniTimeBar::stopHeart(bool fade) {
  // The flag and the session change before the channel is stopped, so a completion that comes with
  // the stop cannot start another beat.
  playingSound = false;
  ++heartSession_;
  auto& p = hooks::sound().soundPlayer;
  if (!p) return;
  if (!fade) {
    p->stopChannel(EFX_CHANNEL4);
    // The heartbeat turned the channel down to a fifth; the effects volume is put back for the
    // next sound played there.
    p->fade(EFX_CHANNEL4, 0, sfxVolume());
    return;
  }
  p->fade(EFX_CHANNEL4, 100, 0);
  CancelKit(heartStop_);
  // The stop waits for the 100 ms fade, and the volume is restored after it, while the channel is
  // silent.
  heartStop_ = kit().performWithDelay(100, [] {
    if (auto& sp = hooks::sound().soundPlayer) {
      sp->stopChannel(EFX_CHANNEL4);
      sp->fade(EFX_CHANNEL4, 0, sfxVolume());
    }
  });
}

void MiniTimeBar::endBlink() {
  CancelKit(blink_);
  // The tween may be cut off at an alpha between 0.1 and 0.5, so the resting value is set again.
  timeRect->setAlpha(0.5);
}

void MiniTimeBar::updateTimeRect() {
  double f = timeOutMSec > 0 ? remainMSec / timeOutMSec : 0;
  // On a 60 second bar the heartbeat starts below 18 seconds and the blink below 24. playingSound
  // keeps later frames from starting it again.
  if (!noSound && f < 0.3 && !playingSound) {
    if (auto& p = hooks::sound().soundPlayer) p->fade(EFX_CHANNEL4, 0, sfxVolume() / 5);
    playingSound = true;
    // A stop still pending from a pause would silence the heartbeat about to start.
    CancelKit(heartStop_);
    beat(++heartSession_);
  }
  // blink_ is the guard here: without it a new tween would start on every frame under the limit.
  if (f < 0.4 && !blink_) {
    engine::TweenParams p;
    p.alpha(0.1).withTime(300);
    p.reverse = true;
    // Zero repeats without end, so the blink lasts until endBlink().
    p.iterations = 0;
    blink_ = kit().to(timeRect, p);
  }
  setBarWidth(kBarWidth * f);
}

void MiniTimeBar::onFrame(engine::FrameEvent& e) {
  // onTime or onTimeOut may let go of the bar; this reference keeps its members alive to the end
  // of the method.
  auto keep = shared_from_this();
  // Both readings are taken before the callbacks, since onTime may cancel the run and clear
  // countDown.
  long s = countDown->getRemainingSeconds();
  remainMSec = countDown->getRemaining();
  setTime(s);
  updateTimeRect();
  e.fields["remainSecs"] = static_cast<double>(s);
  if (onTime) onTime(e);
  // Tested in milliseconds: the seconds already read 0 with 999 ms left, and the bar is to last
  // its full time.
  if (remainMSec <= 0) {
    std::clog << "timebar-mini Time out\n";
    cancel();
    if (onTimeOut) onTimeOut(e);
    timeRect->setVisible(false);
    if (frameId_) engine::rt().removeEnterFrame(frameId_), frameId_ = 0;
  }
}

void MiniTimeBar::cancel() {
  // With no watch set nothing is touched, not even a refill started by reload(); start() therefore
  // removes that handler itself.
  if (!countDown) return;
  endBlink();
  if (playingSound || hooks::sound().soundPlayer) stopHeart(false);
  auto& rt = engine::rt();
  if (frameId_) rt.removeEnterFrame(frameId_), frameId_ = 0;
  if (refillId_) rt.removeEnterFrame(refillId_), refillId_ = 0;
  countDown = nullptr;
  isRunning = false;
}

void MiniTimeBar::addTime(double n) { addSeconds(countDown.get(), remainSecs, timeOutSec, n); }

void MiniTimeBar::minusTime(double n) { takeSeconds(countDown.get(), remainSecs, n); }

void MiniTimeBar::rerender() {
  if (!countDown) return;
  std::clog << "TIMEBAR - RERENDER\n";
  remainMSec = countDown->getRemaining();
  setBarWidth(timeOutMSec > 0 ? kBarWidth * remainMSec / timeOutMSec : 0);
  // If less than 0.4 of the time is left, the next frame of a run starts the blink again.
  endBlink();
}

void MiniTimeBar::reload() {
  std::clog << "TIMEBAR RELOAD.\n";
  auto& rt = engine::rt();
  if (refillId_) rt.removeEnterFrame(refillId_);
  std::weak_ptr<MiniTimeBar> self = std::static_pointer_cast<MiniTimeBar>(shared_from_this());
  refillId_ = rt.addEnterFrame([self](engine::FrameEvent&) {
    auto b = self.lock();
    if (!b) return;
    // Just the picture refills, 3 px a frame; the countdown is not changed. The clamp in
    // setBarWidth() makes the last step land on the full width, which ends the refill.
    b->setBarWidth(b->timeRect->width() + 3);
    if (b->timeRect->width() >= kBarWidth) {
      std::clog << "UNLOAD\n";
      engine::rt().removeEnterFrame(b->refillId_);
      b->refillId_ = 0;
    }
  });
}

void MiniTimeBar::reset() {
  std::clog << "TIMEBAR - RESET\n";
  cancel();
  timeRect->setVisible(true);
  setBarWidth(kBarWidth);
  remainSecs = static_cast<long>(timeOutSec);
  // The watch runs from here, but no frame handler is added, so the bar stays full and reports
  // nothing until one is, as start() does.
  countDown = stopwatch::New(timeOutSec);
  isPaused = false;
  endBlink();
  rerender();
}

void MiniTimeBar::start(std::optional<double> n, StopwatchPtr shared) {
  // shared is passed by value, so a caller may hand in this bar's own countDown: the watch
  // outlives the clearing done here.
  cancel();
  if (!shared) {
    // Without n the full time stays as it was, so the bar may begin partly empty: 20 seconds left
    // of 60 start it at a third.
    countDown = stopwatch::New(n ? *n : static_cast<double>(remainSecs));
    if (n) {
      timeOutSec = *n;
      timeOutMSec = *n * 1000;
    }
  } else {
    // The full time is what the shared watch has left now.
    countDown = shared;
    // With 45500 ms left on the shared watch the full time becomes 45 seconds and 45500 ms; the
    // width uses the latter, so the bar begins full.
    timeOutSec = static_cast<double>(shared->getRemainingSeconds());
    timeOutMSec = shared->getRemaining();
  }
  auto& rt = engine::rt();
  if (refillId_) rt.removeEnterFrame(refillId_), refillId_ = 0;
  std::weak_ptr<MiniTimeBar> self = std::static_pointer_cast<MiniTimeBar>(shared_from_this());
  frameId_ = rt.addEnterFrame([self](engine::FrameEvent& e) {
    // onFrame() uses countDown without a test, so it is checked here.
    if (auto b = self.lock(); b && b->countDown) b->onFrame(e);
  });
  timeRect->setVisible(true);
  isRunning = true;
  isPaused = false;
  endBlink();
}

void MiniTimeBar::pause() {
  if (isPaused || !countDown) return;
  countDown->pause();
  if (frameId_) engine::rt().removeEnterFrame(frameId_), frameId_ = 0;
  timeRect->setAlpha(0.5);  // the blink itself goes on (a screen's pause of the kit holds it)
  // This also clears playingSound, so after resume() the first frame under the limit starts the
  // heartbeat anew.
  stopHeart(true);
  isPaused = true;
}

void MiniTimeBar::resume() {
  if (!isPaused || !countDown) return;
  countDown->resume();
  std::weak_ptr<MiniTimeBar> self = std::static_pointer_cast<MiniTimeBar>(shared_from_this());
  if (!frameId_)
    frameId_ = engine::rt().addEnterFrame([self](engine::FrameEvent& e) {
      if (auto b = self.lock(); b && b->countDown) b->onFrame(e);
    });
  isRunning = true;
  isPaused = false;
}

void MiniTimeBar::resume2() {
  if (!isPaused) return;
  // Releases the watch without adding back the frame handler that pause() removed, unlike
  // resume().
  if (countDown) countDown->resume();
  isPaused = false;
}

// --- the older bar --------------------------------------------------------------

TimeBar::TimeBar(const TimeBarOptions& o) : onTime(o.onTime), onTimeOut(o.onTimeOut) {
  if (o.timeOutSec) {
    timeOutSec = *o.timeOutSec;
    remainSecs = static_cast<long>(timeOutSec);
  }
}

TimeBar::~TimeBar() {
  if (engine::Runtime::hasCurrent() && frameId_) engine::rt().removeEnterFrame(frameId_);
}

TimeBarPtr timebar::New(const TimeBarOptions& o) {
  auto b = std::make_shared<TimeBar>(o);
  auto border = Picture("images/clock-bar-border.png", 244, 62, 0, 0);
  b->insert(border);
  b->timeRect = engine::Rect::make(TimeBar::kBarWidth, TimeBar::kBarHeight);
  b->timeRect->setFillColor(1, 1, 1);
  b->timeRect->setAnchor(1, 0);  // shrinks towards its right end
  b->timeRect->setPosition(TimeBar::kBarRight, TimeBar::kBarTop);
  b->insert(b->timeRect);
  auto cover = Picture("images/clock-bar.png", 244, 62);
  cover->setPosition(border->width() / 2, border->height() / 2);
  // Goes in last, so the bar lies between the border and this cover.
  b->insert(cover);
  return b;
}

void TimeBar::updateTimeRect() {
  // Whole seconds make the bar move in steps: anything from 45 to just under 46 seconds of 60
  // gives 0.75.
  double f = timeOutSec > 0 ? static_cast<double>(remainSecs) / timeOutSec : 0;
  timeRect->setWidth(std::clamp(kBarWidth * f, 0.0, kBarWidth));
  timeRect->setPosition(kBarRight, kBarTop);
}

void TimeBar::cancel() {
  if (frameId_) engine::rt().removeEnterFrame(frameId_), frameId_ = 0;
  countDown = nullptr;
  isRunning = false;
}

void TimeBar::addTime(double n) { addSeconds(countDown.get(), remainSecs, timeOutSec, n); }

void TimeBar::minusTime(double n) { takeSeconds(countDown.get(), remainSecs, n); }

void TimeBar::onFrame(engine::FrameEvent& e) {
  // Holds the bar while the callbacks run, as in the mini bar.
  auto keep = shared_from_this();
  long s = countDown->getRemainingSeconds();
  setTime(s);
  updateTimeRect();
  e.fields["remainSecs"] = static_cast<double>(s);
  if (onTime) onTime(e);
  // Out as soon as the whole seconds reach 0: less than 1000 ms left.
  if (s <= 0) {
    // A 5 second bar thus ends just after 4 seconds. The run is cancelled first, so onTimeOut
    // finds isRunning false.
    cancel();
    if (onTimeOut) onTimeOut(e);
    timeRect->setVisible(false);
  }
}

void TimeBar::start(std::optional<double> n) {
  cancel();
  countDown = stopwatch::New(n ? *n : static_cast<double>(remainSecs));
  // Without n the earlier full time still sets the scale of the bar.
  if (n) timeOutSec = *n;
  std::weak_ptr<TimeBar> self = std::static_pointer_cast<TimeBar>(shared_from_this());
  frameId_ = engine::rt().addEnterFrame([self](engine::FrameEvent& e) {
    if (auto b = self.lock(); b && b->countDown) b->onFrame(e);
  });
  timeRect->setVisible(true);
  isRunning = true;
}

void TimeBar::pause() {
  // The frame handler stays, so onTime goes on being called with the same seconds during the hold.
  if (countDown) countDown->pause();
}

void TimeBar::resume2() {
  if (countDown) countDown->resume();
}

void TimeBar::resume() {
  // Makes a new run instead of releasing the held watch, which is what resume2() does.
  cancel();
  timeRect->setFillColor(1, 1, 1);
  // With no seconds left the bar stays cancelled, and onTimeOut is not called from here.
  if (remainSecs <= 0) return;
  // Again from the whole seconds left; the part of the current second is lost.
  countDown = stopwatch::New(static_cast<double>(remainSecs));
  std::weak_ptr<TimeBar> self = std::static_pointer_cast<TimeBar>(shared_from_this());
  frameId_ = engine::rt().addEnterFrame([self](engine::FrameEvent& e) {
    if (auto b = self.lock(); b && b->countDown) b->onFrame(e);
  });
  isRunning = true;
}

}  // namespace ui
