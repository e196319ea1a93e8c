/*
 * Builds every letter map as a group in one scene and slides two of them at a time. prepare has to
 * run first, because onMapSwipe ignores an index outside the built list. Backgrounds and eggs
 * report a swipe with their own map's index, so the neighbour that comes in depends on the map
 * touched and not on current_.
 */
#include "maps/newmapscene.h"

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "modules/common/safe.h"
#include "modules/common/touch.h"

namespace maps {

void NewMapScene::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<NewMapScene>(); });
}

NewMapScene::Map NewMapScene::createMap(int index) {
  Map m;
  m.index = index;
  m.group = newMapGroup(index, &m.bg);
  const auto file = loadMapFile(index);
  if (file) {
    const Stars ranks = playerRanks();
    for (const auto& entry : file->eggs) {
      EggView egg;
      readEgg(egg, entry, file->color, ranks);
      ui::ButtonOptions o;
      // A swipe that starts on an egg slides the map as one on the map would.
      o.onSwipe = [this, index](ui::ButtonEvent& e) { onMapSwipe(index, e.direction); };
      egg.button = newEggButton(*m.group, egg, o);
      dressEgg(*m.group, egg);
      m.eggs.push_back(std::move(egg));
    }
  }
  if (m.bg) {
    SwipeOptions so;
    so.onSwipeUp = [this, index] { onMapSwipe(index, "up"); };
    so.onSwipeDown = [this, index] { onMapSwipe(index, "down"); };
    AddSwipeSupport(*m.bg, so);
  }
  return m;
}

void NewMapScene::prepare() {
  // A repeated call takes the earlier groups off the view first, so the maps do not pile up.
  for (auto& m : maps_) SafeRemove(m.group);
  maps_.clear();
  for (int i = 1; i <= MAP_COUNT; ++i) {
    maps_.push_back(createMap(i));
    maps_.back().group->setVisible(i == 1);
    view()->insert(maps_.back().group);
  }
  current_ = 1;
}

void NewMapScene::onMapSwipe(int index, const std::string& direction) {
  if (index < 1 || index > static_cast<int>(maps_.size())) return;
  auto& kit = engine::rt().kit();
  const auto vis = visibleArea();
  Map& m = maps_[static_cast<std::size_t>(index - 1)];
  // The incoming map ends at the y this one has now. With a visible area from 0 to 480 and a map
  // 500 high, "up" sends this map to -500 and starts the next at 480; "down" sends it to 480 and
  // starts the previous at -500.
  const double h = m.group->contentHeight(), rest = m.group->y();
  Map* other = nullptr;
  double away = 0, from = 0;
  if (direction == "up" && index < MAP_COUNT) {
    other = &maps_[static_cast<std::size_t>(index)];
    away = vis.top - h, from = vis.bottom;
  } else if (direction == "down" && index > 1) {
    other = &maps_[static_cast<std::size_t>(index - 2)];
    away = vis.bottom, from = vis.top - h;
  }
  // "up" on the last map, "down" on the first and any other word find no neighbour, and nothing
  // moves.
  if (!other) return;
  kit.to(m.group, engine::TweenParams{}.y(away).withTime(333));
  other->group->setY(from);
  other->group->setVisible(true);
  kit.to(other->group, engine::TweenParams{}.y(rest).withTime(333));
  // Changes as the slide starts, not when it ends.
  current_ = other->index;
}

void NewMapScene::enterScene(engine::OldSceneEvent&) {
  auto& g = Global();
  if (g.textBarGroup) g.textBarGroup->setVisible(true);
  if (g.backBtnGroup) g.backBtnGroup->setVisible(true), g.backBtnGroup->setAlpha(1);
}

void NewMapScene::destroyScene(engine::OldSceneEvent&) {
  for (auto& m : maps_) SafeRemove(m.group);
  maps_.clear();
}

}  // namespace maps
