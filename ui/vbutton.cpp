#include "ui/vbutton.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/widget/scroll_view.h"
#include "foundation/constants.h"
#include "foundation/hooks/log.h"
#include "modules/script/thai_text.h"
#include "ui/common.h"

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
    if (o.label) makeLabel(*o.label, o.font, o.fontSize), placeLabelOnBody(0);
    return;
  }
  if (!o.bodyImage.empty()) {
    auto img = engine::Image::make(o.bodyImage);
    if (!img) dbg("missing picture " + o.bodyImage);
    body_ = img ? std::static_pointer_cast<engine::DisplayObject>(img) : engine::Rect::make(64, 64);
    background = body_;
    insert(body_);
    if (o.label) makeLabel(*o.label, o.font, o.fontSize), placeLabelOnBody(0);
    return;
  }
  // A drawn button: a rounded rectangle under a content group of label and icon.
  drawn_ = true;
  content_ = engine::Group::make();
  content_->setAnchorChildren(true);  // centred on the button's origin
  makeLabel(o.label.value_or("Button"), o.font, o.fontSize);
  content_->insert(text);
  double iconW = 0;
  if (!o.icon.empty()) {
    auto ic = engine::Image::make(o.icon);
    if (ic) {
      ic->setAnchor(0, 0);
      content_->insert(ic);
      icon = ic;
      iconW = ic->width();
      if (static_cast<ThaiText&>(*text).getText().empty()) {
        text->removeSelf();
        text = nullptr;
      } else {
        text->setPosition(iconW + text->width() / 2 + 7, ic->height() / 2);
      }
    } else {
      dbg("missing picture " + o.icon);
    }
  }
  double w = o.width;
  if (o.autoSize) w = (text ? text->width() : 0) + iconW + 2 * o.padding;
  auto rr = engine::RoundedRect::make(w, o.height, 6);
  rr->setStrokeWidth(3);
  rr->setStrokeColor(Hex(o.strokeColor));
  rr->setFillColor(Hex(o.color));
  body_ = rr;
  insert(body_);
  insert(content_);
  // A label drawn within a few px of the top or the bottom edge (the tall
  // last stroke of "Cancel" in the handwritten font met the border) moves in
  // from it, never past the middle of the room between the edges.
  if (text) {
    constexpr double kGap = 5;  // from the edge, beyond the 3 px stroke's inner half
    const engine::Bounds ink = engine::contentInkBounds(*text), box = body_->contentBounds();
    if (!ink.empty) {
      const double top = ink.yMin - box.yMin - kGap, bottom = box.yMax - kGap - ink.yMax;
      if (top < 0 && bottom > 0) content_->translate(0, std::min(-top, (bottom - top) / 2));
      else if (bottom < 0 && top > 0) content_->translate(0, -std::min(-bottom, (top - bottom) / 2));
    }
  }
}

void Button::makeLabel(const std::string& label, const std::string& font, double size) {
  auto t = NewThaiText(label, 0, 0, font, size);
  t->setFillColor(Hex(textColor));
  text = t;
  if (content_) content_->insert(t);
  else insert(t);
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
      if (pressTime && now - *pressTime < delay) {
        dbg("double tab not allow");
        return false;
      }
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
  } else if (auto* lib = dynamic_cast<engine::ScrollView*>(sv.get())) {
    // The library's scroll view takes the running touch over and scrolls from here.
    lib->takeFocus(e);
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

void Button::setText(const std::string& t) {
  auto* label = dynamic_cast<ThaiText*>(text.get());
  if (!label) return;
  label->setText(t);
  // A drawn button's content group re-centres itself on its new bounds.
  if (!drawn_) placeLabelOnBody(0);
}

void Button::setFillColor(double r, double g, double b, std::optional<double> a) {
  auto* img = dynamic_cast<engine::Image*>(background.get());
  if (!img) return;
  img->setFillColor(r, g, b, a.value_or(img->fillColor().a));
}

void Button::resetFillColor() {
  if (auto* img = dynamic_cast<engine::Image*>(background.get())) img->setFillColor(1, 1, 1, img->fillColor().a);
}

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

void Button::setLabel(const std::string& t) {
  if (text) text->removeSelf();
  // Always the brand font at 30, whatever the button was made with.
  auto label = NewThaiText(t, 0, 0, std::string(PRIMARY_FONT), 30);
  label->setFillColor(Hex(textColor));
  text = label;
  insert(label);
  placeLabelOnBody(-2);
}

std::string Button::getLabel() const {
  auto* label = dynamic_cast<ThaiText*>(text.get());
  return label ? label->getText() : std::string();
}

void Button::fillBody(const std::string& hex) {
  // A group keeps its own colours.
  engine::Color c = Hex(hex);
  if (auto* img = dynamic_cast<engine::Image*>(body_.get())) img->setFillColor(c.r, c.g, c.b, img->fillColor().a);
  else if (auto* sh = dynamic_cast<engine::Shape*>(body_.get())) sh->setFillColor(c.r, c.g, c.b, sh->fillColor().a);
}

void Button::fillBodyGray() {
  if (auto* img = dynamic_cast<engine::Image*>(body_.get())) img->setFillColor(0.7, 0.7, 0.7, img->fillColor().a);
  else if (auto* sh = dynamic_cast<engine::Shape*>(body_.get())) sh->setFillColor(0.7, 0.7, 0.7, sh->fillColor().a);
}

void Button::placeLabelOnBody(double dy) {
  if (!text) return;
  // The body's middle in the button's coordinates.
  engine::Bounds b = body_->localBounds();
  engine::Point mid = body_->localMatrix().apply((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  text->setPosition(mid.x, mid.y + dy);
}

}  // namespace ui
