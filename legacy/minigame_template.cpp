// The minigame scene template and the placeholder scene.

#include "legacy/minigame_template.h"

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "legacy/kit_internal.h"
#include "legacy/minigame.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/script/thai_tts.h"
#include "modules/common/utils.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"
#include "ui/game_ui.h"
#include "ui/vimagedialog.h"

namespace legacy {

// Dropping the index lets prepare take a new colour. retry does not pass through here, so a
// retried game keeps the colour it had.
void MinigameTemplate::createScene(engine::OldSceneEvent&) { colorIndex.reset(); }

// Builds the widgets into the view. Without a view it stops after clearing the stars, so the
// members it would fill stay as they were and the other methods have to test them for null.
void MinigameTemplate::prepare() {
  starCount = 0;
  auto* view = viewPtr().get();
  if (!view) return;
  ui::vbackground::Options bo;
  bo.parent = view;
  bo.colorIndex = colorIndex;
  SafeRemove(background);
  background = ui::vbackground::New(bo);
  // The index the background reports is kept, so that a retry and the help dialog use the same
  // colour.
  colorIndex = background->colorIndex;
  std::weak_ptr<bool> alive = alive_;
  gameWatch = NewTickingClock(gameWatchSeconds, alive, [this] {
    StopChannel(EFX_CHANNEL2);
    gameOver(GameOverReason::TimeOut);
  });
  // The scale is set before the position, because contentWidth below is the scaled width.
  gameWatch->setXScale(0.85), gameWatch->setYScale(0.85);
  const auto v = Visible();
  gameWatch->setPosition(v.right - gameWatch->contentWidth() - 10, ui::SafeArea().top + 10);  // below the notch band
  gameWatch->name = "template-gamewatch";
  // The pointers are cleared as well as the objects removed, so a gauge whose flag is now off is
  // null and start, pause and disable pass over it.
  SafeRemove(timeGague), SafeRemove(progressBar);
  timeGague.reset(), progressBar.reset();
  if (timeGagueOn) {
    ui::TimeBarOptions to;
    to.timeOutSec = timeGagueSeconds;
    to.onTimeOut = [this, alive](engine::FrameEvent&) {
      if (!alive.expired()) onGaugeTimeOut();
    };
    timeGague = ui::timebar_mini::New(to);
    // The time gauge is placed by its centre, hence the half sizes; the progress row below is
    // placed by its top left corner, hence the full ones.
    timeGague->setPosition(v.left + 13 + timeGague->contentWidth() / 2, v.bottom - 13 - timeGague->contentHeight() / 2);
  }
  if (progressBarOn) {
    progressBar = ui::progress_bar::New({.barsCount = progressBars});
    progressBar->setPosition(v.right - 16 - progressBar->contentWidth(), v.bottom - 16 - progressBar->contentHeight());
  }
  // The background goes in first and so lies under the rest; gauges that are switched off are null
  // and skipped.
  for (auto& o : std::vector<std::shared_ptr<engine::DisplayObject>>{background, gameWatch, timeGague, progressBar})
    if (o) view->insert(o);
}

void MinigameTemplate::start() {
  ++starts;
  if (timeGague) timeGague->start();
  if (progressBar) progressBar->blink();
  if (gameWatch) gameWatch->start();
}

// Stops the kit's timers first, then the widgets. The clock's flag is set only when this call
// stopped a running clock. Help shown before start() therefore leaves the flag false, and resume
// does not set off a clock that never ran.
void MinigameTemplate::pause() {
  kit().pauseAll();
  if (timeGague && !timeGague->isPaused) timeGague->pause(), timeGagueShouldResume = true;
  if (auto& s = minigame().spinner) s->pause();
  StopChannel(EFX_CHANNEL2);
  if (gameWatch && !gameWatch->isTimeOut && !gameWatch->isPaused && gameWatch->isRunning)
    gameWatch->pause(), gameWatchShouldResume = true;
  spriteHelper::pauseAllSprites();
}

void MinigameTemplate::resume() {
  kit().resumeAll();
  if (gameWatch && !gameWatch->isTimeOut && gameWatchShouldResume) gameWatch->resume(), gameWatchShouldResume = false;
  if (timeGague && timeGague->isPaused) timeGague->resume(), timeGagueShouldResume = false;
  if (auto& s = minigame().spinner) s->resume();
  spriteHelper::resumeAllSprites();
}

void MinigameTemplate::disable() {
  if (timeGague) timeGague->setAlpha(0.5);
  if (progressBar) progressBar->unBlink(), progressBar->setAlpha(0.5);
}

// Shows the time-up band, built on first need and kept until clean. On TimeOut the alarm plays
// first and the band comes when it ends; on Failed the band and the fail sound come at once.
void MinigameTemplate::gameOver(GameOverReason reason) {
  disable();
  auto* view = viewPtr().get();
  if (!view) return;
  std::weak_ptr<bool> alive = alive_;
  if (!timeUpGroup) {
    auto b = MakeTimeUpBand([this, alive] {
      if (!alive.expired()) retry();
    });
    b.group->name = "template-timeup";
    timeUpGroup = b.group, timeUpRect = b.rect, timeUpButton = b.button;
    view->insert(timeUpGroup);
  }
  TimeUpBand band{timeUpGroup, timeUpRect, timeUpButton, timeUpImage};
  SetBandPicture(band, reason != GameOverReason::TimeOut);
  // The picture is stored back, because band is a local copy and the next call has to hand the
  // current picture to SetBandPicture.
  timeUpImage = band.image;
  auto showBand = [this, alive] {
    if (alive.expired()) return;
    TimeUpBand b{timeUpGroup, timeUpRect, timeUpButton, timeUpImage};
    ShowBand(b);
  };
  if (reason == GameOverReason::TimeOut) {
    PlaySound(ALARM_SOUND, EFX_CHANNEL2, [showBand] {
      PlaySound(FAIL_SOUND, EFX_CHANNEL2, {});
      showBand();
    });
  } else {
    PlaySound(FAIL_SOUND, EFX_CHANNEL2, {});
    showBand();
  }
}

// Runs the scene's cycle by hand: clean, build, enter. The help flag is already saved by then, so
// enterScene goes straight to the start timer, and it hides the loading group again.
void MinigameTemplate::retry() {
  dbg("Retrying...");
  if (Global().loadingGroup) Global().loadingGroup->setVisible(true);
  engine::OldSceneEvent e;
  e.view = viewPtr().get();
  destroyScene(e);
  prepare();
  enterScene(e);
}

// Holds the game while the help is open. If no dialog can be made, onClosed runs directly, so the
// game resumes and cb still runs; otherwise a first play would never start.
void MinigameTemplate::showInstruction(std::function<void()> cb) {
  pause();
  std::weak_ptr<bool> alive = alive_;
  ui::InstructionDialogOptions o;
  o.colorIndex = colorIndex;
  o.onClosed = [this, alive, cb] {
    if (alive.expired()) return;
    resume();
    SafeExecute(cb);
  };
  if ((instructionDialog = ui::game_ui().createMiniGameInstructionDialog(gameId, o))) instructionDialog->show();
  else o.onClosed();
}

// Waits one second on the kit, so pause holds this delay too. The handle is emptied before start,
// leaving clean nothing stale to cancel.
void MinigameTemplate::beginStartTimer() {
  std::weak_ptr<bool> alive = alive_;
  startTimer = kit().performWithDelay(1000, [this, alive] {
    if (alive.expired()) return;
    startTimer = {};
    start();
  });
}

void MinigameTemplate::enterScene(engine::OldSceneEvent&) {
  if (Global().loadingGroup) Global().loadingGroup->setVisible(false);
  if (Global().backBtnGroup) Global().backBtnGroup->setVisible(true), Global().backBtnGroup->setAlpha(1);
  std::weak_ptr<bool> alive = alive_;
  Global().homeButtonOnRelease = [this, alive] {
    if (!alive.expired()) back();
  };
  auto rec = vutils::loadMinigame(gameId);
  if (!rec) rec = DefaultRecord(gameId);
  if (!rec->isInstructionShowed) {
    // The flag is saved before the dialog opens, so leaving during the help does not bring it up
    // again next time.
    rec->isInstructionShowed = true;
    vutils::saveMinigame(*rec);
    showInstruction([this, alive] {
      if (!alive.expired()) beginStartTimer();
    });
  } else {
    beginStartTimer();
  }
}

void MinigameTemplate::didExitScene(engine::OldSceneEvent&) {
  if (auto sb = Global().storyboard) {
    // With the default gameId of 9 the name is "minigame9"; a scene registered under another name
    // is not purged here.
    const std::string self = "minigame" + std::to_string(gameId);
    if (sb->hasScene(self)) sb->purgeScene(self);
  }
}

void MinigameTemplate::destroyScene(engine::OldSceneEvent&) { clean(); }

void MinigameTemplate::back() {
  thai_tts::thaiTTS().cancel();
  StopChannel(EFX_CHANNEL), StopChannel(EFX_CHANNEL2), StopChannel(EFX_CHANNEL3);
  vutils::returnToMinigameMenu({starCount, GameId(gameId)});
  if (auto sb = Global().storyboard) Global().previousScene = sb->currentName();
}

// The timer goes first, so start cannot run on removed widgets. colorIndex is left alone for the
// retry.
void MinigameTemplate::clean() {
  SafeCancel(startTimer);
  startTimer = {};
  for (auto& o : std::vector<std::shared_ptr<engine::DisplayObject>>{background, gameWatch, timeGague, progressBar,
                                                                      timeUpGroup})
    SafeRemove(o);
  background.reset(), gameWatch.reset(), timeGague.reset(), progressBar.reset(), timeUpGroup.reset();
  timeUpButton.reset(), timeUpRect.reset(), timeUpImage.reset();
}

void VMinigame::prepare() { dbg("A"); }

}  // namespace legacy
