/*
 * Keeps one number, the value from 0 to 100, and derives the whole picture from it. A touch is
 * turned into a value by its x along the track, setValue clamps and stores it, and layout places
 * the handle and sizes the fill to match. The listener is called from the touch handler alone,
 * after the new value is in place, so setValue from code stays silent.
 */
#include "engine/widget/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/display/shapes.h"
#include "engine/widget/theme.h"

namespace engine {

Slider::Slider(const SliderOptions& o) : w_(std::max(1.0, o.width)), value_(std::clamp(o.value, 0.0, 100.0)), listener_(o.listener) {
  const WidgetTheme& t = theme();
  setPosition(o.left + w_ / 2, o.top + t.sliderHandleRadius);
  track_ = RoundedRect::make(w_, t.sliderTrackHeight, t.sliderTrackHeight / 2);
  track_->setFillColor(t.sliderTrack);
  track_->name = "slider.track";
  Group::insert(track_);
  fill_ = RoundedRect::make(w_, t.sliderTrackHeight, t.sliderTrackHeight / 2);
  fill_->setFillColor(t.sliderFill);
  // Anchored at its left edge, so a change of width in layout moves only the right end.
  fill_->setAnchor(0, 0.5);
  fill_->name = "slider.fill";
  Group::insert(fill_);
  handle_ = Circle::make(t.sliderHandleRadius);
  handle_->setFillColor(t.sliderHandle);
  handle_->name = "slider.handle";
  Group::insert(handle_);
  layout();
  onTouch(this, &Slider::onTouchEvent);
}

Bounds Slider::localBounds() const {
  double r = theme().sliderHandleRadius;
  // At 0 and 100 the handle's centre sits on the track's ends, so the bounds reach one radius
  // further.
  return Bounds{-w_ / 2 - r, -r, w_ / 2 + r, r, false};
}

void Slider::collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) {
  if (!isVisible() || parentAlpha * alpha() <= 0) return;
  Point p = contentToLocal(px, py);
  // The whole strip takes the touch, so a thin track is easy to hit.
  if (localBounds().contains(p.x, p.y)) out.push_back(this);
}

void Slider::setValue(double v) {
  value_ = std::clamp(v, 0.0, 100.0);
  layout();
}

void Slider::layout() {
  double hx = -w_ / 2 + w_ * value_ / 100;
  handle_->setPosition(hx, 0);
  fill_->setPosition(-w_ / 2, 0);
  fill_->setWidth(std::max(0.0, w_ * value_ / 100));
  fill_->setVisible(value_ > 0);
}

bool Slider::onTouchEvent(TouchEvent& e) {
  Stage* st = stage();
  if (e.phase == TouchPhase::Began) {
    dragging_ = true;
    if (st) st->setFocus(this, e.id);
  } else if (!dragging_) {
    return false;
  }
  if (e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved) {
    Point p = contentToLocal(e.x, e.y);
    // The inverse of layout: with a width of 210, x = 52.5 gives (52.5 + 105) / 210 * 100 = 75.
    double v = std::clamp((p.x + w_ / 2) / w_ * 100, 0.0, 100.0);
    // A first touch is reported even when it changes nothing; later moves only when the clamped
    // value differs.
    if (v != value_ || e.phase == TouchPhase::Began) {
      setValue(v);
      if (listener_) {
        SliderEvent ev{"moved", value_, this};
        listener_(ev);
      }
    }
    return true;
  }
  dragging_ = false;
  if (st) st->setFocus(nullptr, e.id);
  if (listener_) {
    SliderEvent ev{"ended", value_, this};
    listener_(ev);
  }
  return true;
}

}  // namespace engine
