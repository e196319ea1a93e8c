#pragma once
// Badges and effects of the game interface factory: the coin-bonus pill
// (game_ui().createCoinsBonusGroup), and, declared in ui/game_ui.h, the
// blink effect, the reward icon, the policy pill and the picture frame.
// Their fades and transitions go through the kit.

#include <memory>
#include <optional>

#include "engine/display/container.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"

namespace ui {

// "+<bonus>%" beside a coin on a dark pill 10 px in from the visible area's
// bottom-left corner; made transparent.
class CoinsBonusGroup : public engine::Container {
 public:
  CoinsBonusGroup(double w, double h) : engine::Container(w, h) {}
  ~CoinsBonusGroup() override;

  double bonus = 0;  // the bonus the pill was made (or last rebuilt) with
  engine::Handle trans, timer;
  std::shared_ptr<engine::RoundedRect> rect;
  std::shared_ptr<engine::DisplayObject> coin;
  std::shared_ptr<engine::Text> text;

  // Rebuilt in place for the level system's bonus when it differs from bonus.
  void refresh();
  // Fades in over 300 ms with the current bonus (the pill keeps its width);
  // with autoHide it fades out again over 300 ms, 1500 ms after the call.
  void show(bool autoHide = false);

 private:
  friend class GameUi;
  void layout(double b);
};

}  // namespace ui
