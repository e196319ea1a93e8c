#pragma once
// The pen of module drawsmooth: the pencil picture the child drags. While it
// is dragged it records its path in the coordinates of the group it lies on
// (the letter), draws that path live as a thick line with round ends, and
// carries two invisible physics sensors that follow it, so that the tracing
// rules can tell which checkpoints it passes. It takes no decision about
// checkpoints, errors or scores: it reports the touch through callbacks.
//
//   auto pen = drawsmooth::newPen({.x = 40, .y = 60, .parent = letter, .canvas = canvas, .sensor = true});
//   canvas->insert(pen);   // the caller inserts it; the canvas shares the parent's coordinates
//   pen->enable();
//
// The live line is one engine polyline extended in place every frame with
// the points recorded since the last, joint circles only at sharp turns (at
// least 20 units apart) and one tail circle at the end: nothing is rebuilt
// per move, and the polyline draws each new segment into the picture it
// already has, so a long stroke costs the same per point as a short one.
//
// The sensors are dynamic physics sensors that never sleep (the engine's
// sensors), living in the parent group's coordinates (BodyOptions::space):
// their tolerance is in letter units whatever the letter's zoom on screen.
// The pen registers no collision handler; callers attach their own.
//
// Animations: fxTransition, fcTransition, showTransition, hideTransition
// and the elastic pop in `transition` run on the timer and transition kit;
// the older set's `transition` and `circleFocusTransition` are plain.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/geometry.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "engine/time/timers.h"
#include "modules/script/stroke.h"
#include "foundation/hooks/log.h"

namespace engine::physics {
class World;
}
namespace spriteHelper {
class HelperSprite;
}

namespace drawsmooth {

// --- geometry ----------------------------------------------------------------

// The straight-line distance; 0, with a log line, when a point is missing.
double distanceBetween(const std::optional<engine::Point>& a, const std::optional<engine::Point>& b);
double pointToPointDistance(double x1, double y1, double x2, double y2);
// Heading of the segment from a to b in degrees clockwise from up (y down):
// up 0, right 90, straight down -180, left -90; in [-180, 180). Equal points 0.
double segmentHeading(const engine::Point& a, const engine::Point& b);
// Whether heading h turns sharply from previous (both as segmentHeading
// gives them): a change of 40 degrees or more, or a change of sign by more
// than 20, or a sideways reversal, never across the seam where both point
// nearly straight down.
bool isSharpTurn(double h, double previous);
// Keeps the first point and every later point at least minDistance from the
// last one kept; when the last kept point comes before the second-to-last
// point of the list, that second-to-last point is added (never the last).
Stroke thinPoints(const Stroke& points, double minDistance);

// --- the pen -----------------------------------------------------------------

inline constexpr const char* PEN_IMAGE = "images/pencil-120x60@2x.png";  // 360 x 180, two frames
inline constexpr double PEN_SCALE = 0.4;                                 // a pen of 72 x 72
inline constexpr int SMOOTH_STEPS = 10;
inline constexpr double JOINT_MIN_GAP = 20;  // live joints stand at least this far apart

class Pen;

// What a pen's sensor stands for: Pen for the large one (radius
// SENSOR_RADIUS), Micro for the small one (MICROS_SENSOR_RADIUS); the
// line-matching games make the small one a Choice.
enum class PenSensorKind { Pen, Micro, Choice };

class PenSensor : public engine::Circle {
 public:
  using engine::Circle::Circle;
  PenSensorKind type = PenSensorKind::Pen;
  std::weak_ptr<Pen> owner;
  double startX = 0, startY = 0;  // the large sensor's start
};

struct PenOptions {
  std::string id = "pen";
  std::optional<double> x{}, y{};           // start; default the centre of the content area
  std::shared_ptr<engine::Group> parent{};  // coordinates, sensors, ring; default the stage
  std::shared_ptr<engine::Group> canvas{};  // receives the line layer; default parent
  double strokeSize = 9;                    // half the line width
  std::string lineColor = "ffffff";
  bool sensor = false;
  bool alwaysEarse = false;  // erase the previous path at each new touch
  bool autoFocus = false;    // the older wobble at creation and after each release
  bool smoothOnRelease = false;
  std::function<void(engine::TouchEvent&)> onPress{}, onDrag{}, onRelease{};
  std::function<void()> onActivate{}, onDeactivate{};
  // The world of the sensors; default Global().physics. Without one the
  // sensors are made without bodies.
  std::shared_ptr<engine::physics::World> world{};
};

// The parent's geometry, captured at each touch start.
struct ParentInfo {
  double rotation = 0, xScale = 1, yScale = 1;
  // The parent's origin on the screen: left and top upright; right and top
  // (the origin's x and y) turned a quarter clockwise.
  double left = 0, top = 0, right = 0;
};

class Pen : public engine::Group {
 public:
  Pen() = default;
  ~Pen() override;
  using engine::Group::draw;
  using engine::Group::remove;

