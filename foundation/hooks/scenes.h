#pragma once
// The game entry's scene changes as the libraries ask for them: the letter
// maps, the writing game, the minigames, the shared back button and the
// loading badge.

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/scene_params.h"
#include "foundation/values.h"

// What the word-writing minigame hands to the writing game ("writewordgame").
struct WriteWordRequest {
  std::optional<std::string> text{};  // none: a random word
  int minigameId = 8;
  bool isRetry = true;                // keep backgroundColor
  std::string backgroundColor{};      // six hex digits
  bool forceWriteWord = true;         // a one-character text is written as a word
};

namespace hooks {

// Filled by the game entry (shell/); the chart leaves them at their defaults.
// Unset: ChangeToMiniGameScene and ChangeToWriteWordScene change through
// Global().storyboard themselves; every other scene change does nothing.
struct Scenes {
  int mapIndex = 1, prevMapIndex = 1;       // current and last letter map, 1..MAP_COUNT
  std::function<void(engine::SceneParams params)> changeToWriteWordScene;
  std::function<void(const std::string& label)> changeToFreeWriteScene;
  std::function<void(int mapIndex, const std::string& effect)> changeMapScene;
  std::function<void()> changeToMiniGameMenuScene;
  std::function<void(int gameId)> changeToMiniGameScene;
  std::function<void(double stars, GameId game)> returnToMiniGameMenu;
  std::function<void(bool fade)> showBackButton;
};
Scenes& scenes();

}  // namespace hooks

// Hides the shared back-and-help button group and the loading badge.
void HideBackButton();
// Shows the shared back-and-help group at its place, upright and opaque (from
// alpha 0 over 300 ms with fade), and hides the loading badge; nothing when
// the group is gone. Through hooks::scenes().showBackButton when set.
void ShowBackButton(bool fade = false);
// The loading badge shown at full opacity, or hidden.
void ShowLoadingGroup();
void HideLoadingGroup();
// The minigame of that id ("minigame<id>"): 33 ms later its scene is loaded
// (created) and changed to with "flipFadeOutIn" over 300 ms; the back-button
// group and the bars hide. Through hooks::scenes().changeToMiniGameScene when set.
void ChangeToMiniGameScene(int gameId);
// The writing game with the request's parameters (ChangeToWriteWordScene
// below with them as a JSON object).
void ChangeToWriteWordScene(const WriteWordRequest& req);
// The writing game with its parameters (a JSON object; a text stands for
// {"text": text}): 33 ms later "writewordgame" is changed to with
// "zoomOutInFade" over 300 ms. Through hooks::scenes().changeToWriteWordScene when set.
void ChangeToWriteWordScene(engine::SceneParams params);
void ChangeToFreeWriteScene(const std::string& label);
// The map transition through the hook; by default prevMapIndex takes
// mapIndex, mapIndex takes index, nextScene "mapswiper", and the scene
// "mapswiper" is entered at once with {effect}, when registered.
void ChangeMapScene(int mapIndex, const std::string& effect);
void ChangeToMiniGameMenuScene();
void ReturnToMiniGameMenu(double stars, GameId game);
// The writing game with a letter or text: ChangeToWriteWordScene with {text}.
void ChangeToWriteWordScene(const std::string& text);
