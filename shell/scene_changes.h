#pragma once
// The game's scene changes: each prepares its target scene (created in
// advance, its own prepare run), loads its sounds, passes its parameters,
// picks the effect and hides or shows the shell objects. Changes that wait
// 33 ms (so the loading badge shows before the next scene is built) wait on
// the runtime's plain timers: cancelling all of the kit's timers does not
// stop a pending change.
//
// A scene's prepare is registered by name (SetScenePreparer); the writing
// game's is there from the start. A scene with none is only created.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include "foundation/hooks/entry.h"
#include "foundation/hooks/scenes.h"

namespace engine {
class OldScene;
class Group;
}  // namespace engine

namespace shell {

using ScenePreparer = std::function<void(engine::OldScene& scene, const nlohmann::json& params)>;
void SetScenePreparer(const std::string& scene, ScenePreparer prepare);
// The reward wheel of the minigame menu for the stars won.
void SetRouletteLoader(std::function<void(engine::OldScene& menu, double stars)> load);

// A table, or a text standing for {"text": text}; anything else an empty table.
void ChangeToWriteWordScene(const nlohmann::json& params);
void ChangeToFreeWriteScene(const std::string& label);
void ChangeMapScene(int index, const std::string& effect);
void ChangeToMiniGameMenuScene();
void ChangeToMiniGameScene(int gameId);
void ReturnToMiniGameMenu(double stars, GameId game);
void ChangeToLoadingScene(std::vector<std::string> items, const std::string& previousScene,
                          const std::string& nextScene);
// Loads the scene without showing it, runs its prepare (unless withPrepare
// is false), then changes to it.
void ChangeToPreparedScene(const std::string& name, const std::string& effect, double ms, const nlohmann::json& params,
                           bool withPrepare = true);
// The pictures and sounds preloaded before the first menu (23 entries).
std::vector<std::string> GetLoadingData();
void ShowBackButton(bool fade = false);
void HideBackButton();
void ShowLoadingGroup();
void HideLoadingGroup();
// The loading badge built again in the current language, in the same corner.
void SwitchLanguage();
// The loading badge of the language as Initialize places it, hidden.
std::shared_ptr<engine::Group> MakeLoadingGroup();
// They do nothing (the older screens call them).
inline void ApplyFullScreenMask() {}
inline void RemoveFullScreenMask() {}

}  // namespace shell
