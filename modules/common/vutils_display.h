#pragma once
// vutils' display functions (the module's other groups: modules/common/vutils.h).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"

namespace engine {
class Text;
}  // namespace engine

namespace engine {
class ScrollView;
struct ScrollEvent;
}  // namespace engine

namespace vutils {

// --- display functions -------------------------------------------------------
// Sizes are content px; an object's width and height are its own unscaled
// size, its content width and height its size on screen after all scales.

// Fades obj to alpha over ms after delay on the shared kit, then calls done;
// without an object, calls done at once.
void fadeTo(const std::shared_ptr<engine::DisplayObject>& obj, double alpha, double ms, double delay = 0,
            std::function<void()> done = {});

// One uniform scale (set, not multiplied) that fits the object into the box.
// A missing bound does not limit. Without force it only shrinks.
void autoResize(engine::DisplayObject& obj, std::optional<double> maxWidth, std::optional<double> maxHeight = {},
                bool force = false);
// When the longer side exceeds maximum, scales uniformly so that it equals
// maximum; a square object keeps its scale.
void limitSize(engine::DisplayObject& obj, double maximum);
// Moves obj into parent (default the stage, expected at the origin without
// scale), keeping where and how large it shows. reference "topLeft" sets the
// anchor to (0, 0), "center" to (0.5, 0.5); anything else leaves it.
void ungroup(const std::shared_ptr<engine::DisplayObject>& obj, engine::Group* parent = nullptr,
             const std::string& reference = "topLeft");
struct ScreenBounds {
  double left = 0, top = 0, right = 0, bottom = 0;
};
// Whether the object's rectangle on screen overlaps bounds (touching edges count).
bool isObjectOnScreen(const engine::DisplayObject& obj, const ScreenBounds& bounds);
// Visible and at alpha exactly 1.
bool isOnScreen(const engine::DisplayObject& obj);

struct ScrollViewOptions {
  double scrollTop = 0;
  double scrollWidth = 0, scrollHeight = 0;  // the visible size
  bool horizontalScrollDisabled = false;
  bool hideScrollBar = false;
  std::function<bool(engine::ScrollEvent&)> listener{};
};
// The content in a vertical scroll view centred horizontally on the content
// area, as high as its content; no background. The view's scrollHeight and
// scrollWidth are its visible size (viewHeight / viewWidth).
std::shared_ptr<engine::ScrollView> createScrollView(const std::shared_ptr<engine::DisplayObject>& content,
                                                     const ScrollViewOptions& o);
// Gives each button the view, so a vertical drag over a button scrolls (any
// type with a weak `scrollView` field, as the widget kit's buttons have).
template <class B>
void handOverToScrollView(const std::vector<std::shared_ptr<B>>& buttons,
                          const std::shared_ptr<engine::ScrollView>& view) {
  for (auto& b : buttons)
    if (b) b->scrollView = std::static_pointer_cast<engine::DisplayObject>(view);
}

// A black copy of the text (a Thai text of font and size) behind it at
// (x + offset, y + offset) with alpha; kept in shadowOf(text).
std::shared_ptr<engine::Text> addTextShadow(const std::shared_ptr<engine::Text>& text, double offset, double alpha,
                                            const std::string& font, double size);
std::shared_ptr<engine::Text> shadowOf(const engine::Text& text);

class ShadowText : public engine::Group {
 public:
  std::shared_ptr<engine::Text> txt, shadowTxt;
};
std::shared_ptr<ShadowText> createShadowText(const std::string& text, double x, double y, const std::string& font,
                                             double size, double offset = 2, double alpha = 0.12);

struct MultiLineOptions {
  std::string fontName{};  // default PRIMARY_FONT
  double fontSize = 30;
  double fontColor = 0;    // grey level
  double lineHeight = 33;
};
// One line per part between ";", anchored top-left at y = (n - 1) x lineHeight.
std::shared_ptr<engine::Group> createMultiLineText(const std::string& text, const MultiLineOptions& o = {});

// Red, green and blue 0..1 of six hex digits; anything else reads as black.
std::array<double, 3> convertHexColor(const std::string& hex);

// Pulses alpha from its present value to alpha x factor and back, without
// end (kit transition; cancel the returned handle to stop).
engine::Handle blink(const std::shared_ptr<engine::DisplayObject>& obj, double time = 500, double factor = 2);
double startAlphaOf(const engine::DisplayObject& obj);
// Rocks the object about its bottom centre without end. The handle of the
// running step is in shakeOf(obj); cancelling it (or stopShake) stops it.
void startShake(const std::shared_ptr<engine::DisplayObject>& obj);
engine::Handle shakeOf(const engine::DisplayObject& obj);
void stopShake(const engine::DisplayObject& obj);
// An edge of the visible area. SlideSideOf converts a side's text ("right",
// "left", "top", "bottom") where it comes from outside; any other text is
// Unknown, toward which nothing moves.
enum class SlideSide { Right, Left, Top, Bottom, Unknown };
constexpr SlideSide SlideSideOf(std::string_view text) {
  constexpr std::array<std::pair<std::string_view, SlideSide>, 4> kSides = {
      {{"right", SlideSide::Right}, {"left", SlideSide::Left}, {"top", SlideSide::Top}, {"bottom", SlideSide::Bottom}}};
  for (const auto& [name, side] : kSides)
    if (name == text) return side;
  return SlideSide::Unknown;
}
// Moves the object just past the edge of the visible area on the side over
// time ms; toward an Unknown side it does nothing.
engine::Handle slideOut(const std::shared_ptr<engine::DisplayObject>& obj, SlideSide side = SlideSide::Right,
                        double time = 800);
// Tints pictures (and the pictures inside a group) grey (level, level, level), or back to white.
void blackOut(engine::DisplayObject& obj, double level = 0.8);
void resetColor(engine::DisplayObject& obj);
// The first character upper case when it is a lower-case (ASCII) letter.
std::string upperCaseFirstLetter(const std::string& text);
// A rectangle of the object's size at its position, alpha 0.3, in parent.
std::shared_ptr<engine::DisplayObject> showOutline(const engine::DisplayObject& obj, engine::Group* parent = nullptr);
// "" for Thai, "2" for English, the game's second language (appended to picture names).
std::string getLSuffix();

}  // namespace vutils
