#pragma once
// Patterns for new screens and widgets of the game entry.
//
// SceneTemplate: a screen of the older scene manager with the shared back
// button, which (like the device back key) returns to the main menu.
// widget_template::New: a widget module's maker, an empty group.

#include <memory>

#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"

class SceneTemplate : public engine::OldScene {
 public:
  // Shows the loading badge and, 33 ms later, fades to "menuscene".
  void returnToMenu();
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;

 private:
  engine::Handle timer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace widget_template {
std::shared_ptr<engine::Group> New();
}
