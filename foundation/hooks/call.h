#pragma once
// What the hooks' default paths share: a hook called when set.

#include <utility>

namespace hooks {

template <class Fn, class... A>
void callHook(const Fn& fn, A&&... a) {
  if (fn) fn(std::forward<A>(a)...);
}

}  // namespace hooks
