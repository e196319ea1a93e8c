/*
 * Ties a per-frame callback to its owner by a flag that the ticker and its runtime listener share.
 */
#include "engine/widget/ticker.h"

#include "engine/core/runtime.h"

namespace engine {

void FrameTicker::start(std::function<void(double)> fn) {
  stop();
  auto alive = std::make_shared<bool>(true);
  alive_ = alive;
  // The id exists only once addEnterFrame returns, so the closure reads it through shared storage.
  auto id = std::make_shared<ListenerId>(0);
  Runtime* rt = &Runtime::current();
  *id = rt->addEnterFrame([alive, id, rt, fn = std::move(fn)](FrameEvent& ev) {
    if (!*alive) {
      rt->removeEnterFrame(*id);
      return;
    }
    fn(ev.time);
  });
}

void FrameTicker::stop() {
  if (alive_) *alive_ = false;
  alive_.reset();
}

}  // namespace engine
