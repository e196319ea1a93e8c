#pragma once
// The reward wheel: twelve lettered segments, a cursor that steps one
// segment every 33 ms, a stop that slows it over 25 to 36 more draws, and a
// result card with the prize. The wheel reports the prize (onShowResult) and
// changes no player data; its owner pays and saves.
//
// The device back key does the next thing: from show it stops the spin,
// from the stop it skips to a result, from the result it closes the wheel.
// The wheel never gives the key back: the owner does in onClosed.
//
// Steps, the starburst's turning and the buttons' animations run through the
// timer and transition kit, so an owner's cancel-all stops a running wheel.

#include <functional>
#include <memory>
#include <optional>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "ui/vbutton.h"

namespace minigames {

class Roulette;
// What the wheel pays: coins, or stars for the star prize; the other is 0.
struct WheelPrize {
  Coins coins{};
  Stars stars{};
  bool isStars() const { return coins == 0; }
  // The number the result card shows.
  std::int64_t amount() const { return isStars() ? stars.value() : coins.value(); }
  friend bool operator==(const WheelPrize&, const WheelPrize&) = default;
};

struct RouletteEvent {
  Roulette* target = nullptr;
  WheelPrize gain{};  // onShowResult and onClosed: the prize
};

struct RouletteOptions {
  Stars starNum = 0;  // stars of the star prize (segment 1)
  std::function<void(RouletteEvent&)> onShow, onShowed, onShowResult, onClosed;
  // A whole number from lo to hi inclusive; default a random one.
  std::function<int(int lo, int hi)> random;
};

struct Segment {
  LetterCode letter = 0;           // code point
  const char* color = "";    // the result disc, six hex digits
  Coins coins = 0;           // 0: the star prize
};
// Segment k (1..12) is the one under the cursor at rotation 30 x (k - 1).
const std::array<Segment, 12>& wheelSegments();

class Roulette : public engine::Group {
 public:
  std::shared_ptr<engine::DisplayObject> background, cursor;
  ui::ButtonPtr stopButton, okButton;  // okButton stands on the stage, not in the wheel
  Stars starNum = 0;
  double baseScale = 1;                // the shown size: 1, or less where the screen is small
  double delay = 33;                   // ms before the next step
  std::optional<int> spinCount, spinLimit;  // set only while stopping
  std::optional<WheelPrize> gain;      // once the result shows
  std::shared_ptr<engine::Group> resultCard;
  std::shared_ptr<engine::DisplayObject> letterSprite;

  void stopSpin();
  void showResult();
  void skipToShowResult();
  void stop();
  void spin();
  void start();
  void show();
  void clean();
  void close(bool cleanAfter);

  bool isStopping() const { return spinLimit.has_value(); }
  // The segment under the cursor, 1..12.
  int segment() const;

 private:
  friend std::shared_ptr<Roulette> NewRoulette(RouletteOptions o);
  RouletteOptions o_;
  engine::Handle step_, burst_, okGrow_;
  bool closing_ = false;
  bool older_ = false;  // the older wheel (NewParentGate)
  friend std::shared_ptr<Roulette> NewParentGate(RouletteOptions o);
};

std::shared_ptr<Roulette> NewRoulette(RouletteOptions o = {});

// The older wheel (no screen shows it): the same wheel, but its stop button
// stops at once without the back key's steps, it never takes the device back
// key, its card texts are in the secondary font (title 30, prize 36), and the
// cash sound rings for a prize above 3.
std::shared_ptr<Roulette> NewParentGate(RouletteOptions o = {});

}  // namespace minigames
