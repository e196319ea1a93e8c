#pragma once
// A full-screen background rectangle in one of five colours, and a fill
// colour tween (the pickers fade their backgrounds from one colour to the
// next with it).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/time/easing.h"
#include "engine/time/timers.h"

namespace ui {

// The five background colours, in order: green, orange, blue, pink, purple.
inline const std::array<std::string, 5> BG_COLORS = {"65e533", "eca21e", "33b4ff", "e681a9", "9681b6"};

class Background : public engine::Rect {
 public:
  using engine::Rect::Rect;
  std::string color;  // six hex digits
  int colorIndex = 1; // its place in BG_COLORS, from 1
  // Another colour of BG_COLORS at random, never the one it has.
  void randomColor();
};

namespace vbackground {
struct Options {
  engine::Group* parent = nullptr;  // null: the stage
  std::optional<int> colorIndex{};    // 1..5; default one at random
  std::optional<std::string> color{}; // default BG_COLORS at colorIndex
};
// A rectangle of the whole content area, centred on it, in the parent.
std::shared_ptr<Background> New(const Options& o = {});
}  // namespace vbackground

namespace colortransition {
using Rgb = std::array<double, 3>;  // components 0..1, as fills take them
// What starts the tween of the proxy's field "colorScale" from 0 to 1 (the
// plain transitions by default; tests may replace it).
using Starter = std::function<engine::Handle(std::vector<std::pair<engine::TweenTarget, double>>,
                                             engine::TweenParams, std::weak_ptr<void>)>;
Starter& callback();
// Tweens the object's fill from one colour to the other and returns the
// tween. Objects without a fill (groups) only run the tween.
engine::Handle colorTransition(const std::shared_ptr<engine::DisplayObject>& obj, Rgb from = {1, 1, 1},
                               Rgb to = {0, 0, 0}, double time = 1000, double delay = 0,
                               engine::Easing easing = engine::easing::linear);
}  // namespace colortransition

}  // namespace ui
