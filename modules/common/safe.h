#pragma once
// Calls that accept nothing without failing: removing display objects,
// invoking optional callbacks, cancelling timers and transitions.

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"

// Removes a live display object from the display; nothing for null or an
// object already removed. The caller's reference stays as it is.
void SafeRemove(engine::DisplayObject* obj);
inline void SafeRemove(const std::shared_ptr<engine::DisplayObject>& obj) { SafeRemove(obj.get()); }
template <class T>
void SafeRemove(const std::shared_ptr<T>& obj) {
  SafeRemove(static_cast<engine::DisplayObject*>(obj.get()));
}

// Calls fn with args when it is set.
template <class R, class... A, class... Args>
void SafeExecute(const std::function<R(A...)>& fn, Args&&... args) {
  if (fn) fn(std::forward<Args>(args)...);
}

// A handle of the timer and transition kit is cancelled through the kit;
// any other handle as a plain transition (or plain timer). None is ignored.
void SafeCancel(engine::Handle h);

// SafeRemove on every value, then every entry cleared; the container stays, empty.
template <class C>
void SafeRemoveAll(C& table) {
  for (auto& v : table) {
    if constexpr (requires { v.second; }) SafeRemove(v.second);
    else SafeRemove(v);
  }
  table.clear();
}

template <class C>
void ClearTable(C& table) {
  table.clear();
}

// Cancels the object's `timer` and then its `transition` when set, clearing each.
template <class T>
void CancelObjectTimerAndTransition(T& obj) {
  if (obj.timer) {
    SafeCancel(obj.timer);
    obj.timer = {};
  }
  if (obj.transition) {
    SafeCancel(obj.transition);
    obj.transition = {};
  }
}

// State that a behaviour keeps for a display object it was given to (the
// fields the behaviour "hangs on" the object). Entries of objects that have
// gone are dropped as new ones are added.
template <class State>
class Attached {
 public:
  // The object's state, made on first use.
  std::shared_ptr<State> get(engine::DisplayObject& obj) {
    auto it = map_.find(&obj);
    if (it != map_.end() && !it->second.owner.expired() && it->second.owner.lock().get() == &obj)
      return it->second.state;
    prune();
    auto st = std::make_shared<State>();
    map_[&obj] = {obj.weak_from_this(), st};
    return st;
  }
  // The state when there is one.
  std::shared_ptr<State> find(const engine::DisplayObject& obj) const {
    auto it = map_.find(&obj);
    if (it == map_.end() || it->second.owner.expired()) return nullptr;
    return it->second.state;
  }
  void erase(const engine::DisplayObject& obj) { map_.erase(&obj); }

 private:
  void prune() {
    for (auto it = map_.begin(); it != map_.end();) {
      if (it->second.owner.expired()) it = map_.erase(it);
      else ++it;
    }
  }
  struct Slot {
    std::weak_ptr<engine::DisplayObject> owner;
    std::shared_ptr<State> state;
  };
  std::unordered_map<const engine::DisplayObject*, Slot> map_;
};
