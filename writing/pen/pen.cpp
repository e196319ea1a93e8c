/*
 * Turns touches on a pen into ink. A press fixes how the screen maps into the parent's
 * coordinates, drags add points, and a frame listener has draw() append the new ones to one thick
 * line. On release the points can be replaced by a thinned spline and drawn afresh. The points
 * list is the source and the line, circles and lastDrawIndex follow from it, so they are cleared
 * together in erase(). Two separate sets of tween handles animate the pen: cancel() stops one and
 * cancelTransition() the other.
 */
#include "writing/pen/pen.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "writing/pen/curve.h"
#include "writing/pen/tween.h"

namespace drawsmooth {

using engine::Point;

// --- geometry ----------------------------------------------------------------

double distanceBetween(const std::optional<Point>& a, const std::optional<Point>& b) {
  if (!a || !b) {
    ::dbg("distanceBetween: a point is missing");
    // A missing point counts as no distance, so a caller that tests for "far enough" treats it as
    // not far enough.
    return 0;
  }
  return DistanceBetween(*a, *b);
}

double pointToPointDistance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// The same rule as the foundation's AngleBetween (without a rotation).
double segmentHeading(const Point& a, const Point& b) { return AngleBetween(a, b); }

bool isSharpTurn(double h, double previous) {
  // Sizes are compared without their signs, so the tests below handle turns across 0 and across
  // the seam separately. From 10 to 60 the sizes differ by 50 and the turn is sharp; from 170 to
  // -175 they differ by 5 and it is not.
  const double a = std::fabs(h), b = std::fabs(previous);
  // Both nearly straight down, one each side of the seam at -180/180.
  const bool seam = (h < -130 && previous > 130) || (previous < -130 && h > 130);
  if (h != previous && std::fabs(a - b) >= 40 && !seam) return true;
  // The heading changed sides. A smaller difference is enough here, and equal sizes can still be a
  // turn: 100 after -100 differs by 0 in size but is caught by the sideways test. The seam does
  // not exempt that test, so 135 after -135, a quarter turn, is sharp too.
  if ((h < 0 && previous > 0) || (h > 0 && previous < 0)) {
    if (std::fabs(a - b) > 20 && !seam) return true;
    if (a > 40 && a < 145 && b > 40 && b < 145) return true;  // a sideways reversal
  }
  return false;
}

Stroke thinPoints(const Stroke& points, double minDistance) {
  Stroke out;
  if (points.empty()) return out;
  out.push_back(points.front());
  std::size_t lastKept = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Measured from the last point kept, not from the neighbour, so short steps add up: at x = 0,
    // 2, 4, 6 with a minimum of 5, the points 0 and 6 are kept.
    if (DistanceBetween(points[i], out.back()) >= minDistance) {
      out.push_back(points[i]);
      lastKept = i;
    }
  }
  // The size test comes first because the sizes are unsigned: with a single point, size() - 2
  // would wrap to a huge number and the index would run out of range.
  if (points.size() >= 2 && lastKept < points.size() - 2) out.push_back(points[points.size() - 2]);
  return out;
}

// --- the pen -----------------------------------------------------------------

namespace {
using engine::kit;
// The runtime's own transitions, used by the older set of animations at the end; show, hide and
// startFocusing go through kit() instead.
engine::Transitions& plain() { return engine::rt().transitions(); }

std::shared_ptr<engine::Circle> dot(engine::Group& g, const Point& p, double r, const engine::Color& c) {
  auto d = engine::newCircle(g, p.x, p.y, r);
  d->setFillColor(c);
  return d;
}

std::shared_ptr<engine::Group> stageGroup() {
  return std::static_pointer_cast<engine::Group>(engine::rt().stage().ptr());
}
}  // namespace

