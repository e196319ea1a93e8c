#pragma once
// The letter map, scene "mapscene" of the older scene manager: one of the
// seven maps with its eggs, each carrying a consonant. An open egg leads into
// the writing game with its letter; a locked one shows how many earned stars
// open it. A swipe up or down, or the hint arrow, moves to the next or the
// previous map through the transition scene "mapswiper".
//
// Coming back from the writing game with coins runs the reward sequence in
// the map's will-enter and enter phases: the egg's new stars, the coins with
// the level bonus, the reward popup, the experience console with the
// counters, the eggs that the stars earned in total now reach opening with
// their cross-fade, then the save. A return without coins (the child left the
// letter at once) gives the map back as it was.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "maps/map_view.h"
#include "maps/vwalker.h"
#include "modules/common/film.h"
#include "writing/game/visit_result.h"

namespace maps {

struct Egg : EggView, vwalker::Pile {};

class MapScene : public engine::OldScene {
 public:
  static constexpr const char* NAME = "mapscene";
  static void registerScene(engine::OldSceneManager& sb);

  void createScene(engine::OldSceneEvent&) override;
  void willEnterScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void exitScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

  void prepare();
  void unlockEgg(bool animate, bool noFlash);
  void onMapSwipe(const std::string& effect, int step);
  void changeMap(int index, const std::string& effect);
  void showMapHint();
  void setMapHintVisible(bool visible);
  void onExpDialogClosed(bool noConsole);
  void prepareWalkers();
  void createWalkerButtonForEgg(Egg& egg);
  void onWalkerExpand();
  void onWalkerCollapse();

  // The unlock popup.
  void showPopup(double n);
  void hidePopup(double ms);

  // State for the screen's tests.
  int mapIndex() const { return mapIndex_; }
  const std::vector<std::unique_ptr<Egg>>& eggs() const { return eggs_; }
  Egg* eggFor(LetterCode code);
  bool touchLocked() const { return touchLock_; }
  bool mapDisabled() const { return disabled_; }
  engine::Group* popup() { return popup_.get(); }
  engine::DisplayObject* mapHint() { return mapHint_.get(); }
  vwalker::Walker* playerWalker() { return playerWalker_.get(); }
  const std::vector<std::shared_ptr<vwalker::Walker>>& friendWalkers() const { return walkers_; }

 private:
  void onEggRelease(Egg& egg);
  void returnToMenu();
  void startReward(const writegame::VisitResult& back);
  void runCounters(Stars starsGain, Score scoreGain, std::function<void()> onCoinsCounted);
  void closingSteps();
  ui::ButtonOptions eggHandlers(Egg& egg);

  int mapIndex_ = 1;
  std::shared_ptr<engine::Group> mapGroup_, popup_;
  std::shared_ptr<engine::Image> picture_;
  std::shared_ptr<engine::Text> popupText_;
  double popupNumberX_ = 0, popupNumberBaseline_ = 0;  // the number's ink centre and bottom in the popup
  void placePopupNumber();
  std::vector<std::unique_ptr<Egg>> eggs_;
  bool touchLock_ = false, disabled_ = false;
  std::shared_ptr<FilmRect> filmRect_, popupFilm_;
  engine::Handle popupTransition_, popupTimer_;
  std::uint64_t backToken_ = 0;  // the back key's entry while the map shows
  std::vector<engine::Handle> fades_;
  std::shared_ptr<engine::DisplayObject> mapHint_;
  std::shared_ptr<vwalker::Walker> playerWalker_;
  std::vector<std::shared_ptr<vwalker::Walker>> walkers_;
};

}  // namespace maps
