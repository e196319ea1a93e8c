#pragma once
// Module multitouch: a tracker of the fingers on every display group made
// after it is loaded. Each finger that lands on such a group gets a touch
// point, a circle that follows the finger, and the group receives events
// named "multitouch" with the current list of its points, so that one
// listener can read several fingers at once. In the simulator a point stays
// where the pointer was let go, so several fingers can be set down one after
// the other with one pointer, and a single tap on a point takes it away.
// No screen of the program loads it. It needs multitouch input switched on
// (the game entry and the zoom detector do that; this module does not).
//
// A tracked group consumes every touch that reaches it, also those meant
// for objects beneath it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"

namespace multitouch {

inline constexpr double POINT_RADIUS = 25;

class TouchPoint : public engine::Circle {
 public:
  TouchPoint() : engine::Circle(POINT_RADIUS) {}
  bool isTouchPoint = true;
  std::weak_ptr<engine::Group> target;  // the group the finger landed on
  std::int64_t id = 0;                  // the touch it was made for
};
using TouchPointPtr = std::shared_ptr<TouchPoint>;

// Sent to a tracked group through its own event dispatch.
struct MultitouchEvent : engine::Event {
  engine::TouchPhase phase = engine::TouchPhase::Began;  // Began, Moved or Ended
  std::vector<TouchPointPtr> list;  // the group's points now
  MultitouchEvent() : engine::Event("multitouch") {}
};

// Registers the tracker on the display-creation hook: groups made from now
// on are tracked. The simulator flag is read from the device profile.
void load();
// Takes the tracker off the hook and forgets every point (tests).
void unload();
// New touch points go into group from now on (none: the stage).
void setTrackGroup(const std::shared_ptr<engine::Group>& group);
// The hook's listener: attaches the group touch handler to a new group.
void multitouchListener(engine::Group& group);

// The registry of the points of each tracked group, in the order made.
void add(const TouchPointPtr& point);
void remove(const TouchPointPtr& point);
std::vector<TouchPointPtr> get(const engine::Group* group);

}  // namespace multitouch