std::shared_ptr<Pen> newPen(const PenOptions& o) {
  // The pen must be owned by a shared_ptr from the start: its tweens use shared_from_this() and
  // its callbacks hold it weakly through self().
  auto pen = std::make_shared<Pen>();
  pen->opts_ = o;
  pen->id = o.id;
  pen->name = o.id;
  auto parent = o.parent ? o.parent : stageGroup();
  // Points are recorded in the parent's coordinates but drawn in a layer of the canvas, so a
  // separate canvas has to share the parent's coordinates for the ink to lie under the finger.
  auto canvas = o.canvas ? o.canvas : parent;
  pen->parent_ = parent;
  pen->canvas_ = canvas;
  const double x = o.x.value_or(engine::rt().contentWidth() / 2.0);
  const double y = o.y.value_or(engine::rt().contentHeight() / 2.0);
  pen->startX = x, pen->startY = y;
  pen->strokeSize = o.strokeSize;
  pen->lineColor = pen->fillColor = o.lineColor;
  pen->fill_ = ConvHexColorRGBA(o.lineColor);
  pen->alwaysEarse = o.alwaysEarse;

  spriteHelper::StripOptions so;
  so.name = o.id;
  so.imagePath = PEN_IMAGE;
  so.imageWidth = 360, so.imageHeight = 180;
  so.frameWidth = 180, so.frameHeight = 180;
  so.msPerFrame = 1000;
  pen->picture = spriteHelper::newSprite(so);
  if (pen->picture) {
    pen->insert(pen->picture);
  } else {
    // Without its picture the pen is still a 180 x 180 place to touch.
    ::dbg("[" + o.id + "] no picture " + std::string(PEN_IMAGE));
    auto stand = engine::Rect::make(180, 180);
    stand->setFillColor(0.6, 0.6, 0.6);
    pen->insert(stand);
  }
  pen->setPosition(x, y);
  pen->setXScale(PEN_SCALE), pen->setYScale(PEN_SCALE);

  pen->lineLayer = engine::Group::make();
  pen->lineLayer->name = o.id + ".lineLayer";
  canvas->insert(pen->lineLayer);

  // The ring and the sensors are put into the parent, not into the pen, so they do not follow it
  // by themselves; move() carries them along.
  pen->focusFx = engine::newCircle(*parent, x, y, 20);
  pen->focusFx->setVisible(false);

  if (o.sensor) {
    auto world = o.world ? o.world : Global().physics;
    pen->world_ = world;
    auto make = [&](double radius, PenSensorKind type) {
      auto s = std::make_shared<PenSensor>(radius);
      s->type = type;
      s->owner = pen;
      s->setPosition(x, y);
      s->setVisible(false);
      parent->insert(s);
      // Without a world the sensors still exist and move with the pen, but they have no body and
      // so take no part in collisions.
      if (world) {
        engine::physics::BodyOptions b;
        b.isSensor = true;
        b.shape = engine::physics::Shape::Circle;
        b.radius = radius;
        b.space = parent;
        world->addBody(s, b);
      }
      return s;
    };
    pen->sensor = make(SENSOR_RADIUS, PenSensorKind::Pen);
    pen->sensor->startX = x, pen->sensor->startY = y;
    pen->microSensor = make(MICROS_SENSOR_RADIUS, PenSensorKind::Micro);
    if (!world) pen->dbg("sensors without a physics world");
  }
  // The pen belongs to its canvas: it keeps weak hold of its groups and world.
  pen->opts_.parent.reset();
  pen->opts_.canvas.reset();
  pen->opts_.world.reset();
  // Comes last because startFocus() needs the ring made above.
  if (o.autoFocus) pen->startFocus();
  return pen;
}

Pen::~Pen() {
  // A pen may outlive the runtime at shutdown; then there is no listener list left to remove from.
  if (!engine::Runtime::hasCurrent()) return;
  if (frameId_) engine::rt().removeEnterFrame(frameId_);
}

void Pen::setFrame(int n) {
  // The picture is null when its image could not be loaded and the plain rectangle stands in, so
  // changing the frame then does nothing.
  if (picture && picture->sprite) picture->sprite->setFrame(n);
}

