#include "engine/core/runtime.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "writing/pen/drawsmooth.h"
#include "foundation/hooks/drawing.h"

namespace drawsmooth {

using engine::Point;

// --- drawing one point -----------------------------------------------------------

StrokePainter::StrokePainter(std::shared_ptr<engine::Group> group, double lineWidth, const engine::Color& line,
                             const engine::Color& fill)
    : group_(group), lineWidth_(lineWidth), line_(line), fill_(fill) {}

std::shared_ptr<engine::Circle> StrokePainter::circle(const Point& p) {
  auto g = group_.lock();
  if (!g) return nullptr;
  auto c = engine::newCircle(*g, p.x, p.y, lineWidth_);
  c->setFillColor(fill_);
  circles.push_back(c);
  return c;
}

void StrokePainter::drawPoint(const Stroke& stroke, std::size_t i) {
  auto g = group_.lock();
  if (!g || i < 1 || i > stroke.size()) return;
  const Point& p = stroke[i - 1];
  if (i <= 2) tail_.reset();  // the previous stroke keeps its tail
  if (i == 1) {
    current_.reset();
    if (stroke.size() >= 2) {
      auto l = engine::newLine(*g, p.x, p.y, stroke[1].x, stroke[1].y);
      l->setStrokeColor(line_);
      l->setStrokeWidth(2 * lineWidth_);
      lines.push_back(l);
      current_ = l;
    }
    auto head = circle(p);
    lastFixIndex = 1;
    if (stroke.size() >= 2) {
      head->toFront();
      lastAngleBtwPoint = segmentHeading(p, stroke[1]);
    }
    return;
  }
  if (i == 2) return;  // the polyline already reaches point 2
  if (auto l = current_.lock()) l->append(p.x, p.y);
  if (i - lastFixIndex > REPLAY_JOINT_SPACING) {
    double h = segmentHeading(stroke[i - 2], p);
    if (isSharpTurn(h, lastAngleBtwPoint)) {
      circle(stroke[i - 2]);
      lastFixIndex = i - 1;
    }
    lastAngleBtwPoint = h;
  }
  if (auto t = tail_.lock()) {
    t->setPosition(p.x, p.y);
    t->toFront();
  } else {
    tail_ = circle(p);
  }
}

void StrokePainter::removeDrawn() {
  for (auto& l : lines) SafeRemove(l.lock());
  for (auto& c : circles) SafeRemove(c.lock());
  lines.clear();
  circles.clear();
  current_.reset();
  tail_.reset();
}

// --- module state -------------------------------------------------------------------

namespace {
using engine::kit;

std::shared_ptr<engine::Group> stageGroup() {
  return std::static_pointer_cast<engine::Group>(engine::rt().stage().ptr());
}

void cancelTimer(engine::Handle& h) {
  SafeCancel(h);
  h = {};
}

// The fitted scale of a drawing w x h (thickness included).
double fitScale(double w, double h, std::optional<double> scaling, std::optional<double> limitHeight,
                std::optional<double> limitWidth, std::optional<double> limitScale) {
  if (scaling) return *scaling;
  double s = 1;
  if (limitHeight && *limitHeight > 0) {
    if (h > 0) s = *limitHeight / h;
  } else if (limitWidth && *limitWidth > 0) {
    if (w > 0) s = *limitWidth / w;
  }
  if (limitScale) s = std::min(s, *limitScale);
  return s;
}

Drawing drawingOf(const AnimateOptions& o) {
  if (o.pencils.empty()) return o.linePoints;
  Drawing d;
  for (auto& pen : o.pencils)
    if (pen) d.push_back(pen->smoothed ? pen->points : pen->getAnimatePoints());
  return d;
}

StrokePainter painterFor(std::shared_ptr<engine::Group> g, double lineWidth, const std::string& lineColor,
                         const std::optional<std::string>& fillColor) {
  return StrokePainter(std::move(g), lineWidth, ConvHexColorRGBA(lineColor),
                       ConvHexColorRGBA(fillColor.value_or(lineColor)));
}

void scheduleStep();

// Calls a callback of the replay with its progress. The callback is copied
// first: it may start another replay, which replaces the options it lives in.
void report(const std::function<void(const DrawingProgress&)>& fn) {
  Replay& R = replay();
  auto call = fn;
  SafeExecute(call, DrawingProgress{R.totalPoints, R.drawIndex});
}

// One step of the timed replay: a point, a move to the next stroke, or the end.
void step(std::uint64_t generation) {
  Replay& R = replay();
  if (R.generation != generation) return;
  R.drawTimer = {};
  if (R.pIndex < R.linePoints.size()) {
    const Stroke& s = R.linePoints[R.pIndex];
    if (R.appendIndex < s.size()) {
      R.painter.drawPoint(s, ++R.appendIndex);
      ++R.drawIndex;
      // Set before the callback, which may stop, skip, restart or replace the replay.
      scheduleStep();
      report(R.options.onDrawing);
      return;
    }
    if (R.pIndex + 1 < R.linePoints.size()) {
      ++R.pIndex;
      R.appendIndex = 0;
      scheduleStep();
      return;
    }
  }
  R.drawing = false;
  R.completed = true;
  report(R.options.onComplete);
}

void scheduleStep() {
  Replay& R = replay();
  std::uint64_t g = R.generation;
  R.drawTimer = kit().performWithDelay(std::max(0, R.options.delay), [g] { step(g); });
}
}  // namespace

Replay& replay() {
  static Replay r;
  return r;
}

void resetReplay() {
  Replay& R = replay();
  if (engine::Runtime::hasCurrent()) {
    cancelTimer(R.drawTimer);
    cancelTimer(R.aniTimer);
  }
  std::uint64_t g = R.generation + 1;
  R = Replay{};
  R.generation = g;
}

// --- the timed replay -------------------------------------------------------------

void animateDrawing(const AnimateOptions& o) {
  Replay& R = replay();
  // The replay still running stops where it is; its onComplete never comes.
  cancelTimer(R.drawTimer);
  ++R.generation;
  if (!o.keepPrevious) {
    clearDrawLine();
    R.linePoints.clear();  // the module's own copy: a caller's list stays as it is
  }
  // The previous line group and tail are let go (with keepPrevious they stay on screen).
  auto canvas = o.canvas ? o.canvas : stageGroup();
  R.options = o;
  R.canvas = canvas;
  R.linePoints = drawingOf(o);
  R.options.pencils.clear();
  R.options.linePoints.clear();
  R.options.canvas.reset();  // the canvas owns the replay, not the other way round
  R.totalPoints = 0;
  for (auto& s : R.linePoints) R.totalPoints += static_cast<int>(s.size());

  // Pre-render, to measure the drawing with its thickness.
  auto lineGroup = engine::Group::make();
  lineGroup->name = "lineGroup";
  canvas->insert(lineGroup);
  R.painter = painterFor(lineGroup, o.lineWidth, o.lineColor, o.fillColor);
  for (auto& s : R.linePoints)
    for (std::size_t i = 1; i <= s.size(); ++i) R.painter.drawPoint(s, i);
  engine::Bounds box = lineGroup->childrenBounds();
  double scale = fitScale(box.width(), box.height(), o.scaling, o.limitHeight, o.limitWidth, o.limitScale);

  // The replay group: its position is the reference point of the complete
  // drawing, which an invisible box keeps while the drawing grows.
  auto group = engine::Group::make();
  group->name = ANIMATE_GROUP_NAME;
  group->setAnchorChildren(true);
  if (o.refPoint == RefPoint::TopLeft) group->setAnchor(0, 0);
  group->insert(lineGroup);
  if (!box.empty) {
    auto frame = engine::newRect(*group, box.xMin, box.yMin, box.width(), box.height());
    frame->setAnchor(0, 0);
    frame->setVisible(false);
    frame->name = "drawingBox";
  }
  canvas->insert(group);
  R.animateGroup = group;
  group->setPosition(o.x, o.y);
  if (scale != 1) group->setXScale(scale), group->setYScale(scale);

  R.painter.removeDrawn();
  // The complete drawing again, in place: the replay started and finished silently.
  reanimate();
  skipAnimateDrawing(true);
  lineGroup->setAlpha(0);
  // A later replay cancels this timer; a restart before it fires does not.
  R.aniTimer = kit().performWithDelay(START_DELAY, [] {
    replay().aniTimer = {};
    reanimate();
  });
}

void reanimate() {
  Replay& R = replay();
  cancelTimer(R.drawTimer);
  auto lg = R.lineGroup();
  if (!lg || lg->isRemoved()) return;
  ++R.generation;
  R.painter.removeDrawn();
  lg->setAlpha(1);
  R.pIndex = 0;
  R.appendIndex = 0;
  R.drawIndex = 0;
  R.drawing = true;
  R.completed = false;
  scheduleStep();
}

void skipAnimateDrawing(bool silent) {
  Replay& R = replay();
  cancelTimer(R.aniTimer);
  cancelTimer(R.drawTimer);
  auto lg = R.lineGroup();
  if (!lg || lg->isRemoved()) {
    R.drawing = false;
    return;
  }
  for (; R.pIndex < R.linePoints.size(); ++R.pIndex, R.appendIndex = 0) {
    const Stroke& s = R.linePoints[R.pIndex];
    while (R.appendIndex < s.size()) {
      R.painter.drawPoint(s, ++R.appendIndex);
      ++R.drawIndex;
    }
    if (R.pIndex + 1 >= R.linePoints.size()) break;
  }
  // Shown before the callback: a replay the callback starts (the next letter
  // of a word) is its own, and this drawing must not stay transparent.
  lg->setAlpha(1);
  R.drawing = false;
  if (!silent && !R.completed) {
    R.completed = true;
    report(R.options.onComplete);
  }
}

void stopAnimateDrawing() { cancelTimer(replay().drawTimer); }
void cancel() { stopAnimateDrawing(); }
void pauseAnimateDrawing() { kit().pause(replay().drawTimer); }
void resumeAnimateDrawing() { kit().resume(replay().drawTimer); }

void clearDrawLine() {
  Replay& R = replay();
  if (auto g = R.animateGroup.lock()) {
    SafeRemove(g);
    R.animateGroup.reset();
  } else {
    SafeRemove(R.lineGroup());
  }
}

void clean() {
  Replay& R = replay();
  cancelTimer(R.drawTimer);
  SafeRemove(R.lineGroup());
  SafeRemove(R.painter.tail());
  R.painter = StrokePainter{};
}

// --- static pictures --------------------------------------------------------------------

std::shared_ptr<engine::Group> getRenderGroup(const RenderOptions& o) {
  auto g = o.group ? o.group : engine::Group::make();
  StrokePainter p = painterFor(g, o.lineWidth, o.lineColor, o.fillColor);
  for (auto& s : o.linePoints)
    for (std::size_t i = 1; i <= s.size(); ++i) p.drawPoint(s, i);
  engine::Bounds b = g->childrenBounds();
  double scale = fitScale(b.width(), b.height(), std::nullopt, o.limitHeight, o.limitWidth, o.limitScale);
  if (b.empty) return g;
  // The centre of the content, where it is on the parent now.
  Point c = g->localMatrix().apply((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  if (o.x || o.y) c = {o.x.value_or(c.x), o.y.value_or(c.y)};
  if (scale != 1) g->setXScale(g->xScale() * scale), g->setYScale(g->yScale() * scale);
  Point now = g->localMatrix().apply((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  g->translate(c.x - now.x, c.y - now.y);
  return g;
}

std::shared_ptr<engine::Group> createDrawCanvas() {
  auto g = engine::Group::make();
  g->setAnchorChildren(true);
  return g;
}

std::shared_ptr<engine::Group> getCanvasAnimateGroup(const engine::Group& canvas) {
  const auto& kids = canvas.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->name == ANIMATE_GROUP_NAME)
      if (auto g = std::dynamic_pointer_cast<engine::Group>(*it)) return g;
  return nullptr;
}

void InstallReplayHook() {
  hooks::drawing().animateDrawing = [](const DrawingReplayRequest& req) {
    AnimateOptions o;
    static_cast<DrawingReplayRequest&>(o) = req;
    animateDrawing(o);
  };
  hooks::drawing().skipAnimateDrawing = [](bool silent) { skipAnimateDrawing(silent); };
}

}  // namespace drawsmooth
