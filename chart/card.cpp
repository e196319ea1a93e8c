/*
 * Takes a card from touch to rest: a press shows the highlight, a release starts play() unless
 * onRelease replaces it, and the end of the clip runs after(), where the kind of chart picks the
 * fades that follow. The delayed steps hold weak pointers and give up once the card is gone or
 * removed, and the callbacks then stay uncalled. The playing flag is raised in play() and dropped
 * at the end of the sequence, in rest() or in reset(). lookOf() turns a view mode into two alphas,
 * used by the mode setters and by the fade back after speech.
 */
#include "chart/card.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/time/timers.h"

namespace chart {

using engine::DisplayObjectPtr;
using engine::TweenParams;

// Mode 3 and any unlisted value give the hybrid look, so an unknown saved mode still leaves the
// symbol readable.
ModeLook lookOf(int mode) {
  switch (mode) {
    case 1: return {0, 1};
    case 2: return {1, 0};
    default: return {0.125, 1};
  }
}

namespace {
void setA(const DisplayObjectPtr& o, double a) {
  if (o) o->setAlpha(a);
}
void call(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

void ChartCard::fadeTo(const DisplayObjectPtr& o, double alpha, double delay) {
  if (!o) return;
  engine::rt().kit().to(o, TweenParams{}.alpha(alpha).withDelay(delay).withTime(kFadeMs));
}

void ChartCard::focus(bool animated) {
  if (!focusRect && makeFocusRect) {
    focusRect = makeFocusRect();
    if (focusRect) insert(focusRect);
  }
  if (!focusRect) return;
  focusRect->toFront();
  // A fade still running from unfocus() would otherwise go on pulling down the alpha set here.
  engine::rt().transitions().cancelOn(focusRect.get());
  if (animated) {
    focusRect->setAlpha(0);
    engine::rt().kit().to(focusRect, TweenParams{}.alpha(kFocusAlpha).withTime(300));
  } else {
    focusRect->setAlpha(kFocusAlpha);
  }
}

void ChartCard::unfocus(bool animated) {
  if (!focusRect) return;
  engine::rt().transitions().cancelOn(focusRect.get());
  if (animated && focusRect->alpha() > 0) {
    engine::rt().kit().to(focusRect, TweenParams{}.alpha(0).withTime(300));
  } else {
    focusRect->setAlpha(0);
  }
}

void ChartCard::setMode(int mode) {
  // Without a picture the texts keep their alphas; mode 2 would otherwise hide the symbol and
  // leave nothing in its place.
  if (!photo) return;
  ModeLook l = lookOf(mode);
  photo->setAlpha(l.photo);
  setA(symbolTxt, l.text);
  setA(rtgsNameTxt, l.text);
  if (symbolTxt) symbolTxt->toFront();
}

void ChartCard::setModeWithTransition(int mode) {
  if (!photo) return;
  ModeLook l = lookOf(mode);
  fadeTo(photo, l.photo, 0);
  fadeTo(symbolTxt, l.text, 0);
  fadeTo(rtgsNameTxt, l.text, 0);
  if (symbolTxt) symbolTxt->toFront();
}

void ChartCard::unloadImage() {
  if (!photo) return;
  engine::rt().transitions().cancelOn(photo.get());
  photo->removeSelf();
  photo = nullptr;
}

// Restores the resting look but cancels no delays, so the kit's timers and fades must be cancelled
// first, as stopAutoPlay() does; a pending step of after() would otherwise start its fades again.
void ChartCard::reset() {
  playing = false;
  unfocus(false);
  if (photo) setMode(savedMode ? savedMode() : 3);
  if (kind == ChartKind::Numbers) {
    setA(symbolTxt, 1);
    setA(digitTxt, 0);
  }
}

void ChartCard::play(std::function<void()> onDone, std::function<void()> onShown) {
  playing = true;
  std::weak_ptr<ChartCard> self = std::static_pointer_cast<ChartCard>(shared_from_this());
  auto afterFn = [self, onDone, onShown] {
    if (auto c = self.lock(); c && !c->isRemoved()) c->after(onDone, onShown);
  };
  const bool started = speaker && speaker->say(utterance, afterFn);
  if (!started) rest(onDone, onShown);
}

// No clip to play: the card goes back to rest at once, so a reader that
// waits for it goes on.
void ChartCard::rest(std::function<void()> onDone, std::function<void()> onShown) {
  playing = false;
  unfocus(true);
  call(onShown);
  call(onDone);
}

void ChartCard::after(std::function<void()> onDone, std::function<void()> onShown) {
  std::weak_ptr<ChartCard> self = std::static_pointer_cast<ChartCard>(shared_from_this());
  auto& kit = engine::rt().kit();
  if (kind == ChartKind::Consonants) {
    if (focusRect) focusRect->toFront();
    // The mode is read once and kept for the fade back, so a change during the hold has no effect
    // on this run. In mode 3 the symbol goes from 1 to 0 and the picture from 0.125 to 1, then
    // both return.
    const int m = savedMode ? savedMode() : 3;
    // Without a picture the symbol stays; only the timing runs.
    if (photo) {
      const double textTo = m == 2 ? 1 : 0, photoTo = m == 2 ? 0 : 1;
      fadeTo(symbolTxt, textTo, kAfterDelayMs);
      fadeTo(rtgsNameTxt, textTo, kAfterDelayMs);
      fadeTo(photo, photoTo, kAfterDelayMs);
    }
    kit.performWithDelay(kPhotoHoldMs, [self, m, onDone, onShown] {
      auto c = self.lock();
      if (!c || c->isRemoved()) return;
      if (c->photo) {
        ModeLook l = lookOf(m);
        c->fadeTo(c->symbolTxt, l.text, kAfterDelayMs);
        c->fadeTo(c->rtgsNameTxt, l.text, kAfterDelayMs);
        c->fadeTo(c->photo, l.photo, kAfterDelayMs);
      }
      // The card counts as playing until 1800 + 500 = 2300 ms after the speech ended.
      engine::rt().kit().performWithDelay(kFadeMs, [self, onDone, onShown] {
        auto c = self.lock();
        if (!c || c->isRemoved()) return;
        c->playing = false;
        call(onDone);
        call(onShown);
      });
    });
  } else if (kind == ChartKind::Numbers) {
    fadeTo(digitTxt, 1, 0);
    fadeTo(symbolTxt, 0, 0);
    kit.performWithDelay(kDigitHoldMs, [self, onDone, onShown] {
      auto c = self.lock();
      if (!c || c->isRemoved()) return;
      call(onShown);
      c->fadeTo(c->symbolTxt, 1, 0);
      // With a digit, onDone waits for its fade-out, 1500 + 500 = 2000 ms after the speech;
      // without one there is no fade to wait for and it follows at once.
      if (c->digitTxt) {
        engine::rt().kit().to(c->digitTxt, TweenParams{}.alpha(0).withTime(kFadeMs).then([self, onDone] {
          auto c = self.lock();
          if (!c || c->isRemoved()) return;
          c->playing = false;
          call(onDone);
        }));
      } else {
        c->playing = false;
        call(onDone);
      }
    });
  } else {
    // Vowels and tones have nothing to swap, so they finish as soon as the clip ends.
    call(onShown);
    playing = false;
    call(onDone);
  }
}

void ChartCard::installTouch() {
  onTouch([this](engine::TouchEvent& e) { return handleTouch(e); });
}

bool ChartCard::handleTouch(engine::TouchEvent& e) {
  using engine::TouchPhase;
  if (!enabled) return false;
  engine::Stage* st = stage();
  switch (e.phase) {
    case TouchPhase::Began:
      active = true;
      if (st) st->setFocus(this, e.id);
      focus(false);
      if (focusRect) focusRect->toFront();
      return true;
    case TouchPhase::Moved: {
      if (!active) return true;
      const double dy = std::abs(e.y - e.yStart), dx = std::abs(e.x - e.xStart);
      // The vertical test comes first: a move of 30 across and 12 down scrolls. At 14 across and 4
      // down it is a swipe; at 14 across and 8 down it is neither, and the tap is dropped too.
      if (dy > 10) {
        active = false;
        // Released before the hand-over, so that a focus taken there is not cleared again.
        if (st) st->setFocus(nullptr, e.id);
        if (handOverToScroll) handOverToScroll(e);
        unfocus(false);
      } else if (dx > 10) {
        unfocus(false);
        active = false;
        if (st) st->setFocus(nullptr, e.id);
        if (dy <= 5) {
          if (e.x > e.xStart) call(onSwipeRight);
          else call(onSwipeLeft);
        }
      }
      return true;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (st) st->setFocus(nullptr, e.id);
      // The touch already became a scroll or a swipe, so lifting the finger must not speak the
      // card.
      if (!active) return true;
      active = false;
      unfocus(false);
      if (e.phase == TouchPhase::Ended) {
        if (onRelease) onRelease();
        else play();
      }
      return true;
  }
  return true;
}

}  // namespace chart