// The ids double as "already listening" flags, so a second call adds no second listener. The frame
// listener holds the pen weakly and so does not keep it alive.
void Pen::enable() {
  if (!touchId_) touchId_ = onTouch(this, &Pen::onTouchEvent);
  if (!frameId_) {
    auto me = self();
    frameId_ = engine::rt().addEnterFrame([me](engine::FrameEvent&) {
      if (auto p = me.lock()) p->draw();
    });
  }
}

void Pen::disable() {
  if (touchId_ && !isRemoved()) removeEventListener(touchId_);
  touchId_ = 0;
  if (frameId_) engine::rt().removeEnterFrame(frameId_);
  frameId_ = 0;
  engine::rt().stage().setFocusAll(nullptr);
  // Moves and releases are ignored from here until a new press sets the flag again, so a stroke
  // cut short by disable() does not resume.
  isFocus = false;
}

void Pen::activate() {
  setFrame(2);
  active = true;
  SafeExecute(opts_.onActivate);
}

void Pen::deactivate() {
  setFrame(1);
  active = false;
  SafeExecute(opts_.onDeactivate);
}

// Places the pen, its ring and its sensors together; setting the pen's position directly would
// leave the others behind. It records no ink.
void Pen::move(double x, double y) {
  setPosition(x, y);
  focusFx->setPosition(x, y);
  if (sensor) sensor->setPosition(x, y);
  if (microSensor) microSensor->setPosition(x, y);
}

// Makes the present place the home that rollback() and reset() return to.
void Pen::update() {
  startX = x(), startY = y();
  if (sensor) sensor->startX = sensor->x(), sensor->startY = sensor->y();
}

std::optional<Point> Pen::getLastPoint() const {
  if (points.empty()) return std::nullopt;
  return points.back();
}

// --- touch ---------------------------------------------------------------------

void Pen::captureParent() {
  auto parent = parent_.lock();
  if (!parent) return;
  // The parent's origin on the screen: touches map into the parent's own
  // coordinates whatever its content reaches beyond the origin (a marker's
  // ring or a pen's focus ring past the picture's edge must not shift the
  // ink away from the picture).
  const engine::Point o = parent->localToContent(0, 0);
  // The origin's x is stored twice, as the left edge for an upright parent and as the right edge
  // for a turned one: after a clockwise quarter turn about the origin, the content lies to the
  // left of it.
  info = {parent->rotation(), parent->xScale(), parent->yScale(), o.x, o.y, o.x};
}

Point Pen::toParentPoint(double x, double y) const {
  // Exactly upright, or else a quarter turn clockwise (the writing game
  // turns the letter by 90), whatever the angle.
  if (info.rotation == 0) return {(x - info.left) / info.xScale, (y - info.top) / info.yScale};
  // With right = 300, top = 100 and both scales 2, a touch at (280, 140) gives x = (140 - 100) / 2
  // = 20 and y = (300 - 280) / 2 = 10.
  return {(y - info.top) / info.xScale, (info.right - x) / info.yScale};
}

// Adds the point whatever its distance from the last one, rounded up to whole units; used for the
// two ends of a stroke, where the drag's spacing test must not drop it.
void Pen::record(const Point& p) { points.push_back({std::ceil(p.x), std::ceil(p.y)}); }

