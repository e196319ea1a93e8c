#pragma once
// The movement of the older animation set that pens and checkpoint markers
// share: alpha and both scales to the given values over time ms after delay
// ms, then onComplete (a plain transition's parameters).

#include <functional>

#include "engine/time/timers.h"

namespace writing {

inline engine::TweenParams alphaScaleTween(double delay, double time, double alpha, double xScale, double yScale,
                                           std::function<void()> onComplete) {
  return engine::TweenParams{}.alpha(alpha).xScale(xScale).yScale(yScale).withDelay(delay).withTime(time).then(
      std::move(onComplete));
}

}  // namespace writing
