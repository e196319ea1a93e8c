#pragma once
// A band of four drifting clouds (the main menu's sky). The module keeps the
// band made last: play, hide and stop act on it. The clouds drift by
// per-frame listeners, 0.09 px a frame to the left, and come back in from the
// right edge; their fade-in runs on the kit. The screen that made the band
// stops it before removing the clouds.

#include <memory>
#include <optional>
#include <vector>

#include "engine/display/display_object.h"

namespace ui::clouds {

struct Options {
  engine::Group* parent = nullptr;  // null: the stage
  double xMin = 0;
  std::optional<double> xMax{};       // default the content width
  double yMin = 0;
  std::optional<double> yMax{};       // default the content height
  double gapSize = 0;               // accepted; no effect
};

// The band's group, in the parent; its clouds become the module's clouds.
std::shared_ptr<engine::Group> New(const Options& o = {});
// Clouds at alpha 0 fade in over 100 ms; every cloud starts to drift.
void play();
// Every cloud takes alpha 0 (drifting ones go on drifting).
void hide();
// Every cloud stops drifting.
void stop();

// The four clouds of the band made last, cloud 1 first.
const std::vector<std::shared_ptr<engine::DisplayObject>>& list();
// Rows the clouds were given: 1 top, 2 middle, 3 bottom.
const std::vector<int>& rows();

}  // namespace ui::clouds
