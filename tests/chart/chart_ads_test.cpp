// Ads on the chart screen with a scripted provider: the banner and the room
// it takes, the poll, the hide-ads offer and its guard, interstitials.

#include "tests/chart/screen_fixture.h"

using namespace chart_test;
using engine::services::AdUnit;
using engine::services::ScriptedAds;

namespace {

struct ChartAds : ScreenTest {
  double viewBottom() {
    auto& v = *screen()->grid.currentChart->view;
    return v.contentBounds().yMax;
  }
  engine::AlertHandle offer() {
    auto a = App().Alert;
    if (a && alerts().texts(a)[0] == "Dislike Ads?") return a;
    return {};
  }
};

}  // namespace

TEST_F(ChartAds, TheBannerTakesItsRoomAndTheChartKeepsItsPlace) {
  scriptAds = [](ScriptedAds& a) { a.script(AdUnit::Banner).showDelayMs = 3000; };
  launch();
  ASSERT_EQ(countCalls("show banner"), 1) << "at once on a later launch";
  EXPECT_EQ(screen()->banner.adsHeight, 0);
  const double fullBottom = viewBottom();
  // Scroll the chart down a little before the banner arrives.
  auto& v = *screen()->grid.currentChart->view;
  v.scrollToPosition({std::nullopt, -400.0, 0, {}});
  h.frame();
  h.advance(3000);
  EXPECT_EQ(screen()->banner.adsHeight, 90);
  EXPECT_NEAR(viewBottom(), fullBottom - 90, 1);
  EXPECT_NEAR(screen()->grid.currentChart->view->getContentPosition().y, -400, 0.5);
  EXPECT_FALSE(screen()->hourglass.showing());
  // Later reports of the banner change nothing.
  auto before = screen()->grid.currentChart;
  App().adsHelper->showBanner([] {});
  h.advance(3100);
  EXPECT_EQ(screen()->grid.currentChart, before);
}

TEST_F(ChartAds, TheOfferComesOnceAndLaterKeepsTheAds) {
  allowOffer = true;
  launch();
  ASSERT_TRUE(App().adsHelper->isVideoReady());
  h.advance(4000);
  EXPECT_FALSE(offer());
  h.advance(1200);
  ASSERT_TRUE(offer()) << "the poll's first tick, 5000 ms after the banner start";
  alerts().press(offer(), 1);  // Later
  h.frame();
  EXPECT_FALSE(App().Alert);
  h.advance(20000);
  EXPECT_FALSE(offer()) << "once per screen";
  EXPECT_FALSE(saved()->adTimer);
  EXPECT_GT(screen()->banner.adsHeight, 0);
}

TEST_F(ChartAds, WatchNowHidesTheAdsForTheGuardTimeAcrossARestart) {
  scriptAds = [](ScriptedAds& a) { a.script(AdUnit::RewardedVideo).watchMs = 1000; };
  allowOffer = true;
  launch();
  ads->load(AdUnit::RewardedVideo);
  h.advance(5200);
  ASSERT_TRUE(offer());
  alerts().press(offer(), 2);  // Watch Now
  h.advance(200);
  EXPECT_EQ(countCalls("show rewardedVideo"), 1);
  EXPECT_FALSE(saved()->adTimer) << "the guard is earned by a watched video";
  h.advance(1000);
  ASSERT_TRUE(saved()->adTimer);
  EXPECT_EQ(screen()->banner.adsHeight, 0);
  h.advance(100);
  EXPECT_NEAR(viewBottom(), 1024 - 0.01 * 768, 1) << "the charts reach the bottom";
  EXPECT_GT(countCalls("hide"), 0);
  // No banner and no interstitial while it runs.
  const int banners = countCalls("show banner");
  screen()->showAds();
  h.advance(6000);
  EXPECT_EQ(countCalls("show banner"), banners);
  EXPECT_EQ(countCalls("show interstitial"), 0);
  // A restart keeps the guard.
  launch(R"()");
  h.advance(6000);
  EXPECT_EQ(countCalls("show banner"), 0);
  // Once it has run out, the next tick ends it and brings the banner back.
  App().settings.adTimer = App().wallSeconds() - 14400;
  h.advance(5100);
  EXPECT_FALSE(saved()->adTimer);
  EXPECT_EQ(countCalls("show banner"), 1);
  EXPECT_EQ(screen()->banner.adsHeight, 90);
}

