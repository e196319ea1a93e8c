// The chart's settings record is outside input: any bytes read as a record
// or as nothing, and a record read writes back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chart/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto s = chart::parseSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!s) return 0;
  auto again = chart::parseSettings(chart::settingsToJson(*s));
  if (!again || *again != *s) std::abort();
  return 0;
}
