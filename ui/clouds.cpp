/*
 * Lays out four clouds at partly random places and moves them with one frame listener each. A
 * single static band holds the clouds, their rows and listener ids, and New stops the previous
 * band's listeners before replacing it. The earlier group isn't removed by that; its clouds merely
 * stand still.
 */
#include "ui/clouds.h"

#include "engine/core/runtime.h"
#include "modules/common/tables.h"
#include "ui/common.h"
#include "ui/game_ui.h"

namespace ui::clouds {

namespace {

constexpr double kDriftPerFrame = 0.09;  // px

struct Band {
  std::vector<std::shared_ptr<engine::DisplayObject>> clouds;
  std::vector<int> rows;
  std::vector<engine::ListenerId> drift;  // per cloud; 0 while still
  double xMin = 0, xMax = 0;
  engine::Runtime* runtime = nullptr;  // whose frames the drift listeners are on
};
Band& band() {
  static Band b;
  return b;
}

void stopDrift(Band& b) {
  for (auto& id : b.drift) {
    // An id belongs to the runtime that issued it. If another one is current, or none, the id is
    // just forgotten.
    if (id && engine::Runtime::hasCurrent() && &engine::rt() == b.runtime) engine::rt().removeEnterFrame(id);
    id = 0;
  }
}

}  // namespace

const std::vector<std::shared_ptr<engine::DisplayObject>>& list() { return band().clouds; }
const std::vector<int>& rows() { return band().rows; }

std::shared_ptr<engine::Group> New(const Options& o) {
  auto& rt = engine::rt();
  Band& b = band();
  stopDrift(b);
  b = Band{};
  b.runtime = &rt;
  b.xMin = o.xMin;
  b.xMax = o.xMax.value_or(rt.contentWidth());
  const double yMin = o.yMin, yMax = o.yMax.value_or(rt.contentHeight());
  const double centre = rt.contentWidth() / 2.0;
  auto g = engine::Group::make();
  g->name = "clouds";
  int previous = 0;
  for (int i = 1; i <= 4; ++i) {
    auto c = Picture("images/clouds/cloud" + std::to_string(i) + ".png", 220, 110);
    c->name = "cloud" + std::to_string(i);
    if (IsWideScreen()) c->setXScale(0.675), c->setYScale(0.675);
    const double w = c->contentWidth(), h = c->contentHeight();
    // No two clouds in a row share a row.
    int row = RandomInt(1, 3);
    if (previous) {
      // Draws from the two other rows by stepping over the previous one: after row 2, a draw of 1
      // stays 1 and a draw of 2 becomes 3.
      row = RandomInt(1, 2);
      if (row >= previous) ++row;
    }
    previous = row;
    b.rows.push_back(row);
    c->setY(row == 1 ? yMin + h / 2 : row == 2 ? (yMin + yMax) / 2 : yMax - h / 2);
    if (i == 1) c->setX(b.xMin + w / 2);
    if (i == 2) {
      const double rightOf1 = b.clouds[0]->x() + b.clouds[0]->contentWidth() / 2;
      c->setX((rightOf1 + centre) / 2);
    }
    if (i == 4) c->setX(b.xMax - w / 2);
    // Cloud 3 is left out because its x is set after the loop, from cloud 4's shifted place.
    if (i != 3) c->translate(RandomInt(-20, 20), 0);
    g->insert(c);
    b.clouds.push_back(c);
  }
  const auto& c4 = b.clouds[3];
  b.clouds[2]->setX((centre + c4->x() - c4->contentWidth() / 2) / 2);
  b.drift.assign(b.clouds.size(), 0);
  (o.parent ? *o.parent : rt.stage()).insert(g);
  return g;
}

void play() {
  Band& b = band();
  for (std::size_t i = 0; i < b.clouds.size(); ++i) {
    auto& c = b.clouds[i];
    if (c->alpha() == 0) kit().to(c, engine::TweenParams{}.alpha(1).withTime(100));
    // Already drifting: a second listener would double the speed.
    if (b.drift[i]) continue;
    std::weak_ptr<engine::DisplayObject> weak = c;
    const double xMin = b.xMin, xMax = b.xMax;
    b.drift[i] = engine::rt().addEnterFrame([weak, xMin, xMax](engine::FrameEvent&) {
      auto s = weak.lock();
      if (!s) return;
      const double w = s->contentWidth();
      // With w 220 and xMin 0 the cloud moves on until x reaches -220, fully out of sight, then
      // restarts with its left edge at xMax.
      if (s->x() + w > xMin) s->translate(-kDriftPerFrame, 0);
      else s->setX(xMax + w / 2);
    });
  }
}

void hide() {
  for (auto& c : band().clouds) c->setAlpha(0);
}

void stop() { stopDrift(band()); }

}  // namespace ui::clouds
