#pragma once
// A horizontal slider: a track, a filled part up to the handle and a round
// handle; value 0 to 100. A touch anywhere on it moves the handle there and
// drags it; the listener hears "moved" on each change of value and "ended"
// when the touch ends. The slider's (x, y) is its centre.

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"

namespace engine {

class Rect;
class Circle;
class Slider;

struct SliderEvent {
  std::string phase;  // "moved", "ended"
  double value = 0;   // 0..100
  Slider* target = nullptr;
};

struct SliderOptions {
  double left = 0, top = 0;
  double width = 210;
  double value = 50;
  std::function<void(SliderEvent&)> listener;
};

class Slider : public Group {
 public:
  explicit Slider(const SliderOptions& o);
  static std::shared_ptr<Slider> make(const SliderOptions& o) { return std::make_shared<Slider>(o); }

  double value() const { return value_; }
  // Moves the handle; no event (only the user's moves are reported).
  void setValue(double v);
  double trackWidth() const { return w_; }
  Circle* handle() const { return handle_.get(); }

  Bounds localBounds() const override;
  void collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) override;

 private:
  bool onTouchEvent(TouchEvent& e);
  void layout();
  double w_;
  double value_;
  std::function<void(SliderEvent&)> listener_;
  std::shared_ptr<Rect> track_, fill_;
  std::shared_ptr<Circle> handle_;
  bool dragging_ = false;
};

}  // namespace engine
