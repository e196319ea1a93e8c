/*
 * Gives a finger that lands on a tracked group its own TouchPoint object and tells the group about
 * it through a MultitouchEvent. load() has multitouchListener attached to newly created groups; a
 * touch that begins there makes a point, which takes the focus, so later phases go to onPoint. The
 * registry lists the points per group, and each event carries that list. In the simulator points
 * stay after release until tapped, which lets one pointer set up several fingers.
 */
#include "writing/tracing/multitouch.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/native/device.h"
#include "foundation/device.h"
#include "foundation/hooks/log.h"
#include "modules/common/safe.h"

namespace multitouch {

namespace {
// The raw pointer is the search key; groupRef tells whether that group still exists, since a new
// one could get the address of a destroyed one.
struct Record {
  const engine::Group* group;
  std::weak_ptr<engine::Group> groupRef;
  std::vector<TouchPointPtr> points;
};
struct State {
  std::vector<Record> registry;
  std::weak_ptr<engine::Group> trackGroup;
  bool simulator = false;
};
State& state() {
  static State s;
  return s;
}

// The result points into the registry vector, so it holds only until a record is added or erased.
Record* recordOf(const engine::Group* g) {
  auto& reg = state().registry;
  std::erase_if(reg, [](const Record& r) { return r.groupRef.expired(); });  // groups gone
  for (auto& r : reg)
    if (r.group == g) return &r;
  return nullptr;
}

void notify(const std::shared_ptr<engine::Group>& group, engine::TouchPhase phase) {
  if (!group) return;
  MultitouchEvent e;
  e.phase = phase;
  e.target = group.get();
  e.list = get(group.get());
  group->dispatchEvent(e);
}

void release(std::int64_t id) {
  if (engine::Runtime::hasCurrent()) engine::rt().stage().setFocus(nullptr, id);
}

// Takes the point out of the registry, tells its group, and removes it.
void takeAway(const TouchPointPtr& p) {
  // Taken out before notify, so the Ended event lists the fingers that remain: of two points, one.
  remove(p);
  notify(p->target.lock(), engine::TouchPhase::Ended);
  SafeRemove(p);
}

bool onPoint(const std::weak_ptr<TouchPoint>& weak, engine::TouchEvent& e) {
  auto p = weak.lock();
  if (!p) return true;
  auto group = p->target.lock();
  engine::Point at = p->parent() ? p->parent()->contentToLocal(e.x, e.y) : engine::Point{e.x, e.y};
  p->setPosition(at.x, at.y);
  switch (e.phase) {
    case engine::TouchPhase::Began:
      engine::rt().stage().setFocus(p.get(), e.id);
      // In the simulator a point that stayed can be pressed again by a touch with another id. For
      // the group it is a known finger, hence Moved and not Began.
      p->id = e.id;
      notify(group, engine::TouchPhase::Moved);
      break;
    case engine::TouchPhase::Moved:
      notify(group, engine::TouchPhase::Moved);
      break;
    default:
      // In the simulator the point stays where it was released, so the group hears of a move and
      // not of an end.
      if (state().simulator) {
        notify(group, engine::TouchPhase::Moved);
        release(e.id);
      } else {
        remove(p);
        notify(group, engine::TouchPhase::Ended);
        release(e.id);
        SafeRemove(p);
      }
  }
  return true;
}

TouchPointPtr makePoint(const std::shared_ptr<engine::Group>& group, const engine::TouchEvent& e) {
  auto p = std::make_shared<TouchPoint>();
  p->name = "touchPoint";
  p->id = e.id;
  p->target = group;
  p->setFillColor(1, 0, 0);
  p->setStrokeColor(0, 0, 1);
  p->setStrokeWidth(5);
  p->setAlpha(state().simulator ? 0.5 : 0);
  // Outside the simulator the point has alpha 0 and must still receive touches.
  p->setHitTestable(true);
  std::shared_ptr<engine::Group> into = state().trackGroup.lock();
  if (!into) into = std::static_pointer_cast<engine::Group>(engine::rt().stage().ptr());
  engine::Point at = into->contentToLocal(e.x, e.y);
  p->setPosition(at.x, at.y);
  into->insert(p);
  std::weak_ptr<TouchPoint> weak = p;
  // A shared pointer captured here would make the point own itself through its listener, and it
  // would not be freed.
  p->onTouch([weak](engine::TouchEvent& te) { return onPoint(weak, te); });
  p->onTap([weak](engine::TapEvent& t) {
    auto pt = weak.lock();
    if (pt && state().simulator && t.numTaps == 1) takeAway(pt);
    return true;
  });
  return p;
}
}  // namespace

void multitouchListener(engine::Group& group) {
  ::dbg("multitouch: a group was made, tracked");
  group.onTouch([](engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began || !e.target) return true;
    auto g = std::static_pointer_cast<engine::Group>(e.target->shared_from_this());
    auto p = makePoint(g, e);
    // Registered before notify, so the Began event already lists the new point.
    add(p);
    engine::rt().stage().setFocus(p.get(), e.id);
    notify(g, engine::TouchPhase::Began);
    return true;
  });
}

void load() {
  state().simulator = engine::device().isSimulator;
  engine::setGroupCreatedListener([](engine::Group& g) { multitouchListener(g); });
}

void unload() {
  engine::setGroupCreatedListener(nullptr);
  state() = State{};
}

void setTrackGroup(const std::shared_ptr<engine::Group>& group) { state().trackGroup = group; }

void add(const TouchPointPtr& point) {
  auto g = point->target.lock();
  if (!g) return;
  Record* r = recordOf(g.get());
  if (!r) {
    state().registry.push_back({g.get(), g, {}});
    r = &state().registry.back();
  }
  if (std::find(r->points.begin(), r->points.end(), point) == r->points.end()) r->points.push_back(point);
}

void remove(const TouchPointPtr& point) {
  auto& reg = state().registry;
  for (auto it = reg.begin(); it != reg.end(); ++it) {
    auto& pts = it->points;
    auto f = std::find(pts.begin(), pts.end(), point);
    if (f == pts.end()) continue;
    pts.erase(f);
    if (pts.empty()) reg.erase(it);
    return;
  }
}

std::vector<TouchPointPtr> get(const engine::Group* group) {
  Record* r = recordOf(group);
  return r ? r->points : std::vector<TouchPointPtr>{};
}

}  // namespace multitouch
