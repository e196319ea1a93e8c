/*
 * Queues platform events and delivers them to listeners one batch per frame. The entry points only
 * append to queue_; dispatchQueued takes the batch and sends keys, text and orientation to the
 * runtime's global dispatch, while touches pass through deliverTouch. That method brings active_
 * up to date before send chooses between the focus object and the objects under the point. A touch
 * that ends is sent first and then offered to maybeTap; a cancelled one never becomes a tap.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"

namespace engine {

void Input::touch(TouchPhase phase, double x, double y, std::int64_t id) {
  Queued q;
  q.kind = Queued::Touch;
  q.phase = phase;
  q.x = x;
  q.y = y;
  q.id = id;
  queue_.push_back(q);
}

void Input::key(const std::string& keyName, KeyPhase phase) {
  Queued q;
  q.kind = Queued::Key;
  q.s = keyName;
  q.keyPhase = phase;
  queue_.push_back(q);
}

void Input::text(const std::string& utf8, bool editing) {
  Queued q;
  q.kind = Queued::Text;
  q.s = utf8;
  q.editing = editing;
  queue_.push_back(q);
}

void Input::orientation(const std::string& type) {
  Queued q;
  q.kind = Queued::Orientation;
  q.s = type;
  queue_.push_back(q);
}

void Input::cancelTouches() {
  Queued q;
  q.kind = Queued::CancelTouches;
  queue_.push_back(q);
}

namespace {
double orientationAngle(const std::string& o) {
  if (o == "landscapeRight") return 90;
  if (o == "portraitUpsideDown") return 180;
  if (o == "landscapeLeft") return 270;
  return 0;
}
}  // namespace

void Input::dispatchQueued() {
  // Events queued by listeners wait for the next frame.
  std::deque<Queued> now;
  // The swap also keeps the loop's container fixed: a listener that calls touch() or key() appends
  // to queue_, not to the deque being walked.
  now.swap(queue_);
  for (auto& q : now) {
    switch (q.kind) {
      case Queued::Touch: deliverTouch(q); break;
      // Each cancel erases the entry it is given, so begin() is taken afresh and no iterator has
      // to survive the listeners that cancel runs.
      case Queued::CancelTouches:
        while (!active_.empty()) cancel(active_.begin());
        break;
      case Queued::Key: {
        KeyEvent e;
        e.keyName = q.s;
        e.phase = q.keyPhase;
        rt_.dispatchGlobal(e);
        break;
      }
      case Queued::Text: {
        TextInputEvent e;
        e.text = q.s;
        e.editing = q.editing;
        rt_.dispatchGlobal(e);
        break;
      }
      case Queued::Orientation: {
        OrientationEvent e;
        e.type = q.s;
        // Reports the shorter turn: from landscapeLeft (270) to portrait (0) the raw difference is
        // -270, which becomes 90. A half turn keeps its sign, so both 180 and -180 can occur.
        double d = orientationAngle(q.s) - orientationAngle(orientation_);
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        e.delta = d;
        // Stored before the dispatch, so a listener that asks for currentOrientation() already
        // gets the new one.
        orientation_ = q.s;
        rt_.dispatchGlobal(e);
        break;
      }
    }
  }
}

bool Input::deliverToHits(Event& e, double x, double y) {
  Stage& stage = rt_.stage();
  std::vector<DisplayObject*> hits;
  stage.collectHits(x, y, 1.0, hits);
  // Hold the objects: a listener may remove any of them.
  std::vector<std::shared_ptr<DisplayObject>> held;
  held.reserve(hits.size());
  for (auto* h : hits) held.push_back(h->shared_from_this());
  for (auto& obj : held) {
    // An earlier listener in this pass may have removed the object; the stage is exempt from that
    // test.
    if (obj->isRemoved() && obj.get() != &stage) continue;
    if (obj->dispatchEvent(e)) return true;
  }
  e.target = nullptr;
  return rt_.dispatchGlobal(e);
}

void Input::deliverTouch(const Queued& q) {
  auto it = std::find_if(active_.begin(), active_.end(), [&](const Active& a) { return a.id == q.id; });
  const double now = rt_.getTimer();
  if (q.phase == TouchPhase::Began) {
    if (it != active_.end()) cancel(it);  // its "ended" was lost: that touch is over
    if (!multitouch_ && !active_.empty()) {
      // At 4999 ms of silence the new touch is dropped; at exactly 5000 ms the old one is
      // cancelled and the new one takes its place.
      if (now - active_.front().lastTime < kStaleTouchMs) return;
      cancel(active_.begin());  // silent too long: the system no longer reports it
    }
    active_.push_back({q.id, q.x, q.y, now, q.x, q.y, now});
    // The cancels erase from the vector and push_back may reallocate it, so the iterator found
    // above can no longer be used.
    it = active_.end() - 1;
  } else if (it == active_.end()) {
    return;  // not a touch we follow (ignored second finger, or never began)
  }
  it->x = q.x;
  it->y = q.y;
  it->lastTime = now;
  // The copy keeps the start point for send and maybeTap after a finished touch has been erased.
  Active a = *it;
  if (q.phase == TouchPhase::Ended || q.phase == TouchPhase::Cancelled) active_.erase(it);
  send(a, q.phase, q.x, q.y);
  if (q.phase == TouchPhase::Ended) maybeTap(q.x, q.y, a);
}

void Input::send(const Active& a, TouchPhase phase, double x, double y) {
  TouchEvent e;
  e.phase = phase;
  e.x = x;
  e.y = y;
  e.xStart = a.xStart;
  e.yStart = a.yStart;
  e.id = a.id;
  e.time = rt_.getTimer();

  if (DisplayObject* f = rt_.stage().focus(a.id)) {
    auto keep = f->shared_from_this();
    if (!f->dispatchEvent(e)) {
      // A focused object still owns the touch; nobody else gets it.
    }
  } else {
    deliverToHits(e, x, y);
  }
}

void Input::cancel(std::vector<Active>::iterator it) {
  Active a = *it;
  active_.erase(it);
  send(a, TouchPhase::Cancelled, a.x, a.y);
  // Nobody releases the focus of a touch that will never end.
  rt_.stage().setFocus(nullptr, a.id);
}

void Input::maybeTap(double x, double y, const Active& a) {
  if (std::hypot(x - a.xStart, y - a.yStart) > kTapSlop) return;
  double now = rt_.getTimer();
  // Compares with the previous tap, not the first of the series, so quick taps at x = 0, 15 and 30
  // count 1, 2, 3 although the last is more than kMultiTapSlop from the first.
  if (now - lastTapTime_ <= kMultiTapMs && std::hypot(x - lastTapX_, y - lastTapY_) <= kMultiTapSlop) {
    ++tapCount_;
  } else {
    tapCount_ = 1;
  }
  lastTapTime_ = now;
  lastTapX_ = x;
  lastTapY_ = y;
  TapEvent e;
  e.x = x;
  e.y = y;
  e.numTaps = tapCount_;
  deliverToHits(e, x, y);
}

}  // namespace engine
