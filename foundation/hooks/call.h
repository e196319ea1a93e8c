#pragma once
// What the hooks' default paths share: a hook called when set, and a
// completion run on a later frame.

#include <functional>
#include <utility>

#include "engine/core/runtime.h"

namespace hooks {

template <class Fn, class... A>
void callHook(const Fn& fn, A&&... a) {
  if (fn) fn(std::forward<A>(a)...);
}

// Runs fn on a later frame, or now without a runtime.
inline void later(std::function<void()> fn) {
  if (!fn) return;
  if (engine::Runtime::hasCurrent())
    engine::rt().post(std::move(fn));
  else
    fn();
}

}  // namespace hooks