bool Pen::onTouchEvent(engine::TouchEvent& e) {
  engine::Stage* st = stage();
  switch (e.phase) {
    case engine::TouchPhase::Began: {
      // Stops the elastic show and the older focus loop, whose handle the cancel() below does not
      // touch.
      SafeCancel(transition);
      setVisible(true);
      setAlpha(1);
      setXScale(PEN_SCALE), setYScale(PEN_SCALE);
      if (opts_.onPress) opts_.onPress(e);
      // Taken after onPress, so a handler that moves or scales the parent is accounted for. The
      // mapping then stays fixed for the whole stroke.
      captureParent();
      if (st) st->setFocus(this, e.id);
      isFocus = true;
      cancel();
      activate();
      // Without this the earlier ink stays, and the new points continue the same list, so the line
      // runs on from the old stroke's last point.
      if (alwaysEarse) erase();
      record(toParentPoint(e.x, e.y));
      return true;
    }
    case engine::TouchPhase::Moved: {
      if (!isFocus) return false;
      Point p = toParentPoint(e.x, e.y);
      move(p.x, p.y);
      Point r{std::ceil(p.x), std::ceil(p.y)};
      // The pen follows each move, but a point is kept only beyond half the stroke size. With
      // strokeSize 9 the limit is 4.5: a step of (4, 2), about 4.47, is dropped and (4, 3),
      // exactly 5, is kept.
      if (distanceBetween(getLastPoint(), r) > strokeSize / 2) points.push_back(r);
      moved = true;
      smoothed = false;
      if (opts_.onDrag) opts_.onDrag(e);
      return true;
    }
    case engine::TouchPhase::Ended: {
      if (!isFocus) return false;
      if (moved) record(toParentPoint(e.x, e.y));
      deactivate();
      if (st) st->setFocus(nullptr, e.id);
      // Draws the last point at once; it must run before moved is cleared, since draw() returns
      // early without it.
      draw();
      moved = false;
      isFocus = false;
      if (opts_.autoFocus) startFocus();
      // Smoothing comes before onRelease, so the handler already sees the smoothed points.
      if (opts_.smoothOnRelease) smoothen();
      if (opts_.onRelease) opts_.onRelease(e);
      return true;
    }
    case engine::TouchPhase::Cancelled:
      return isFocus;
  }
  return false;
}

// --- live drawing ----------------------------------------------------------------

void Pen::draw(bool force) {
  if (!moved && !force) return;
  const std::size_t n = points.size();
  if (n < 2) return;  // the first move of a stroke is ink already
  // lastDrawIndex is the number of points already in the line. Zero, as after erase(), means
  // starting a new group and line, whose first two points are given at creation; hence it becomes
  // 2 below.
  if (!line || lastDrawIndex == 0) {
    auto layer = lineLayer;
    if (!layer || layer->isRemoved()) return;
    if (lineGroup) lineGroup->removeSelf();
    lineGroup = engine::Group::make();
    lineGroup->name = id + ".line";
    line = engine::newLine(*lineGroup, points[0].x, points[0].y, points[1].x, points[1].y);
    line->setStrokeColor(fill_);
    // The width is twice the radius of the circles, so they round off the ends and corners
    // exactly.
    line->setStrokeWidth(2 * strokeSize);
    circles.push_back(dot(*lineGroup, points[0], strokeSize, fill_));
    layer->insert(lineGroup);
    toFront();
    lastDrawIndex = 2;
  } else if (line->isRemoved()) {
    return;  // the path went with its group: nothing more to draw
  }
  if (lastDrawIndex >= n) return;
  Stroke joints;
  // i is at least 2 here, so points[i - 2] exists. A corner at points[i - 1] can be judged only
  // once the point after it is known.
  for (std::size_t i = lastDrawIndex; i < n; ++i) {  // 0-based: points[i] is new
    line->append(points[i].x, points[i].y);
    double previous = segmentHeading(points[i - 2], points[i - 1]);
    double h = segmentHeading(points[i - 1], points[i]);
    if (isSharpTurn(h, previous)) joints.push_back(points[i - 1]);
  }
  lastDrawIndex = n;
  for (const Point& j : joints) {
    bool taken = false;
    for (const Point& f : fillPoints) taken = taken || (f.x == j.x && f.y == j.y);
    // Skips a joint that is already filled, or one too close to the latest filled joint, so a
    // jittery corner does not pile up circles.
    if (taken || (!fillPoints.empty() && DistanceBetween(fillPoints.back(), j) < JOINT_MIN_GAP)) continue;
    circles.push_back(dot(*lineGroup, j, strokeSize, fill_));
    fillPoints.push_back(j);
  }
  // The tail stands on the last point, above the joints.
  if (!tail || tail->isRemoved()) tail = dot(*lineGroup, points[n - 1], strokeSize, fill_);
  tail->setPosition(points[n - 1].x, points[n - 1].y);
  tail->toFront();
}

