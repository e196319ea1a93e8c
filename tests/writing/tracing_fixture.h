#pragma once
// A letter to trace on: the headless harness with a physics world of zero
// gravity (Global().physics), a letter group whose content begins at its
// origin (a 300 x 300 backdrop), placed and zoomed on the screen, and a
// canvas in it at its origin for the pens' lines.

#include <memory>
#include <string>
#include <utility>

#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/global.h"
#include "tests/support/harness.h"
#include "writing/pen/drawsmooth.h"

struct TracingFixture {
  testing_support::Harness h;
  std::shared_ptr<engine::physics::World> world;
  std::shared_ptr<engine::Group> letter, canvas;

  explicit TracingFixture(double zoom = 1, testing_support::HarnessOptions o = {}) : h(std::move(o)) {
    ResetGlobal();
    drawsmooth::resetReplay();
    world = std::make_shared<engine::physics::World>(h.rt());
    world->setGravity(0, 0);
    world->start();
    Global().physics = world;
    letter = engine::Group::make();
    letter->name = "letter";
    auto backdrop = engine::newRect(*letter, 0, 0, 300, 300);
    backdrop->setAnchor(0, 0);
    backdrop->setFillColor(0.1, 0.1, 0.15);
    h.stage().insert(letter);
    letter->setPosition(100, 200);
    letter->setXScale(zoom), letter->setYScale(zoom);
    canvas = engine::Group::make();
    letter->insert(canvas);
  }
  ~TracingFixture() {
    drawsmooth::resetReplay();
    if (world) world->stop();
    ResetGlobal();
  }

  // A pen on the letter at (x, y) in letter units, in the canvas, listening.
  drawsmooth::PenPtr pen(double x, double y, drawsmooth::PenOptions o = {}) {
    o.x = x, o.y = y;
    o.parent = letter;
    o.canvas = canvas;
    auto p = drawsmooth::newPen(o);
    canvas->insert(p);
    p->enable();
    return p;
  }
  // Letter units to the screen.
  engine::Point screen(double x, double y) const { return letter->localToContent(x, y); }
  void press(double x, double y) {
    auto s = screen(x, y);
    h.touchBegan(s.x, s.y);
  }
  void moveTo(double x, double y) {
    auto s = screen(x, y);
    h.touchMoved(s.x, s.y);
  }
  void release(double x, double y) {
    auto s = screen(x, y);
    h.touchEnded(s.x, s.y);
  }
};
