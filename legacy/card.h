#pragma once
// The bouncing letter card (`card`): a block picture with a big letter, an
// invisible touch sensor and an owner; it can fall and bounce under gravity,
// turn into a sensor when it comes to rest, and be dragged.
//
// The falling body lives in a world with gravity of its own (FallWorld(),
// 9.8 m/s^2 down, or the world given in the options), so it falls even where
// the game's own world (Global().physics, where the card's sensor lives) has
// none. While the fall monitor is on, the text and the sensor follow the
// body every frame.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/events.h"
#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "legacy/minigame.h"
#include "modules/common/touch.h"

namespace engine::physics {
class World;
}

namespace card {

// The kit's falling world: gravity 9.8 m/s^2 down, started on first use.
std::shared_ptr<engine::physics::World> FallWorld();

struct CardOptions {
  engine::Group* displayGroup = nullptr;  // default the stage
  std::function<void()> onBounceStop{};
  std::function<void(engine::TouchEvent&)> onRelease{}, onPress{};
  std::shared_ptr<engine::physics::World> world{};  // the falling body's; default FallWorld()
};

class Card {
 public:
  ~Card();
  std::shared_ptr<engine::DisplayObject> body;
  std::shared_ptr<engine::Text> text;
  std::string str, letterStr;
  engine::Group* group = nullptr;
  legacy::SensorPtr sensor;
  std::weak_ptr<engine::DisplayObject> owner;
  double bounce = 0.3;
  std::function<void()> onBounceStop;
  std::function<void(engine::TouchEvent&)> onRelease, onPress;
  engine::Handle bounceMon;
  double lastBounceX = 0, lastBounceY = 0, lastX = 0, lastY = 0;
  bool fallMonitorOn() const { return fallFrame_ != 0; }

  void activeBounceMonitor(std::function<void()> onStop);
  void enableSensor();
  void disableSensor();
  void addPhysicBody();
  void onGround();
  void removeSensor();
  void addSensor();
  void activateFallMonitor();
  void deactivateFallMonitor();
  void move(double x, double y);
  void moveChildsAlong();
  void enableDrag();

 private:
  friend std::shared_ptr<Card> New(const std::shared_ptr<engine::DisplayObject>&, const std::string&, CardOptions);
  std::shared_ptr<engine::physics::World> world_;
  engine::ListenerId bounceFrame_ = 0, fallFrame_ = 0;
  bool sawMotion_ = false;
  int ticks_ = 0;
};

std::shared_ptr<Card> New(const std::shared_ptr<engine::DisplayObject>& owner, const std::string& text,
                          CardOptions o = {});

}  // namespace card
