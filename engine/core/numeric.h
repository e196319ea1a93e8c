#pragma once
// Float-to-integer conversion of numbers that come from outside (record
// files, the preference store, resource data, server replies). A plain
// static_cast of a NaN, an infinity or a value beyond the integer's range
// is undefined behaviour; checkedCast gives nothing (or the fallback) for
// those instead. In range it truncates toward zero, as the cast does.

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace engine {

template <std::integral Int>
std::optional<Int> checkedCast(double v) {
  using L = std::numeric_limits<Int>;
  // 2^digits is exact in a double for every integer type; the range of Int
  // after truncation is [-2^digits, 2^digits) signed and [0, 2^digits) unsigned.
  const double top = std::ldexp(1.0, L::digits);
  const double bottom = L::is_signed ? -top : 0.0;
  const double t = std::trunc(v);
  if (!(t >= bottom && t < top)) return std::nullopt;  // also NaN
  return static_cast<Int>(t);
}

template <std::integral Int>
Int checkedCast(double v, Int fallback) {
  return checkedCast<Int>(v).value_or(fallback);
}

}  // namespace engine
