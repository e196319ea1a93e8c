#pragma once
// Module mtouch: the one shared pinch detector of the older tracing screens.
// It watches one display object (the zoom object, the letter group) and
// reports, for every finger movement while two or more fingers rest on it,
// whether the two it compares moved apart (zoom in) or together (zoom out).
// It scales nothing itself: the screen's callbacks do. Its state is
// module-wide: one zoom object, one pair of callbacks, one set of touches.
// Using the module switches the engine's multitouch input on.
//
//   mtouch::clean();                      // drop the previous screen's attachment
//   mtouch::setZoomObject(letterGroup);
//   mtouch::setOnZoomIn([](const mtouch::Report&) { /* scale up a step */ });
//   mtouch::setOnZoomOut([](const mtouch::Report&) { /* scale down a step */ });

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "engine/display/display_object.h"
#include "engine/input/input.h"

namespace mtouch {

// A touch on the zoom object: where it began, kept up to date by its moves.
struct Touch {
  std::int64_t id = 0;
  double x = 0, y = 0;
};
// The id of the fictive second finger; no real touch has it.
inline constexpr std::int64_t FICTIVE_TOUCH_ID = std::numeric_limits<std::int64_t>::min();

struct Report {
  double distance = 0;      // between the two compared touches now (screen units)
  double lastdistance = 0;  // at the previous two-finger move
  double difference = 0;    // |lastdistance - distance|
  Touch touch1, touch2;
};
using Callback = std::function<void(const Report&)>;

void setZoomObject(const std::shared_ptr<engine::DisplayObject>& object);
std::shared_ptr<engine::DisplayObject> getZoomObject();
int getNrTouches();
void setOnZoomIn(Callback fn);
void setOnZoomOut(Callback fn);
// A second finger at (x, y) that never moves, shown as a 20 x 20 square, to
// try a pinch with one pointer; removed again by the next call.
void setFictiveSimulatorTouch(double x, double y);
void removeFictiveSimulatorTouch();
// Detaches the listener from the zoom object (object, callbacks and touches stay).
void clean();
// Attaches it again after clean; nothing without a zoom object.
void restore();
// Forgets every touch.
void reset();
// Gesture handlers the free tracing screen registers; kept, never called.
void setDragForward(std::function<void()> fn);
void setDragBackward(std::function<void()> fn);
// The touch listener: true when the event was used for a comparison.
bool on_touch(engine::TouchEvent& e);

// Back to the state at load (tests; a program starting over).
void unload();

}  // namespace mtouch
