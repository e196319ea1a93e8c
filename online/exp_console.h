#pragma once
// The experience console of the level system: the player's avatar, the
// level, an experience bar and the experience count, in a small panel that
// pops up to count a gain of experience with sound.
//
//   auto c = online::ExpConsole::New({});   stage.insert(c);
//   c->showAddExpDialog(84, {.onClosed = [] { ... }});
//
// addExp works the new level and experience out and saves them first
// (RPGConsole::addExp), then counts the shown values up to them on one
// repeating kit timer: an increment of ceil(gain / step) every
// increment * duration / gain ms; what an increment carries past a level's
// need is dropped, so the count always ends on the saved values.
// Every delay and fade runs on the timer and transition kit.
//
// The avatar is the letter maps' still player tile (hooks::online().newAvatarTile),
// in its offline look at first; without that hook a plain picture of the
// player's avatar stands in its place and follows the same calls.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/hooks/online.h"
#include "online/rpgconsole.h"

namespace engine {
class Text;
}
namespace ui {
class VProgressBar;
}

namespace online {

struct ExpConsoleOptions {
  std::optional<std::string> facebookId{};  // the tile's social id; default the player record's
  std::optional<double> level{}, exp{};  // shown at creation; default the player record's
  int step = 10;                         // counting steps of one gain
  double duration = 600;                 // ms the count of one gain lasts
  std::function<void()> onLevelUp{};     // kept as RPGConsole's onLevelUp
};

struct AddExpEvent {
  double level = 1, exp = 0;
  bool isLevelUp = false, isReachMax = false;
};

struct AddExpDialogCallbacks {
  std::function<void()> onShowed{}, onClosing{}, onClosed{};
};

class ExpConsole : public engine::Group {
 public:
  static std::shared_ptr<ExpConsole> New(ExpConsoleOptions o = {});
  ~ExpConsole() override;

  double level = 1, exp = 0, maxExp = 30;
  int step = 10;
  double duration = 600;
  std::string facebookId = "0";
  std::shared_ptr<AvatarTileHandle> tile;
  std::shared_ptr<engine::DisplayObject> avatar;  // the tile's view
  std::shared_ptr<engine::Text> levelTxt, expTxt, gainTxt;
  std::shared_ptr<ui::VProgressBar> expBar;
  engine::Handle timer;

  void addExp(double gain, std::function<void(const AddExpEvent&)> onDone);
  void setLevel(double l);
  void setExp(double e, double need);
  // The experience text as the console's exp alone, at the bar's right end.
  void update();
  void skip();
  // The tile shows the anonymous face.
  void offline();
  // Without a social id of its own the console (and its tile) takes the
  // player record's; the tile then shows the cached social picture, if any.
  void loadAvatar();
  // The console and the tile take the player record's social id; the tile
  // shows the cached picture when the file exists.
  void refresh();
  void show(std::function<void()> onShown = {}, double ms = 300);
  void hide(std::function<void()> onHidden = {}, double ms = 300);
  void showAddExpDialog(double gain, AddExpDialogCallbacks cb = {});
  // The level-up: onLevelUp, then the reward of the level reached, then onClosed.
  void levelUp(std::function<void()> onClosed);

 private:
  void build();
  void makeTile();
  double barLeft_ = 0, barRight_ = 0, barMid_ = 76;
};

}  // namespace online
