#pragma once
// Endless floating and pulsing of an object, on the kit (so a screen can
// pause, resume or cancel them with the rest of its work). An object has at
// most one of them at a time: each call cancels the object's running one.

#include <memory>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"

namespace ui::vanimation {

struct FloatOptions {
  double distance = 5;  // px each way from the object's place
  double time = 1000;   // ms of one swing
  bool reverse = false; // sink first
  double delay = 0;     // ms
};
// Rises by distance over time / 2, then swings between y - distance and
// y + distance over time each way, without end.
void Float(const std::shared_ptr<engine::DisplayObject>& obj, FloatOptions o = {});

struct FocusOptions {
  double ratio = 1.1;  // scale reached
  double time = 1000;  // ms each way
  double alpha = 1;    // alpha reached
  double delay = 0;    // ms
};
// After delay, to the scale and alpha over time and back, over and over.
void focus(const std::shared_ptr<engine::DisplayObject>& obj, FocusOptions o = {});

// The object's running float or pulse (its `transition`), or none.
engine::Handle transitionOf(const engine::DisplayObject* obj);

}  // namespace ui::vanimation
