/*
 * Makes a full-screen coloured rectangle and fades fills between colours. The fade tweens a single
 * number from 0 to 1 and works out all three components from it on each write, so they stay in
 * step. The tween is started through a replaceable function.
 */
#include "ui/vbackground.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "modules/common/layout.h"
#include "modules/common/tables.h"
#include "ui/common.h"

namespace ui {

void Background::randomColor() {
  std::vector<int> others;
  for (int i = 1; i <= static_cast<int>(BG_COLORS.size()); ++i)
    if (BG_COLORS[static_cast<std::size_t>(i - 1)] != color) others.push_back(i);
  if (others.empty()) return;
  colorIndex = others[static_cast<std::size_t>(RandomInt(1, static_cast<int>(others.size())) - 1)];
  color = BG_COLORS[static_cast<std::size_t>(colorIndex - 1)];
  setFillColor(ConvHexColorRGBA(color));
}

namespace vbackground {

std::shared_ptr<Background> New(const Options& o) {
  auto& rt = engine::rt();
  const double w = rt.contentWidth(), h = rt.contentHeight();
  auto bg = std::make_shared<Background>(w, h);
  bg->name = "background";
  // value_or evaluates its argument first, so a random number is drawn even when an index is
  // given.
  int index = o.colorIndex.value_or(RandomInt(1, static_cast<int>(BG_COLORS.size())));
  bg->colorIndex = index;
  // An explicit colour wins, while colorIndex keeps the given or drawn index.
  if (o.color) bg->color = *o.color;
  else if (index >= 1 && index <= static_cast<int>(BG_COLORS.size()))
    bg->color = BG_COLORS[static_cast<std::size_t>(index - 1)];
  bg->setFillColor(ConvHexColorRGBA(bg->color));
  bg->setPosition(w / 2, h / 2);
  (o.parent ? *o.parent : rt.stage()).insert(bg);
  return bg;
}

}  // namespace vbackground

namespace colortransition {

// Returned by reference, so assigning to it changes the starter for all later fades.
Starter& callback() {
  static Starter s = [](std::vector<std::pair<engine::TweenTarget, double>> fields, engine::TweenParams p,
                        std::weak_ptr<void> owner) {
    return plainTransitions().toValues(std::move(fields), std::move(p), std::move(owner));
  };
  return s;
}

namespace {
// The fill setter is reached through three separate classes, so each is tried in turn; other
// objects are left as they are.
void setFill(engine::DisplayObject& obj, const Rgb& c) {
  if (auto* s = dynamic_cast<engine::Shape*>(&obj)) s->setFillColor(c[0], c[1], c[2]);
  else if (auto* t = dynamic_cast<engine::Text*>(&obj)) t->setFillColor(c[0], c[1], c[2]);
  else if (auto* i = dynamic_cast<engine::Image*>(&obj)) i->setFillColor(c[0], c[1], c[2]);
}
}  // namespace

engine::Handle colorTransition(const std::shared_ptr<engine::DisplayObject>& obj, Rgb from, Rgb to, double time,
                               double delay, engine::Easing easing) {
  const Rgb diff = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  // The proxy: one number, step (the tween moves it as "colorScale" from 0 to
  // 1); every write also sets the fill.
  auto step = std::make_shared<double>(0);
  std::weak_ptr<engine::DisplayObject> weak = obj;
  // Each write starts again from the fixed from and diff, so rounding does not build up: fading 1
  // to 0, a v of 0.25 gives 0.75. The number is shared so that the getter reads what the setter
  // last wrote.
  engine::TweenTarget target{[step] { return *step; },
                             [step, weak, from, diff](double v) {
                               *step = v;
                               if (auto o = weak.lock())
                                 setFill(*o, {from[0] + v * diff[0], from[1] + v * diff[1], from[2] + v * diff[2]});
                             }};
  engine::TweenParams p;
  p.time = time;
  p.delay = delay;
  p.easing = easing;
  return callback()({{target, 1.0}}, p, obj);
}

}  // namespace colortransition

}  // namespace ui
