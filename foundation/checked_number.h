#pragma once
// Numbers that come from files: a floating value taken as an integer only
// when the integer type holds it, and sums that stop at the type's ends
// instead of wrapping (a wrapped launch count or time would be saved back).

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

// The whole number d stands for, when it is one and T holds it; nothing for a
// fraction, NaN, an infinity or a value beyond T (1e300 as an int64).
template <class T>
constexpr std::optional<T> wholeNumberOf(double d) {
  static_assert(std::is_integral_v<T> && sizeof(T) <= 8);
  // The bounds as doubles: the lowest is a power of two (exact), and the
  // top is checked as "below max + 1", which is one too (2^31, 2^63).
  constexpr double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
  constexpr double aboveTop = (static_cast<double>(std::numeric_limits<T>::max() / 2) + 1) * 2;
  if (!(d >= lowest && d < aboveTop)) return std::nullopt;  // NaN fails here too
  const T t = static_cast<T>(d);
  if (static_cast<double>(t) != d) return std::nullopt;
  return t;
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