// Removes the ink and its points but keeps lineLayer, so the next draw() can build a new line in
// it.
void Pen::erase() {
  SafeRemove(lineGroup);
  lineGroup.reset();
  line.reset();
  tail.reset();
  points.clear();
  fillPoints.clear();
  circles.clear();
  lastDrawIndex = 0;
}

// Leaves the recorded points as they are. The spline adds points between them, and thinning brings
// the spacing back to the half stroke size used while dragging.
Stroke Pen::getAnimatePoints() const { return thinPoints(curve::catmullRom(points, SMOOTH_STEPS), strokeSize / 2); }

void Pen::smoothen() {
  // The smoothed list must be taken before erase(), which empties the points it is computed from.
  // The draw is forced because moved is normally clear after a release.
  Stroke smooth = getAnimatePoints();
  erase();
  points = std::move(smooth);
  draw(true);
  smoothed = true;
}

// --- show, hide and focus ---------------------------------------------------------

void Pen::show(bool animated, bool focusAfter, std::function<void()> onComplete, bool noFx) {
  toFront();
  auto me = self();
  // Runs when the animation ends; startFocusing() refuses a pen whose alpha is below 1, so it
  // could not start during the fade-in.
  auto done = [me, focusAfter, onComplete] {
    auto p = me.lock();
    if (!p) return;
    if (focusAfter) p->startFocusing();
    SafeExecute(onComplete);
  };
  if (animated) {
    setXScale(0.1), setYScale(0.1);
    setAlpha(0);
    setVisible(true);
    showTransition =
        kit().to(shared_from_this(),
                 engine::TweenParams{}.alpha(1).xScale(PEN_SCALE).yScale(PEN_SCALE).withTime(300).then(done));
    return;
  }
  if (!noFx) showFocusFx(0, 300, 1.5);
  ElasticOutOptions eo;
  eo.xScale = PEN_SCALE, eo.yScale = PEN_SCALE;
  eo.onComplete = done;
  transition = ElasticOut(shared_from_this(), eo);
}

void Pen::hide() {
  // cancel() also restores full scale, alpha and visibility, so the fade starts from the normal
  // look. Afterwards the pen is still flagged visible, with alpha 0.
  cancel();
  hideTransition = kit().to(shared_from_this(), engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300));
}

void Pen::cancelAllTransitions() {
  for (engine::Handle* h : {&fxTransition, &fcTransition, &showTransition, &hideTransition}) {
    SafeCancel(*h);
    *h = {};
  }
}

void Pen::cancel() {
  // The tweens stop first, or they would go on overwriting the values restored below. Note that
  // this also makes a hidden pen visible.
  cancelAllTransitions();
  focusFx->setVisible(false);
  setXScale(PEN_SCALE), setYScale(PEN_SCALE);
  setRotation(0);
  setAlpha(1);
  setVisible(true);
  focusing = false;
  lastDist.reset();
}

void Pen::showFocusFx(double delay, double time, double scale) {
  SafeCancel(fxTransition);
  // An earlier run leaves the ring enlarged and transparent, so its look is restored before it
  // grows again.
  focusFx->setXScale(1), focusFx->setYScale(1);
  focusFx->setVisible(true);
  focusFx->setAlpha(0.5);
  fxTransition =
      kit().to(focusFx, engine::TweenParams{}.xScale(scale).yScale(scale).alpha(0).withDelay(delay).withTime(time));
}

void Pen::startFocusing() {
  // Refuses to start on a hidden, fading or pressed pen, and while a loop is already running.
  if (!isVisible() || alpha() < 1 || focusing || isFocus) return;
  focusing = true;
  SafeCancel(fcTransition);
  showFocusFx(0, 500, 2);
  auto me = self();
  fcTransition = kit().to(shared_from_this(), engine::TweenParams{}.rotation(8).withDelay(100).withTime(500).then([me] {
    auto p = me.lock();
    if (!p) return;
    p->fcTransition = kit().to(p, engine::TweenParams{}.rotation(-8).withDelay(100).withTime(500).then([me] {
      auto q = me.lock();
      if (!q) return;
      // Must be cleared before the restart, or the guard at the top would end the loop. One round
      // takes 1200 ms: two swings, each with 100 ms of delay and 500 ms of motion.
      q->focusing = false;
      q->startFocusing();
    }));
  }));
}

