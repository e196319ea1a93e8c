// Ads on the chart screen with a scripted provider: the banner and the room
// it takes, the poll, the hide-ads offer and its guard, interstitials.

#include <sstream>

#include "foundation/debugger.h"
#include "tests/chart/screen_fixture.h"

using namespace chart_test;
using engine::services::AdUnit;
using engine::services::ScriptedAds;

namespace {

struct ChartAds : ScreenTest {
  using ScreenTest::ScreenTest;
  // A later launch while the ad guard runs: the ad manager shows no banner.
  void launchGuarded(int language = 1) {
    launch(R"({"language":)" + std::to_string(language) + R"(,"version":"1.3.5","opened":2,"nextAsk":99,"adTimer":)" +
           std::to_string(h.rt().wallSeconds()) + "}");
  }
  // The debug log's lines, without their numbers.
  std::vector<std::string> logged() {
    std::vector<std::string> out;
    std::istringstream in(Debugger::loaded() ? Debugger::loaded()->text() : "");
    for (std::string line; std::getline(in, line);)
      if (auto bar = line.find(" | "); bar != std::string::npos) out.push_back(line.substr(bar + 3, line.size() - bar - 4));
    return out;
  }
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

TEST_F(ChartAds, OnlyAVideoWatchedToTheEndEarnsTheGuard) {
  struct Case {
    const char* what;
    std::function<void(ChartAds&)> beforeWatchNow, whilePlaying;
  } cases[] = {
      {"it fails to start", [](ChartAds& t) { t.ads->script(AdUnit::RewardedVideo).failShows = 5; }, {}},
      {"closed before its end", {}, [](ChartAds& t) { EXPECT_TRUE(t.ads->userClose(AdUnit::RewardedVideo)); }},
      {"refused by the cool-down of an interstitial just shown", [](ChartAds& t) { t.screen()->showAds(); }, {}},
  };
  allowOffer = true;
  for (const Case& c : cases) {
    scriptAds = [](ScriptedAds& a) { a.script(AdUnit::RewardedVideo).watchMs = 3000; };
    launch();
    ads->load(AdUnit::RewardedVideo);
    h.advance(5200);
    ASSERT_TRUE(offer()) << c.what;
    if (c.beforeWatchNow) c.beforeWatchNow(*this);
    alerts().press(offer(), 2);
    h.advance(500);
    if (c.whilePlaying) c.whilePlaying(*this);
    h.advance(3000);
    EXPECT_FALSE(saved()->adTimer) << c.what;
    EXPECT_EQ(screen()->banner.adsHeight, 90) << c.what << ": the banner stays";
  }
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

TEST_F(ChartAds, TheBannerTrialGoesPastTheManagerAndTriesAgainAfterAnError) {
  scriptAds = [](ScriptedAds& a) {
    a.script(AdUnit::Banner).failLoads = 1;
    a.script(AdUnit::Banner).loadDelayMs = 500;
  };
  bannerAvailable = false;
  launchGuarded();
  ASSERT_EQ(countCalls("load banner") + countCalls("show banner"), 0);
  const double fullBottom = viewBottom();
  Debugger::load().clear();
  screen()->showAdmob();
  h.advance(510);
  EXPECT_EQ(logged(), (std::vector<std::string>{"ADS ERROR"}));
  EXPECT_EQ(countCalls("load banner"), 1);
  h.advance(66);
  EXPECT_EQ(countCalls("load banner"), 2) << "tried again 66 ms after the error";
  h.advance(600);
  ASSERT_EQ(countCalls("show banner"), 1);
  EXPECT_FALSE(ads->lastShow(AdUnit::Banner)->testMode);
  EXPECT_EQ(ads->lastShow(AdUnit::Banner)->y, 100000) << "placed at the bottom";
  EXPECT_EQ(logged(), (std::vector<std::string>{"ADS ERROR", "ADS LOADED", "ADS LOADED"}));  // loaded, shown
  EXPECT_EQ(screen()->banner.adsHeight, 90);
  h.advance(100);
  EXPECT_NEAR(viewBottom(), fullBottom - 90, 1) << "room made for it";
  EXPECT_FALSE(screen()->hourglass.showing());
  // The ad manager still hears the provider: its callers go on.
  int fetched = 0;
  App().adsHelper->fetchInterstitial([&] { ++fetched; });
  h.advance(100);
  EXPECT_EQ(fetched, 1);
}

TEST_F(ChartAds, TheInterstitialTrialShowsInsideTheCooldownAndRunsOnClosedOnceShown) {
  launch();
  screen()->showAds();  // passes the gates: the cool-down begins
  h.advance(500);
  const int before = countCalls("show interstitial");
  ASSERT_EQ(before, 1);
  screen()->showAds();
  h.advance(500);
  ASSERT_EQ(countCalls("show interstitial"), before) << "refused by the manager";
  int closed = 0;
  screen()->showAdmob({"interstitial", [&] { ++closed; }});
  h.advance(500);
  EXPECT_EQ(countCalls("show interstitial"), before + 1);
  EXPECT_TRUE(ads->lastShow(AdUnit::Interstitial)->testMode);
  EXPECT_EQ(closed, 1) << "once, on its shown event";
  EXPECT_EQ(screen()->banner.adsHeight, 90) << "the banner's room is left as it was";
}

// The trials with the app's house pictures, on the screen classes in both
// languages: the banner at the bottom with the charts above it, and the
// interstitial covering the screen.
namespace {
struct AdsTrialPictures : ChartAds, ::testing::WithParamInterface<ScreenCase> {
  AdsTrialPictures() : ChartAds(profileOf(GetParam())) { houseAds = true; }
};
const ScreenCase kTrialCases[] = {
    {"tablet", 1}, {"tablet", 2}, {"phone", 1}, {"phone", 2}, {"tallphone", 1}, {"tallphone", 2},
};
}  // namespace

TEST_P(AdsTrialPictures, BannerMatchesTheGolden) {
  launchGuarded(GetParam().language);
  screen()->showAdmob();
  h.advance(1000);
  ASSERT_GT(screen()->banner.adsHeight, 0);
  shot(caseName("trial-banner", GetParam()));
}

TEST_P(AdsTrialPictures, InterstitialMatchesTheGolden) {
  launchGuarded(GetParam().language);
  int closed = 0;
  screen()->showAdmob({"interstitial", [&] { ++closed; }});
  h.advance(1000);
  ASSERT_EQ(closed, 1);
  shot(caseName("trial-interstitial", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Trials, AdsTrialPictures, ::testing::ValuesIn(kTrialCases), caseTestName);

// Found by a hostile tester: a guard earned, then the clock set back a
// year, kept the ads hidden for a year and four hours.
TEST_F(ChartAds, WithTheClockSetBackTheGuardRunsNoLongerThanItsTime) {
  bannerAvailable = true;
  const std::int64_t now = h.rt().wallSeconds();
  std::ofstream(h.documentsDir() / "settings.json")
      << R"({"language":1,"version":"1.3.5","opened":2,"nextAsk":99,"adTimer":)" << (now + 365 * 86400) << "}";
  launch(R"()");
  ASSERT_TRUE(App().settings.adTimer);
  EXPECT_LE(App().GetAdGuardRemainSec(), 14400);
  h.advance(5100);
  EXPECT_EQ(countCalls("show banner"), 0) << "the guard still runs";
  // Four hours on, the guard has run its time and the banner is back.
  h.rt().virtualClock()->setWallBase(now + 14400 + 1);
  h.advance(5100);
  EXPECT_FALSE(App().settings.adTimer);
  EXPECT_EQ(countCalls("show banner"), 1);
}
