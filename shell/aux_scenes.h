#pragma once
// The entry's small scenes of the older scene manager:
//   "techmenu"        the tech-demo build's start screen: the writing demo's
//                     language picker, kept across visits; home and back leave the app.
//   "menudummyscene"  the re-entry scene after a language change: shows the
//                     menu's background, purges "menuscene" and changes to it.
//   "sentence-scene"  a sensor test: four sensor boxes along the top; a tap
//                     leads to the menu. No screen enters it.
// and the stand-ins for screens not built yet: the main menu, the language
// screen and a "coming" screen for the other targets of the scene changes.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/game_ui.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/gametext.h"

namespace shell {

class MessageDialog;

class TechMenuScene : public engine::OldScene {
 public:
  void createScene(engine::OldSceneEvent& e) override;
  void enterScene(engine::OldSceneEvent& e) override;
  std::shared_ptr<MessageDialog> picker;
};

class MenuDummyScene : public engine::OldScene {
 public:
  void createScene(engine::OldSceneEvent& e) override;
  void enterScene(engine::OldSceneEvent& e) override;
};

class SentenceScene : public engine::OldScene {
 public:
  void enterScene(engine::OldSceneEvent& e) override;
  void exitScene(engine::OldSceneEvent& e) override;
  std::vector<std::shared_ptr<engine::DisplayObject>> boxes;
};

// A plain screen: the menu's background, a title and a line of text. With
// languageChoice it offers "ไทย" and "English" (the language screen's
// stand-in): the choice is saved, the shell built and the menu opened.
class PlaceholderScene : public engine::OldScene {
 public:
  PlaceholderScene(const TextPair& title, bool languageChoice, bool homeToMenu)
      : title_{std::string(title[0]), std::string(title[1])}, languageChoice_(languageChoice), homeToMenu_(homeToMenu) {}
  void createScene(engine::OldSceneEvent& e) override;
  void enterScene(engine::OldSceneEvent& e) override;

 private:
  std::array<std::string, 2> title_;
  bool languageChoice_, homeToMenu_;
};

// The background of the menu screens.
using ui::MenuBackground;
// Registers the scenes above, and a "coming" stand-in for every scene the
// scene changes lead to that is not registered.
void RegisterEntryScenes(engine::OldSceneManager& sb);

}  // namespace shell
