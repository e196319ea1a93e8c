#pragma once
// The main menu, scene "menuscene": the hub of the game. Five buttons lead
// to the letter maps, the practice picker, the minigame menu, the memorize
// cards and the gallery, the book button in the bottom-left corner to the
// drawing book; the ranking button opens the leaderboard (behind
// the parental gate, except on Android); the connect button offers the
// social connection; the settings button opens the settings panel
// (shell/settings_panel.h), the help button the instruction panel; on
// Android a close button offers to leave the app. The like and rate buttons
// show only while HIDE_RATE_BUTTON is off; what they open outside the app
// waits for the parental gate.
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
#include "foundation/back_key.h"
#include "foundation/device.h"
#include "foundation/language.h"
#include "shell/menu_tasks.h"

class FilmRect;
namespace ui {
class Button;
}

namespace shell {

class SettingsPanel;

class MainMenu : public engine::OldScene {
 public:
  void createScene(engine::OldSceneEvent& e) override;
  void willEnterScene(engine::OldSceneEvent& e) override;
  void enterScene(engine::OldSceneEvent& e) override;
  void exitScene(engine::OldSceneEvent& e) override;
  void didExitScene(engine::OldSceneEvent& e) override;

  // The five buttons of the row by name ("gallery", "train", "play",
  // "minigame", "memorize"), the book, ranking and connect buttons.
  void onMenuBtn(const std::string& button);
  void goToMapScene();
  bool introPending() const { return bigLogo_ != nullptr; }
  // Runs when the menu has come up: the start-up tasks, unless replaced.
  std::function<void()> onMenuShowed;
  MenuTasks tasks;

  void onRankingBtn();

  // The instruction panel: built hidden on the stage, above the content.
  void prepareInstruction();
  void showInstruction();
  void hideInstruction();

  // The settings panel (shell/settings_panel.cpp).
  void showSetting();
  void prepareSetting();
  void closeSetting(std::function<void()> callback = {});
  // The menu's connection steps: connect through the social network, or
  // disconnect, each with the server indicator over the menu film.
  void connect(MenuConnectOptions o = {});
  void disconnect();

  std::shared_ptr<engine::DisplayObject> background, connectButton, mediumLogo;
  std::shared_ptr<ui::Button> playButton, rankingButton, settingsButton, helpButton, closeButton, likeButton,
      rateButton, bookButton;
  std::shared_ptr<engine::Group> menuGroup;  // everything that fades in after the intro
  std::shared_ptr<engine::Group> clouds;
  // The menu's own dimming film, on the stage in front of the menu.
  std::shared_ptr<FilmRect> menuFilm;
  std::shared_ptr<engine::Group> instruction;
  std::shared_ptr<SettingsPanel> settingPanel;
  Language oldLangauge = Language::Thai;  // the record's language when the panel opened
  // The back-key entry of the open panel (instruction or settings).
  BackHandlerToken panelBackKey = 0;

 private:
  // The menu's frame (see createScene): its scale, the visible area in the
  // frame's units, the frame's size and the corner buttons' top.
  struct Frame {
    double k = 1;
    ContentRect cb;
    double frameW = 0, frameH = 0, cornerTop = 0;
  };
  // The menu's parts, in the order they stand one over the other.
  bool buildBackground(engine::Group& view);
  void buildRow(const Frame& f);
  void buildLogo(const Frame& f);
  void buildCornerButtons(const Frame& f);
  void buildClouds(engine::Group& view);
  void buildIntro(engine::Group& view);
  void switchLanguage();
  void showFilm();
  void hideFilm(std::function<void()> then = {});
  void placeIndicator(int loadType);
  void startIntro();
  void endIntro();
  void fadeMenuIn();
  void menuShowed();
  std::shared_ptr<engine::DisplayObject> bigLogo_, touchSign_, floor_;
  engine::Handle introTimer_, blink_, instructionSlide_;
  bool instructionClosing_ = false;
  // A panel (settings, instruction, leaderboard) is open or on its way: the
  // menu's buttons wait until it has gone (two panels at once left the menu
  // under a film nothing closed). Shared with the panels' completions.
  std::shared_ptr<bool> panelOpen_ = std::make_shared<bool>(false);
  // A panel is open or the menu is on its way to another screen (the
  // loading badge shows): the buttons do nothing.
  bool busy() const;
  engine::ListenerId tap_ = 0;
};

}  // namespace shell
