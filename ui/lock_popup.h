#pragma once
// The lock popup: how many more stars a locked letter egg still needs. A
// picture that carries the words around a number pops in at the centre of
// the screen, stays 1200 ms and shrinks away, or goes at once when tapped.
//
//   auto p = ui::lock_popup::New({.onClose = [](ui::LockPopup& p) { p.removeSelf(); }});
//   p->show(1500);   // reads 1,500; closes by itself 1800 ms later
//
// Its transitions and timer are the engine's plain ones, not the kit's.
// Removing the popup inside onClose is allowed.

#include <functional>
#include <memory>
#include <optional>

#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"

namespace ui {

class LockPopup;

struct LockPopupOptions {
  std::optional<double> x{}, y{};  // centre; default the content area's centre
  std::function<void(LockPopup&)> onShow{};   // at the start of the pop-in
  std::function<void(LockPopup&)> onClose{};  // when the shrink has ended
};

class LockPopup : public engine::Group {
 public:
  explicit LockPopup(LockPopupOptions o) : opts_(std::move(o)) {}
  ~LockPopup() override;

  std::shared_ptr<engine::DisplayObject> picture;
  std::shared_ptr<engine::Text> text;
  engine::Handle lockPopTrans, lockPopTimer;

  // n with thousands separators, its top-left corner at (230, 9) of the picture.
  void setText(double n);
  // Shrinks to 0.1 and fades out over ms, then onClose.
  void hide(double ms);
  // Pops in with n: 300 ms, then 1200 ms shown, then hide(300).
  void show(double n);
  bool tap(engine::TapEvent& e);

 private:
  friend std::shared_ptr<LockPopup> NewLockPopup(LockPopupOptions o);
  void build();
  void cancel();
  LockPopupOptions opts_;
};

std::shared_ptr<LockPopup> NewLockPopup(LockPopupOptions o = {});
namespace lock_popup {
inline std::shared_ptr<LockPopup> New(LockPopupOptions o = {}) { return NewLockPopup(std::move(o)); }
}  // namespace lock_popup

}  // namespace ui
