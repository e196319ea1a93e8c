/*
 * Runs endless tweens on objects and remembers the current one for each in a list shared by the
 * whole program. Float and focus both cancel the remembered tween, start another and store its
 * handle, which transitionOf looks up.
 */
#include "ui/vanimation.h"

#include <vector>

#include "engine/core/runtime.h"
#include "ui/common.h"

namespace ui::vanimation {

namespace {
// Each animated object's running tween; entries of removed objects are dropped as we go.
struct Entry {
  std::weak_ptr<engine::DisplayObject> obj;
  const engine::DisplayObject* key = nullptr;
  engine::Handle h;
};
std::vector<Entry>& entries() {
  static std::vector<Entry> v;
  return v;
}

Entry& entryFor(const std::shared_ptr<engine::DisplayObject>& obj) {
  auto& v = entries();
  // Dropping dead entries first keeps a new object at a reused address from matching an old key.
  // The returned reference holds only until the next call, which may move the entries.
  std::erase_if(v, [](const Entry& e) { return e.obj.expired(); });
  for (auto& e : v)
    if (e.key == obj.get()) return e;
  v.push_back({obj, obj.get(), {}});
  return v.back();
}

void setTransition(const std::shared_ptr<engine::DisplayObject>& obj, engine::Handle h) {
  entryFor(obj).h = h;
}

void cancelRunning(const std::shared_ptr<engine::DisplayObject>& obj) {
  Entry& e = entryFor(obj);
  CancelKit(e.h);
}
}  // namespace

engine::Handle transitionOf(const engine::DisplayObject* obj) {
  for (auto& e : entries())
    if (e.key == obj && !e.obj.expired()) return e.h;
  return {};
}

void Float(const std::shared_ptr<engine::DisplayObject>& obj, FloatOptions o) {
  if (!obj) return;
  const double sign = o.reverse ? -1 : 1;
  // The centre is the object's y at the call: from 100 with distance 5 it goes to 95, then swings
  // between 95 and 105; reverse swaps the two.
  const double first = obj->y() - o.distance * sign, second = obj->y() + o.distance * sign;
  cancelRunning(obj);
  std::weak_ptr<engine::DisplayObject> weak = obj;
  engine::TweenParams p;
  p.time = o.time / 2;
  p.delay = o.delay;
  p.easing = engine::easing::inOutQuad;
  p.y(first);
  p.onComplete = [weak, second, time = o.time] {
    auto s = weak.lock();
    if (!s) return;
    engine::TweenParams swing;
    swing.time = time;
    swing.easing = engine::easing::inOutQuad;
    swing.iterations = 0;
    swing.reverse = true;
    swing.y(second);
    // The swing's handle replaces that of the finished first leg, so a later call can cancel it.
    setTransition(s, kit().to(s, swing));
  };
  setTransition(obj, kit().to(obj, p));
}

void focus(const std::shared_ptr<engine::DisplayObject>& obj, FocusOptions o) {
  if (!obj) return;
  cancelRunning(obj);
  engine::TweenParams p;
  p.time = o.time;
  p.delay = o.delay;
  p.iterations = 0;
  p.reverse = true;
  p.xScale(o.ratio).yScale(o.ratio).alpha(o.alpha);
  setTransition(obj, kit().to(obj, p));
}

}  // namespace ui::vanimation
