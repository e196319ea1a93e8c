// A chart's data file: any bytes give the chart's records or nothing, for
// every chart; never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chart/chart_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  for (chart::ChartKind kind : chart::kChartKinds) chart::parseChart(kind, xml);
  return 0;
}
