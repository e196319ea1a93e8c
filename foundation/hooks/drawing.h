#pragma once
// A replay of a drawing by the pen and drawing engine, as the Thai word
// renderer asks for it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/geometry.h"

namespace engine {
class Group;
}  // namespace engine

// A replay of a drawing by the pen and drawing engine, as the Thai word
// renderer asks for it. The drawing engine installs the real replay
// (hooks::drawing().animateDrawing); unset, nothing is drawn and onComplete comes on
// a later frame, so a caller that waits for it goes on.
using DrawingPoint = engine::Point;  // x, y
struct DrawingProgress {
  int totalPoints = 0;
  int drawIndex = 0;
};
struct DrawingReplayRequest {
  // Strokes, each at least two points; at least one stroke.
  std::vector<std::vector<DrawingPoint>> linePoints{};
  std::string lineColor = "ffffff";   // six-digit hex
  double lineWidth = 9;               // lines are drawn twice this wide
  std::optional<std::string> fillColor{};  // default: the line colour
  int delay = 1;                      // ms between points
  bool keepPrevious = false;          // earlier drawings stay
  std::shared_ptr<engine::Group> canvas{};  // receives the drawing; null: the stage
  // Scale factor; when absent 1, or limitHeight / the drawing's height, or
  // limitWidth / its width, at most limitScale.
  std::optional<double> scaling{}, limitHeight{}, limitWidth{}, limitScale{};
  enum class RefPoint { TopLeft, Center };
  RefPoint refPoint = RefPoint::Center;  // which point of the drawing is placed at (x, y)
  double x = 0, y = 0;
  std::function<void(const DrawingProgress&)> onDrawing{}, onComplete{};
};

namespace hooks {

// Installed by the drawing engine.
struct Drawing {
  // The drawing engine's timed replay of a drawing and its skip (silent: no
  // onComplete). See DrawingReplayRequest; AnimateDrawing below is the default.
  std::function<void(const DrawingReplayRequest&)> animateDrawing;
  std::function<void(bool silent)> skipAnimateDrawing;
};
Drawing& drawing();

}  // namespace hooks

// A drawing replayed through hooks::drawing().animateDrawing; without it nothing is
// drawn and onComplete (with totalPoints and drawIndex 0) comes on a later frame.
void AnimateDrawing(const DrawingReplayRequest& req);
// Skips the running replay through hooks::drawing().skipAnimateDrawing; nothing without it.
void SkipAnimateDrawing(bool silent = false);
