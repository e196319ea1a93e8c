#pragma once
// Physics: a Box2D 2.4 world in content coordinates at 30 px per metre.
//
// Bodies are attached to display objects. Sensors and static bodies follow
// their display objects each frame (sensors are dynamic bodies that never
// sleep: Box2D pairs only bodies of which one is dynamic, and a sleeping body's
// contacts are not updated). Dynamic non-sensor bodies drive their display
// objects' position and rotation.
//
// Collisions are "began" and "ended" events with both objects. Box2D reports
// them inside its step; they are queued and delivered after the step, first
// to the per-body listeners of each object, then to the one global listener.
// A handler may remove bodies (and display objects): later events for a
// removed body are dropped. A body whose display object is removed goes too.
//
// Pairs already overlapping when a body is added report nothing until they
// part and meet again.
//
// A body may live in the coordinates of a display object of its own (its
// `space`, e.g. the letter group of a tracing screen): its place and size
// are then measured in that object's units, so a zoom or turn of the space
// changes none of its overlaps, and it meets only bodies of the same space.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"

class b2World;
class b2Body;

namespace engine {
class Runtime;
class DisplayObject;
}  // namespace engine

namespace engine::physics {

inline constexpr double kPixelsPerMetre = 30;

enum class BodyType { Static, Dynamic, Kinematic };
enum class Shape { Box, Circle };

struct BodyOptions {
  BodyType type = BodyType::Dynamic;
  Shape shape = Shape::Box;
  bool isSensor = false;
  double radius = 0;        // circle radius in px; 0: half the object's larger side
  double width = 0;         // box size in px; 0: the object's size
  double height = 0;
  double density = 1;
  double friction = 0.3;
  double bounce = 0;        // restitution
  bool isFixedRotation = false;
  // The object whose coordinates the body lives in; none: content coordinates.
  // A body whose space has gone is removed.
  std::weak_ptr<DisplayObject> space{};
};

// Whether two bodies began or ended touching.
enum class CollisionPhase { Began, Ended };
// "began" or "ended" (logs, tests).
inline const char* collisionPhaseName(CollisionPhase p) { return p == CollisionPhase::Began ? "began" : "ended"; }

struct CollisionEvent : Event {
  CollisionPhase phase = CollisionPhase::Began;
  DisplayObject* object1 = nullptr;
  DisplayObject* object2 = nullptr;
  DisplayObject* other = nullptr;  // per-body listeners: the other object
  CollisionEvent() : Event("collision") {}
};
using CollisionListener = std::function<void(CollisionEvent&)>;

class World {
 public:
  explicit World(Runtime& rt);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Steps the world in the frame's physics step; stop() removes every body.
  void start();
  void stop();
  void pause();
  void resume();
  bool isRunning() const { return running_; }
  bool isPaused() const { return paused_; }

  // m/s^2, y pointing down the screen (9.8 falls).
  void setGravity(double gx, double gy);
  std::pair<double, double> gravity() const;

  // Attaches a body to obj. False when obj already has one or has no size.
  bool addBody(const std::shared_ptr<DisplayObject>& obj, const BodyOptions& opts = {});
  bool removeBody(const DisplayObject* obj);
  bool hasBody(const DisplayObject* obj) const;
  std::size_t bodyCount() const;

  // Velocity in px/s (dynamic bodies).
  void setLinearVelocity(const DisplayObject* obj, double vx, double vy);
  std::pair<double, double> linearVelocity(const DisplayObject* obj) const;
  bool isAwake(const DisplayObject* obj) const;

  ListenerId addCollisionListener(const DisplayObject* obj, CollisionListener fn);
  void removeCollisionListener(ListenerId id);
  void removeCollisionListeners(const DisplayObject* obj);
  void setGlobalCollisionListener(CollisionListener fn);

  // The frame's physics step (called by the runtime while running).
  void step(double nowMs);
  // The overlaps of the bodies where their display objects stand now,
  // reported at once, with no time passing (nothing moves): what a finger
  // that moved and lifted within one frame left over, before the frame's
  // step. Nothing while the world is stopped or paused.
  void settle();

 private:
  void run(float seconds);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Runtime& rt_;
  bool running_ = false;
  bool paused_ = false;
};

}  // namespace engine::physics
