#pragma once
// The chart screen's side menu (the widget kit's sliding menu) under the
// title bar: hide ads, instruction, language, rating, more apps and an
// in-house banner at its foot. Its slides and the menu icon's slides are
// plain transitions, so the screen's kit-wide cancels never stop them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"

namespace engine {
class Rect;
class Text;
}  // namespace engine

namespace chart {

// How the chart screen opens or closes its side menu.
struct ToggleOptions {
  double duration = 300;  // ms
  std::function<void()> onComplete;  // the duration later
  bool skipAds = false;   // closing asks for no interstitial
};

}  // namespace chart
