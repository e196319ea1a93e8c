#pragma once
// Numbers that come from files: a floating value taken as an integer only
// when the integer type holds it, and sums that stop at the type's ends
// instead of wrapping (a wrapped launch count or time would be saved back).

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "engine/core/numeric.h"

// The whole number d stands for, when it is one and T holds it; nothing for a
// fraction, NaN, an infinity or a value beyond T (1e300 as an int64). The
// range check is the engine's checked conversion.
template <class T>
std::optional<T> wholeNumberOf(double d) {
  static_assert(std::is_integral_v<T>);
  if (!(d == std::trunc(d))) return std::nullopt;  // a fraction; NaN fails here too
  return engine::checkedCast<T>(d);
}

// a + b, or the nearest end of T when the sum lies beyond it.
template <class T>
constexpr T saturatingAdd(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T sum{};
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// a - b, or the nearest end of T when the difference lies beyond it.
template <class T>
constexpr T saturatingSub(T a, T b) {
  static_assert(std::is_integral_v<T>);
  T diff{};
  if (!__builtin_sub_overflow(a, b, &diff)) return diff;
  return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// The count (Coins, Stars, Score of foundation/values.h) a floating number
// stands for, its fraction cut off; 0 for NaN or a value beyond the count.
template <class C>
C countOf(double d) {
  return C(engine::checkedCast<typename C::rep>(d, 0));
}
