#pragma once
// Module write-helper: the small toolkit of the older tracing screens. The
// checkpoint marker NewCheckPoint is the numbered or arrowed spot that shows
// the child where the pen must go next; the letter navigation walks LETTERS
// in a ring; Point and Color are the value types the screens pass around.
// (The direction from one point to another is the foundation's
// PointToPointAngle: one definition serves both.)
//
// The marker's movements are plain transitions, which a screen stops through
// cancelTransition, cancelFocus or reset; only explode runs on the timer and
// transition kit, so the kit's cancel-all stops it too.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "writing/pen/marker_kind.h"

namespace spriteHelper {
class HelperSprite;
}

namespace write_helper {

inline constexpr const char* ARROW_SHEET = "images/sensor-arrows.png";  // 300 x 30, ten frames
inline constexpr const char* COLOR_SHEET = "images/sensor-colors.png";
inline constexpr double MARKER_SIZE = 30;
inline constexpr double PULSE_SCALE = 1.13;

// A pair x, y; a coordinate not given reads 0.
struct Point {
  double x = 0, y = 0;
};
// A colour record r, g, b; a component not given reads 255.
struct Color {
  double r = 255, g = 255, b = 255;
};

class CheckPoint : public engine::Group {
 public:
  int index = 0;     // position in the letter's checkpoint list, from 1
  writing::MarkerKind kind = writing::MarkerKind::Normal;  // kept for the screen
  std::shared_ptr<engine::Circle> focusCircle;
  std::shared_ptr<spriteHelper::HelperSprite> pointSprite;  // null when the sheet is missing
  std::shared_ptr<engine::Circle> circle;                   // the colour dot
  std::shared_ptr<engine::Text> text;                       // the number
  engine::Handle transition, focusTransition, circleFocusTransition, numberTransition;
  bool focusing = false;
  engine::Handle timer;  // a screen's own; cancelTransition cancels it

  void setText(const std::string& label);
  void setColor(int colourIndex);
  // Without animate: the number and the dot shown or hidden at once. With
  // animate (visible is then ignored): a fully opaque number fades out, then
  // the dot, leaving the arrow; otherwise the dot fades in, then the number.
  void setIndexTextVisible(bool visible, bool animate = false);
  void explode(double time = 300);
  void cancelTransition();
  void transitionTo(double delay, double time, double alpha, double xScale, double yScale,
                    std::function<void()> onComplete = {});
  void transitionFrom(double delay, double time, double alpha, double xScale, double yScale,
                      std::function<void()> onComplete = {});
  void cancelFocus();
  void reset();
  // One ripple of the focus circle after delay + 100 ms; focus2 without the wait.
  void focus(std::function<void()> onComplete = {}, double delay = 0);
  void focus2(std::function<void()> onComplete = {});
  void hideFocusCircle();
  void showFocusCircle();
  // The pulse: a cycle of 1000 ms, grown to 1.13 and back, with a ripple.
  void startFocusing();
  void stopFocusing();
  // The picture first (its sheet goes with it), then the marker.
  void removeSelf();

 private:
  void ripple(double delay, std::function<void()> onComplete);
  void pulse();
  std::weak_ptr<CheckPoint> self() { return std::static_pointer_cast<CheckPoint>(shared_from_this()); }
};

using CheckPointPtr = std::shared_ptr<CheckPoint>;

struct CheckPointOptions {
  int index = 1;       // position in the letter's checkpoint list, from 1 (names the marker)
  double label = 1;    // the number on its face (a label above 1 stands 1 px right of centre)
  double x = 0, y = 0;  // position in the parent's units (letter units on a board)
  int colourIndex = 1;  // 1..10: the sheet's frame and the dot's colour (CHECKPOINT_COLORS)
  writing::MarkerKind kind = writing::MarkerKind::Normal;
  // Degrees clockwise, turning the picture alone; none: as the sheet draws it.
  std::optional<double> rotation{};
  // The coloured spots with the dot hidden; else the arrows with the dot.
  bool useColourSheet = false;
};

// A marker (always MARKER_SIZE square), fully opaque, nothing running.
CheckPointPtr NewCheckPoint(const CheckPointOptions& o);

// The next and previous entries of LETTERS, in a ring. A code that is not in
// the list counts as standing before the first entry (next: the first) and
// after the last (previous: the last).
LetterCode GetNextLetterId(LetterCode code);
LetterCode GetPreviousLetterId(LetterCode code);

}  // namespace write_helper
