#pragma once
// Colours, screen measures, fitting objects into sizes, the elastic pop-in
// and grid layout.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "foundation/constants.h"
#include "foundation/language.h"

// Red, green, blue in 0..1 from six hex digits ("eca21e"); characters after
// the sixth are ignored; a malformed pair reads as 0.
std::array<double, 3> ConvHexColor(const std::string& hex);
engine::Color ConvHexColorRGBA(const std::string& hex, double alpha = 1);

// The five background colours of the library (not BACKGROUND_COLORS).
extern const std::array<const char*, 5> BgColors;
std::string GetRandomBgColor();

// Screen globals set by UpdateScreenSize: the content size (swapped on the
// simulator in the two portrait orientations) and its halves.
extern double ScreenWidth, ScreenHeight, ScreenCenterX, ScreenCenterY;
void UpdateScreenSize();
bool IsStatusBarPresent();
// Visible area over content area; visible height over content height.
double GetPerfectScale();
double GetProperScale();
// Multiplies each object's scales by GetProperScale(); returns that factor.
double AutoScale(const std::vector<std::shared_ptr<engine::DisplayObject>>& objects);

// Sets both scales to maximum / unscaled width when the object is wider or force is set.
void LimitWidth(engine::DisplayObject& obj, double maximum, bool force = false);
// One uniform scale: the smaller of width / unscaled width and height /
// unscaled height (the larger with fill). Sizes default to the unscaled ones.
void ScaleTo(engine::DisplayObject& obj, std::optional<double> width = std::nullopt,
             std::optional<double> height = std::nullopt, bool fill = false);
// Moves the object out of group into parent (default the stage) keeping its
// on-screen size and place (for an unscaled object in an unrotated group).
void IsolateFromGroup(const std::shared_ptr<engine::DisplayObject>& obj, engine::DisplayObject& group,
                      engine::Group* parent = nullptr);
// The screen point in the group's own unscaled coordinates, by the device
// orientation; point is mirrored in place as the orientation asks.
engine::Point GetLocalPointForGroup(engine::DisplayObject& group, engine::Point& point,
                                    std::optional<std::string> orientation = std::nullopt,
                                    std::optional<double> stageRotation = std::nullopt);

// --- elastic pop-in --------------------------------------------------------
struct ElasticOutOptions {
  double time = 1200;                   // ms
  double xScale = 1, yScale = 1;        // target scales
  std::optional<double> factor;         // starting scale; default 0.8 x the target xScale
  int soundTrack = HIGH_POP_SOUND;      // sound id played
  bool noSound = false;
  std::function<void()> onComplete;
  double delay = 0;
  // Further properties animated by the same transition (Prop::X, Prop::Alpha, ...).
  std::vector<std::pair<engine::Prop, double>> props;
};
// Refuses an object anchored at its top-left corner (logs, no transition).
// Cancels the object's running pop and starts a kit transition.
engine::Handle ElasticOut(const std::shared_ptr<engine::DisplayObject>& obj, ElasticOutOptions opt = {});

// --- grids -------------------------------------------------------------------
struct ArrangeOptions {
  std::shared_ptr<engine::DisplayObject> refObject;  // default the first object
  std::optional<double> xStart, yStart;              // grid origin; default the reference's position
  std::optional<double> width, height;               // cell size; default the reference's unscaled size
  double spacing = 20;
  std::optional<double> xSpacing, ySpacing;          // default spacing
  std::optional<int> columns;                        // default the number of objects
  bool xBackward = false, yBackward = false;
  bool animate = false;
  double duration = 500;  // ms
  std::function<void()> onComplete;  // with animate: when the last object arrives
  bool grouping = false;
};
// Where AutoArrangeObjects put an object: position right after the call,
// its place from 1, and its followers.
struct Arranged {
  double xStart = 0, yStart = 0;
  int index = 0;
};
struct ArrangeResult {
  std::vector<Arranged> placed;          // one per object, in order
  std::shared_ptr<engine::Group> group;  // with grouping
};
ArrangeResult AutoArrangeObjects(const std::vector<std::shared_ptr<engine::DisplayObject>>& objects,
                                 ArrangeOptions opt = {},
                                 const std::vector<std::vector<std::shared_ptr<engine::DisplayObject>>>& childs = {});

// --- grids, text fitting and language switching ----------------------------------

struct GridOptions {
  double minWidth = 0, minHeight = 0;                // least cell content size
  std::optional<double> cellWidth{}, cellHeight{};   // default the largest content size (at least the minimums)
  std::optional<double> padding{};                   // default 10 % of the cell content width
  std::optional<double> horizontalPadding{}, verticalPadding{};
  double spacing = 10;
  int columns = 2;
  double gridAlpha = 0;                              // the cells are invisible by default
  double radius = 0;                                 // above 0: rounded cells
  std::optional<double> xContent{}, yContent{};      // place objects by their top-left at this offset in the cell
  double xShift = 0, yShift = 0;                     // shift of centred objects from their cell centre
};

class GridGroup : public engine::Group {
 public:
  // The cell rectangles, in the objects' order.
  std::vector<std::shared_ptr<engine::Rect>> cells;
  // For each object, the cell it is centred in (null when placed by xContent/yContent).
  std::vector<std::shared_ptr<engine::Rect>> cellOf;
};

// A new group (positioned at the centre of its contents) holding the objects in cells of a grid.
std::shared_ptr<GridGroup> CreateGridGroup(const std::vector<std::shared_ptr<engine::DisplayObject>>& objects,
                                           GridOptions opt = {});

// The text, shortened by whole characters at its end until it is not wider
// than maximum in that font and size (no ellipsis). maximum must be 0 or more.
std::string LimitTextWidth(const std::string& text, double maximum, const std::string& font, double size);

// A text that switches between languages: switchLanguage(l) shows Tx(textArray, l).
struct LanguageSupport {
  std::array<std::string, 2> textArray;  // Thai, English
  std::function<void(Language)> switchLanguage;
};
// Shows a text through show (the object's own setText).
std::shared_ptr<LanguageSupport> AddLanguageSupport(engine::Text& text, std::array<std::string, 2> texts,
                                                    std::function<void(const std::string&)> show);
// Through T's setText: the Thai text object's corrects the tone marks.
template <class T>
std::shared_ptr<LanguageSupport> AddLanguageSupport(const std::shared_ptr<T>& text, std::array<std::string, 2> texts) {
  std::weak_ptr<T> weak = text;
  return AddLanguageSupport(*text, std::move(texts), [weak](const std::string& s) {
    if (auto t = weak.lock()) t->setText(s);
  });
}
std::shared_ptr<LanguageSupport> GetLanguageSupport(const engine::Text& text);
