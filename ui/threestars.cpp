/*
 * Draws a result in two independent ways: by showing or hiding whole stars, and by sliding a mask
 * across their group. As a gauge, start() makes a countdown and a frame handler whose rerender()
 * turns the time left into a percentage for setPercent(). focusStar() and blinkStar() set the star
 * count first and then animate the last star counted. build() has to run before these, as it fills
 * the group and the star list; NewThreeStars() sees to that.
 */
#include "ui/threestars.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
#include "foundation/constants.h"
#include "ui/common.h"

namespace ui {

ThreeStars::ThreeStars(const ThreeStarsOptions& o) : timeOutSec(o.timeOutSec) {}

std::shared_ptr<ThreeStars> NewThreeStars(const ThreeStarsOptions& o) {
  auto g = std::make_shared<ThreeStars>(o);
  g->build();
  return g;
}

void ThreeStars::build() {
  auto bg = Picture("images/starsbg.png", 268, 86, 0, 0);
  bg->setPosition(1, 0);
  insert(bg);
  starsGroup = engine::Group::make();
  insert(starsGroup);
  for (double x : {-2.0, 88.0, 178.0}) {
    auto s = Picture(std::string(STAR_IMG_SRC), 90, 86, 0, 0);
    s->setPosition(x, 0);
    starsGroup->insert(s);
    stars.push_back(s);
  }
  // Comes after the stars, because the mask is placed by the size of the filled group.
  addMask();
}

ThreeStars::~ThreeStars() {
  if (!engine::Runtime::hasCurrent()) return;
  if (frameId_) engine::rt().removeEnterFrame(frameId_);
  CancelKit(starTimer_);
  CancelKit(starTrans_);
}

void ThreeStars::addMask() {
  // Centred on the star row, 8 px above its middle: the place at 100 %.
  if (auto m = engine::Mask::make("images/stars-mask.png")) starsGroup->setMask(m);
  maskXAtFull = starsGroup->width() / 2;
  starsGroup->setMaskX(maskXAtFull);
  starsGroup->setMaskY(starsGroup->height() / 2 - 8);
}

void ThreeStars::setPercent(double p) {
  // A value out of range is ignored, not clamped, so the mask stays where it was. A countdown past
  // its end gives such negative values.
  if (p > 100 || p < 0) return;
  // At 25 % the mask lies 260 - 65 = 195 px left of its full place.
  double s = kRowWidth - p / 100 * kRowWidth;
  starsGroup->setMaskX(maskXAtFull - s);
  percent = p;
}

void ThreeStars::endFocus() { CancelKit(starTimer_); }

void ThreeStars::setStarCount(int n) {
  // A blink still running would go on toggling its star after the count is set.
  endFocus();
  for (int i = 0; i < 3; ++i) stars[static_cast<std::size_t>(i)]->setVisible(i < n);
}

void ThreeStars::hideStars() {
  for (auto& s : stars) s->setVisible(false);
}

void ThreeStars::cancelFocus() { focusCancel = true; }

void ThreeStars::cancel() {
  CancelKit(starTrans_);
  CancelKit(starTimer_);
}

void ThreeStars::focusStar(int n) {
  // A cancel request left from an earlier focus would end this one the first time the star hides.
  focusCancel = false;
  endFocus();
  setStarCount(n);
  std::weak_ptr<ThreeStars> self = std::static_pointer_cast<ThreeStars>(shared_from_this());
  // n must be 1 to 3; at() throws for other values.
  auto star = stars.at(static_cast<std::size_t>(n - 1));
  starTimer_ = kit().performWithDelay(
      500,
      [self, star] {
        auto g = self.lock();
        if (!g) return;
        // setStarCount() left the star visible, so the first turn hides it; a full blink takes a
        // second.
        star->setVisible(!star->isVisible());
        // A cancelled focus ends on a turn that hides the star.
        if (g->focusCancel && !star->isVisible()) CancelKit(g->starTimer_);
      },
      0);
}

void ThreeStars::blinkStar(int n, bool silent) {
  endFocus();
  setStarCount(n);
  if (!silent) PlayEffect(WINK_SOUND, EFX_CHANNEL2);
  auto& on = *stars.at(static_cast<std::size_t>(n - 1));
  auto copy = Picture(std::string(STAR_IMG_SRC), 90, 86);
  // The copy is placed by its centre so that it grows evenly: over star 2 that is x = 88 + 45 =
  // 133, y = 43.
  copy->setPosition(on.x() + on.width() / 2, on.y() + on.height() / 2);
  // Put in the outer group, not starsGroup, so the mask does not cut the growing star.
  insert(copy);
  starTrans_ = kit().to(copy, engine::TweenParams{}.xScale(2).yScale(2).alpha(0).withTime(300).then([copy] {
    copy->removeSelf();
  }));
}

void ThreeStars::rerender() {
  if (!countDown || !timeOutSec) return;
  remain = countDown->getRemaining();
  // With 15 of 60 seconds left: 15000 / 60000 * 100 = 25 %.
  setPercent(remain / (*timeOutSec * 1000) * 100);
}

void ThreeStars::start() {
  if (!timeOutSec) return;
  countDown = stopwatch::New(*timeOutSec);
  // A restart during a run keeps the handler, which reads whichever watch countDown holds.
  if (!frameId_) {
    std::weak_ptr<ThreeStars> self = std::static_pointer_cast<ThreeStars>(shared_from_this());
    frameId_ = engine::rt().addEnterFrame([self](engine::FrameEvent&) {
      if (auto g = self.lock(); g && !g->isRemoved()) g->rerender();
    });
  }
  isPaused = false;
}

void ThreeStars::pause() {
  if (!countDown) return;
  countDown->pause();
  // Nothing changes during a hold, so the handler goes; resume() adds it again.
  if (frameId_) engine::rt().removeEnterFrame(frameId_);
  frameId_ = 0;
  isPaused = true;
}

void ThreeStars::resume() {
  if (!countDown) return;
  countDown->resume();
  if (!frameId_) {
    std::weak_ptr<ThreeStars> self = std::static_pointer_cast<ThreeStars>(shared_from_this());
    frameId_ = engine::rt().addEnterFrame([self](engine::FrameEvent&) {
      if (auto g = self.lock(); g && !g->isRemoved()) g->rerender();
    });
  }
  isPaused = false;
}

void ThreeStars::addTime(double s) {
  if (!countDown || !timeOutSec) return;
  if (countDown->getRemaining() + s * 1000 > *timeOutSec * 1000)
    countDown->reset();
  else
    countDown->addTime(s);
  rerender();
}

void ThreeStars::minusTime(double s) {
  if (!countDown) return;
  countDown->minusTime(s);
  rerender();
}

}  // namespace ui
