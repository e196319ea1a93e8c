#pragma once
// The starting point of a new minigame scene of the older scene manager
// (`minigame-template`): its own game clock, optional time gauge and
// progress row, pause and resume, the help dialog on the first play, the
// time-up band with retry and the return to the minigame menu. It keeps its
// own small state and does not use the legacy engine. A game made from it
// calls prepare() before the scene is entered (the retry shows the order:
// destroy, prepare, enter) and fills in its play and its stars.
//
// `vminigame` is the placeholder scene whose prepare only logs "A".

#include <memory>
#include <string>

#include "engine/scene/old_scene_manager.h"
#include "engine/time/timers.h"
#include "ui/gamewatch.h"
#include "ui/progress_bar.h"
#include "ui/timebar.h"
#include "ui/vbackground.h"
#include "ui/vimagedialog.h"

namespace legacy {

// Why the template's play ends: the clock ran out, or the game failed.
enum class GameOverReason { TimeOut, Failed };

class MinigameTemplate : public engine::OldScene {
 public:
  // Settings of a game made from the template.
  int gameId = 9;
  double gameWatchSeconds = 3;
  int progressBars = 8;
  bool timeGagueOn = false;
  double timeGagueSeconds = 30;
  bool progressBarOn = false;

  int starCount = 0;
  std::optional<int> colorIndex;
  std::shared_ptr<ui::Background> background;
  ui::GameWatchPtr gameWatch;
  ui::MiniTimeBarPtr timeGague;
  ui::ProgressBarPtr progressBar;
  engine::Handle startTimer;
  std::shared_ptr<engine::Group> timeUpGroup;
  std::shared_ptr<engine::DisplayObject> timeUpButton, timeUpRect, timeUpImage;
  bool gameWatchShouldResume = false, timeGagueShouldResume = false;
  int starts = 0;  // how many times start() ran
  std::shared_ptr<ui::ImageDialog> instructionDialog;  // while the help shows

  void prepare();
  void start();
  void pause();
  void resume();
  void disable();
  void gameOver(GameOverReason reason = GameOverReason::TimeOut);
  void retry();
  void showInstruction(std::function<void()> cb = {});
  virtual void onGaugeTimeOut() {}
  void back();
  void clean();

  void createScene(engine::OldSceneEvent&) override;
  void enterScene(engine::OldSceneEvent&) override;
  void didExitScene(engine::OldSceneEvent&) override;
  void destroyScene(engine::OldSceneEvent&) override;

 private:
  void beginStartTimer();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class VMinigame : public engine::OldScene {
 public:
  void prepare();
};

}  // namespace legacy
