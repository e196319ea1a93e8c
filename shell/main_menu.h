#pragma once
// The main menu, scene "menuscene": the hub of the game. Five buttons lead
// to the letter maps, the practice picker, the minigame menu, the memorize
// cards and the gallery; the connect button offers the social connection.
//
// The first time the scene shows after it was created, the intro plays: the
// big logo drops under gravity onto an invisible floor and bounces while the
// touch sign blinks, until a tap on the background or 9 s; then the menu
// fades in (400 ms). Later entries show the menu at once, or fade it in
// again when coming back from the minigame menu.
//
// A button's release does nothing while the loading badge shows, so a
// second tap cannot start a second change.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"
#include "shell/menu_tasks.h"

namespace shell {

class MainMenu : public engine::OldScene {
 public:
  void createScene(engine::OldSceneEvent& e) override;
  void willEnterScene(engine::OldSceneEvent& e) override;
  void enterScene(engine::OldSceneEvent& e) override;
  void exitScene(engine::OldSceneEvent& e) override;

  // The five buttons of the row by name ("gallery", "train", "play",
  // "minigame", "memorize"), the ranking and connect buttons.
  void onMenuBtn(const std::string& button);
  void goToMapScene();
  bool introPending() const { return bigLogo_ != nullptr; }
  // Runs when the menu has come up: the start-up tasks, unless replaced.
  std::function<void()> onMenuShowed;
  MenuTasks tasks;

  std::shared_ptr<engine::DisplayObject> background, connectButton;
  std::shared_ptr<engine::Group> menuGroup;  // everything that fades in after the intro

 private:
  void startIntro();
  void endIntro();
  void fadeMenuIn();
  void menuShowed();
  std::shared_ptr<engine::DisplayObject> bigLogo_, touchSign_, floor_;
  engine::Handle introTimer_, blink_;
  engine::ListenerId tap_ = 0;
};

}  // namespace shell
