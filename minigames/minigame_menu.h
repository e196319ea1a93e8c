#pragma once
// "minigame-scene": the minigame menu. The catalogue's games as picture
// tiles, six a page (three columns and two rows; two and three on an
// upright screen), under a header with a page
// selector; paging by the selector, a sideways drag on the dimmer or a swipe
// on a tile, wrapping at both ends; a tap on a tile starts that game. Games
// come back by the return protocol (previousGameId, previousStars): with
// stars the reward wheel shows and its prize is paid into the player.
//
// Leaving: a tile tap and the back action each set the leaving flag, which
// every entry clears; while it is set, or while a reward wheel is on its way
// or shown, neither starts another leave, so two scene changes never start.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/minigames.h"
#include "engine/display/shapes.h"
#include "engine/scene/old_scene_manager.h"
#include "minigames/roulette.h"
#include "modules/common/tables.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_minigame.h"
#include "ui/vbutton.h"
#include "ui/voption.h"

namespace minigames {

// A tile of the menu: the button and what the menu knows of it.
struct GameBox {
  ui::ButtonPtr button;
  int id = 0;
  std::shared_ptr<engine::DisplayObject> gameCap;
  bool notReady = false;
};

class GamePage : public engine::Group {
 public:
  std::vector<std::shared_ptr<GameBox>> boxes;
  int columns = 3;  // 3 by 2 rows, or 2 by 3 rows on an upright screen
};

class MinigameMenu : public engine::OldScene, public vutils::RouletteScene {
 public:
  static constexpr const char* NAME = "minigame-scene";

  void createScene(engine::OldSceneEvent&) override;
  void willEnterScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  std::shared_ptr<GameBox> createGameBox(const data::MinigameEntry& entry);
  void nextPage();
  void previousPage();
  void loadRoulette(int stars) override;
  void showRoulette();
  static data::MinigameEntry createDummyGameData();
  std::shared_ptr<GamePage> createBoxsGroup(int first);
  void loadPage(int index, const std::string& direction = "next");
  bool onSceneTouch(engine::TouchEvent& e);
  void showInstruction();
  // The back button's and the device back key's action.
  void back();

  int pageCount() const;
  GamePage* page() const { return page_.get(); }
  ui::OptionSelector* selector() const { return selector_.get(); }
  Roulette* wheel() const { return wheel_.get(); }
  engine::DisplayObject* wheelFilm() const { return wheelFilm_.get(); }
  bool isLeaving() const { return leaving_; }
  // The random source of the wheels this menu builds (default: random).
  std::function<int(int lo, int hi)> wheelRandom;

 private:
  // The coin and star bars show the player's totals.
  void showTotals();
  // n stars paid to the player (progress::RankRule::AddFromStarsWhenNone),
  // the star bar counting up to them.
  void payStars(Stars n);
  void onTileRelease(GameBox& box);
  void enablePage(GamePage* p, bool on);
  bool wheelBusy() const;
  double headerLine() const;
  bool tablet() const;

  data::MinigameCatalogue catalogue_;
  std::shared_ptr<engine::DisplayObject> background_;
  std::shared_ptr<engine::Rect> dimmer_, wheelFilm_;
  std::shared_ptr<engine::Group> headerGroup_;
  std::shared_ptr<engine::DisplayObject> headerBg_, headerTitle_;
  ui::OptionSelectorPtr selector_;
  std::shared_ptr<GamePage> page_, incoming_;
  std::shared_ptr<Roulette> wheel_;
  bool dragEnabled_ = false;
  bool leaving_ = false;
  std::optional<std::int64_t> pagedTouch_;  // the touch that changed page already
  std::size_t backMark_ = 0;                // the back-key stack before the wheel took it
  std::function<void()> backAction_;
};

}  // namespace minigames

namespace minigames {
// Adds "minigame-scene" to the scene manager.
void registerMinigameMenu(engine::OldSceneManager& sb);
}  // namespace minigames
