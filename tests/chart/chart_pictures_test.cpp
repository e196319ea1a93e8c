// The chart screen as a child sees it: each chart on the screen classes in
// both languages, and the splash before it, compared with golden pictures.

#include "engine/display/text.h"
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

namespace {

struct SplashPictures : ScreenTest, ::testing::WithParamInterface<ScreenCase> {
  SplashPictures() : ScreenTest(profileOf(GetParam())) {}
};

// The English title is the wide one: every profile; the Thai one once.
const ScreenCase kSplashCases[] = {
    {"tablet", 1}, {"phone", 1}, {"tallphone", 1}, {"desktop", 1}, {"ereader", 1}, {"android", 1}, {"tablet", 2},
};

}  // namespace

// The splash shows its title whole, within the screen, under the logo.
TEST_P(SplashPictures, MatchTheGolden) {
  start(caseSettings(GetParam()));
  h.advance(500);  // before the chart follows, 2000 ms after the splash shows
  ASSERT_EQ(entry->scenes().currentName(), "splashscene");
  auto* title = h.find("splash.title");
  ASSERT_NE(title, nullptr);
  const engine::Bounds ink = engine::contentInkBounds(*title);
  EXPECT_GE(ink.xMin, 0);
  EXPECT_LE(ink.xMax, h.rt().contentWidth());
  EXPECT_LE(ink.yMax, h.rt().contentHeight());
  EXPECT_GT(ink.yMin, h.find("splash.logo")->contentBounds().yMax);
  shot(caseName("splash", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashPictures, ::testing::ValuesIn(kSplashCases), caseTestName);
