#pragma once
// The game entry's own state: the shell objects that float above every
// scene, the back-key protocol, the error handler's count and the friends
// ranking. What the libraries below read lives in Global() (foundation/global.h);
// this is what only the entry's global functions use.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/server_helper.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/writing.h"

namespace engine {
class Group;
}
namespace ui {
class TextBar;
class MultiTextBar;
class ScoreBoard;
class ServerIndicator;
class Stopwatch;
}  // namespace ui
class FilmRect;
namespace debugger {
class Profiler;
}

namespace shell {

class MessageDialog;

struct ShellState {
  // --- made by Initialize ----------------------------------------------
  // The home and help buttons, the score board, the server indicator and
  // the coin-bonus pill live in Global() (the screens below read them);
  // the accessors after this struct give them their types.
  std::shared_ptr<FilmRect> shellFilm;  // the shell's own dimming film (Global().filmRect is the current one)
  double xStart = 0, yStart = 0;  // where backBtnGroup stands
  std::shared_ptr<ui::TextBar> coinsGroup;
  std::shared_ptr<ui::MultiTextBar> starsGroup;
  std::shared_ptr<ui::Stopwatch> askCountdown;
  std::shared_ptr<engine::Group> deviceBackButton;
  std::shared_ptr<debugger::Profiler> frameGraph;  // the frame-rate overlay, made on first use
  bool initialized = false;

  // --- the device back key ------------------------------------------------
  std::optional<std::int64_t> pressBackTime;  // wall seconds of the last accepted press
  bool backDownPress = false;                 // "back" went down, not yet handled
  std::function<void()> olderSavedHandler;    // SetDeviceBackButtonHandler's slot

  // --- the unhandled-error handler ----------------------------------------
  int ErrorDialogNums = 0;
  std::string ErrorMsg;  // every message of the run, oldest first, "\n" between
  bool exitScheduled = false;
  std::vector<std::weak_ptr<MessageDialog>> errorDialogs;  // the red dialogs of the run

  // --- the social connection ------------------------------------------------
  // The friends ranking as the app server sent it (the walkers made from
  // it are hooks::maps().walkerDict, the player's rank hooks::writing().currentRank).
  std::shared_ptr<std::vector<online::RankEntry>> playerList = std::make_shared<std::vector<online::RankEntry>>();
  // The start connected a player who was logged in: that is the run's one
  // automatic connection, so the menu does not connect again after its intro.
  bool connectedAtStart = false;
  // An owed reward (rating, page visit) shows its popup, not yet credited.
  bool payingOwedReward = false;

  // --- screen globals of the older screens ------------------------------------
  double ScreenW = 0, ScreenH = 0;
  std::string ScreenCaptureExtension = ".png";
};

ShellState& Shell();
// The shell's objects kept in Global(), with their types; null before the
// shell is built.
std::shared_ptr<ui::ScoreBoard> Scoreboard();
std::shared_ptr<ui::ServerIndicator> LoadIndicator();
// Removes the latest dialog's film (Global().filmRect) as a screen that
// opens clean does; the shell's own film stays where Initialize put it.
void RemoveDialogFilm();
// A fresh state (a new entry, tests).
void ResetShell();

}  // namespace shell
