/*
 * Draws a number on a picture and moves it to a new value in timed steps. setText on either bar
 * cuts the value to max, cancels running counts, then either writes the number at once or hands it
 * to countFirst, which uses count for the ticks. Each tick changes the bar's own number and calls
 * refresh, which formats it and passes it to show. build must run before the first show, since it
 * makes the picture and the text.
 */
#include "ui/counter_bars.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "modules/common/numbers.h"
#include "ui/common.h"
#include "ui/game_ui.h"

namespace ui {

void CounterBar::cancelTimer(engine::Handle& h) {
  if (h && engine::Runtime::hasCurrent()) engine::rt().timers().cancel(h);
  h = {};
}

CounterBar::~CounterBar() { cancelTimer(timer); }

void CounterBar::build(const CounterBarOptions& o) {
  max = o.max;
  picture = Picture(o.defaultImage, 180, 44);
  insert(picture);
  text = engine::Text::make("", std::string(ENGLISH_FONT), 24);
  text->setAnchor(1, 0.5);
  insert(text);
  setPosition(o.x, o.y);
}

void CounterBar::show(const std::string& label) {
  text->setText(label);
  // The longer side at most 122 px.
  double w = text->width(), h = text->height(), longer = std::max(w, h);
  // Only shrinks: a label 244 px wide gets 122 / 244 = 0.5.
  double s = longer > 122 && w != h ? 122 / longer : 1;
  text->setXScale(s);
  text->setYScale(s);
  text->setPosition(picture->width() / 2 - 7, 0);
}

void CounterBar::update() { cancelTimer(timer); }

// value must differ from target, or the step is zero and the delay is not a number; both callers
// check this first.
void CounterBar::count(double& value, double target, engine::Handle& h, std::function<void()> done) {
  double d = target - value;
  // Rounded up to a whole step, which can mean fewer than ten ticks: from 0 to 25 the step is 3
  // and the delay 600 / (25 / 3) = 72 ms, and the ninth tick reaches 27 and is cut back to 25.
  double s = (d > 0 ? 1 : -1) * std::ceil(std::abs(d) / ANI_TIMES);
  double t = ANI_DURATION / (std::abs(d) / std::abs(s));
  std::weak_ptr<CounterBar> self = std::static_pointer_cast<CounterBar>(ptr());
  double* v = &value;  // a member of this bar, alive while the timer is
  engine::Handle* hp = &h;
  h = plainTimers().performWithDelay(
      t,
      [self, v, hp, s, target, done] {
        auto bar = self.lock();
        if (!bar) return;
        *v += s;
        if ((s > 0 && *v >= target) || (s < 0 && *v <= target)) {
          *v = target;
          // Cleared before done runs, so a new count that done starts on this handle is not
          // cancelled here.
          cancelTimer(*hp);
          bar->refresh();
          if (done) done();
        } else {
          bar->refresh();
        }
      },
      0);
}

void CounterBar::countFirst(double& value, double target, const SetTextOptions& o) {
  std::weak_ptr<CounterBar> self = std::static_pointer_cast<CounterBar>(ptr());
  if (value == target) {
    // Nothing to count: no sound, and the completion a second later.
    auto cb = o.onComplete;
    timer = plainTimers().performWithDelay(1000, [self, cb] {
      auto s = self.lock();
      if (!s) return;
      // The one-shot timer has fired, so its handle is dropped before the callback can start
      // another count.
      s->timer = {};
      CounterEvent e{s.get()};
      if (cb) cb(e);
    });
    return;
  }
  if (o.sound) LoopEffect(SCORING_SOUND, EFX_CHANNEL3);
  count(value, target, timer, [self, cb = o.onComplete, sound = o.sound] {
    auto s = self.lock();
    if (!s) return;
    CounterEvent e{s.get()};
    if (cb) cb(e);
    if (sound) StopLoop(EFX_CHANNEL3);
  });
}

// --- coin bar --------------------------------------------------------------------

std::shared_ptr<TextBar> NewTextBar(const CounterBarOptions& o) {
  auto b = std::make_shared<TextBar>();
  b->name = "textbar";
  b->build(o);
  engine::rt().stage().insert(b);
  b->setText(o.text);
  return b;
}

void TextBar::refresh() { show(Commas(rawText)); }

void TextBar::setText(double value, SetTextOptions o) {
  value = std::min(value, max);
  if (!o.animate) {
    cancelTimer(timer);
    rawText = value;
    refresh();
    return;
  }
  cancelTimer(timer);
  countFirst(rawText, value, o);
}

// --- star bar --------------------------------------------------------------------

std::shared_ptr<MultiTextBar> NewMultiTextBar(const CounterBarOptions& o) {
  auto b = std::make_shared<MultiTextBar>();
  b->name = "multi-textbar";
  b->build(o);
  engine::rt().stage().insert(b);
  return b;
}

MultiTextBar::~MultiTextBar() { cancelTimer(timer2); }

void MultiTextBar::refresh() {
  if (hasNumbers_) show(NumberText(value1) + "/" + NumberText(value2));
}

void MultiTextBar::update() {
  cancelTimer(timer);
  cancelTimer(timer2);
}

void MultiTextBar::setText(double a, std::optional<double> b, SetTextOptions o) {
  double target1 = std::min(a, max);
  // Without b the target is the second number as it stands, so a count of it still under way ends
  // at the value shown.
  double target2 = std::min(b.value_or(value2), max);
  cancelTimer(timer);
  cancelTimer(timer2);
  if (!o.animate) {
    hasNumbers_ = true;
    value1 = target1;
    value2 = target2;
    refresh();
    return;
  }
  hasNumbers_ = true;  // a first animated call counts from 0/0
  // Has no completion of its own: onComplete follows the first number.
  if (target2 != value2) count(value2, target2, timer2, {});
  countFirst(value1, target1, o);
}

}  // namespace ui
