#pragma once
// The screens of a first start: the language selection, the logo screen
// and the loading screen, leading to the main menu.
//
//   "selectlangscene"  a dialog with the Thai and English flags; the choice
//                      is saved, the shell built, then the logo screen.
//   "logoscene"        the maker's logo, then the partners' (each fading in
//                      500 ms, staying 1000 ms, fading out 500 ms; a tap
//                      skips the one showing); with SKIP_LOGO at once to:
//   "loadingscene"     one item of the asset loader every 33 ms behind a
//                      progress bar, then a fade to the next scene.

#include <memory>

#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"

namespace ui {
class VProgressBar;
}

namespace shell {

class MessageDialog;

class LanguageScene : public engine::OldScene {
 public:
  void enterScene(engine::OldSceneEvent& e) override;
  void didExitScene(engine::OldSceneEvent& e) override;
  std::shared_ptr<MessageDialog> dialog;
  int chosen = 0;  // 1 Thai, 2 English, held until the dialog has closed
};

class LogoScene : public engine::OldScene {
 public:
  enum class Phase { Waiting, Maker, Partners, Left };
  void createScene(engine::OldSceneEvent& e) override;
  void enterScene(engine::OldSceneEvent& e) override;
  void didExitScene(engine::OldSceneEvent& e) override;
  Phase phase = Phase::Waiting;
  std::shared_ptr<engine::DisplayObject> surface, makerLogo, loadingPicture;
  std::shared_ptr<engine::Group> partners;

 private:
  void showMaker();
  void showPartners();
  void leave();
  void onTap();
  engine::Handle fade_, wait_;
};

class LoadingScene : public engine::OldScene {
 public:
  void createScene(engine::OldSceneEvent& e) override;
  void willEnterScene(engine::OldSceneEvent& e) override;
  void enterScene(engine::OldSceneEvent& e) override;
  void exitScene(engine::OldSceneEvent& e) override;
  void didExitScene(engine::OldSceneEvent& e) override;
  std::shared_ptr<ui::VProgressBar> bar;
  std::string nextScene;
  double percent = 0;  // the bar's figure

 private:
  void step();
};

void RegisterStartScreens(engine::OldSceneManager& sb);

}  // namespace shell
