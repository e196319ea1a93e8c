#pragma once
// The scenes "minigame1" to "minigame10" (older scene manager) and the game
// table. Nine are one thin shell (GameScene) that binds a game kind to its
// row of the table; "minigame8" is the word-writing scene (minigame8.h).
//
// The shell's phases: created: a new kind object, initialised with the row;
// shown: start, and the scene's name remembered; hidden: the scene purges
// itself; purged: dispose, and the object is dropped. A retry runs
// purged, created and shown on the live scene without a scene change.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/old_scene_manager.h"
#include "minigames/game.h"

namespace minigames {

// One row of the game table: what the shell passes to its kind.
struct GameRow {
  int id = 0;
  std::string kind;                    // "Sequencing", "SoundMatching", ...
  int goals = 4;
  std::optional<double> timeOutSec{};  // none: the default 30
  std::string gameType{};
};
// The rows of the nine kind scenes, by id (8 is the word-writing scene).
const std::vector<GameRow>& gameTable();
const GameRow* gameRow(int id);

// Makes a fresh object of a kind for one play.
using KindFactory = std::function<GamePtr()>;
// The kinds by name; a kind registers itself before the scenes are added.
std::map<std::string, KindFactory>& kinds();
// Adds every built kind to kinds() (minigames/kinds.cpp).
void registerKinds();

class GameScene : public engine::OldScene {
 public:
  explicit GameScene(GameRow row) : row_(std::move(row)) {}
  void createScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;
  // Purged, created and shown again on this scene (no scene change).
  void retry();
  Game* game() const { return game_.get(); }
  const GameRow& row() const { return row_; }

 private:
  GameRow row_;
  GamePtr game_;
  std::string sceneName_;
};

// Adds "minigame<id>" for every row whose kind is registered, and
// "minigame8", to the scene manager.
void registerMinigameScenes(engine::OldSceneManager& sb);

// The skeleton kind no scene uses: it only passes on to the base, with a
// score-frame body share of 0.8 and a fail that does nothing.
class GameTemplate : public Game {
 public:
  void build() override { scoreframeScaling = 0.8; }
  bool failsFor(FailReason) const override { return false; }
};

}  // namespace minigames
