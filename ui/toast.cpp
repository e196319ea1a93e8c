/*
 * Builds a message box and a corner button and animates both. A toast is reused between showings:
 * show and hide first drop the pending tween or timer, then start a new one and keep its handle in
 * dialogTrans or dialogTimer, which the completion empties before it calls back. The closures hold
 * the toast weakly, so one that outlives it does nothing.
 */
#include "ui/toast.h"

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "modules/common/safe.h"
#include "ui/common.h"
#include "ui/game_ui.h"

namespace ui {

namespace {
constexpr double kEdge = 15;  // px from the box's left and right edges
constexpr double kGap = 12;   // px between icon and text

// One helper serves tweens and timers, so it offers the handle to both. The runtime test lets a
// destructor run after the engine is gone; the handle is emptied either way.
void cancelPlain(engine::Handle& h) {
  if (h && engine::Runtime::hasCurrent()) {
    engine::rt().timers().cancel(h);
    engine::rt().transitions().cancel(h);
  }
  h = {};
}
}  // namespace

std::shared_ptr<Toast> GameUi::createAlertDialog(const std::string& message, const std::string& icon, double x,
                                                 double y, std::function<void()> onHide) {
  // Without both parts there is no box: callers must expect null, and onHide is then dropped.
  if (message.empty() || icon.empty()) return nullptr;
  auto t = std::make_shared<Toast>();
  t->onHide = std::move(onHide);
  t->build(message, icon);
  engine::rt().stage().insert(t);
  t->setPosition(x, y);
  return t;
}

void Toast::build(const std::string& message, const std::string& iconPath) {
  name = "toast";
  setAnchorChildren(true);  // the position is the box's centre
  text = NewThaiText(message, 0, 0, SECONARY_FONT(), 48);
  icon = Picture(iconPath, 48, 48, 0, 0.5);
  layout(0.4);
  std::weak_ptr<Toast> self = std::static_pointer_cast<Toast>(ptr());
  onTap([self](engine::TapEvent& e) {
    auto s = self.lock();
    return s ? s->tap(e) : false;
  });
}

void Toast::layout(double bgAlpha) {
  SafeRemove(bg);
  double h = text->height() + 20;
  // With a 48 px icon and a text 200 px wide, the box is 48 + 12 + 200 + 30 = 290 px wide and the
  // text starts at 15 + 48 + 12 = 75.
  bg = engine::RoundedRect::make(icon->width() + kGap + text->width() + 2 * kEdge, h, 12);
  bg->setAnchor(0, 0);
  bg->setFillColor(0, 0, 0, bgAlpha);
  insertAt(0, bg);
  icon->setAnchor(0, 0.5);
  icon->setPosition(kEdge, h / 2);
  insert(icon);
  text->setAnchor(0, 0.5);
  text->setPosition(kEdge + icon->width() + kGap, h / 2);
  insert(text);
}

Toast::~Toast() {
  cancelPlain(dialogTrans);
  cancelPlain(dialogTimer);
}

void Toast::setText(const std::string& t) {
  text->setText(t);
  // This makes a new rectangle, so an alpha that a caller set on the old bg is not carried over.
  layout(0.6);
}

void Toast::setIcon(const std::string& path) {
  SafeRemove(icon);
  icon = Picture(path, 48, 48, 0, 0.5);
  icon->setPosition(kEdge, bg->height() / 2);
  insert(icon);
}

void Toast::cancelTween() {
  cancelPlain(dialogTrans);
  cancelPlain(dialogTimer);
}

void Toast::hide(double ms, std::function<void()> onDone) {
  cancelTween();
  std::weak_ptr<Toast> self = std::static_pointer_cast<Toast>(ptr());
  dialogTrans = plainTransitions().to(
      ptr(), engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(ms).then([self, onDone] {
        auto s = self.lock();
        if (!s) return;
        s->dialogTrans = {};
        s->setVisible(false);
        s->setAlpha(1);
        s->setXScale(1);
        s->setYScale(1);
        // A copy is run, so the callback may replace onHide while it executes.
        auto onHide = s->onHide;
        SafeExecute(onHide);
        SafeExecute(onDone);
      }));
}

void Toast::show(std::optional<double> autoHideMs, std::function<void()> onShown, std::function<void()> onHidden) {
  cancelTween();
  setVisible(true);
  // from() ends at the values the object has now, so they are put at rest first; after a hide cut
  // short at alpha 0.4, the pop-in would otherwise stop at 0.4.
  setAlpha(1);
  setXScale(1);
  setYScale(1);
  std::weak_ptr<Toast> self = std::static_pointer_cast<Toast>(ptr());
  dialogTrans = plainTransitions().from(
      ptr(), engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300).then(
                 [self, autoHideMs, onShown, onHidden] {
                   auto s = self.lock();
                   if (!s) return;
                   s->dialogTrans = {};
                   SafeExecute(onShown);
                   if (!autoHideMs) return;
                   // The wait counts from the end of the pop-in: with 2000, the hide begins about
                   // 2300 ms after show and ends near 2600.
                   s->dialogTimer = plainTimers().performWithDelay(*autoHideMs, [self, onHidden] {
                     if (auto t = self.lock()) {
                       t->dialogTimer = {};
                       t->hide(300, onHidden);
                     }
                   });
                 }));
}

bool Toast::tap(engine::TapEvent&) {
  // No onDone is passed, so a tap runs onHide but not the onHidden given to show.
  hide(200);
  return true;
}

// --- green OK button -------------------------------------------------------------

std::shared_ptr<GreenOkButton> GameUi::createGreenOkButton(std::function<void()> onRelease) {
  auto g = std::make_shared<GreenOkButton>();
  g->name = "greenOkButton";
  ButtonOptions o;
  o.body = Picture("images/mini/wheel-ok.png", 120, 120);
  o.downForce = 3;
  o.onRelease = [onRelease](ButtonEvent&) { SafeExecute(onRelease); };
  g->button = vbutton::New(o);
  g->insert(g->button);
  engine::rt().stage().insert(g);
  // Right and bottom edges 10 px in from the visible area's.
  VisibleRect v = VisibleArea();
  auto b = g->button->contentBounds();
  // The group has not been moved yet, so these bounds are offsets from its origin: with xMax 60
  // and a right edge of 1280, x becomes 1210.
  g->setPosition(v.right - 10 - b.xMax, v.bottom - 10 - b.yMax);
  return g;
}

GreenOkButton::~GreenOkButton() { CancelKit(transition); }

void GreenOkButton::show(OkShowOptions o) {
  toFront();
  setVisible(true);
  // The small, clear state is set before the tween, so the button stays unseen during the delay.
  setXScale(0.1);
  setYScale(0.1);
  setAlpha(0);
  CancelKit(transition);
  auto p = engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300).withDelay(o.delay);
  p.onComplete = [cb = o.onComplete] { SafeExecute(cb); };
  transition = kit().to(ptr(), p);
}

}  // namespace ui
