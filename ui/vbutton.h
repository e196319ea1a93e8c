#pragma once
// The app's one touch button. It turns any display object, an image file or
// a drawn rounded rectangle with a label into something that can be pressed,
// released, dragged off and swiped, with an optional push-down shift, an
// optional dimming while pressed, a guard against a second press within the
// same whole second, and a hand-over of the touch to a scroll view.
//
//   ui::ButtonOptions o; o.label = "OK"; o.onRelease = [](ui::ButtonEvent&) { ... };
//   auto b = ui::vbutton::New(o);
//   o = {}; o.body = flagGroup; o.downForce = 2; auto flag = ui::vbutton::New(o);
//
// The button is a group. For a drawn button and an image-path body it holds
// the body; a given display object is wrapped: the new group takes the
// object's place (parent, position and depth) and the object sits at the
// group's origin, so placing the button places the object. `body()` is the
// object that takes the touches.
//
// Callbacks may be replaced at any time (they are read at each touch).
// Removing the button from inside its own callback is allowed.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/constants.h"

namespace ui {

class Button;

// The engine's touch event, with the button and the swipe direction added.
struct ButtonEvent : engine::TouchEvent {
  Button* button = nullptr;
  std::string direction;  // onSwipe only: "right", "left", "down" or "up"
  explicit ButtonEvent(const engine::TouchEvent& e) : engine::TouchEvent(e) {}
};
using ButtonCallback = std::function<void(ButtonEvent&)>;

struct ButtonOptions {
  // A display object to make a button of (wrapped, see above); null for a
  // drawn button or an image body.
  std::shared_ptr<engine::DisplayObject> body;
  // An image path (a text containing ".png") to make the body of.
  std::string bodyImage;
  // The label. A drawn button always has one ("Button" when not given); a
  // button with a body only when given.
  std::optional<std::string> label;
  double width = 128, height = 40;     // the drawn rounded rectangle, px
  std::string color = "eef1fa";        // fill of the body
  std::string strokeColor = "a8b5d1";  // outline of the drawn rectangle (3 px)
  std::string textColor = "000000";    // label colour
  std::string font{PRIMARY_FONT};      // label font (the brand font)
  double fontSize = 30;
  std::string icon;                    // drawn button: image left of the label
  bool autoSize = false;               // drawn button: width fits label and icon
  double padding = 14;                 // margin on each side for autoSize, px
  double downForce = 0;                // px moved right and down while pressed
  bool enableAlpha = false;            // dims to 0.5 while pressed and while disabled
  int delaySec = 1;                    // double-press guard in whole seconds; 0 refuses nothing
  // Gets the touch when a press is given up: a library scroll view takes the
  // running touch over; any other object gets the touch focus for 66 ms.
  std::weak_ptr<engine::DisplayObject> scrollView;
  double maxSwipeDistance = 30;        // px a finger travels for a swipe
  bool throughTouch = false;           // touches also reach objects below
  ButtonCallback onPress, onRelease, onDragOut, onSwipe;
};

class Button : public engine::Group {
 public:
  // Use vbutton::New.
  explicit Button(const ButtonOptions& o);
  ~Button() override;

  // --- fields ------------------------------------------------------------
  engine::DisplayObject* body() const { return body_.get(); }
  std::shared_ptr<engine::DisplayObject> bodyPtr() const { return body_; }
  std::shared_ptr<engine::DisplayObject> text;        // the label, when there is one
  std::shared_ptr<engine::DisplayObject> icon;        // drawn button's icon
  std::shared_ptr<engine::DisplayObject> background;  // image of an image-path body
  std::string color = "eef1fa";
  std::string textColor = "000000";
  double downForce = 0;
  ButtonCallback onPress, onRelease, onDragOut, onSwipe;

  // Press state.
  int delay = 1;                   // double-press guard, whole seconds
  double maxSwipeDistance = 30;
  std::weak_ptr<engine::DisplayObject> scrollView;
  // Objects that move with the press and come back with it (set by callers).
  std::vector<std::weak_ptr<engine::DisplayObject>> childs;
  std::optional<std::int64_t> pressTime;  // wall clock, whole seconds, of the last accepted press
  bool isFocus = false;
  double xStart = 0, yStart = 0;
  // What a caller ties to the button (the image dialog's OK button: the dialog).
  std::weak_ptr<engine::DisplayObject> owner;

  // --- operations --------------------------------------------------------
  // Puts the button and its children back where the current press found
  // them; no callback, no change of touch focus.
  void forceRelease();
  void setText(const std::string& text);
  void setFillColor(double r, double g, double b, std::optional<double> a = std::nullopt);
  void resetFillColor();
  void disableDownForce();
  void enableDownForce();
  void enable();
  void disable(bool keepAlpha = false, bool gray = false);
  void setLabel(const std::string& text);
  std::string getLabel() const;
  bool isEnabled() const { return touchId_ != 0; }

  // --- operations on the body ---------------------------------------------
  // The touch handling; returns whether the event is consumed.
  bool touch(engine::TouchEvent& e);
  // Gives up a press without a release.
  void untouch(engine::TouchEvent& e);

 private:
  friend std::shared_ptr<Button> NewButton(const ButtonOptions&);
  void build(const ButtonOptions& o);
  void moveBack();
  void fire(const ButtonCallback& cb, engine::TouchEvent& e, engine::DisplayObject* target,
            const std::string& direction = {});
  void fillBody(const std::string& hex);
  void fillBodyGray();
  void placeLabelOnBody(double dy);
  void makeLabel(const std::string& label, const std::string& font, double size);

  std::shared_ptr<engine::DisplayObject> body_;
  std::shared_ptr<engine::Group> content_;  // drawn button: label and icon
  bool drawn_ = false;
  bool enableAlpha_ = false;
  bool throughTouch_ = false;
  std::string font_;
  double fontSize_ = 30;
  double savedDownForce_ = 0;
  engine::ListenerId touchId_ = 0;
  struct ChildStart {
    std::weak_ptr<engine::DisplayObject> obj;
    double x, y;
  };
  std::vector<ChildStart> childStarts_;
  engine::Handle handBack_;
};

using ButtonPtr = std::shared_ptr<Button>;

std::shared_ptr<Button> NewButton(const ButtonOptions& o);

namespace vbutton {
// An enabled button (the module's `new`).
inline ButtonPtr New(const ButtonOptions& o = {}) { return NewButton(o); }
}  // namespace vbutton

}  // namespace ui
