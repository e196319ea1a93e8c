#pragma once
// The toast and the green OK button of the game interface factory.
//
// Toast (game_ui().createAlertDialog): a dark rounded box with an icon and a
// short text that pops in, can hide itself after a while and hides when
// tapped. Its transitions and timer are the engine's plain ones: pausing or
// cancelling all of the kit's work leaves a toast alone. show and hide
// cancel each other's pending work, so the last call wins.
//
// Green OK button (game_ui().createGreenOkButton): the round OK button in
// the bottom-right corner of the visible area; its pop-in runs on the kit.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/shapes.h"
#include "engine/time/timers.h"
#include "modules/script/thai_text.h"
#include "ui/vbutton.h"

namespace ui {

class Toast : public engine::Group {
 public:
  ~Toast() override;

  std::shared_ptr<engine::RoundedRect> bg;  // callers may change its alpha
  std::shared_ptr<engine::DisplayObject> icon;
  std::shared_ptr<ThaiText> text;
  engine::Handle dialogTrans, dialogTimer;
  std::function<void()> onHide;  // given at creation; runs after every hide

  // New text; the background is rebuilt for it (black at 0.6: darker than a new toast).
  void setText(const std::string& t);
  // New icon 15 px from the left edge; the background keeps its size.
  void setIcon(const std::string& path);
  void cancelTween();
  // Shrinks to 0.1 and fades out over ms; then invisible at alpha and scale
  // 1, the creation's onHide, then onDone.
  void hide(double ms, std::function<void()> onDone = {});
  // Pops in over 300 ms; then onShown, and with autoHideMs a hide over
  // 300 ms that many ms later, calling onHidden.
  void show(std::optional<double> autoHideMs = std::nullopt, std::function<void()> onShown = {},
            std::function<void()> onHidden = {});
  bool tap(engine::TapEvent& e);

 private:
  friend class GameUi;
  void build(const std::string& message, const std::string& iconPath);
  void layout(double bgAlpha);
};

struct OkShowOptions {
  double delay = 0;  // ms before the pop-in
  std::function<void()> onComplete{};
};

class GreenOkButton : public engine::Group {
 public:
  ~GreenOkButton() override;
  ButtonPtr button;
  engine::Handle transition;  // the running pop-in

  // To the front, from scale 0.1 and alpha 0 to 1 over 300 ms after the delay.
  void show(OkShowOptions o = {});
};

}  // namespace ui
