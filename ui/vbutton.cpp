#include "ui/vbutton.h"

#include <cmath>

#include "engine/core/runtime.h"

namespace ui {

using engine::TouchEvent;
using engine::TouchPhase;

Button::Button(const ButtonOptions& o) {
  color = o.color;
  textColor = o.textColor;
  downForce = o.downForce;
  onPress = o.onPress;
  onRelease = o.onRelease;
  onDragOut = o.onDragOut;
  onSwipe = o.onSwipe;
  delay = o.delaySec;
  maxSwipeDistance = o.maxSwipeDistance;
  scrollView = o.scrollView;
  enableAlpha_ = o.enableAlpha;
  throughTouch_ = o.throughTouch;
  font_ = o.font;
  fontSize_ = o.fontSize;
}

Button::~Button() {
  if (engine::Runtime::hasCurrent() && handBack_) engine::rt().kit().cancel(handBack_);
}

std::shared_ptr<Button> NewButton(const ButtonOptions& o) {
  auto b = std::make_shared<Button>(o);
  b->build(o);
  b->enable();
  return b;
}

void Button::build(const ButtonOptions& o) {
  if (o.body) {
    // The given object becomes the body; the button takes its place.
    body_ = o.body;
    if (engine::Group* p = body_->parent()) {
      std::size_t at = p->indexOf(body_.get());
      auto keep = body_;
      p->insertAt(at, shared_from_this());
    }
    setPosition(body_->x(), body_->y());
    insert(body_);
    body_->setPosition(0, 0);
  } else {
    // Until the drawn kinds land, a body-less button is an empty group.
    body_ = engine::Group::make();
    insert(body_);
    drawn_ = true;
  }
}

void Button::fire(const ButtonCallback& cb, TouchEvent& e, engine::DisplayObject* target,
                  const std::string& direction) {
  if (!cb) return;
  ButtonEvent ev(e);
  ev.button = this;
  ev.target = target;
  ev.direction = direction;
  auto keep = shared_from_this();  // the callback may remove the button
  cb(ev);
}

void Button::moveBack() {
  setPosition(xStart, yStart);
  for (auto& c : childStarts_)
    if (auto p = c.obj.lock()) p->setPosition(c.x, c.y);
}

void Button::forceRelease() { moveBack(); }

bool Button::touch(TouchEvent& e) {
  auto keep = shared_from_this();
  auto& rt = engine::rt();
  engine::Stage& stage = rt.stage();
  bool consumed = !throughTouch_;
  switch (e.phase) {
    case TouchPhase::Began: {
      std::int64_t now = rt.wallSeconds();
      // Both readings are whole seconds: with the default of 1 a second press
      // is refused only while the clock still shows the second of the first.
      if (pressTime && now - *pressTime < delay) return false;
      pressTime = now;
      isFocus = true;
      if (enableAlpha_) setAlpha(0.5);
      stage.setFocus(body_.get(), e.id);
      xStart = x();
      yStart = y();
      setPosition(xStart + downForce, yStart + downForce);
      childStarts_.clear();
      for (auto& w : childs) {
        if (auto c = w.lock()) {
          childStarts_.push_back({w, c->x(), c->y()});
          c->setPosition(c->x() + downForce, c->y() + downForce);
        }
      }
      fire(onPress, e, this);
      break;
    }
    case TouchPhase::Moved: {
      if (!isFocus) break;
      bool inside = body_->contentBounds().contains(e.x, e.y);
      if (!inside) {
        untouch(e);
        fire(onDragOut, e, this);
        break;
      }
      double dx = e.x - e.xStart, dy = e.y - e.yStart, m = maxSwipeDistance;
      const char* dir = nullptr;
      if (dx >= m || -dx >= m) {
        // A sideways swipe must stay level; a drifting move is ignored.
        if (std::fabs(dy) > 20) return false;
        dir = dx >= m ? "right" : "left";
      } else if (dy >= m) {
        dir = "down";
      } else if (-dy >= m) {
        dir = "up";
      }
      if (dir) {
        fire(onSwipe, e, body_.get(), dir);
        untouch(e);
      }
      break;
    }
    case TouchPhase::Ended: {
      if (!isFocus) break;
      if (enableAlpha_) setAlpha(1);
      setPosition(xStart, yStart);
      stage.setFocus(nullptr, e.id);
      isFocus = false;
      fire(onRelease, e, this);
      for (auto& c : childStarts_)
        if (auto p = c.obj.lock()) p->setPosition(c.x, c.y);
      break;
    }
    case TouchPhase::Cancelled:
      // A system interruption gives the press up, so the button does not
      // stay pushed down and focused.
      if (isFocus) untouch(e);
      break;
  }
  return consumed;
}

void Button::untouch(TouchEvent& e) {
  auto& rt = engine::rt();
  engine::Stage& stage = rt.stage();
  if (enableAlpha_) setAlpha(1);
  auto sv = scrollView.lock();
  if (!sv) {
    stage.setFocus(nullptr, e.id);
  } else {
    // Any other scroll view object: it gets the focus, and 66 ms later the
    // focus is released altogether.
    stage.setFocus(sv.get(), e.id);
    std::int64_t id = e.id;
    handBack_ = rt.kit().performWithDelay(66, [id] { engine::rt().stage().setFocus(nullptr, id); });
  }
  isFocus = false;
  moveBack();
}

void Button::setText(const std::string&) {}
void Button::setFillColor(double, double, double, std::optional<double>) {}
void Button::resetFillColor() {}

void Button::disableDownForce() {
  savedDownForce_ = downForce;
  downForce = 0;
}
void Button::enableDownForce() { downForce = savedDownForce_; }

void Button::enable() {
  if (enableAlpha_) setAlpha(1);
  if (!touchId_) {
    std::weak_ptr<Button> self = std::static_pointer_cast<Button>(shared_from_this());
    touchId_ = body_->onTouch([self](TouchEvent& e) {
      auto b = self.lock();
      return b ? b->touch(e) : false;
    });
  }
  fillBody(color);
}

void Button::disable(bool keepAlpha, bool gray) {
  if (enableAlpha_ && !keepAlpha) setAlpha(0.5);
  if (gray) fillBodyGray();
  if (touchId_) {
    body_->removeEventListener(touchId_);
    touchId_ = 0;
  }
}

void Button::setLabel(const std::string&) {}
std::string Button::getLabel() const { return {}; }
void Button::fillBody(const std::string&) {}
void Button::fillBodyGray() {}
void Button::placeLabelOnBody() {}

}  // namespace ui
