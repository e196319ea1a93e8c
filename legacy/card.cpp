// The bouncing letter card.

#include "legacy/card.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "legacy/kit_internal.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"

namespace card {

// Builds a letter card from a block picture, a label and an invisible sensor, and keeps the three
// together. The block leads: the fall or a drag moves it, and the label and sensor are placed from
// it. While it falls, the block has a body in a gravity world and the sensor has none in the kit's
// world; coming to rest, or onGround, swaps them back. FallWorld keeps only a weak reference, so
// it makes a new world when nobody holds the old one or the current runtime has changed.
std::shared_ptr<engine::physics::World> FallWorld() {
  static std::weak_ptr<engine::physics::World> shared;
  static engine::Runtime* of = nullptr;
  auto w = shared.lock();
  if (w && of == &engine::rt()) return w;
  w = std::make_shared<engine::physics::World>(engine::rt());
  w->setGravity(0, 9.8);
  w->start();
  shared = w, of = &engine::rt();
  return w;
}

std::shared_ptr<Card> New(const std::shared_ptr<engine::DisplayObject>& owner, const std::string& text, CardOptions o) {
  auto c = std::make_shared<Card>();
  // The group is kept as a bare pointer that addSensor uses again later, so it must outlive the
  // card.
  c->group = o.displayGroup ? o.displayGroup : &engine::rt().stage();
  c->owner = owner;
  c->str = text;
  c->onBounceStop = o.onBounceStop, c->onRelease = o.onRelease, c->onPress = o.onPress;
  c->world_ = o.world ? o.world : FallWorld();
  c->body = legacy::Picture(*c->group, "images/mini/block-bg.png");
  // Without the picture a plain 105 by 105 rectangle becomes the block, so body is set either way.
  if (!c->body) {
    auto r = engine::Rect::make(105, 105);
    c->group->insert(r);
    c->body = r;
  }
  c->body->name = "card-body";
  c->text = legacy::Label(c->group, text, std::string(PRIMARY_FONT), 100);
  c->text->setFillColor(ConvHexColorRGBA("707070"));
  c->sensor = std::make_shared<legacy::KitSensor>(60, 60);
  c->sensor->setAlpha(0);
  c->sensor->owner = owner;
  c->sensor->key = owner ? "" : "";
  c->group->insert(c->sensor);
  c->moveChildsAlong();
  return c;
}

Card::~Card() {
  // Both frame listeners capture this, so they must go before the card does; engine::rt() is asked
  // for only while a runtime exists.
  if (engine::Runtime::hasCurrent()) {
    if (bounceFrame_) engine::rt().removeEnterFrame(bounceFrame_);
    if (fallFrame_) engine::rt().removeEnterFrame(fallFrame_);
  }
  SafeCancel(bounceMon);
}

// With the block at (200, 300) the label goes to (200, 293) and the sensor to (199, 298). Only the
// label takes the block's rotation.
void Card::moveChildsAlong() {
  if (!body) return;
  if (text) {
    text->setPosition(body->x(), body->y() - 7);
    text->setRotation(body->rotation());
  }
  if (sensor) sensor->setPosition(body->x() - 1, body->y() - 2);
}

void Card::move(double x, double y) {
  if (body) body->setPosition(x, y);
  moveChildsAlong();
}

void Card::enableSensor() {
  if (!sensor) return;
  // The hasBody check makes a repeated call harmless: the sensor never gets a second body here.
  if (auto* w = legacy::World(); w && !w->hasBody(sensor.get())) {
    engine::physics::BodyOptions b;
    b.isSensor = true;
    w->addBody(sensor, b);
  }
}
void Card::disableSensor() {
  if (auto* w = legacy::World(); w && sensor) w->removeBody(sensor.get());
}

void Card::addPhysicBody() {
  if (!body || !world_) return;
  engine::physics::BodyOptions b;
  b.type = engine::physics::BodyType::Dynamic;
  b.bounce = bounce;
  world_->addBody(body, b);
  disableSensor();
  sawMotion_ = false;
  // A second call replaces the earlier watcher, so two never run for one card.
  if (bounceFrame_) engine::rt().removeEnterFrame(bounceFrame_);
  std::weak_ptr<engine::DisplayObject> weakBody = body;
  bounceFrame_ = engine::rt().addEnterFrame([this, weakBody](engine::FrameEvent&) {
    auto b2 = weakBody.lock();
    if (!b2 || !world_ || !world_->hasBody(b2.get())) return;
    auto [vx, vy] = world_->linearVelocity(b2.get());
    if (vx != 0 || vy != 0) {
      sawMotion_ = true;
      moveChildsAlong();
      return;
    }
    if (!sawMotion_) return;  // not yet stepped: a body at rest before its first fall
    engine::rt().removeEnterFrame(bounceFrame_);
    bounceFrame_ = 0;
    // The body leaves the falling world and the sensor comes back before onBounceStop runs, so the
    // callback finds the card settled in its final place.
    world_->removeBody(b2.get());
    moveChildsAlong();
    enableSensor();
    SafeExecute(onBounceStop);
  });
}

void Card::activeBounceMonitor(std::function<void()> onStop) {
  SafeCancel(bounceMon);
  ticks_ = 0;
  bounceMon = legacy::kit().performWithDelay(
      100,
      [this, onStop] {
        if (!body) return;
        // The first tick has no earlier position to compare with, hence the count. With y at 100,
        // 140 and 140 on three ticks, and x unchanged, the third one reports the stop.
        if (ticks_++ > 0 && body->x() == lastBounceX && body->y() == lastBounceY) {
          SafeExecute(onStop);
          deactivateFallMonitor();
          SafeCancel(bounceMon);
          bounceMon = {};
          return;
        }
        lastBounceX = body->x(), lastBounceY = body->y();
      },
      0);
}

// Ends a fall early. The watcher from addPhysicBody then finds no body and returns, so
// onBounceStop is not called this way.
void Card::onGround() {
  enableSensor();
  if (world_ && body) world_->removeBody(body.get());
}

void Card::removeSensor() {
  disableSensor();
  SafeRemove(sensor);
  sensor.reset();
}

// The key is copied from letterStr here, so letterStr must be set before the call.
void Card::addSensor() {
  if (sensor) removeSensor();
  sensor = std::make_shared<legacy::KitSensor>(60, 60);
  sensor->setAlpha(0);
  sensor->key = letterStr;
  sensor->owner = owner;
  if (body) sensor->setPosition(body->x() - 1, body->y() - 2);
  group->insert(sensor);
  enableSensor();
}

void Card::activateFallMonitor() {
  if (body) lastX = body->x(), lastY = body->y();
  if (fallFrame_) return;
  fallFrame_ = engine::rt().addEnterFrame([this](engine::FrameEvent&) { moveChildsAlong(); });
}

void Card::deactivateFallMonitor() {
  if (fallFrame_) engine::rt().removeEnterFrame(fallFrame_);
  fallFrame_ = 0;
}

void Card::enableDrag() {
  if (!body) return;
  DragOptions d;
  d.onPress = [this](engine::TouchEvent& e) {
    body->toFront();
    if (text) text->toFront();
    if (sensor) sensor->toFront();
    SafeExecute(onPress, e);
  };
  // Repeats the offsets of moveChildsAlong, so a change to either must be made in both.
  d.onDrag = [this](engine::TouchEvent&) {
    if (text) text->setPosition(body->x(), body->y() - 7), text->toFront();
    if (sensor) sensor->setPosition(body->x() - 1, body->y() - 2);
  };
  d.onRelease = [this](engine::TouchEvent& e) { SafeExecute(onRelease, e); };
  SetDrag(*body, d);
}

}  // namespace card
