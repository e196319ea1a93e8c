/*
 * Keeps the touches on the zoom object in the order they began and turns movements into zoom
 * callbacks by comparing the first two. attach() puts on_touch on the object, clean() takes it
 * off, and the one static State is shared by all callers. Since setZoomObject forgets the old
 * listener id when the object changes, clean() has to come before it, while the old object is
 * still known.
 */
#include "writing/tracing/mtouch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "modules/common/safe.h"

namespace mtouch {

namespace {
struct State {
  std::vector<Touch> touches;  // in the order they began
  double lastDistance = 0;     // 0 until the first touch ends, then -1 for none
  std::weak_ptr<engine::DisplayObject> zoomObject;
  engine::ListenerId listener = 0;  // on the zoom object, while attached
  Callback onZoomIn, onZoomOut;
  std::shared_ptr<engine::Rect> fictiveSquare;
  std::function<void()> dragForward, dragBackward;
};
State& state() {
  static State s;
  return s;
}

void loaded() {
  if (engine::Runtime::hasCurrent()) engine::rt().input().setMultitouch(true);
}

void attach() {
  State& S = state();
  auto obj = S.zoomObject.lock();
  // A nonzero listener means already attached, so repeated restore() calls do not make on_touch
  // run twice per event.
  if (!obj || S.listener) return;
  S.listener = obj->onTouch([](engine::TouchEvent& e) { return on_touch(e); });
}

void drop(std::int64_t id) {
  auto& t = state().touches;
  t.erase(std::remove_if(t.begin(), t.end(), [id](const Touch& x) { return x.id == id; }), t.end());
}
}  // namespace

void setZoomObject(const std::shared_ptr<engine::DisplayObject>& object) {
  loaded();
  State& S = state();
  if (S.zoomObject.lock() != object) S.listener = 0;  // a listener on another object stays there
  S.zoomObject = object;
  attach();
}

std::shared_ptr<engine::DisplayObject> getZoomObject() { return state().zoomObject.lock(); }
int getNrTouches() { return static_cast<int>(state().touches.size()); }
void setOnZoomIn(Callback fn) { state().onZoomIn = std::move(fn); }
void setOnZoomOut(Callback fn) { state().onZoomOut = std::move(fn); }

void setFictiveSimulatorTouch(double x, double y) {
  loaded();
  // Removing first keeps it to a single fictive touch and square.
  removeFictiveSimulatorTouch();
  State& S = state();
  S.touches.push_back({FICTIVE_TOUCH_ID, x, y});
  S.fictiveSquare = engine::newRect(x, y, 20, 20);
  S.fictiveSquare->name = "fictiveTouch";
}

void removeFictiveSimulatorTouch() {
  State& S = state();
  drop(FICTIVE_TOUCH_ID);
  SafeRemove(S.fictiveSquare);
  S.fictiveSquare.reset();
}

void clean() {
  State& S = state();
  auto obj = S.zoomObject.lock();
  if (obj && S.listener) obj->removeEventListener(S.listener);
  S.listener = 0;
}

void restore() {
  loaded();
  attach();
}

void reset() {
  state().touches.clear();
  state().lastDistance = -1;
}

void setDragForward(std::function<void()> fn) { state().dragForward = std::move(fn); }
void setDragBackward(std::function<void()> fn) { state().dragBackward = std::move(fn); }

bool on_touch(engine::TouchEvent& e) {
  State& S = state();
  switch (e.phase) {
    case engine::TouchPhase::Began:
      // An entry left under the same id is dropped first, so one finger cannot count as two
      // touches.
      drop(e.id);
      S.touches.push_back({e.id, e.x, e.y});
      return false;
    case engine::TouchPhase::Moved: {
      for (auto& t : S.touches)
        if (t.id == e.id) t.x = e.x, t.y = e.y;
      if (S.touches.size() < 2) return false;
      Report r;
      r.touch1 = S.touches[0];
      r.touch2 = S.touches[1];
      r.distance = std::hypot(r.touch2.x - r.touch1.x, r.touch2.y - r.touch1.y);
      r.lastdistance = S.lastDistance;
      r.difference = std::fabs(S.lastDistance - r.distance);
      // Example: after -1, a distance of 100 is just stored; 120 then calls onZoomIn with a
      // difference of 20, and 110 calls onZoomOut with 10. An unchanged distance counts as zoom
      // in.
      const bool compared = S.lastDistance != -1;
      S.lastDistance = r.distance;
      if (!compared) return false;  // the first move after a touch ended only records
      if (r.distance < r.lastdistance)
        SafeExecute(S.onZoomOut, r);
      else
        SafeExecute(S.onZoomIn, r);
      return true;
    }
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled:
      drop(e.id);
      // The next pair may be two other fingers, so its first distance must not be compared with
      // this one.
      S.lastDistance = -1;
      return false;
  }
  return false;
}

void unload() {
  clean();
  SafeRemove(state().fictiveSquare);
  state() = State{};
}

}  // namespace mtouch
