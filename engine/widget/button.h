#pragma once
// The library button. Its look is either a nine-slice picture from an image
// sheet (frames 1 to 9 by default: top-left, top, top-right, left, middle,
// right, bottom-left, bottom, bottom-right; corners keep their size, edges
// and middle stretch to the button's width and height), or a picture file
// (pressed: an "over" file, else the theme's pressed tint), with an optional
// label centred on it. The button's (x, y) is its centre.
//
// Touch: began shows the "over" look and calls onPress; moving off the
// button shows the default look again (and back on, the over look); ended on
// the button calls onRelease. Inside a scroll view, a move of more than
// scrollHandOver px along the view's scrolling axis hands the touch over to
// the view (no release follows). onEvent hears every phase first; returning
// true there leaves the phase to the caller alone.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"

namespace engine {

class ImageSheet;
class Image;
class Text;
class Button;

struct ButtonEvent {
  std::string phase;  // "began", "moved", "ended", "cancelled"
  double x = 0, y = 0, xStart = 0, yStart = 0;
  TouchEvent* touch = nullptr;
  Button* target = nullptr;
};

struct ButtonOptions {
  double x = 0, y = 0;  // centre; left/top override when given
  std::optional<double> left, top;
  double width = 0, height = 0;  // 0: the picture's own size (file buttons)

  // Nine-slice look.
  std::shared_ptr<ImageSheet> sheet;
  std::array<int, 9> frames{1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::optional<std::array<int, 9>> overFrames;  // the same frames without

  // Picture look.
  std::string defaultFile, overFile;

  std::string label;
  std::string font;      // the theme's when empty
  double fontSize = 0;   // the theme's when 0
  std::optional<Color> labelColor, labelOverColor;

  double scrollHandOver = 10;  // 0: never hand over
  bool isEnabled = true;
  std::function<bool(ButtonEvent&)> onEvent;
  std::function<void(ButtonEvent&)> onPress;
  std::function<void(ButtonEvent&)> onRelease;
};

class Button : public Group {
 public:
  explicit Button(const ButtonOptions& o);
  // Null when the look's picture or sheet frames are missing.
  static std::shared_ptr<Button> make(const ButtonOptions& o);

  bool isPressed() const { return pressed_; }
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  void setLabel(const std::string& s);
  std::string getLabel() const;
  Text* labelText() const { return label_.get(); }
  double width() const override { return w_; }
  double height() const override { return h_; }
  Bounds localBounds() const override;
  void collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) override;
  bool ok() const { return ok_; }

  void setOnRelease(std::function<void(ButtonEvent&)> fn) { opts_.onRelease = std::move(fn); }

 private:
  bool onTouchEvent(TouchEvent& e);
  void showOver(bool over);
  bool buildSlices(const std::array<int, 9>& frames, std::shared_ptr<Group>& into);
  bool inside(double x, double y) const;

  ButtonOptions opts_;
  double w_ = 0, h_ = 0;
  std::shared_ptr<Group> normal_, over_;
  std::shared_ptr<Image> picture_, overPicture_;
  std::shared_ptr<Text> label_;
  bool pressed_ = false;   // the touch is on the button now
  bool tracking_ = false;  // a touch began here and is still ours
  std::int64_t touchId_ = 0;
  bool enabled_ = true;
  bool ok_ = true;
};

}  // namespace engine
