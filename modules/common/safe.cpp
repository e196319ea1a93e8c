/*
 * Both helpers check before acting; cancelling does nothing without a current runtime, then tries
 * kit, transitions and timers in turn.
 */
#include "modules/common/safe.h"

#include "engine/core/runtime.h"

void SafeRemove(engine::DisplayObject* obj) {
  if (!obj || obj->isRemoved()) return;
  obj->removeSelf();
}

void SafeCancel(engine::Handle h) {
  if (!h || !engine::Runtime::hasCurrent()) return;
  auto& rt = engine::rt();
  if (rt.kit().holds(h)) {
    rt.kit().cancel(h);
    return;
  }
  if (!rt.transitions().cancel(h)) rt.timers().cancel(h);
}