  std::string id;
  double startX = 0, startY = 0;
  Stroke points;  // whole numbers while recorded, fractions once smoothed
  double strokeSize = 9;
  std::string lineColor;
  bool alwaysEarse = false;
  bool smoothed = false;
  bool isFocus = false;
  bool active = false;
  bool focusing = false;
  std::shared_ptr<PenSensor> sensor, microSensor;  // with the option sensor
  std::shared_ptr<engine::Group> lineLayer;
  std::shared_ptr<engine::Group> lineGroup;  // the drawn path, while there is one
  std::shared_ptr<engine::Line> line;
  std::shared_ptr<engine::Circle> tail;
  Stroke fillPoints;
  std::shared_ptr<spriteHelper::HelperSprite> picture;  // null when the pencil picture is missing

  void enable();
  void disable();
  void deactivate();
  void move(double x, double y);
  void update();
  bool isMoved() const { return points.size() > 1; }
  std::optional<engine::Point> getLastPoint() const;
  bool isHidding() const { return alpha() < 1 || !isVisible(); }
  void show(bool animated = false, bool focusAfter = false, std::function<void()> onComplete = {}, bool noFx = false);
  void hide();
  void cancelAllTransitions();
  void cancel();
  void startFocusing();
  void erase();
  Stroke getAnimatePoints() const;
  void smoothen();
  void rollback();
  void remove(bool keepLine = false);

  // The older set.
  void cancelTransition();
  void startFocus();
  void stopFocus();
  void reset();

 private:
  friend std::shared_ptr<Pen> newPen(const PenOptions& o);
  bool onTouchEvent(engine::TouchEvent& e);
  void activate();
  void showFocusFx(double delay = 100, double time = 400, double scale = 2);
  void dbg(const std::string& message) const;
  // Draws the points recorded since the last call (every frame while moved).
  void draw(bool force = false);
  // A position on the screen in the parent's coordinates, by the geometry
  // captured at the touch start.
  engine::Point toParentPoint(double x, double y) const;
  void transitionTo(double delay, double time, double alpha, double xScale, double yScale,
                    std::function<void()> onComplete = {});
  void transitionFrom(double delay, double time, double alpha, double xScale, double yScale,
                      std::function<void()> onComplete = {});
  void captureParent();
  void record(const engine::Point& p);
  void setFrame(int n);
  void removeSensor(std::shared_ptr<PenSensor>& s);
  std::weak_ptr<Pen> self() { return std::static_pointer_cast<Pen>(shared_from_this()); }

  std::string fillColor;
  bool moved = false;
  std::shared_ptr<engine::Circle> focusFx;
  std::size_t lastDrawIndex = 0;
  double oldScaleX = PEN_SCALE, oldScaleY = PEN_SCALE;
  ParentInfo info;
  std::vector<std::shared_ptr<engine::Circle>> circles;  // head and joints of the drawn path
  std::optional<double> lastDist;                        // cancel clears it
  engine::Handle fxTransition, fcTransition, showTransition, hideTransition;  // kit
  engine::Handle transition, circleFocusTransition;                           // the older set (and the elastic pop)
  PenOptions opts_;
  std::weak_ptr<engine::Group> parent_, canvas_;
  std::weak_ptr<engine::physics::World> world_;
  engine::ListenerId touchId_ = 0, frameId_ = 0;
  engine::Color fill_{1, 1, 1, 1};
};

using PenPtr = std::shared_ptr<Pen>;
std::shared_ptr<Pen> newPen(const PenOptions& o = {});

}  // namespace drawsmooth
