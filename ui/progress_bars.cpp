/*
 * Builds two stage-level indicators: a fill uncovered by moving its mask, and three bars animated
 * in a loop. The loop is a chain in which the end of a swell starts both the shrink of that bar
 * and a timer for the next swell. `index_` names the bar whose turn it is, and `running_` is
 * checked at each link so that a stopped loop does not go on. The handles of the links are kept so
 * that stopping can cancel whichever is pending.
 */
#include "ui/progress_bars.h"

#include "engine/core/runtime.h"
#include "engine/display/mask.h"
#include "ui/common.h"

namespace ui {

// --- progress bar ----------------------------------------------------------------

std::shared_ptr<VProgressBar> VProgressBar::New(ProgressBarOptions o) {
  auto g = std::make_shared<VProgressBar>();
  g->name = "progressBar";
  g->frame = Picture("images/loader/loading-bar.png", 420, 44);
  g->fill = Picture("images/loader/bar" + std::to_string(o.color) + ".png", 404, 28);
  g->insert(g->frame);
  g->insert(g->fill);
  // The width must be known before setPercent(0) below, which shifts the mask by it.
  g->barWidth = g->fill->width();
  if (auto m = engine::Mask::make("images/loader/loading-bar-mask.png")) g->fill->setMask(m);
  engine::rt().stage().insert(g);
  g->setPercent(0);
  return g;
}

// The mask moves left by the part still to be hidden: with a 404 px fill, 40 % gives -404 * 0.6 =
// -242.4, 0 % gives -404 and 100 % gives 0.
void VProgressBar::setPercent(double p) {
  percent_ = p;
  fill->setMaskX(-barWidth * (1 - p / 100));
}

// --- busy bar ------------------------------------------------------------------------

std::shared_ptr<BusyBar> NewBusyBar(double x, double y, double width, double height) {
  auto g = std::make_shared<BusyBar>();
  g->name = "busyBar";
  for (int i = 0; i < 3; ++i) {
    auto r = engine::Rect::make(BusyBar::kBarW, BusyBar::kBarH);
    // Centre-anchored, so each bar swells about its own centre.
    r->setPosition(i * (BusyBar::kBarW + BusyBar::kGap), 0);
    r->setStrokeWidth(2);
    g->insert(r);
    g->bars[static_cast<std::size_t>(i)] = r;
  }
  g->resetColor();
  g->setSize(width, height);
  g->setPosition(x, y);
  engine::rt().stage().insert(g);
  return g;
}

BusyBar::~BusyBar() {
  if (engine::Runtime::hasCurrent()) cancelAll();
}

void BusyBar::setColor(const std::string& fill, const std::string& outline) {
  for (auto& b : bars) {
    if (!b) continue;
    b->setFillColor(Hex(fill));
    b->setStrokeColor(Hex(outline));
    b->setStrokeWidth(2);
    b->setAlpha(kRestAlpha);
  }
}

void BusyBar::resetColor() { setColor("5c75a9", "555555"); }

// Scales are taken from the fixed natural size of 260 x 150, so 40 x 22 gives about 0.154 and
// 0.147. The two are independent and the bars may be stretched.
void BusyBar::setSize(double width, double height) {
  // The natural size of the resting bars, whatever a swelling bar adds.
  setXScale(width / kNaturalW);
  setYScale(height / kNaturalH);
}

void BusyBar::cancelAll() {
  auto& tr = plainTransitions();
  auto& tm = plainTimers();
  if (swell_) tr.cancel(swell_);
  if (shrink_) tr.cancel(shrink_);
  if (delay_) tm.cancel(delay_);
  swell_ = shrink_ = delay_ = {};
}

void BusyBar::play() {
  setVisible(true);
  // A second call while the loop runs only makes the bar visible; without this test two chains
  // would advance the same index.
  if (running_) return;
  running_ = true;
  swell();
}

// One link of the loop. A full round takes 3 swells of 210 ms plus waits of 105, 70 and 600 ms,
// 1405 ms in all.
void BusyBar::swell() {
  auto bar = bars[static_cast<std::size_t>(index_ - 1)];
  if (!bar) return;
  if (swell_) plainTransitions().cancel(swell_);
  std::weak_ptr<BusyBar> self = std::static_pointer_cast<BusyBar>(ptr());
  swell_ = plainTransitions().to(bar, engine::TweenParams{}.xScale(1.5).yScale(1.5).alpha(1).withTime(kStepMs).then([self] {
    auto s = self.lock();
    if (!s || !s->running_) return;
    s->swell_ = {};
    auto b = s->bars[static_cast<std::size_t>(s->index_ - 1)];
    if (s->shrink_) plainTransitions().cancel(s->shrink_);
    // The shrink runs alongside the wait, so a bar is still sinking when the next begins to swell.
    // It ends before the next swell does, so one handle is enough for all three bars.
    s->shrink_ = plainTransitions().to(b, engine::TweenParams{}.xScale(1).yScale(1).alpha(kRestAlpha).withTime(kStepMs));
    double wait;
    if (s->index_ < 3) {
      ++s->index_;
      wait = kStepMs / s->index_;  // 105 ms before bar 2, 70 ms before bar 3
    } else {
      s->index_ = 1;
      wait = kPauseMs;
    }
    s->delay_ = plainTimers().performWithDelay(wait, [self] {
      if (auto t = self.lock()) {
        t->delay_ = {};
        if (t->running_) t->swell();
      }
    });
  }));
}

void BusyBar::stop(bool hide) {
  cancelAll();
  running_ = false;
  // Cancelling may leave a bar half swollen, so each is put back to its resting scale and alpha by
  // hand.
  for (auto& b : bars) {
    if (!b) continue;
    b->setXScale(1);
    b->setYScale(1);
    b->setAlpha(kRestAlpha);
  }
  index_ = 1;
  setVisible(!hide);
}

// Stopping comes first, while the bars still exist to be reset. The emptied entries are what the
// null checks in the other methods pass over.
void BusyBar::clean() {
  stop(true);
  for (auto& b : bars) {
    if (b) b->removeSelf();
    b.reset();
  }
}

}  // namespace ui
