/*
 * Moves a content group behind a fixed window by drag, flick, spring-back or timed scroll. The
 * offset cx_, cy_ is 0 at the top left and goes negative down to minX() and minY(); setPos writes
 * it, places the content and refreshes the bar. A drag sets the offset from onTouchEvent, and its
 * release may start a ticker whose step runs the current mode. stopMotion comes before each new
 * drag or timed scroll, so finger and ticker do not both move the content.
 */
#include "engine/widget/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/time/easing.h"
#include "engine/widget/theme.h"

namespace engine {

namespace {
constexpr double kFrame = 1000.0 / 60;
constexpr double kSampleMs = 100;  // the flick speed is measured over the last 100 ms
// Past an end, a drag moves the content half as far as the finger.
constexpr double kRubber = 0.5;

// With bounce, a position 40 past hi becomes hi + 20; without it, the position stops at the end.
double rubber(double pos, double lo, double hi, bool bounce) {
  if (pos > hi) return bounce ? hi + (pos - hi) * kRubber : hi;
  if (pos < lo) return bounce ? lo + (pos - lo) * kRubber : lo;
  return pos;
}
}  // namespace

ScrollView::ScrollView(const ScrollViewOptions& o)
    : w_(o.width),
      h_(o.height),
      scrollW_(o.scrollWidth),
      scrollH_(o.scrollHeight),
      hDisabled_(o.horizontalScrollDisabled),
      vDisabled_(o.verticalScrollDisabled),
      bounce_(o.isBounceEnabled),
      locked_(o.isLocked),
      hideBar_(o.hideScrollBar),
      friction_(o.friction),
      listener_(o.listener) {
  setPosition(o.left + w_ / 2, o.top + h_ / 2);
  if (!o.hideBackground) {
    background_ = Rect::make(w_, h_);
    background_->setFillColor(o.backgroundColor.value_or(theme().scrollBackground));
    background_->name = "scrollView.background";
    Group::insert(background_);
  }
  content_ = Group::make();
  content_->name = "scrollView.content";
  content_->setAnchor(0, 0);
  Group::insert(content_);
  bar_ = Rect::make(theme().scrollBarWidth, 10);
  bar_->setFillColor(theme().scrollBarColor);
  bar_->name = "scrollView.bar";
  Group::insert(bar_);
  // Must come after content_ is made, since setPos places it.
  setPos(0, 0);
  onTouch(this, &ScrollView::onTouchEvent);
}

ScrollView::~ScrollView() = default;

std::shared_ptr<ScrollView> ScrollView::make(const ScrollViewOptions& o) { return std::make_shared<ScrollView>(o); }

void ScrollView::insert(const DisplayObjectPtr& obj) {
  content_->insert(obj);
  layoutBar();
}

Bounds ScrollView::localBounds() const { return Bounds{-w_ / 2, -h_ / 2, w_ / 2, h_ / 2, false}; }

std::optional<Bounds> ScrollView::clipBox() const { return localBounds(); }

void ScrollView::collectHits(double px, double py, double parentAlpha, std::vector<DisplayObject*>& out) {
  std::size_t before = out.size();
  Group::collectHits(px, py, parentAlpha, out);
  // The whole window takes touches, background or not.
  if (out.size() == before && isVisible() && parentAlpha * alpha() > 0) {
    Point p = contentToLocal(px, py);
    if (localBounds().contains(p.x, p.y)) out.push_back(this);
  }
}

// The search starts at the parent, so a scroll view is not its own enclosing one, and with nested
// views the nearest wins.
ScrollView* ScrollView::enclosing(DisplayObject* obj) {
  for (Group* g = obj ? obj->parent() : nullptr; g; g = g->parent())
    if (auto* sv = dynamic_cast<ScrollView*>(g)) return sv;
  return nullptr;
}

// A size above 0 is taken as given. Otherwise the children are measured on each call, up to their
// right edge, and the result is never less than the window.
double ScrollView::scrollWidth() const {
  if (scrollW_ > 0) return scrollW_;
  Bounds b = content_->childrenBounds();
  return std::max(w_, b.empty ? 0 : b.xMax);
}

double ScrollView::scrollHeight() const {
  if (scrollH_ > 0) return scrollH_;
  Bounds b = content_->childrenBounds();
  return std::max(h_, b.empty ? 0 : b.yMax);
}

void ScrollView::setScrollWidth(double w) {
  scrollW_ = w;
  setPos(std::clamp(cx_, minX(), 0.0), cy_);
}

void ScrollView::setScrollHeight(double h) {
  scrollH_ = h;
  setPos(cx_, std::clamp(cy_, minY(), 0.0));
}

// A window 300 wide over 1000 of content gives -700; content that fits gives 0, which leaves no
// room to scroll.
double ScrollView::minX() const { return std::min(0.0, w_ - scrollWidth()); }
double ScrollView::minY() const { return std::min(0.0, h_ - scrollHeight()); }

bool ScrollView::outOfBounds() const { return cx_ > 0 || cy_ > 0 || cx_ < minX() || cy_ < minY(); }

void ScrollView::setPos(double x, double y) {
  cx_ = x;
  cy_ = y;
  // The content stands on whole pixels: from one frame to the next all of
  // it moves by the same whole pixels (a coast moves by fractions), so the
  // renderer moves its pixels instead of drawing them again. The position
  // itself keeps its fractions.
  content_->setPosition(-w_ / 2 + std::round(cx_), -h_ / 2 + std::round(cy_));
  layoutBar();
  onScrolled();
}

void ScrollView::layoutBar() {
  if (!bar_) return;
  double total = scrollHeight();
  bool show = !hideBar_ && !vDisabled_ && total > h_ + 0.5;
  bar_->setVisible(show);
  if (!show) return;
  // With h_ 300 and total 1000 the bar is 90 high; at cy_ -350, frac is 0.5 and the bar's centre
  // falls at -150 + 45 + 105 = 0. Clamping frac keeps the bar inside the window while the content
  // is past an end.
  double bh = std::max(20.0, h_ * h_ / total);
  double range = total - h_;
  double frac = range > 0 ? std::clamp(-cy_ / range, 0.0, 1.0) : 0;
  bar_->setHeight(bh);
  bar_->setPosition(w_ / 2 - theme().scrollBarWidth, -h_ / 2 + bh / 2 + frac * (h_ - bh));
}

// Locking in mid-drag drops the finger and releases its focus, without an "ended" event to the
// listener.
void ScrollView::setIsLocked(bool locked) {
  locked_ = locked;
  if (locked && dragging_) {
    dragging_ = false;
    if (Stage* s = stage()) s->setFocus(nullptr, touchId_);
  }
}

void ScrollView::notify(const char* phase, const TouchEvent& e) {
  if (!listener_) return;
  ScrollEvent ev;
  ev.phase = phase;
  ev.x = e.x;
  ev.y = e.y;
  ev.xStart = e.xStart;
  ev.yStart = e.yStart;
  ev.id = e.id;
  ev.target = this;
  listener_(ev);
}

// stopMotion also discards a pending completion, so a timed scroll caught by a finger does not
// call it. The starting touch point and offset are kept because every move is computed from them.
void ScrollView::beginDrag(const TouchEvent& e) {
  stopMotion();
  dragging_ = true;
  touchId_ = e.id;
  touchX0_ = e.x;
  touchY0_ = e.y;
  posX0_ = cx_;
  posY0_ = cy_;
  samples_.clear();
  samples_.push_back({e.time, cx_, cy_});
  if (Stage* s = stage()) s->setFocus(this, e.id);
  notify("began", e);
}

void ScrollView::takeFocus(const TouchEvent& e) {
  if (locked_) return;
  beginDrag(e);
}

bool ScrollView::onTouchEvent(TouchEvent& e) {
  if (e.phase == TouchPhase::Began) {
    if (locked_) return false;
    beginDrag(e);
    return true;
  }
  if (!dragging_ || e.id != touchId_) return false;
  if (e.phase == TouchPhase::Moved) {
    // Computed from the start of the drag rather than from the last move, so the halving past an
    // end does not build up from move to move.
    double x = canX() ? rubber(posX0_ + e.x - touchX0_, minX(), 0, bounce_) : cx_;
    double y = canY() ? rubber(posY0_ + e.y - touchY0_, minY(), 0, bounce_) : cy_;
    setPos(x, y);
    samples_.push_back({e.time, cx_, cy_});
    while (samples_.size() > 2 && samples_.front().t < e.time - kSampleMs) samples_.erase(samples_.begin());
    notify("moved", e);
    return true;
  }
  // Ended or cancelled.
  dragging_ = false;
  if (Stage* s = stage()) s->setFocus(nullptr, e.id);
  vx_ = vy_ = 0;
  if (!samples_.empty()) {
    const Sample& a = samples_.front();
    double dt = e.time - a.t;
    // A finger that rested 100 ms or more before lifting gives no flick. Speeds are in px per ms:
    // 50 px over 50 ms is 1.
    if (dt > 0 && e.time - samples_.back().t < kSampleMs) {
      vx_ = (cx_ - a.x) / dt;
      vy_ = (cy_ - a.y) / dt;
    }
  }
  // Springing back takes precedence over coasting, so a flick let go past an end does not carry on
  // outwards.
  if (outOfBounds()) {
    startBounce();
  } else if (std::hypot(vx_, vy_) > kStopSpeed) {
    startMode(Mode::Coast);
  }
  notify("ended", e);
  return true;
}

void ScrollView::startMode(Mode m) {
  mode_ = m;
  // Without this reset the first step would count the time since the last motion as well. A ticker
  // already running is reused, as when a coast turns into a bounce inside step.
  last_ = Runtime::current().getTimer();
  if (!ticker_.running()) {
    ticker_.start([this](double now) {
      if (isRemoved()) stopMotion();
      else step(now);
    });
  }
}

void ScrollView::stopMotion() {
  mode_ = Mode::None;
  onComplete_ = nullptr;
  ticker_.stop();
}

void ScrollView::startBounce() {
  fromX_ = cx_;
  fromY_ = cy_;
  toX_ = std::clamp(cx_, minX(), 0.0);
  toY_ = std::clamp(cy_, minY(), 0.0);
  t0_ = Runtime::current().getTimer();
  dur_ = kBounceMs;
  startMode(Mode::Bounce);
}

// The target is used as given, without clamping. A time of 0 or less jumps there and calls
// onComplete before returning.
void ScrollView::scrollToPosition(ScrollToOptions o) {
  stopMotion();
  double tx = o.x.value_or(cx_), ty = o.y.value_or(cy_);
  if (o.time <= 0) {
    setPos(tx, ty);
    if (o.onComplete) o.onComplete();
    return;
  }
  fromX_ = cx_;
  fromY_ = cy_;
  toX_ = tx;
  toY_ = ty;
  t0_ = Runtime::current().getTimer();
  dur_ = o.time;
  onComplete_ = std::move(o.onComplete);
  startMode(Mode::ScrollTo);
}

// An unknown word sets neither axis, so the content stays put but onComplete still runs. The far
// ends are read at the call, so content added during the scroll does not move the target.
void ScrollView::scrollTo(const std::string& where, double time, std::function<void()> onComplete) {
  ScrollToOptions o;
  o.time = time;
  o.onComplete = std::move(onComplete);
  if (where == "top") o.y = 0;
  else if (where == "bottom") o.y = minY();
  else if (where == "left") o.x = 0;
  else if (where == "right") o.x = minX();
  scrollToPosition(std::move(o));
}

void ScrollView::step(double now) {
  double dt = now - last_;
  last_ = now;
  switch (mode_) {
    case Mode::None: stopMotion(); return;
    case Mode::Coast: {
      // Friction applies per 60 Hz frame and is scaled to the real time: at 0.9, a step of two
      // frames keeps 0.81, the same as two single steps.
      double keep = std::pow(friction_, dt / kFrame);
      double x = cx_ + (canX() ? vx_ * dt : 0);
      double y = cy_ + (canY() ? vy_ * dt : 0);
      vx_ *= keep;
      vy_ *= keep;
      bool past = x > 0 || y > 0 || x < minX() || y < minY();
      if (past && !bounce_) {
        setPos(std::clamp(x, minX(), 0.0), std::clamp(y, minY(), 0.0));
        stopMotion();
        return;
      }
      if (past) {
        // Past an end the content brakes hard, then springs back.
        double brake = std::pow(0.5, dt / kFrame);
        vx_ *= brake;
        vy_ *= brake;
      }
      setPos(x, y);
      if (std::hypot(vx_, vy_) < kStopSpeed) {
        if (outOfBounds()) startBounce();
        else stopMotion();
      }
      return;
    }
    case Mode::Bounce:
    case Mode::ScrollTo: {
      double p = dur_ > 0 ? std::clamp((now - t0_) / dur_, 0.0, 1.0) : 1;
      double e = easing::outQuad(p);
      setPos(fromX_ + (toX_ - fromX_) * e, fromY_ + (toY_ - fromY_) * e);
      if (p >= 1) {
        // Moved out first because stopMotion clears it, and called last so that it can start a new
        // scroll without that one being stopped.
        auto done = std::move(onComplete_);
        stopMotion();
        if (done) done();
      }
      return;
    }
  }
}

}  // namespace engine
