/*
 * Keeps a still picture of the map being left on screen while the next one is built. createScene
 * draws the copy for the previous map's index; enterScene then replaces the loaded letter map and
 * goes to it by name with the effect it was handed. buildMapCopy reads and dresses the eggs
 * through the shared map helpers and swaps in its own star row.
 */
#include "maps/mapswiper.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/scenes.h"
#include "modules/common/safe.h"
#include "modules/common/numbers.h"
#include "ui/threestars.h"
#include "maps/mapscene.h"

namespace maps {

std::vector<EggView> buildMapCopy(engine::Group& parent, int n) {
  std::vector<EggView> eggs;
  auto group = newMapGroup(n);
  parent.insert(group);
  const auto file = loadMapFile(n);
  // Without a map file the map's group is already in the parent and stays there; the caller gets
  // an empty egg list.
  if (!file) return eggs;
  const Stars ranks = playerRanks();
  for (const auto& entry : file->eggs) {
    EggView egg;
    readEgg(egg, entry, file->color, ranks);
    egg.button = newEggButton(*group, egg);
    dressEgg(*group, egg);
    // The copy's star row is the three-star gauge at a third of its size,
    // centred under the egg as the map's row is.
    SafeRemove(egg.starGroup);
    egg.stars.clear();
    auto gauge = ui::threestars::New();
    gauge->name = "eggStars" + std::to_string(egg.entry.code);
    gauge->setXScale(0.33), gauge->setYScale(0.33);
    gauge->setStarCount(GetStarNums(egg.accurate));
    group->insert(gauge);
    // Measured after scaling and inserting, since the shift below works from the drawn bounds.
    // With an egg 120 high and a row 30 high the row's centre aims at 60 + 15 - 10 = 65 below the
    // egg's y.
    const engine::Bounds b = gauge->contentBounds();
    const double eggH = egg.button ? egg.button->height() : 120, rowH = b.height();
    gauge->setPosition(gauge->x() + egg.entry.x - (b.xMin + b.xMax) / 2,
                       gauge->y() + egg.entry.y + eggH / 2 + rowH / 2 - 10 - (b.yMin + b.yMax) / 2);
    egg.starGroup = gauge;
    eggs.push_back(std::move(egg));
  }
  return eggs;
}

void MapSwiperScene::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<MapSwiperScene>(); });
}

void MapSwiperScene::createScene(engine::OldSceneEvent&) {
  shownMap_ = std::clamp(hooks::scenes().prevMapIndex, 1, MAP_COUNT);
  copy_ = std::make_shared<engine::Group>();
  copy_->name = "mapCopy";
  view()->insert(copy_);
  eggs_ = buildMapCopy(*copy_, shownMap_);
}

void MapSwiperScene::enterScene(engine::OldSceneEvent& e) {
  auto& g = Global();
  auto sb = g.storyboard;
  if (!sb) return;
  const std::string effect = e.paramsJson().is_object() ? e.paramsJson().value("effect", std::string()) : "";
  // loadScene should build the map afresh for the new index, so the old instance has to go first.
  if (sb->isLoaded(MapScene::NAME)) sb->purgeScene(MapScene::NAME);
  g.nextScene = MapScene::NAME;
  sb->loadScene(MapScene::NAME);
  // The timer may fire after the manager is gone, hence the weak pointer; the effect is copied
  // because the event ends with this call.
  std::weak_ptr<engine::OldSceneManager> wsb = sb;
  engine::rt().kit().performWithDelay(33, [wsb, effect] {
    if (auto s = wsb.lock()) s->gotoScene(MapScene::NAME, effect, 300);
  });
}

void MapSwiperScene::destroyScene(engine::OldSceneEvent&) {
  SafeRemove(copy_);
  copy_.reset();
  eggs_.clear();
}

}  // namespace maps
