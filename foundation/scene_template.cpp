/*
 * Gives a screen its way back to the menu. Entering points the shared button and the device back
 * key at returnToMenu, which delays the scene change by a short timer. Leaving lets the stage
 * rotate again, and the shared groups are hidden in didExitScene.
 */
#include "foundation/scene_template.h"

#include "engine/core/runtime.h"
#include "foundation/global.h"

void SceneTemplate::returnToMenu() {
  auto& g = Global();
  if (g.loadingGroup) g.loadingGroup->setVisible(true);
  std::weak_ptr<bool> alive = alive_;
  timer_ = engine::rt().timers().performWithDelay(33, [alive] {
    if (alive.expired()) return;
    if (auto sb = Global().storyboard) sb->gotoScene("menuscene", "fade");
  });
}

void SceneTemplate::enterScene(engine::OldSceneEvent&) {
  auto& g = Global();
  if (g.backBtnGroup) g.backBtnGroup->setVisible(true);
  // Global() keeps these handlers after the scene, so they check the flag before using this.
  std::weak_ptr<bool> alive = alive_;
  auto back = [this, alive] {
    if (!alive.expired()) returnToMenu();
  };
  g.homeButtonOnRelease = back;
  g.onDeviceBackBtn = back;
}

void SceneTemplate::exitScene(engine::OldSceneEvent&) { Global().disableRotationFix = false; }

void SceneTemplate::didExitScene(engine::OldSceneEvent&) {
  auto& g = Global();
  if (g.backBtnGroup) g.backBtnGroup->setVisible(false);
  if (g.loadingGroup) g.loadingGroup->setVisible(false);
}

namespace widget_template {
std::shared_ptr<engine::Group> New() { return engine::Group::make(); }
}  // namespace widget_template
