/*
 * Runs a countdown under a turning picture: spin() waits out the delay, begin() makes the
 * stopwatch, and a frame handler turns the picture and writes the seconds until no time is left.
 * The stopwatch decides the digits and the end, while a separate kit ticker drives the beep and
 * onTick. A non-null stopwatch also marks a running count, which pause(), resume() and onFrame()
 * test first. The constructor just copies options; New() builds the children the other methods
 * use.
 */
#include "ui/spinner.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "foundation/constants.h"
#include "foundation/device.h"
#include "foundation/hooks/log.h"
#include "ui/common.h"

namespace ui {

Spinner::Spinner(const SpinnerOptions& o)
    : second(o.second), sound(o.sound), delay(o.delay), onComplete(o.onComplete), onTick(o.onTick) {}

SpinnerPtr spinner::New(int seconds) {
  SpinnerOptions o;
  o.second = seconds;
  return New(o);
}

SpinnerPtr spinner::New(const SpinnerOptions& o) {
  auto s = std::make_shared<Spinner>(o);
  auto& rt = engine::rt();
  s->spinImage = Picture("images/spinner.png", 128, 128);
  if (o.background) {
    if (o.backgroundType == "rectangle") {
      // The band falls back to the content width when the visible bounds have no positive width.
      double w = ContentBounds().width > 0 ? ContentBounds().width : rt.contentWidth();
      s->background = engine::Rect::make(w, s->spinImage->height() + 40);
    } else {
      s->background = engine::Circle::make(64);
    }
    static_cast<engine::Shape&>(*s->background).setFillColor(0, 0, 0);
    s->background->setAlpha(o.backgroundAlpha);
    s->insert(s->background);
  }
  s->insert(s->spinImage);
  s->spinTxt = engine::Text::make(std::to_string(o.second), std::string(ENGLISH_FONT), 100);
  s->spinTxt->setPosition(2, 2);
  s->spinTxt->setVisible(!o.noText);
  s->insert(s->spinTxt);
  s->setPosition(o.x.value_or(rt.contentWidth() / 2.0), o.y.value_or(rt.contentHeight() / 2.0));
  return s;
}

Spinner::~Spinner() {
  if (!engine::Runtime::hasCurrent()) return;
  unregisterHandler();
  CancelKit(delayTimer_);
  CancelKit(ticker_);
}

void Spinner::unregisterHandler() {
  if (frameId_) engine::rt().removeEnterFrame(frameId_);
  // With the id cleared a second call does nothing, and resume() can tell that no handler is set.
  frameId_ = 0;
}

void Spinner::reset() {
  spinImage->setRotation(0);
  spinTxt->setText("0");
}

void Spinner::tick() {
  if (sound) PlayEffect(BEEP_SOUND, EFX_CHANNEL);
  if (onTick) onTick();
}

void Spinner::spin() {
  dbg("spinner:spin()");
  spinTxt->setText(std::to_string(second));
  setVisible(true);
  // A second spin() during the delay replaces the first, so begin() runs once.
  CancelKit(delayTimer_);
  std::weak_ptr<Spinner> self = std::static_pointer_cast<Spinner>(shared_from_this());
  delayTimer_ = kit().performWithDelay(delay, [self] {
    if (auto s = self.lock()) s->begin();
  });
}

void Spinner::begin() {
  delayTimer_ = {};
  setVisible(true);
  toFront();
  stopwatch = stopwatch::New(second);
  std::weak_ptr<Spinner> self = std::static_pointer_cast<Spinner>(shared_from_this());
  // Restarting a running count must not leave two handlers, which would turn the picture 12
  // degrees a frame.
  unregisterHandler();
  frameId_ = engine::rt().addEnterFrame([self](engine::FrameEvent&) {
    if (auto s = self.lock()) s->onFrame();
  });
  // The first tick comes at once, which is why the ticker gets one turn less: 3 seconds tick at 0,
  // 1000 and 2000 ms.
  tick();
  // This spinner's own ticker: every 1000 ms, second - 1 more times.
  CancelKit(ticker_);
  // One second needs no ticker, and a count of 0 would make it repeat without end.
  if (second > 1) {
    ticker_ = kit().performWithDelay(
        1000,
        [self] {
          if (auto s = self.lock()) s->tick();
        },
        second - 1);
  }
}

void Spinner::onFrame() {
  if (!stopwatch) {
    unregisterHandler();
    return;
  }
  if (spinImage->isRemoved()) {
    // Removed with its screen (or only its picture): end without completion.
    auto keep = shared_from_this();
    stop();
    removeSelf();
    return;
  }
  spinImage->rotate(6);  // per frame, not per unit of time
  double r = stopwatch->getRemaining();
  if (r > 0) {
    // Rounded up, so 2001 ms shows 3 and 1 ms still shows 1; "0" appears at the end.
    spinTxt->setText(std::to_string(static_cast<long>(std::ceil(r / 1000))));
    return;
  }
  auto keep = shared_from_this();
  stop();
  spinTxt->setText("0");
  dbg("time out");
  unregisterHandler();
  if (onComplete) {
    std::weak_ptr<Spinner> self = std::static_pointer_cast<Spinner>(shared_from_this());
    // Run later because the steps below hide the spinner: a spin() made by onComplete right here
    // would be undone by them.
    completeTimer_ = kit().performWithDelay(33, [self] {
      if (auto s = self.lock(); s && s->onComplete) s->onComplete();
    });
  }
  CancelKit(ticker_);
  reset();
  setVisible(false);
}

void Spinner::stop() {
  if (stopwatch) {
    stopwatch->pause();
    stopwatch.reset();
    CancelKit(ticker_);
  }
  // Stopping the effects channel waits for the sound player's channel API.
  unregisterHandler();
}

void Spinner::pause() {
  if (!stopwatch) return;
  stopwatch->pause();
  // Without the handler the picture stands still too. The stopwatch stays, so isCounting() remains
  // true during the hold.
  unregisterHandler();
  if (ticker_) kit().pause(ticker_);
}

void Spinner::resume() {
  if (!stopwatch) return;
  stopwatch->resume();
  // Keeps a resume() without a pause() from adding a second handler.
  if (!frameId_) {
    std::weak_ptr<Spinner> self = std::static_pointer_cast<Spinner>(shared_from_this());
    frameId_ = engine::rt().addEnterFrame([self](engine::FrameEvent&) {
      if (auto s = self.lock()) s->onFrame();
    });
  }
  if (ticker_) kit().resume(ticker_);
}

}  // namespace ui
