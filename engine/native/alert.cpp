/*
 * Builds message boxes out of display objects and keeps the open ones in a vector, oldest first.
 * show() works out the layout, inserts the finished group into the alert layer and stores an entry
 * under a fresh handle. A button release arrives through press(), the back key or a caller through
 * cancel(); both end in finish(), which drops the entry and its view before the listener runs. A
 * handle whose alert is gone is not found, so late calls return false, null or an empty list.
 */
#include "engine/native/alert.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/native/native.h"
#include "engine/native/per_runtime.h"
#include "engine/scene/layers.h"
#include "engine/widget/button.h"
#include "engine/widget/theme.h"

namespace engine {

Alerts::Alerts(Runtime& rt) : rt_(rt) {
  Native::of(rt).pushBackHandler(
      [this](KeyEvent& e) {
        // With no alert open the handler declines, so the key goes on to other handlers. Otherwise
        // it takes every phase but closes only on the release, so nothing behind the alert sees
        // half of a key press.
        if (alerts_.empty()) return false;
        if (e.phase == KeyPhase::Up) cancel(alerts_.back().h);
        return true;
      },
      true);
}

Alerts& Alerts::of(Runtime& rt) { return perRuntime<Alerts>(rt); }

Alerts::Item* Alerts::find(AlertHandle h) {
  for (auto& a : alerts_)
    if (a.h == h) return &a;
  return nullptr;
}

const Alerts::Item* Alerts::find(AlertHandle h) const {
  for (auto& a : alerts_)
    if (a.h == h) return &a;
  return nullptr;
}

AlertHandle Alerts::show(const std::string& title, const std::string& message,
                         const std::vector<std::string>& buttons, std::function<void(AlertEvent&)> listener) {
  const WidgetTheme& t = theme();
  const double W = rt_.contentWidth(), H = rt_.contentHeight();
  const double unit = std::min(W, H);  // sizes follow the shorter side of the content
  // At 768x1024 unit is 768 and the box 614.4 wide. The W - 20 term wins only on content narrower
  // than 100.
  const double boxW = std::min(unit * 0.8, W - 20);
  const double pad = unit * 0.04;
  const double titleSize = unit * 0.045, messageSize = unit * 0.036, buttonSize = unit * 0.04;
  const double buttonH = unit * 0.1;
  const double rule = std::max(1.0, std::round(unit * 0.0025));

  // Ids count up from 1 and are not reused, so a default handle (0) matches no alert.
  AlertHandle h{next_++};
  auto view = Group::make();
  view->name = "alert";

  auto film = Rect::make(W * 3, H * 3);  // past any letterbox bleed
  film->setPosition(W / 2, H / 2);
  film->setFillColor(t.alertFilm);
  film->name = "alert.film";
  // Both listeners return true so that input outside the box stops here; a tap on the film does
  // not close the alert.
  film->onTouch([](TouchEvent&) { return true; });
  film->onTap([](TapEvent&) { return true; });
  view->insert(film);

  auto titleText = Text::make(TextOptions{title, 0, 0, boxW - 2 * pad, 0, fonts::kSystemFontBold, titleSize,
                                          TextAlign::Center});
  titleText->setFillColor(t.alertTitle);
  titleText->name = "alert.title";
  auto messageText = Text::make(TextOptions{message, 0, 0, boxW - 2 * pad, 0, fonts::kSystemFont, messageSize,
                                            TextAlign::Center});
  messageText->setFillColor(t.alertMessage);
  messageText->name = "alert.message";

  const bool row = buttons.size() <= 2;
  const std::size_t n = std::max<std::size_t>(1, buttons.size());
  // The texts are made before the box because their wrapped heights decide its height. An empty
  // one counts as 0 and is not inserted below.
  const double titleH = title.empty() ? 0 : titleText->height();
  const double messageH = message.empty() ? 0 : messageText->height();
  const double textH = pad + titleH + (titleH > 0 && messageH > 0 ? pad / 2 : 0) + messageH + pad;
  const double buttonsH = row ? buttonH : buttonH * static_cast<double>(n);
  const double boxH = textH + (buttons.empty() ? 0 : buttonsH);

  auto box = RoundedRect::make(boxW, boxH, unit * 0.025);
  box->setFillColor(t.alertBox);
  box->name = "alert.box";
  box->setPosition(W / 2, H / 2);
  box->onTouch([](TouchEvent&) { return true; });
  view->insert(box);
  const double top = H / 2 - boxH / 2;

  titleText->setAnchor(0.5, 0);
  titleText->setPosition(W / 2, top + pad);
  if (!title.empty()) view->insert(titleText);
  messageText->setAnchor(0.5, 0);
  messageText->setPosition(W / 2, top + pad + titleH + (titleH > 0 ? pad / 2 : 0));
  if (!message.empty()) view->insert(messageText);

  Item item;
  item.h = h;
  // Title and message are stored even when empty, so the label of button k is at texts[k + 1].
  item.texts = {title, message};
  item.numButtons = static_cast<int>(buttons.size());
  item.listener = std::move(listener);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Two buttons in a 614.4 wide box on 768 wide content get 307.2 each, centred at 230.4 and
    // 537.6.
    double bw = row ? boxW / static_cast<double>(n) : boxW;
    double bx = row ? W / 2 - boxW / 2 + bw * (static_cast<double>(i) + 0.5) : W / 2;
    double by = top + textH + (row ? buttonH / 2 : buttonH * (static_cast<double>(i) + 0.5));
    // A rule above each row of buttons, and between buttons side by side.
    if (!row || i == 0) {
      auto line = Rect::make(boxW, rule);
      line->setFillColor(t.alertLine);
      line->setPosition(W / 2, by - buttonH / 2);
      view->insert(line);
    }
    if (row && i > 0) {
      auto line = Rect::make(rule, buttonH);
      line->setFillColor(t.alertLine);
      line->setPosition(bx - bw / 2, by);
      view->insert(line);
    }
    ButtonOptions bo;
    bo.x = bx;
    bo.y = by;
    bo.width = bw;
    bo.height = buttonH;
    bo.label = buttons[i];
    bo.font = fonts::kSystemFont;
    bo.fontSize = buttonSize;
    bo.labelColor = t.alertButton;
    bo.labelOverColor = Color{t.alertButton.r, t.alertButton.g, t.alertButton.b, 0.4};
    bo.scrollHandOver = 0;
    int index = static_cast<int>(i) + 1;
    // Captures the handle, not the Item: the vector moves its items as alerts come and go, and a
    // stale handle is merely not found.
    bo.onRelease = [this, h, index](ButtonEvent&) { press(h, index); };
    auto b = Button::make(bo);
    b->name = "alert.button" + std::to_string(index);
    view->insert(b);
    item.texts.push_back(buttons[i]);
  }
  item.view = view;
  Group& layer = alertLayer(rt_.stage());
  layer.insert(view);
  layer.toFront();
  alerts_.push_back(std::move(item));
  return h;
}

