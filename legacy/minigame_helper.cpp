// The countdown overlay and the time notice of a minigame screen.

#include "legacy/minigame_helper.h"

#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "foundation/device.h"
#include "legacy/kit_internal.h"
#include "modules/common/safe.h"
#include "modules/script/thai_text.h"
#include "modules/common/touch.h"

namespace minigame_helper {

std::shared_ptr<Notice> New() { return std::make_shared<Notice>(); }

// The enter-frame listener captures a raw this, so it has to go before the object does. The
// hasCurrent() test covers a notice that outlives the runtime, when rt() has no runtime to give.
Notice::~Notice() {
  if (frame_ && engine::Runtime::hasCurrent()) engine::rt().removeEnterFrame(frame_);
}

void Notice::preload() {
  auto& stage = engine::rt().stage();
  for (const char* p : {"images/mini/clock.png", "images/mini/minus5.png", "images/mini/plus5.png"})
    if (auto img = legacy::Picture(stage, p)) {
      img->setVisible(false);
      chucks.push_back(img);
    }
}

void Notice::clean() { SafeRemoveAll(chucks); }

// Works with no countdown up as well, since frame_ is 0 when no listener is registered. The touch
// block is lifted while the film still exists.
void Notice::endReady() {
  if (frame_) engine::rt().removeEnterFrame(frame_);
  frame_ = 0;
  if (readyFilm) removeTouchPrevent(*readyFilm);
  SafeRemove(readyFilm), SafeRemove(readyNotify);
  readyFilm.reset(), readyNotify.reset(), readyText.reset();
  timer.reset();
}

void Notice::showReadeyNotify(ReadyOptions o) {
  endReady();
  auto& group = o.screenGroup ? *o.screenGroup : static_cast<engine::Group&>(engine::rt().stage());
  const double W = legacy::ContentW(), H = legacy::ContentH();
  auto film = engine::Rect::make(W, H);
  film->setAnchor(0, 0);
  film->setFillColor(0, 0, 0);
  film->setAlpha(0.4);
  film->name = "ready-film";
  setThroughTouchPrevent(*film);
  group.insert(film);
  readyFilm = film;
  auto box = engine::Group::make();
  box->name = "ready-box";
  auto rect = engine::Rect::make(300, 75);
  rect->setFillColor(0, 0, 0);
  rect->setAlpha(0.7);
  box->insert(rect);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", o.timeSec);
  readyText = NewThaiText(std::string("เกมจะเริ่มภายใน ") + buf, 0, 2, "PSL-Omyim", 52);
  readyText->name = "ready-text";
  box->insert(readyText);
  // The dark box is 75 high around the group's origin, so the default y of 57.5 leaves its top
  // edge 20 px below the bleed offset.
  box->setPosition(o.x.value_or(W / 2), o.y.value_or(57.5 + Bleeds().y));
  group.insert(box);
  readyNotify = box;
  timer = ui::stopwatch::New(o.timeSec);
  auto onReady = o.onReady;
  // Each frame asks the stopwatch, which counts in milliseconds: 2540 left shows as 2.5.
  frame_ = engine::rt().addEnterFrame([this, onReady](engine::FrameEvent&) {
    if (!timer) return;
    const double left = timer->getRemaining();
    if (left > 0) {
      char t[64];
      std::snprintf(t, sizeof t, "%.1f", left / 1000);
      if (readyText) readyText->setText(std::string("เริ่มเกมภายใน ") + t);
      return;
    }
    // Taking the overlay down comes before onReady; the other way round, a countdown started by
    // onReady would be removed at once.
    endReady();
    SafeExecute(onReady);
  });
}

void Notice::showTimeNotify(engine::Group& group, int sign, double x, double y) {
  // A new notice replaces the old one, whose timer and fade are cancelled so that they don't run
  // on beside the new notice's.
  if (timeNotifyGroup) {
    SafeCancel(notifyTimer_), SafeCancel(notifyFade_);
    SafeRemove(timeNotifyGroup);
  }
  auto g = engine::Group::make();
  g->name = "time-notify";
  auto clock = legacy::Picture(*g, "images/mini/clock.png");
  auto number = legacy::Picture(*g, sign < 0 ? "images/mini/minus5.png" : "images/mini/plus5.png");
  if (number) number->name = sign < 0 ? "minus5" : "plus5";
  if (clock) {
    clock->setAnchor(0, 0);
    clock->setPosition(0, 0);
    if (number) number->setPosition(clock->width() + number->width() / 2 + 3, clock->height() / 2 + 2);
  }
  group.insert(g);
  auto b = g->childrenBounds();
  // The children start at the group's origin, not around it, so the middle of their bounds is
  // taken off: bounds 0 to 100 and x 200 place the group at 150.
  g->setPosition(x - (b.xMin + b.xMax) / 2, y - (b.yMin + b.yMax) / 2);
  timeNotifyGroup = g;
  std::weak_ptr<engine::Group> weak = g;
  notifyTimer_ = legacy::kit().performWithDelay(1000, [this, weak] {
    auto n = weak.lock();
    if (!n) return;
    notifyFade_ = legacy::kit().to(n, engine::TweenParams{}.alpha(0).withTime(200).then([this, weak] {
      auto n2 = weak.lock();
      SafeRemove(n2);
      // Only the group this fade belongs to is forgotten; a newer notice stays recorded.
      if (timeNotifyGroup == n2) timeNotifyGroup.reset();
    }));
  });
}

}  // namespace minigame_helper
