#pragma once
// One object of type T per runtime, made on first use and kept as long as
// that runtime's stage lives. Keyed by the stage so that a new runtime made
// at the address of a destroyed one never meets its predecessor's object.

#include <memory>
#include <typeindex>

namespace engine {

class Runtime;

namespace detail {
std::shared_ptr<void> findPerRuntime(Runtime& rt, std::type_index type);
void storePerRuntime(Runtime& rt, std::type_index type, std::shared_ptr<void> obj);
}  // namespace detail

template <class T>
T& perRuntime(Runtime& rt) {
  auto p = detail::findPerRuntime(rt, typeid(T));
  if (!p) {
    p = std::make_shared<T>(rt);
    detail::storePerRuntime(rt, typeid(T), p);
  }
  return *static_cast<T*>(p.get());
}

}  // namespace engine
