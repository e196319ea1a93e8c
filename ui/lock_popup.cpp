/*
 * Builds the popup hidden on the stage, then chains pop-in, hold and shrink, each started when the
 * one before completes. Two handles hold the pending step, and show() and hide() cancel both
 * first, so that one sequence runs at a time. After the shrink the popup stays on the stage, tiny
 * and transparent, unless onClose removes it.
 */
#include "ui/lock_popup.h"

#include "engine/core/runtime.h"
#include "foundation/global.h"
#include "modules/common/numbers.h"
#include "ui/common.h"

namespace ui {

std::shared_ptr<LockPopup> NewLockPopup(LockPopupOptions o) {
  auto p = std::make_shared<LockPopup>(std::move(o));
  // Apart from the constructor, because it takes a weak pointer to the popup, which needs the
  // shared owner to exist.
  p->build();
  engine::rt().stage().insert(p);
  return p;
}

void LockPopup::build() {
  name = "lockPopup";
  // The words around the number are in the picture: Thai, or "2" in English.
  picture = Picture(Global().language == Language::English ? "images/unlock-popup2.png" : "images/unlock-popup.png", 440, 90);
  insert(picture);
  text = engine::Text::make("", "PSL-Omyim", 44);
  text->setFillColor(Hex("5a3a12"));
  text->setAnchor(0, 0);
  insert(text);
  auto& r = engine::rt();
  setPosition(opts_.x.value_or(r.contentWidth() / 2.0), opts_.y.value_or(r.contentHeight() / 2.0));
  setVisible(false);
  std::weak_ptr<LockPopup> self = std::static_pointer_cast<LockPopup>(ptr());
  onTap([self](engine::TapEvent& e) {
    auto s = self.lock();
    return s ? s->tap(e) : false;
  });
}

LockPopup::~LockPopup() {
  if (engine::Runtime::hasCurrent()) cancel();
}

void LockPopup::cancel() {
  if (lockPopTrans) plainTransitions().cancel(lockPopTrans);
  if (lockPopTimer) plainTimers().cancel(lockPopTimer);
  lockPopTrans = lockPopTimer = {};
}

void LockPopup::setText(double n) {
  text->setText(Commas(n));
  // Offsets from the picture's centre: a 440 x 90 picture puts the text at (10, -36).
  text->setPosition(-picture->width() / 2 + 230, -picture->height() / 2 + 9);
}

void LockPopup::hide(double ms) {
  cancel();
  std::weak_ptr<LockPopup> self = std::static_pointer_cast<LockPopup>(ptr());
  lockPopTrans = plainTransitions().to(ptr(), engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(ms).then([self] {
    auto s = self.lock();
    if (!s) return;
    // Cleared before the callback, so that a show() made inside onClose keeps its new handle.
    s->lockPopTrans = {};
    auto cb = s->opts_.onClose;
    if (cb) cb(*s);
  }));
}

void LockPopup::show(double n) {
  cancel();
  setVisible(true);
  // from() animates towards the current values, so those a past hide() left at 0.1 and 0 must be
  // restored first.
  setAlpha(1);
  setXScale(1);
  setYScale(1);
  setText(n);
  std::weak_ptr<LockPopup> self = std::static_pointer_cast<LockPopup>(ptr());
  lockPopTrans = plainTransitions().from(ptr(), engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300).then([self] {
    auto s = self.lock();
    if (!s) return;
    s->lockPopTrans = {};
    s->lockPopTimer = plainTimers().performWithDelay(1200, [self] {
      if (auto t = self.lock()) {
        t->lockPopTimer = {};
        t->hide(300);
      }
    });
  }));
  auto cb = opts_.onShow;
  if (cb) cb(*this);
}

bool LockPopup::tap(engine::TapEvent&) {
  // Also cancels a pending hold, so its timer cannot start a second shrink.
  hide(200);
  return true;
}

}  // namespace ui
