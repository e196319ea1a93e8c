#pragma once
// One of the board games played by a test: the minigame corner with a
// physics world of zero gravity (Global().physics), the real kind of the
// game id registered in place of the scripted one, the game entered from
// the menu, its countdown run out, and touch helpers that drag along a
// path frame by frame so that the sensors meet on the way.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/physics/physics.h"
#include "tests/minigames/fixture.h"
#include "foundation/global.h"

namespace minitest {

struct BoardPlay : Corner {
  std::shared_ptr<engine::physics::World> world;
  explicit BoardPlay(testing_support::HarnessOptions o = {}, Language lang = Language::Thai)
      : Corner(std::move(o), lang) {
    world = std::make_shared<engine::physics::World>(h.rt());
    world->setGravity(0, 0);
    world->start();
    Global().physics = world;
    minigames::kinds().clear();
    minigames::registerKinds();
  }
  ~BoardPlay() {
    if (world) world->stop();
  }
  // Presses at the first point, moves along the others in steps of about
  // 6 px (a frame each), and lifts at the last unless keepDown.
  void strokeVia(const std::vector<engine::Point>& points, bool keepDown = false) {
    if (points.empty()) return;
    h.touchBegan(points[0].x, points[0].y);
    h.frame();
    for (std::size_t k = 1; k < points.size(); ++k) {
      const auto from = points[k - 1], to = points[k];
      const double d = std::hypot(to.x - from.x, to.y - from.y);
      const int steps = std::max(2, static_cast<int>(d / 6));
      for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        h.touchMoved(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        h.frame();
      }
    }
    if (!keepDown) {
      h.touchEnded(points.back().x, points.back().y);
      h.frame();
    }
  }
  void stroke(engine::Point from, engine::Point to, bool keepDown = false) { strokeVia({from, to}, keepDown); }
};

}  // namespace minitest
