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

namespace {

struct TitleBar : ScreenTest, ::testing::WithParamInterface<ScreenCase> {
  TitleBar() : ScreenTest(profileOf(GetParam())) {}
};

}  // namespace

// The title, the app's name or "Menu" while the side menu is open, marks
// below included, stands inside the bar, two pixels or more clear of the
// rule under it.
TEST_P(TitleBar, TheTitleEndsAboveTheRule) {
  launch(caseSettings(GetParam()));
  const ChartFrame& f = screen()->frame;
  const engine::Bounds bar = f.titleRect->contentBounds();
  for (int open = 0; open < 2; ++open) {
    if (open) {
      tapObject("chart.menuHit");
      h.advance(700);
    }
    const engine::Bounds ink = engine::contentInkBounds(*f.titleTxt);
    EXPECT_GT(ink.yMin, bar.yMin) << f.titleTxt->text();
    EXPECT_LE(ink.yMax, f.yUnderTitle - 2) << f.titleTxt->text() << ": the rule's top is at " << f.yUnderTitle;
  }
  EXPECT_NE(f.titleTxt->text(), f.appNameText) << "the side menu is open";
}

INSTANTIATE_TEST_SUITE_P(Profiles, TitleBar, ::testing::ValuesIn(everyProfileAndLanguage()), caseTestName);

namespace {

struct BannerPictures : ScreenTest, ::testing::WithParamInterface<ScreenCase> {
  BannerPictures() : ScreenTest(profileOf(GetParam())) { houseAds = true; }
};

// The narrow phones cut a 728 px banner, the tall phone left a third of its
// width empty; each language shows its own banner first.
const ScreenCase kBannerCases[] = {{"phone", 2}, {"android", 1}, {"tallphone", 2}};

}  // namespace

// The app's own banner spans the screen's width at the bottom, and the
// chart ends above it.
TEST_P(BannerPictures, MatchTheGolden) {
  launch(caseSettings(GetParam()));
  h.advance(1000);
  auto* banner = h.find("ads.banner");
  ASSERT_NE(banner, nullptr);
  const engine::Bounds b = banner->contentBounds();
  const double W = h.rt().contentWidth(), H = h.rt().contentHeight();
  EXPECT_NEAR(b.xMin, 0, 0.5);
  EXPECT_NEAR(b.xMax, W, 0.5);
  EXPECT_NEAR(b.yMax, H, 0.5);
  EXPECT_NEAR(screen()->banner.adsHeight, b.height(), 0.5);
  auto& view = *screen()->grid.currentChart->view;
  EXPECT_LE(view.contentBounds().yMax, b.yMin);
  shot(caseName("banner", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Banner, BannerPictures, ::testing::ValuesIn(kBannerCases), caseTestName);
