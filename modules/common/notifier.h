#pragma once
// The reward popup: what the player just gained (or lost) as badges in the
// middle of the screen, a star badge and a coin badge, each popping up with
// a sound and closing itself 1500 ms after it has grown.
//
// Badges run on plain timers and transitions, not the kit: a screen that
// cancels all of the kit's work must not strand a reward half shown (its
// caller waits for onClosed to remove its film).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/values.h"

namespace notifier {

struct BadgeOptions {
  std::string image{};                 // icon, top-left at the badge's origin
  double number = 0;                 // the amount shown with thousands separators
  std::optional<std::string> sign{};   // default "+" above 0, else nothing (a minus is the number's own)
  double fontSize = 42;
  std::optional<double> width{};       // background width; default text width + 104
  double x = 0, y = 0;               // where the badge's centre goes
  std::optional<std::string> textColor{};  // six hex digits
  bool noBackground = false;
  int sound = 0;                     // 1 CASH_SOUND, 2 WINK_SOUND, on EFX_CHANNEL
  bool autoClose = false;            // closes 1500 ms after it has grown
  std::function<void()> onShow{}, onClosing{}, onClosed{};
};

class Badge : public engine::Group {
 public:
  BadgeOptions opt;
  std::shared_ptr<engine::DisplayObject> background, icon;
  std::shared_ptr<engine::DisplayObject> text;
  engine::Handle transition, timer;
  void show();
  void close();
  bool isClosing() const { return closing_; }

 private:
  bool closing_ = false;
};

// A hidden badge carrying show and close.
std::shared_ptr<Badge> createNotify(BadgeOptions o);

struct ShowOptions {
  Stars stars = 0;
  Coins coins = 0;
  std::optional<double> x{}, y{};  // default the centre of the content area
  std::function<void()> onShow{}, onClosing{}, onClosed{};
};
// Shows the popup. onShow comes from the coin badge; onClosing and onClosed
// each run once, when the first badge closes. A popup with neither stars nor
// coins shows nothing and still finishes: onClosing and onClosed run on the
// next frame, so a caller waiting for them is never left hanging.
std::shared_ptr<engine::Group> show(ShowOptions o);

// Makes the two badge pictures, hidden, so their textures are ready; clean removes them.
void preload();
void clean();

}  // namespace notifier
