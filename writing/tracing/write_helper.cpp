/*
 * Builds the numbered checkpoint markers of a tracing board and runs their animations, and steps
 * through the letter list in a circle. A marker is a group of a focus circle, an arrow sprite, a
 * dot and a number. Its animations live in separate handles for the marker, its focus, the focus
 * circle and the number, so one can be stopped without the others. A new animation first cancels
 * what it would collide with, and reset() clears them all and leaves the marker invisible at
 * normal size.
 */
#include "writing/tracing/write_helper.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "writing/pen/tween.h"

namespace write_helper {

namespace {
engine::Transitions& plain() { return engine::rt().transitions(); }

// An index outside the palette takes the nearest end: 0 gives the first colour, and one past the
// end gives the last.
engine::Color markerColor(int colourIndex) {
  int i = std::clamp(colourIndex, 1, static_cast<int>(CHECKPOINT_COLORS.size())) - 1;
  return ConvHexColorRGBA(std::string(CHECKPOINT_COLORS[static_cast<std::size_t>(i)]));
}

// Emptying the handle matters because cancelTransition() tests it to learn whether a transition is
// held.
void cancel(engine::Handle& h) {
  SafeCancel(h);
  h = {};
}
}  // namespace

CheckPointPtr NewCheckPoint(const CheckPointOptions& o) {
  const int index = o.index;
  const double label = o.label;
  const bool useColourSheet = o.useColourSheet;
  auto m = std::make_shared<CheckPoint>();
  m->index = index;
  m->kind = o.kind;
  m->name = "checkpoint" + std::to_string(index);

  // The parts are inserted from back to front: focus circle, sprite, dot, number. A changed order
  // could cover the number.
  m->focusCircle = engine::newCircle(*m, 0, 0, 12);
  m->focusCircle->setFillColor(1, 1, 1);
  m->focusCircle->setAlpha(0);

  spriteHelper::StripOptions so;
  so.name = "sprite" + std::to_string(index);
  so.imagePath = useColourSheet ? COLOR_SHEET : ARROW_SHEET;
  // 300 / 30 makes ten frames in one row, one per colour index.
  so.imageWidth = 300, so.imageHeight = 30;
  so.frameWidth = 30, so.frameHeight = 30;
  m->pointSprite = spriteHelper::newSprite(so);
  // The sprite can be null, and the marker then works with its dot and number alone; later uses
  // test for it too.
  if (m->pointSprite) {
    m->insert(m->pointSprite);
    if (o.rotation) m->pointSprite->setRotation(*o.rotation);
  }

  m->circle = engine::newCircle(*m, 0, 0, 9);
  m->circle->setVisible(!useColourSheet);

  m->text = engine::Text::make(NumberText(label), engine::fonts::kSystemFont, 12);
  m->insert(m->text);
  m->text->setPosition(label > 1 ? 1 : 0, 0);

  // Comes after the sprite and the dot exist, since it colours both.
  m->setColor(o.colourIndex);
  m->setPosition(o.x, o.y);
  return m;
}

void CheckPoint::setText(const std::string& label) { text->setText(label); }

void CheckPoint::setColor(int colourIndex) {
  if (pointSprite && pointSprite->sprite) pointSprite->sprite->setFrame(colourIndex);
  circle->setFillColor(markerColor(colourIndex));
}

void CheckPoint::setIndexTextVisible(bool visible, bool animate) {
  if (!animate) {
    text->setVisible(visible);
    circle->setVisible(visible);
    return;
  }
  cancel(numberTransition);
  // Two fades in turn, each held in numberTransition.
  auto me = self();
  // The second fade replaces the first in numberTransition, so one cancel stops whichever is
  // running. The weak pointer lets the callback do nothing once the marker is gone.
  auto fadeThen = [me](std::shared_ptr<engine::DisplayObject> first, double to,
                       std::shared_ptr<engine::DisplayObject> second) {
    return plain().to(first, engine::TweenParams{}.alpha(to).withTime(500).then([me, second, to] {
      if (auto m = me.lock()) m->numberTransition = plain().to(second, engine::TweenParams{}.alpha(to).withTime(500));
    }));
  };
  if (text->alpha() == 1)
    numberTransition = fadeThen(text, 0, circle);  // the number, then the dot: the arrow stays
  else
    numberTransition = fadeThen(circle, 1, text);
}

void CheckPoint::explode(double time) {
  // Has to come first, because it sets alpha to 0 and the fade must start from a fully visible
  // marker.
  reset();
  setAlpha(1);
  setVisible(true);
  transition =
      engine::rt().kit().to(shared_from_this(), engine::TweenParams{}.alpha(0).xScale(0.2).yScale(0.2).withTime(time));
}

// Focus effects are stopped here only when a transition was held, which also puts the scale back
// to 1.
void CheckPoint::cancelTransition() {
  cancel(timer);
  if (transition) {
    cancel(transition);
    cancelFocus();
  }
  cancel(numberTransition);
}

void CheckPoint::transitionTo(double delay, double time, double a, double sx, double sy,
                              std::function<void()> onComplete) {
  cancelTransition();
  transition = plain().to(shared_from_this(), writing::alphaScaleTween(delay, time, a, sx, sy, std::move(onComplete)));
}

void CheckPoint::transitionFrom(double delay, double time, double a, double sx, double sy,
                                std::function<void()> onComplete) {
  cancelTransition();
  transition =
      plain().from(shared_from_this(), writing::alphaScaleTween(delay, time, a, sx, sy, std::move(onComplete)));
}

// Tweens are cancelled before the scales are restored, or a running one could change them again.
// The focusing flag stays untouched, because pulse() calls this at the start of each round and
// needs the flag to go on.
void CheckPoint::cancelFocus() {
  cancel(focusTransition);
  setXScale(1), setYScale(1);
  cancel(circleFocusTransition);
  focusCircle->setXScale(1), focusCircle->setYScale(1);
  focusCircle->setAlpha(0);
}

// Calls cancelFocus() itself, as cancelTransition() reaches it only when a transition is held.
void CheckPoint::reset() {
  setAlpha(0);
  setXScale(1), setYScale(1);
  cancelTransition();
  cancelFocus();
}

// The circle shows at half strength at once, also during the delay, then grows from radius 12 to
// 24 while it fades out.
void CheckPoint::ripple(double delay, std::function<void()> onComplete) {
  focusCircle->setAlpha(0.5);
  circleFocusTransition = plain().to(
      focusCircle,
      engine::TweenParams{}.xScale(2).yScale(2).alpha(0).withDelay(delay).withTime(400).then(std::move(onComplete)));
}

void CheckPoint::focus(std::function<void()> onComplete, double delay) {
  cancelFocus();
  // Undoes an earlier hideFocusCircle(), which would keep the ripple unseen.
  focusCircle->setVisible(true);
  ripple(delay + 100, std::move(onComplete));
}

void CheckPoint::focus2(std::function<void()> onComplete) {
  cancelFocus();
  focusCircle->setVisible(true);
  ripple(0, std::move(onComplete));
}

void CheckPoint::hideFocusCircle() { focusCircle->setVisible(false); }
void CheckPoint::showFocusCircle() { focusCircle->setVisible(true); }

void CheckPoint::startFocusing() {
  focusing = true;
  pulse();
}

// One round lasts 1000 ms: 100 wait and 400 growing, then 100 wait and 400 shrinking, with the
// ripple running beside the growth. The last callback starts the next round only while focusing is
// set. Callbacks hold weak pointers, so the loop does not keep a removed marker alive.
void CheckPoint::pulse() {
  cancelFocus();
  ripple(100, {});
  auto me = self();
  focusTransition =
      plain().to(shared_from_this(),
                 engine::TweenParams{}.xScale(PULSE_SCALE).yScale(PULSE_SCALE).withDelay(100).withTime(400).then([me] {
                   auto m = me.lock();
                   if (!m) return;
                   m->focusTransition =
                       plain().to(m, engine::TweenParams{}.xScale(1).yScale(1).withDelay(100).withTime(400).then([me] {
                         if (auto n = me.lock(); n && n->focusing) n->pulse();
                       }));
                 }));
}

void CheckPoint::stopFocusing() {
  // Cleared first so that no further round starts. The marker then eases back from whatever size
  // it had, and a ripple under way runs to its end.
  focusing = false;
  cancel(focusTransition);
  focusTransition = plain().to(shared_from_this(),
                               engine::TweenParams{}.xScale(1).yScale(1).rotation(0).withDelay(100).withTime(400));
}

void CheckPoint::removeSelf() {
  // The sprite goes first, together with its image sheet, while the group still holds it.
  if (pointSprite) pointSprite->removeSelfAndSheet();
  engine::Group::removeSelf();
}

// --- letter navigation ----------------------------------------------------------

LetterCode GetNextLetterId(LetterCode code) {
  auto it = std::find(LETTERS.begin(), LETTERS.end(), code);
  if (it == LETTERS.end() || it + 1 == LETTERS.end()) return LETTERS.front();
  return *(it + 1);
}

// Mirrors the step forward: the first letter and an unknown code both give the last.
LetterCode GetPreviousLetterId(LetterCode code) {
  auto it = std::find(LETTERS.begin(), LETTERS.end(), code);
  if (it == LETTERS.end() || it == LETTERS.begin()) return LETTERS.back();
  return *(it - 1);
}

}  // namespace write_helper
