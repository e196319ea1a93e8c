/*
 * Pins down how checkedCast turns a double into an integer: it drops the fraction, then gives an
 * empty optional, or the caller's fallback, when the result does not fit the target type.
 */
#include "engine/core/numeric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using engine::checkedCast;

TEST(CheckedCast, TruncatesInRangeAndRefusesWhatACastCouldNotHold) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The range applies after truncation, so 2147483647.9 still gives 2147483647 while 2147483648.0
  // is refused.
  struct Row {
    double v;
    std::optional<int> want;
  } rows[] = {
      {0, 0},           {2.9, 2},          {-2.9, -2},       {-0.5, 0},
      {2147483647.0, 2147483647},          {2147483647.9, 2147483647},
      {-2147483648.0, -2147483648},        {-2147483648.9, -2147483648},
      {2147483648.0, std::nullopt},        {-2147483649.0, std::nullopt},
      {99999999999.0, std::nullopt},       {1e300, std::nullopt},
      {-1e300, std::nullopt},              {inf, std::nullopt},
      {-inf, std::nullopt},                {nan, std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(checkedCast<int>(r.v), r.want) << r.v;
}

TEST(CheckedCast, WideAndUnsignedTypesAndTheFallback) {
  // 2^63 is the first double beyond int64_t; the one below it converts.
  EXPECT_EQ(checkedCast<std::int64_t>(9223372036854775808.0), std::nullopt);
  // Doubles just below 2^63 lie 1024 apart, so this is 2^63 - 1024.
  EXPECT_EQ(checkedCast<std::int64_t>(9223372036854774784.0), std::int64_t{9223372036854774784});
  // The lower bound is inclusive, as -2^63 is exact in a double.
  EXPECT_EQ(checkedCast<std::int64_t>(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(checkedCast<unsigned>(-1.0), std::nullopt);
  EXPECT_EQ(checkedCast<unsigned>(-0.9), 0u);  // truncates to 0, which fits
  EXPECT_EQ(checkedCast<std::uint8_t>(255.5), std::uint8_t{255});
  EXPECT_EQ(checkedCast<std::uint8_t>(256.0), std::nullopt);
  EXPECT_EQ(checkedCast<int>(1e300, 7), 7);
  // 42.7 fits, so the fallback 7 goes unused.
  EXPECT_EQ(checkedCast<long>(42.7, 7L), 42L);
}