// Takes the stroke back: the ink goes, onDeactivate is called, and the pen stands visible at its
// home but deaf to touches until enable().
void Pen::rollback() {
  erase();
  cancel();
  deactivate();
  disable();
  move(startX, startY);
}

void Pen::removeSensor(std::shared_ptr<PenSensor>& s) {
  if (!s) return;
  // The body is taken out of the world before its display object is removed; the world is held
  // weakly and may be gone already.
  if (auto w = world_.lock()) w->removeBody(s.get());
  SafeRemove(s);
}

void Pen::remove(bool keepLine) {
  if (frameId_) engine::rt().removeEnterFrame(frameId_);
  frameId_ = 0;
  stopFocus();
  SafeRemove(focusFx);
  removeSensor(sensor);
  removeSensor(microSensor);
  // The ink lies in the canvas's layer, not in the pen, so with keepLine it stays shown after the
  // pen is removed.
  if (!keepLine) SafeRemove(lineGroup);
  removeSelf();
}

void Pen::dbg(const std::string& message) const { ::dbg("[" + id + "] " + message); }

// --- the older set ------------------------------------------------------------------

void Pen::cancelTransition() {
  // Unlike cancel(), this leaves the pen's own rotation, scale and alpha where the tween had
  // brought them.
  SafeCancel(transition);
  transition = {};
  focusFx->setVisible(false);
  focusFx->setXScale(1), focusFx->setYScale(1);
  SafeCancel(circleFocusTransition);
  circleFocusTransition = {};
}

void Pen::transitionTo(double delay, double time, double a, double sx, double sy, std::function<void()> onComplete) {
  cancelTransition();
  transition = plain().to(shared_from_this(), writing::alphaScaleTween(delay, time, a, sx, sy, std::move(onComplete)));
}

void Pen::transitionFrom(double delay, double time, double a, double sx, double sy, std::function<void()> onComplete) {
  cancelTransition();
  transition =
      plain().from(shared_from_this(), writing::alphaScaleTween(delay, time, a, sx, sy, std::move(onComplete)));
}

// Rocks the pen between 8 and -8 degrees and starts itself again until cancelTransition() or
// stopFocus() ends it. It has no guard like startFocusing(); a repeated call simply replaces the
// running loop.
void Pen::startFocus() {
  cancelTransition();
  focusFx->setVisible(true);
  focusFx->setAlpha(0.5);
  circleFocusTransition = plain().to(focusFx, engine::TweenParams{}.xScale(2).yScale(2).alpha(0).withTime(500));
  auto me = self();
  transition = plain().to(shared_from_this(), engine::TweenParams{}.rotation(8).withDelay(100).withTime(500).then([me] {
    auto p = me.lock();
    if (!p) return;
    p->transition = plain().to(p, engine::TweenParams{}.rotation(-8).withDelay(100).withTime(500).then([me] {
      if (auto q = me.lock()) q->startFocus();
    }));
  }));
}

void Pen::stopFocus() {
  cancelTransition();
  // Cancelling leaves the pen tilted wherever the loop was, so it is turned back to upright.
  transition = plain().to(shared_from_this(), engine::TweenParams{}.rotation(0).withDelay(100).withTime(500));
}

void Pen::reset() {
  if (lineLayer) lineLayer->setVisible(true);
  setFrame(1);
  // Cleared directly rather than through deactivate(), so onDeactivate is not called. Unlike
  // rollback(), reset() leaves the pen transparent and at scale 1; the next press or show()
  // restores its working scale.
  active = false;
  disable();
  cancelTransition();
  move(startX, startY);
  setXScale(1), setYScale(1);
  setAlpha(0);
  erase();
}

}  // namespace drawsmooth
