/*
 * Turns a fixed table of games into storyboard scenes and ties each scene's life to one game
 * object. Registration fills the factory map first, then adds a scene for each table row whose
 * kind has a factory. Creating such a scene builds its game from the row, entering starts it and
 * destroying disposes it. The return from the writing game is routed through a wrapped hook.
 */
#include "minigames/game_scene.h"

#include <nlohmann/json.hpp>

#include "foundation/global.h"
#include "foundation/hooks/writing.h"
#include "modules/common/vutils_minigame.h"
#include "writing/game/writewordgame.h"
#include "minigames/minigame8.h"

namespace minigames {

// Id 8 has no row because its scene is registered separately. Row 10 has no time, so createScene
// leaves the GameOptions default of 30 s.
const std::vector<GameRow>& gameTable() {
  static const std::vector<GameRow> rows = {
      {1, "Sequencing", 4, 599, "letter"},  {2, "SoundMatching", 8, 599, "letter"},
      {3, "WordCompletion", 4, 30, "letter"}, {4, "Guessing", 4, 30, ""},
      {5, "LineMatch", 4, 599, ""},         {6, "WordCompletion", 4, 30, "vowel"},
      {7, "Concentration", 6, 45, ""},      {9, "SoundMatching", 8, 599, "vowel"},
      {10, "SoundDigest", 4, std::nullopt, ""},
  };
  return rows;
}

// The pointer stays valid because the table is static; an id without a row, such as 8, gives null.
const GameRow* gameRow(int id) {
  for (const auto& r : gameTable())
    if (r.id == id) return &r;
  return nullptr;
}

std::map<std::string, KindFactory>& kinds() {
  static std::map<std::string, KindFactory> k;
  return k;
}

void GameScene::createScene(engine::OldSceneEvent&) {
  auto it = kinds().find(row_.kind);
  // Without a factory game_ stays null, which the later phases check for.
  if (it == kinds().end() || !it->second) return;
  game_ = it->second();
  GameOptions o;
  o.scene = this;
  o.id = GameId(row_.id);
  o.goals = row_.goals;
  if (row_.timeOutSec) o.timeOutSec = *row_.timeOutSec;
  o.gameType = vutils::CardKindOf(row_.gameType);
  game_->initialize(o);
}

void GameScene::enterScene(engine::OldSceneEvent&) {
  // The local copy keeps the game alive through start, even if game_ is reset meanwhile.
  if (auto g = game_) g->start();
  sceneName_ = sceneName();
}

void GameScene::didExitScene(engine::OldSceneEvent&) {
  if (auto sb = Global().storyboard) sb->purgeScene(sceneName_.empty() ? sceneName() : sceneName_);
}

void GameScene::destroyScene(engine::OldSceneEvent&) {
  if (auto g = game_) g->dispose();
  game_.reset();
}

// Destroy must run first, so the old game is disposed before createScene overwrites game_.
void GameScene::retry() {
  auto sb = Global().storyboard;
  if (!sb) return;
  const std::string name = sceneName();
  sb->runPhase(name, engine::OldScenePhase::DestroyScene);
  sb->runPhase(name, engine::OldScenePhase::CreateScene);
  sb->runPhase(name, engine::OldScenePhase::EnterScene);
}

namespace {
// The writing game, started from the word-writing minigame, goes back to the
// menu by the minigame return protocol: the menu is loaded and its wheel made
// ready before the change when the word earned stars.
void installWritingReturn() {
  auto& hook = hooks::writing().writeGameReturn;
  // The capture copies the old hook before the assignment replaces it, so other destinations still
  // reach it.
  hook = [previous = hook](const std::string& scene, const std::string& effect, double timeMs,
                           const engine::SceneParams& p) {
    const nlohmann::json& params = engine::paramsOf(p);
    if (scene != "minigame-scene" || !params.is_object()) {
      if (previous) return previous(scene, effect, timeMs, p);
      auto& sb = Global().storyboard;
      if (sb && sb->hasScene(scene)) sb->gotoScene(scene, effect, timeMs, p);
      return;
    }
    // A missing or non-numeric count gives 0, and the cast below drops fractions: 2.7 becomes 2.
    const double stars = params.contains("previousStars") && params["previousStars"].is_number()
                             ? params["previousStars"].get<double>()
                             : 0;
    const int id = params.contains("previousGameId") && params["previousGameId"].is_number()
                       ? params["previousGameId"].get<int>()
                       : 99;
    vutils::returnToMinigameMenu({static_cast<int>(stars), GameId(id)});
  };
}
}  // namespace

void registerMinigameScenes(engine::OldSceneManager& sb) {
  registerKinds();
  installWritingReturn();
  for (const auto& row : gameTable())
    if (kinds().count(row.kind)) sb.addScene("minigame" + std::to_string(row.id), [row] {
        return std::make_shared<GameScene>(row);
      });
  sb.addScene("minigame8", [] { return std::make_shared<WordWritingScene>(); });
}

}  // namespace minigames