void Alerts::finish(AlertHandle h, const char* action, int index) {
  auto it = std::find_if(alerts_.begin(), alerts_.end(), [&](const Item& a) { return a.h == h; });
  if (it == alerts_.end()) return;
  // The entry is moved out and erased before the listener is called, so the listener may show or
  // cancel alerts freely, and a second press or cancel of this handle cannot call it again.
  Item item = std::move(*it);
  alerts_.erase(it);
  item.view->removeSelf();
  if (item.listener) {
    AlertEvent ev{action, index};
    rt_.guard([&] { item.listener(ev); });
  }
}

bool Alerts::cancel(AlertHandle h) {
  if (!find(h)) return false;
  finish(h, "cancelled", 0);
  return true;
}

bool Alerts::press(AlertHandle h, int index) {
  Item* it = find(h);
  // An index out of range leaves the alert open; one shown without buttons can only be cancelled.
  if (!it || index < 1 || index > it->numButtons) return false;
  finish(h, "clicked", index);
  return true;
}

bool Alerts::isShowing(AlertHandle h) const { return find(h) != nullptr; }

AlertHandle Alerts::newest() const { return alerts_.empty() ? AlertHandle{} : alerts_.back().h; }

// The returned pointer does not keep the group alive; use it only while the alert is showing.
Group* Alerts::view(AlertHandle h) const {
  const Item* it = find(h);
  return it ? it->view.get() : nullptr;
}

std::vector<std::string> Alerts::texts(AlertHandle h) const {
  const Item* it = find(h);
  return it ? it->texts : std::vector<std::string>{};
}

}  // namespace engine