TEST_F(ChartAds, AFailedVideoEarnsNoGuard) {
  scriptAds = [](ScriptedAds& a) { a.script(AdUnit::RewardedVideo).failShows = 5; };
  allowOffer = true;
  launch();
  ads->load(AdUnit::RewardedVideo);
  h.advance(5200);
  ASSERT_TRUE(offer());
  alerts().press(offer(), 2);
  h.advance(3000);
  EXPECT_FALSE(saved()->adTimer);
  EXPECT_EQ(screen()->banner.adsHeight, 90) << "the banner stays";
}

TEST_F(ChartAds, TheOfferNeverOpensOverTheRatingPrompt) {
  allowOffer = true;
  launch(R"({"language":1,"version":"1.3.5","opened":1})");  // launch 2: the prompt shows
  ASSERT_TRUE(App().Alert);
  const auto prompt = App().Alert;
  h.advance(35000);
  EXPECT_EQ(App().Alert, prompt);
  EXPECT_FALSE(offer());
  alerts().press(prompt, 2);  // Later
  h.frame();
  h.advance(36000);
  EXPECT_TRUE(offer()) << "the poll came back once no alert was open";
}

TEST_F(ChartAds, AGuardThatEndsJustAfterStartStaysUntilTheFirstTick) {
  bannerAvailable = true;
  // One second less than the guard time before this start.
  std::ofstream(h.documentsDir() / "settings.json")
      << R"({"language":1,"version":"1.3.5","opened":2,"nextAsk":99,"adTimer":)"
      << (h.rt().wallSeconds() + 3 - 14399) << "}";
  launch(R"()");
  ASSERT_TRUE(App().settings.adTimer) << "kept at start";
  EXPECT_EQ(countCalls("show banner"), 0);
  h.advance(5100);
  EXPECT_FALSE(App().settings.adTimer);
  EXPECT_EQ(countCalls("show banner"), 1);
}

TEST_F(ChartAds, OnTheSimulatorNoBannerButThePollRuns) {
  engine::DeviceProfile sim = android();
  sim.isSimulator = true;
  launch(R"({"language":1,"version":"1.3.5","opened":2,"nextAsk":99})", sim);
  h.advance(11000);
  EXPECT_EQ(countCalls("show banner"), 0);
  EXPECT_EQ(screen()->banner.adsHeight, 0);
  EXPECT_TRUE(h.rt().timers().isActive(screen()->banner.bannerPoll));
  // The poll is a plain timer: a kit-wide cancel leaves it.
  h.rt().kit().cancelAll();
  EXPECT_TRUE(h.rt().timers().isActive(screen()->banner.bannerPoll));
}

TEST_F(ChartAds, InterstitialsPassTheManagerOrAreDropped) {
  scriptAds = [](ScriptedAds& a) { a.script(AdUnit::Interstitial).failShows = 1; };
  launch();
  int shown = 0;
  screen()->showAds([&] { ++shown; });
  h.advance(3000);
  EXPECT_GE(countCalls("show interstitial"), 1);
  // An error is retried once by the manager; a refused request never calls back.
  const int calls = countCalls("show interstitial");
  screen()->showAds([&] { ++shown; });
  h.advance(3000);
  EXPECT_EQ(countCalls("show interstitial"), calls) << "inside the cool-down";
  App().settings.adTimer = App().wallSeconds();
  screen()->showAds([&] { ++shown; });
  h.advance(1000);
  EXPECT_EQ(countCalls("show interstitial"), calls) << "nothing while the guard runs";
  EXPECT_LE(shown, 1);
}
