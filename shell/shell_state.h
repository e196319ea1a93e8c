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

namespace engine {
class Group;
}
namespace ui {
class Button;
class TextBar;
class MultiTextBar;
class ScoreBoard;
class ServerIndicator;
class Stopwatch;
class CoinsBonusGroup;
}  // namespace ui
class FilmRect;
namespace debugger {
class Profiler;
}

namespace shell {

class MessageDialog;

// One row of a friends ranking as the app server sends it.
struct RankEntry {
  std::string facebookId;
  std::string name;
  std::string location;  // code point of the letter written last, as sent
  double score = 0, position = 0, highscore = 0, stars = 0;
  std::optional<double> level, exp;
};

// A friend on the letter map.
inline constexpr int PLAYER_WALKER = 1, FRIENDS_WALKER = 2;
struct WalkerRecord {
  int type = FRIENDS_WALKER;
  int colorId = 2;  // 1..7
  std::string facebookId, name;
  long letterId = 3585;
  double score = 0, highscore = 0, stars = 0, rank = 0, level = 1, exp = 0;
};

struct ShellState {
  // --- made by Initialize ----------------------------------------------
  std::shared_ptr<FilmRect> filmRect;  // the shell's own dimming film
  std::shared_ptr<ui::Button> homeButton, helpButton;
  double xStart = 0, yStart = 0;  // where backBtnGroup stands
  std::function<void()> helpButtonOnRelease;  // each scene that shows the help button sets it
  std::shared_ptr<ui::TextBar> coinsGroup;
  std::shared_ptr<ui::MultiTextBar> starsGroup;
  std::shared_ptr<ui::ScoreBoard> scoreboard;
  std::shared_ptr<ui::ServerIndicator> LoadIndicator;
  std::shared_ptr<ui::Stopwatch> askCountdown;
  std::shared_ptr<ui::CoinsBonusGroup> coinsBonusGroup;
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
  std::shared_ptr<std::vector<RankEntry>> playerList = std::make_shared<std::vector<RankEntry>>();
  std::map<long, std::vector<WalkerRecord>> walkerDict;
  std::optional<double> currentRank;

  // --- screen globals of the older screens ------------------------------------
  double ScreenW = 0, ScreenH = 0;
  std::string ScreenCaptureExtension = ".png";
};

ShellState& Shell();
// A fresh state (a new entry, tests).
void ResetShell();

}  // namespace shell
