#pragma once
// The minigame corner and the game entry's shared bars: the help button, the
// minigame menu's page, the coin and star bars.

#include <functional>
#include <memory>

#include "foundation/values.h"

namespace engine {
class DisplayObject;
}  // namespace engine

namespace hooks {

// Filled and installed by the game entry.
struct Bars {
  // The help button beside the home button (alpha 0 until a screen shows it)
  // and what its release does (each screen sets it).
  std::shared_ptr<engine::DisplayObject> helpButton;
  std::function<void()> helpButtonOnRelease;
  // The minigame menu's page (from 1).
  int miniGamePageIndex = 1;
  // The coin bar and the star bar of textBarGroup: show a value (clamped to
  // the bar's maximum), counting up to it with the scoring sound when
  // animated. Unset: nothing shows.
  std::function<void(Coins coins, bool animate)> setCoinsText;
  std::function<void(Stars stars, Stars ranks, bool animate)> setStarsText;
};
Bars& bars();

}  // namespace hooks
