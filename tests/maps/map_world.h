#pragma once
// The letter map's scenes on the older scene manager with the writing game,
// a fresh player and the app's resources, on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "foundation/global.h"
#include "foundation/hooks/scenes.h"
#include "maps/mapscene.h"
#include "maps/mapswiper.h"
#include "maps/newmapscene.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "writing/game/writewordgame.h"

namespace map_world {

inline testing_support::HarnessOptions size(int w, int h) {
  testing_support::HarnessOptions o;
  o.width = w, o.height = h;
  return o;
}

struct World {
  testing_support::Harness h;
  std::shared_ptr<engine::OldSceneManager> sb;
  explicit World(testing_support::HarnessOptions o = {}, Language lang = Language::Thai) : h(std::move(o)) {
    ResetGlobal();
    Global().settings.language = lang;
    Global().language = lang;
    Global().player = PlayerRecord{};
    sb = std::make_shared<engine::OldSceneManager>(h.rt());
    Global().storyboard = sb;
    maps::MapScene::registerScene(*sb);
    maps::MapSwiperScene::registerScene(*sb);
    maps::NewMapScene::registerScene(*sb);
    writegame::WriteWordGame::registerScene(*sb);
  }
  ~World() { ResetGlobal(); }
  // The map as the menu opens it: loaded, prepared, entered with a fade.
  maps::MapScene& open(int n) {
    hooks::scenes().mapIndex = n;
    auto* m = sb->loadSceneAs<maps::MapScene>(maps::MapScene::NAME);
    m->prepare();
    sb->gotoScene(maps::MapScene::NAME, "fade", 300);
    h.advance(400);
    return *m;
  }
  maps::MapScene* map() { return sb->getSceneAs<maps::MapScene>(maps::MapScene::NAME); }
  engine::Point centreOf(const engine::DisplayObject& o) { return o.localToContent(0, 0); }
  void tapEgg(long code) {
    auto* e = map()->eggFor(code);
    ASSERT_TRUE(e);
    auto c = centreOf(*e->button);
    h.tap(c.x, c.y);
  }
};

}  // namespace map_world
