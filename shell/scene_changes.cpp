/*
 * Moves the game from scene to scene through the storyboard and keeps the shell's back button and
 * loading badge in step. A typical change loads sounds, has prepareScene create the target and run
 * its registered preparer, and then calls gotoScene, which notes the target's name and starts the
 * effect. Preparers and the roulette loader sit in function-local statics that other code fills
 * through the two setters. Global().storyboard must be set before a change is asked for, since
 * sb() dereferences it unchecked.
 */
#include "shell/scene_changes.h"

#include <nlohmann/json.hpp>

#include <map>

#include "engine/core/runtime.h"
#include "engine/native/device.h"
#include "engine/scene/layers.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/assetloader.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/sound_player.h"
#include "shell/shell_state.h"
#include "shell/stand_ins.h"
#include "ui/vbutton.h"
#include "ui/vscoreboard.h"
#include "modules/common/utils.h"
#include "writing/game/writewordgame.h"

namespace shell {

namespace {

// The table is built on first use, so a preparer can be registered at any point of the start-up.
// Registering a name again replaces its entry, the writing game's included.
std::map<std::string, ScenePreparer>& preparers() {
  static std::map<std::string, ScenePreparer> m = {
      {writegame::WriteWordGame::NAME, [](engine::OldScene& s, const nlohmann::json& p) {
         // A scene of another type under this name makes the cast null and is left unprepared.
         if (auto* game = dynamic_cast<writegame::WriteWordGame*>(&s)) game->prepare(p);
       }}};
  return m;
}

// Empty until SetRouletteLoader is called, so ReturnToMiniGameMenu tests it before the call.
std::function<void(engine::OldScene&, double)>& rouletteLoader() {
  static std::function<void(engine::OldScene&, double)> fn;
  return fn;
}

engine::OldSceneManager& sb() { return *Global().storyboard; }

// Created in advance; its prepare, when it has one, runs with params.
void prepareScene(const std::string& name, const nlohmann::json& params, bool withPrepare = true) {
  engine::OldScene* scene = sb().loadScene(name);
  if (!scene || !withPrepare) return;
  // find is used rather than operator[], which would add an empty entry for each scene without a
  // preparer. An entry may itself hold an empty function, hence the second test.
  auto it = preparers().find(name);
  if (it != preparers().end() && it->second) it->second(*scene, params);
}

void gotoScene(const std::string& name, const std::string& effect, double ms, nlohmann::json params) {
  // Set before the storyboard is called, so code that runs during the change can already read the
  // target's name.
  Global().nextScene = name;
  dbg("[scene] " + name + " " + (effect.empty() ? "-" : effect) + " " + std::to_string(static_cast<int>(ms)));
  sb().gotoScene(name, effect, ms, engine::makeParams(std::move(params)));
}

void later33(std::function<void()> fn) { engine::rt().timers().performWithDelay(33, std::move(fn)); }

// Loading is a method of SoundPlayer, not reached through the hook's own type. With no player or
// one of another type the cast gives null and nothing is loaded.
void loadSound(int id) {
  if (auto* player = dynamic_cast<SoundPlayer*>(hooks::sound().soundPlayer.get())) player->load(id);
}

void setVisible(const std::shared_ptr<engine::DisplayObject>& o, bool v) {
  if (o) o->setVisible(v);
}

}  // namespace

void SetScenePreparer(const std::string& scene, ScenePreparer prepare) { preparers()[scene] = std::move(prepare); }
void SetRouletteLoader(std::function<void(engine::OldScene&, double)> load) { rouletteLoader() = std::move(load); }

void ChangeToWriteWordScene(const nlohmann::json& in) {
  // The text "abc" becomes {"text": "abc"}, while a number or null leaves the empty object, so the
  // preparer gets an object in every case.
  nlohmann::json params = nlohmann::json::object();
  if (in.is_object()) params = in;
  else if (in.is_string()) params["text"] = in;
  Global().disableRotationFix = true;
  ShowLoadingGroup();
  // params is copied into the callback, as the caller's value may be gone after the 33 ms.
  later33([params] {
    // Loads the whole range of ids, so a sound numbered between these two constants is loaded as
    // well.
    for (int id = NORMAL_SOUND; id <= CAMERA_SOUND; ++id) loadSound(id);
    prepareScene(writegame::WriteWordGame::NAME, params);
    gotoScene(writegame::WriteWordGame::NAME, "zoomOutInFade", 300, params);
    setVisible(Global().backBtnGroup, false);
    setVisible(Global().textBarGroup, false);
    if (Config().SCORE_BOARD_ENABLE && Scoreboard()) Scoreboard()->setVisible(false);
  });
}

void ChangeToFreeWriteScene(const std::string& label) {
  Global().disableRotationFix = true;
  for (int id : {NORMAL_SOUND, POSITIVE_SOUND, WINK_SOUND}) loadSound(id);
  nlohmann::json params = {{"label", label}};
  // Here loadScene itself receives the parameters, which prepareScene does not pass on, so the
  // preparer is looked up by hand. This change does not wait 33 ms either.
  engine::OldScene* scene = sb().loadScene("freewritescene", engine::makeParams(params));
  auto it = preparers().find("freewritescene");
  if (scene && it != preparers().end() && it->second) it->second(*scene, params);
  gotoScene("freewritescene", "zoomOutInFade", 300, params);
}

void ChangeMapScene(int index, const std::string& effect) {
  auto& g = Global();
  auto home = Global().homeButton;
  // Without a live home button the call ends before any state is touched, so both map indexes keep
  // their values.
  if (!home || home->isRemoved()) return;
  g.disableRotationFix = false;
  home->setRotation(0);
  // The old index must be saved before it is overwritten: going from map 2 to map 5 leaves
  // prevMapIndex 2 and mapIndex 5.
  hooks::scenes().prevMapIndex = hooks::scenes().mapIndex;
  hooks::scenes().mapIndex = index;
  // The storyboard gets no effect and 0 ms; the effect asked for travels in the parameters to the
  // mapswiper scene.
  gotoScene("mapswiper", "", 0, {{"effect", effect}});
}

void ChangeToMiniGameMenuScene() {
  later33([] {
    Global().previousScene = "menuscene";
    prepareScene("minigame-scene", {}, false);
    // The page index is read when the timer fires, so it is the one current at the change and not
    // at the call.
    gotoScene("minigame-scene", "", 0, {{"pageIndex", hooks::bars().miniGamePageIndex}});
  });
}

void ChangeToMiniGameScene(int gameId) {
  Global().disableRotationFix = true;
  later33([gameId] {
    // The scene name comes from the id, so game 4 opens "minigame4"; ReturnToMiniGameMenu builds
    // previousScene in the same way.
    const std::string name = "minigame" + std::to_string(gameId);
    prepareScene(name, nlohmann::json::object());
    gotoScene(name, "flipFadeOutIn", 300, nlohmann::json::object());
    setVisible(Global().backBtnGroup, false);
    setVisible(Global().textBarGroup, false);
  });
}

void ReturnToMiniGameMenu(double stars, GameId game) {
  if (auto& badge = Global().loadingGroup) badge->setVisible(true);
  engine::OldScene* menu = sb().loadScene("minigame-scene");
  // The menu is loaded before the change so that the wheel can be put into it while it is not yet
  // shown. With 0 stars no wheel is loaded.
  if (menu && stars > 0 && rouletteLoader()) rouletteLoader()(*menu, stars);
  Global().previousScene = "minigame" + std::to_string(game.value());
  gotoScene("minigame-scene", "flipFadeOutIn", 300, {{"previousStars", stars}, {"previousGameId", game.value()}});
}

void ChangeToLoadingScene(std::vector<std::string> items, const std::string& previousScene,
                          const std::string& nextScene) {
  if (auto& loader = Global().loader) loader->init(std::move(items));
  // gotoScene sets Global().nextScene to "loadingscene"; the scene to follow is known only from
  // these parameters.
  gotoScene("loadingscene", "", 0, {{"nextScene", nextScene}, {"previousScene", previousScene}});
}

void ChangeToPreparedScene(const std::string& name, const std::string& effect, double ms, const nlohmann::json& params,
                           bool withPrepare) {
  prepareScene(name, params, withPrepare);
  gotoScene(name, effect, ms, params);
}

// Sixteen entries are fixed and the maps add MAP_COUNT more, so the header's count of 23 holds for
// seven maps and changes with that constant.
std::vector<std::string> GetLoadingData() {
  std::vector<std::string> out = {"images/main-menu.png"};
  const std::string suffix = engine::screenClassOf(engine::rt().contentWidth(), engine::rt().contentHeight()) ==
                                     engine::ScreenClass::Tablet
                                 ? "@ipad"
                                 : "";
  for (int i = 1; i <= MAP_COUNT; ++i) out.push_back("images/map/map" + std::to_string(i) + suffix + ".png");
  out.emplace_back(*SoundFile(MENU_BGM));
  for (const char* colour : {"blue", "gray", "green", "orange", "pink"})
    out.push_back(std::string("images/egg-") + colour + ".png");
  for (const char* f : {"images/setting-bg.png", "images/like-button.png", "images/unlock-popup2.png",
                        "images/star-large.png", "images/coin-large.png", "images/sensors-arrow.png",
                        "images/sensors.png", "images/pencil-120x60.png", "images/subtitle-bg.png"})
    out.emplace_back(f);
  return out;
}

void ShowBackButton(bool fade) {
  auto& g = Global();
  auto& group = g.backBtnGroup;
  if (!group || group->isRemoved()) return;
  // Position and rotation are set on each showing, so nothing left from an earlier placement or
  // turn carries over.
  group->setPosition(Shell().xStart, Shell().yStart);
  group->setRotation(0);
  group->setVisible(true);
  if (fade) {
    group->setAlpha(0);
    engine::rt().transitions().to(group, engine::TweenParams{}.alpha(1).withTime(300));
  } else {
    // Alpha is set here too, as a group left partly transparent would otherwise stay so.
    group->setAlpha(1);
  }
  ::HideLoadingGroup();
}

// The leading :: picks the global function; without it each of these three would call itself
// without end.
void HideBackButton() { ::HideBackButton(); }
void ShowLoadingGroup() { ::ShowLoadingGroup(); }
void HideLoadingGroup() { ::HideLoadingGroup(); }

std::shared_ptr<engine::Group> MakeLoadingGroup() {
  auto group = std::make_shared<engine::Group>();
  group->name = "loadingGroup";
  auto pic = LoadingBadgePicture(Global().language);
  // Its bottom-right corner at the group's position.
  pic->setPosition(-pic->contentWidth() / 2, -pic->contentHeight() / 2);
  group->insert(pic);
  const ContentRect& cb = ContentBounds();
  // Keeps the badge 10 units from the right edge and 5 from the bottom: bounds ending at 480 and
  // 320 put its corner at 470, 315.
  group->setPosition(cb.right - 10, cb.bottom - 5);
  group->setVisible(false);
  engine::topLayer(engine::rt().stage()).insert(group);
  return group;
}

void SwitchLanguage() {
  auto& g = Global();
  // The old badge has to leave the stage first, since replacing the pointer alone would not take
  // it off. The new one starts hidden and reads Global().language, which must already hold the new
  // language.
  if (g.loadingGroup) g.loadingGroup->removeSelf();
  g.loadingGroup = MakeLoadingGroup();
  if (Config().SCORE_BOARD_ENABLE && Scoreboard()) Scoreboard()->load();
}

}  // namespace shell
