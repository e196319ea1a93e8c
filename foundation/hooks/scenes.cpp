/*
 * Moves the player between scenes and shows or hides the button groups and loading badge held in
 * Global(). Where a hook is installed, a scene change hands it the whole job; otherwise the
 * minigame and writing changes wait 33 ms, look the scene up in the storyboard, load it, enter it
 * and then hide the bars. The other writing overloads build JSON parameters and end in the one
 * taking SceneParams.
 */
#include "foundation/hooks/scenes.h"

#include "foundation/global.h"
#include "foundation/hooks/call.h"
#include "foundation/hooks/log.h"

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"

#include <nlohmann/json.hpp>

void HideBackButton() {
  auto& g = Global();
  if (g.backBtnGroup) g.backBtnGroup->setVisible(false);
  if (g.loadingGroup) g.loadingGroup->setVisible(false);
}

void ShowBackButton(bool fade) {
  auto& g = Global();
  if (hooks::scenes().showBackButton) return hooks::scenes().showBackButton(fade);
  if (g.loadingGroup) g.loadingGroup->setVisible(false);
  if (!g.backBtnGroup || g.backBtnGroup->isRemoved()) return;
  auto& b = *g.backBtnGroup;
  b.setVisible(true);
  b.setRotation(0);
  b.setAlpha(fade ? 0 : 1);
  if (fade && engine::Runtime::hasCurrent())
    engine::rt().transitions().to(g.backBtnGroup, engine::TweenParams{}.alpha(1).withTime(300));
}

namespace {
void hideBars() {
  auto& g = Global();
  if (g.backBtnGroup) g.backBtnGroup->setVisible(false);
  if (g.textBarGroup) g.textBarGroup->setVisible(false);
}
}  // namespace

void ChangeToMiniGameScene(int gameId) {
  auto& g = Global();
  if (hooks::scenes().changeToMiniGameScene) return hooks::scenes().changeToMiniGameScene(gameId);
  g.disableRotationFix = true;
  if (!engine::Runtime::hasCurrent()) return;
  // Only gameId is captured; Global() is read again when the timer fires, because the storyboard
  // may have changed in those 33 ms.
  engine::rt().timers().performWithDelay(33, [gameId] {
    auto& gl = Global();
    auto sb = gl.storyboard;
    const std::string name = "minigame" + std::to_string(gameId);
    // With gameId 8 the name is "minigame8"; when it is not registered, the call ends before
    // nextScene changes and before the bars hide.
    if (!sb || !sb->hasScene(name)) return dbg("ChangeToMiniGameScene: no scene " + name);
    sb->loadScene(name);
    gl.nextScene = name;
    sb->gotoScene(name, "flipFadeOutIn", 300);
    hideBars();
  });
}

void ChangeToWriteWordScene(const WriteWordRequest& req) {
  nlohmann::json p{{"minigameId", req.minigameId}, {"effect", "zoomOutInFade"}, {"time", 300}};
  if (req.text) p["text"] = *req.text;
  // Flags travel as 1 and are left out when false, so the key is missing rather than 0;
  // backgroundColor goes along only with a retry.
  if (req.isRetry) p["isRetry"] = 1, p["backgroundColor"] = req.backgroundColor;
  if (req.forceWriteWord) p["forceWriteWord"] = 1;
  ChangeToWriteWordScene(engine::makeParams(std::move(p)));
}

void ChangeToWriteWordScene(engine::SceneParams params) {
  auto& g = Global();
  // params is moved from only on this returning path, so the timer below still captures it whole.
  if (hooks::scenes().changeToWriteWordScene) return hooks::scenes().changeToWriteWordScene(std::move(params));
  g.disableRotationFix = true;
  if (g.loadingGroup) g.loadingGroup->setVisible(true);
  if (!engine::Runtime::hasCurrent()) return;
  engine::rt().timers().performWithDelay(33, [params] {
    auto sb = Global().storyboard;
    if (!sb || !sb->hasScene("writewordgame")) return dbg("ChangeToWriteWordScene: no writing game");
    sb->loadScene("writewordgame", params);
    sb->gotoScene("writewordgame", "zoomOutInFade", 300, params);
    hideBars();
  });
}

void ChangeToFreeWriteScene(const std::string& label) { hooks::callHook(hooks::scenes().changeToFreeWriteScene, label); }
void ChangeToMiniGameMenuScene() { hooks::callHook(hooks::scenes().changeToMiniGameMenuScene); }
void ReturnToMiniGameMenu(double stars, GameId game) { hooks::callHook(hooks::scenes().returnToMiniGameMenu, stars, game); }

void ShowLoadingGroup() {
  if (auto& g = Global().loadingGroup) {
    // Alpha is reset too, since setVisible alone would not bring back a badge left transparent.
    g->setAlpha(1);
    g->setVisible(true);
  }
}

void HideLoadingGroup() {
  if (auto& g = Global().loadingGroup) g->setVisible(false);
}

void ChangeToWriteWordScene(const std::string& text) {
  ChangeToWriteWordScene(engine::makeParams(nlohmann::json{{"text", text}}));
}

void ChangeMapScene(int index, const std::string& effect) {
  auto& g = Global();
  if (hooks::scenes().changeMapScene) return hooks::scenes().changeMapScene(index, effect);
  // The old index must be saved before it is overwritten: going from map 3 to 4 leaves
  // prevMapIndex 3 and mapIndex 4.
  hooks::scenes().prevMapIndex = hooks::scenes().mapIndex;
  hooks::scenes().mapIndex = index;
  g.nextScene = "mapswiper";
  if (g.storyboard && g.storyboard->hasScene("mapswiper"))
    g.storyboard->gotoScene("mapswiper", "", 0, engine::makeParams(nlohmann::json{{"effect", effect}}));
}
