/*
 * Keeps a process-wide list that ties each object to its type and a weak reference to its
 * runtime's stage, and drops dead stages' slots at every lookup.
 */
#include "engine/native/per_runtime.h"

#include <algorithm>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"

namespace engine::detail {

namespace {
struct Slot {
  std::weak_ptr<DisplayObject> stage;
  std::type_index type;
  std::shared_ptr<void> obj;
};
std::vector<Slot>& slots() {
  static std::vector<Slot> s;
  return s;
}
void prune() {
  auto& s = slots();
  // Move the expired out first: their destructors may look up other slots.
  std::vector<Slot> dead;
  for (auto it = s.begin(); it != s.end();) {
    if (it->stage.expired()) {
      dead.push_back(std::move(*it));
      it = s.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

std::shared_ptr<void> findPerRuntime(Runtime& rt, std::type_index type) {
  prune();
  auto* stage = &rt.stage();
  for (auto& s : slots())
    if (s.type == type && s.stage.lock().get() == stage) return s.obj;
  return nullptr;
}

// Checks for no duplicate: a second object stored for the same stage and type would stay hidden,
// as the search returns the first match.
void storePerRuntime(Runtime& rt, std::type_index type, std::shared_ptr<void> obj) {
  slots().push_back({rt.stage().weak_from_this(), type, std::move(obj)});
}

}  // namespace engine::detail
