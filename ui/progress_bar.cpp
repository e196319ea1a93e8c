/*
 * Keeps a row of results as plain numbers in `data`, with `top` marking how many slots are used,
 * and redraws the bars from those numbers whenever the row changes. The factory makes the shared
 * object first and then builds it, because the animations take weak pointers to the row. A push
 * ends the blinking, stores the value and either redraws at once or lets an animation redraw when
 * it finishes.
 */
#include "ui/progress_bar.h"

#include "engine/core/runtime.h"
#include "ui/common.h"

namespace ui {

ProgressBar::ProgressBar(const ProgressBarOptions& o)
    : barsCount(o.barsCount), gapSize(o.gapSize), imgSrc(o.src), data(static_cast<std::size_t>(o.barsCount), 0) {}

ProgressBar::~ProgressBar() {
  // The handles are touched only while a runtime is current, so a row that outlives the engine is
  // destroyed without reaching for the kit.
  if (!engine::Runtime::hasCurrent()) return;
  for (auto* h : {&timer_, &blinkFade_, &burst_, &fadeIn_}) CancelKit(*h);
}

std::shared_ptr<ProgressBar> NewProgressBar(const ProgressBarOptions& o) {
  auto p = std::make_shared<ProgressBar>(o);
  p->build();
  return p;
}

std::shared_ptr<engine::DisplayObject> ProgressBar::picture() const { return Picture(imgSrc, 44, 22); }

void ProgressBar::build() {
  auto probe = picture();
  barWidth = probe->width();
  barHeight = probe->height();
  track = engine::Group::make();
  track->setAlpha(0.5);
  for (int i = 1; i <= barsCount; ++i) {
    auto b = picture();
    b->setAlpha(0.5);
    // Slots count from 1 and the half width gives the bar's centre: with 44 px bars and a 5 px
    // gap, slot 1 is at x = 22 and slot 2 at 49 + 22 = 71. getBar uses the same formula, so bars
    // cover their track slots.
    b->setPosition((barWidth + gapSize) * (i - 1) + barWidth / 2, barHeight / 2);
    track->insert(b);
  }
  insert(track);
  barsGroup = engine::Group::make();
  insert(barsGroup);
}

std::shared_ptr<engine::DisplayObject> ProgressBar::getBar(int slot) {
  auto b = picture();
  b->setPosition((barWidth + gapSize) * (slot - 1) + barWidth / 2, barHeight / 2);
  barsGroup->insert(b);
  return b;
}

// The whole group is replaced, which also drops any burst or fade picture that getBar put there.
// Slots past `top` are not drawn, so their initial 0 is not shown as a failure.
void ProgressBar::render() {
  barsGroup->removeSelf();
  barsGroup = engine::Group::make();
  insert(barsGroup);
  for (int i = 1; i <= top; ++i) {
    auto b = getBar(i);
    if (data[static_cast<std::size_t>(i - 1)] == 0) {
      TintPicture(*b, {1, 0, 0, 1});
      b->setAlpha(0.8);
    }
  }
  if (blinkBar) blinkBar->toFront();
}

// On a full row the value is not stored and `top` stays. The blinking bar goes first because it
// stands in the slot being filled.
void ProgressBar::push(int value, bool animate) {
  unBlink();
  if (top < barsCount) {
    ++top;
    data[static_cast<std::size_t>(top - 1)] = value;
  }
  if (value == 1 && animate) {
    auto burst = getBar(top);
    burst->setAlpha(0.6);
    burst_ = kit().to(burst, engine::TweenParams{}.xScale(2).yScale(2).alpha(0).withTime(500).then([burst] {
      burst->removeSelf();
    }));
    // The fade starts 100 ms after the burst and ends at 600 ms, when the burst is over. Only then
    // does render draw the slot's lasting bar, which is why this path returns without rendering.
    auto fade = getBar(top);
    fade->setAlpha(0);
    std::weak_ptr<ProgressBar> self = std::static_pointer_cast<ProgressBar>(shared_from_this());
    fadeIn_ = kit().to(fade, engine::TweenParams{}.alpha(1).withTime(500).withDelay(100).then([self, fade] {
      fade->removeSelf();
      if (auto p = self.lock()) p->render();
    }));
    return;
  }
  render();
}

int ProgressBar::getScore() const {
  int n = 0;
  for (int i = 0; i < top; ++i) n += data[static_cast<std::size_t>(i)] == 1;
  return n;
}

void ProgressBar::stop() {
  unBlink();
  stopped = true;
}

// The timer is cancelled before the bar is dropped, so no later tick starts a new fade on it.
void ProgressBar::unBlink() {
  CancelKit(timer_);
  CancelKit(blinkFade_);
  if (blinkBar) blinkBar->removeSelf();
  blinkBar = nullptr;
}

void ProgressBar::blink(double period) {
  // A full row has no next slot to blink.
  if (top >= barsCount) return;
  unBlink();
  blinkBar = getBar(top + 1);
  std::weak_ptr<ProgressBar> self = std::static_pointer_cast<ProgressBar>(shared_from_this());
  timer_ = kit().performWithDelay(
      period,
      [self] {
        auto p = self.lock();
        if (!p || !p->blinkBar) return;
        double to = p->blinkBar->alpha() > 0 ? 0 : 1;
        p->blinkFade_ = kit().to(p->blinkBar, engine::TweenParams{}.alpha(to).withTime(300));
        p->stopped = false;
      },
      0);
}

}  // namespace ui
