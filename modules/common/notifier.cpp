/*
 * Builds reward badges and runs their life on screen. createNotify lays out a hidden badge,
 * Badge::show grows it from a tenth of its size, a timer holds it, and Badge::close shrinks it and
 * takes it off the display. The free show function sets a star and a coin badge side by side in
 * one group and shares the caller's closing callbacks between them. Transition and timer handles
 * stay on the badge, so close can stop whatever is still running. Separately, preload keeps hidden
 * copies of both pictures in a shared list until clean.
 */
#include "modules/common/notifier.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/constants.h"
#include "foundation/hooks/sound.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/script/thai_text.h"

namespace notifier {

namespace {
// Spent twice, on growing and on shrinking, so an auto-closing badge lasts about 300 + 1500 + 300
// = 2100 ms from show to removal.
constexpr double kGrowMs = 300;
constexpr double kHoldMs = 1500;
constexpr const char* kStarImage = "images/star-large.png";
constexpr const char* kCoinImage = "images/coin-large.png";
std::vector<std::shared_ptr<engine::Image>>& preloaded() {
  static std::vector<std::shared_ptr<engine::Image>> v;
  return v;
}
}  // namespace

void clean() {
  for (auto& i : preloaded()) i->removeSelf();
  preloaded().clear();
}

void preload() {
  // Clearing first keeps a repeated preload from piling up a second pair of hidden images.
  clean();
  for (const char* p : {kStarImage, kCoinImage})
    if (auto img = engine::newImage(p)) {
      img->setVisible(false);
      preloaded().push_back(img);
    }
}

std::shared_ptr<Badge> createNotify(BadgeOptions o) {
  auto b = std::make_shared<Badge>();
  b->name = "notifyBadge";
  b->setAnchorChildren(true);
  b->setAnchor(0, 0);
  // With no sign given, 1500 shows as "+1,500", while -1500 gets nothing added and shows as
  // "-1,500".
  const std::string sign = o.sign.value_or(o.number > 0 ? "+" : "");
  std::shared_ptr<engine::Text> text = NewThaiText(sign + Commas(o.number), 0, 0, std::string(ENGLISH_FONT), o.fontSize);
  text->setAnchor(0, 0.5);
  text->setPosition(90, 45);
  if (o.textColor) text->setFillColor(ConvHexColorRGBA(*o.textColor));
  // The text starts at 90, so the extra 104 leaves 14 to its right: a text 60 wide gives a
  // background of 164.
  auto bg = engine::RoundedRect::make(o.width.value_or(text->width() + 104), 90, 9);
  bg->setAnchor(0, 0);
  bg->setFillColor(0, 0, 0, 0.33);
  bg->setVisible(!o.noBackground);
  b->insert(bg);
  if (auto icon = engine::Image::make(o.image)) {
    icon->setAnchor(0, 0);
    b->insert(icon);
    b->icon = icon;
  }
  b->insert(text);
  b->background = bg;
  b->text = text;
  // Placed by its centre.
  b->setPosition(o.x - b->width() / 2, o.y - b->height() / 2);
  b->setVisible(false);
  b->opt = std::move(o);
  return b;
}

void Badge::show() {
  if (opt.onShow) opt.onShow();
  if (auto& sp = hooks::sound().soundPlayer) {
    if (opt.sound == 1) sp->playOnChannel(CASH_SOUND, EFX_CHANNEL, {});
    if (opt.sound == 2) sp->playOnChannel(WINK_SOUND, EFX_CHANNEL, {});
  }
  // Grows about its centre: the origin moves with the scale.
  const double cx = x() + width() / 2, cy = y() + height() / 2;
  setVisible(true);
  setAlpha(0);
  setXScale(0.1), setYScale(0.1);
  // Width 200 at x 100 has its centre at 200; at scale 0.1 it is 20 wide, so it starts at x 190
  // and glides back to 100.
  setPosition(cx - width() * 0.05, cy - height() * 0.05);
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  transition = engine::rt().transitions().to(
      ptr(), engine::TweenParams{}
                 .xScale(1)
                 .yScale(1)
                 .alpha(1)
                 .x(cx - width() / 2)
                 .y(cy - height() / 2)
                 .withTime(kGrowMs)
                 .then([weak] {
                   auto self = std::static_pointer_cast<Badge>(weak.lock());
                   if (!self || !self->opt.autoClose) return;
                   self->timer = engine::rt().timers().performWithDelay(kHoldMs, [weak] {
                     if (auto s = std::static_pointer_cast<Badge>(weak.lock())) s->close();
                   });
                 }));
}

void Badge::close() {
  // closing_ is not reset anywhere, so a badge closes once and a second call cannot run onClosing
  // again.
  if (closing_ || isRemoved()) return;
  closing_ = true;
  auto& rt = engine::rt();
  if (transition) rt.transitions().cancel(transition);
  if (timer) rt.timers().cancel(timer);
  // The scale is counted in because close may interrupt the growth: at scale 0.5, width 200 and x
  // 150 the centre is 150 + 50 = 200, and the badge then jumps to full size at x 100.
  const double cx = x() + width() * xScale() / 2, cy = y() + height() * yScale() / 2;
  setAlpha(1);
  setXScale(1), setYScale(1);
  setPosition(cx - width() / 2, cy - height() / 2);
  std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  transition = rt.transitions().to(ptr(), engine::TweenParams{}
                                              .xScale(0.1)
                                              .yScale(0.1)
                                              .alpha(0)
                                              .x(cx - width() * 0.05)
                                              .y(cy - height() * 0.05)
                                              .withTime(kGrowMs)
                                              .then([weak] {
                                                auto self = std::static_pointer_cast<Badge>(weak.lock());
                                                if (!self) return;
                                                // Runs before removeSelf, so the badge has not yet
                                                // been taken off by close during the callback; self
                                                // keeps it alive until the end.
                                                if (self->opt.onClosed) self->opt.onClosed();
                                                self->transition = {};
                                                self->removeSelf();
                                              }));
  if (opt.onClosing) opt.onClosing();
}

std::shared_ptr<engine::Group> show(ShowOptions o) {
  auto& rt = engine::rt();
  // Each runs once, when the first badge closes.
  auto onClosing = std::make_shared<std::function<void()>>(o.onClosing);
  auto onClosed = std::make_shared<std::function<void()>>(o.onClosed);
  auto runOnce = [](const std::shared_ptr<std::function<void()>>& f) {
    return [f] {
      // Emptied before the call, so the other badge, or a call made from inside fn, finds nothing
      // left to run.
      auto fn = std::move(*f);
      *f = nullptr;
      if (fn) fn();
    };
  };
  auto group = engine::Group::make();
  group->name = "rewardPopup";
  group->setAnchorChildren(true);
  rt.stage().insert(group);
  std::shared_ptr<Badge> star, coin;
  if (o.stars != 0) {
    star = createNotify({.image = kStarImage, .number = static_cast<double>(o.stars), .sound = 2, .autoClose = true,
                         .onClosing = runOnce(onClosing), .onClosed = runOnce(onClosed)});
    star->setPosition(0, 0);
    group->insert(star);
  }
  if (o.coins != 0) {
    coin = createNotify({.image = kCoinImage, .number = static_cast<double>(o.coins), .sound = 1, .autoClose = true,
                         .onShow = o.onShow, .onClosing = runOnce(onClosing), .onClosed = runOnce(onClosed)});
    // 9 separates the badges: after a star badge 200 wide the coin badge starts at 209.
    coin->setPosition(star ? star->width() + 9 : 0, 0);
    group->insert(coin);
  }
  group->setPosition(o.x.value_or(rt.contentWidth() / 2.0), o.y.value_or(rt.contentHeight() / 2.0));
  if (!star && !coin) {
    // Deferred so the caller has the returned group before its callbacks run.
    rt.timers().performWithDelay(0, [c = runOnce(onClosing), d = runOnce(onClosed)] {
      c();
      d();
    });
    return group;
  }
  if (star) star->show();
  if (coin) coin->show();
  return group;
}

}  // namespace notifier
