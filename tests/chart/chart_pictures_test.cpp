// The chart screen as a child sees it: each chart on the screen classes in
// both languages, compared with golden pictures.

#include "tests/chart/screen_fixture.h"

using namespace chart_test;

namespace {

struct ChartPictures : ScreenTest, ::testing::WithParamInterface<ScreenCase> {
  ChartPictures() : ScreenTest(profileOf(GetParam())) {}
};

// Each chart in each language, and every screen class in both.
const ScreenCase kChartCases[] = {
    {"tablet", 1, 1}, {"tablet", 2, 2}, {"tablet", 1, 3},
    {"phone", 2, 1}, {"phone", 1, 2}, {"phone", 2, 4},
    {"tallphone", 2, 1}, {"tallphone", 2, 3}, {"tallphone", 1, 4},
};

}  // namespace

TEST_P(ChartPictures, MatchTheGolden) {
  launch(caseSettings(GetParam()));
  if (GetParam().index > 1) {
    tapObject("tab." + std::to_string(GetParam().index));
    h.advance(1000);
  }
  ASSERT_EQ(screen()->grid.chartIndex, GetParam().index);
  shot(caseName("chart", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartPictures, ::testing::ValuesIn(kChartCases), caseTestName);
