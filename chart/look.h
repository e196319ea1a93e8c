#pragma once
// Small display builders the chart's screens share: colours from six hex
// digits, rectangles, the brand-font texts, pictures, nine-slice cards and
// width limits.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "foundation/constants.h"

namespace engine {
class Group;
class ImageSheet;
class Rect;
class Text;
class Image;
}  // namespace engine

namespace ui {
struct ButtonEvent;
}

namespace chart {

inline constexpr const char* kTextGrey = "636363";

// The content area's width and height (content px) of the running app.
double contentW();
double contentH();
// The stage's top layer of the running app, where dialogs, menus and toasts go.
engine::Group& topLayer();

engine::Color hexColor(const std::string& hex, double alpha = 1);
std::shared_ptr<engine::Rect> newRect(double w, double h, const std::string& hex);
// A text in the brand font (Thai marks placed for it), centred on its
// position, not yet in any group.
std::shared_ptr<engine::Text> newThaiText(const std::string& text, double size, const std::string& hex = kTextGrey,
                                          const std::string& font = std::string(PRIMARY_FONT));
// Null when the picture is missing.
std::shared_ptr<engine::Image> newImage(const std::string& path);
// A w x h card drawn from an 18 x 18 sheet of nine 6 x 6 frames (corners
// keep their size, edges and middle stretch); its origin is its centre.
// Without the sheet a white rounded rectangle stands in.
std::shared_ptr<engine::Group> nineSlice(const std::string& sheet, double w, double h);
// Inserts the nine frames of sheet into g as a w x h card centred on g's
// origin: corners c x c, edges and middle stretched (a hair over, so no seam
// shows); a plainMiddle colour fills the middle in place of its frame.
void addNineSlices(engine::Group& g, const std::shared_ptr<engine::ImageSheet>& sheet, double c, double w, double h,
                   std::optional<engine::Color> plainMiddle = std::nullopt);
// The app's button around body: pressed it moves downForce px right and
// down; presses within delaySec whole seconds of the last are refused (0:
// none); onRelease runs when a touch that began on it ends on it.
std::shared_ptr<engine::Group> newButton(const engine::DisplayObjectPtr& body, double downForce = 0, int delaySec = 1,
                                         std::function<void(ui::ButtonEvent&)> onRelease = {});
// A content position for a scroll view, reached in ms (0: at once).
struct ScrollTarget {
  std::optional<double> x, y;
  double ms = 0;
  std::function<void()> onComplete;
};
void scrollViewTo(engine::DisplayObject& scrollView, const ScrollTarget& t);

// Scales obj down (uniformly) to at most maxWidth wide; a narrower one keeps its scale.
void limitWidth(engine::DisplayObject& obj, double maxWidth);
// Uniform scale fitting obj into w x h.
void fitInto(engine::DisplayObject& obj, double w, double h);

}  // namespace chart
