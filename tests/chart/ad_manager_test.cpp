#include <gtest/gtest.h>

#include <vector>

#include "chart/ad_manager.h"

using namespace chart;
using Ev = AdsBackend::Event;

namespace {

struct ScriptedAds : AdsBackend {
  std::function<void(Event)> listener;
  std::vector<std::string> calls;
  std::optional<bool> loaded = false;
  void init(const std::string& appId, std::function<void(Event)> l) override {
    listener = std::move(l);
    calls.push_back("init " + appId);
  }
  void load(const std::string& kind, const std::string& unit, bool) override { calls.push_back("load " + unit); }
  void show(const std::string& kind, const std::string& unit, bool, double, double y) override {
    calls.push_back("show " + unit);
  }
  void hide() override { calls.push_back("hide"); }
  std::optional<bool> isLoaded(const std::string&) override { return loaded; }
  double bannerHeight() override { return 0; }
  void fire(Event e) { listener(e); }
};

struct AdsFixture : ::testing::Test {
  double now = 0;
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
  AdManager m{ads, [this] { return now; }};
  int shown = 0, skipped = 0;
  AdManager::Callback onShown = [this] { ++shown; };
  AdManager::Callback onSkip = [this] { ++skipped; };
  void start(std::optional<double> cooldown, double initialDelay) {
    AdOptions o;
    o.defaultAppID = o.interstitialAppID = "inter";
    o.videoAppID = "video";
    o.bannerAppID = "banner";
    o.cooldown = cooldown;
    o.initialDelay = initialDelay;
    m.start(o);
  }
  // Asks at time t (ms); true when the request passed the gates.
  bool askAt(double t) {
    now = t;
    int before = skipped;
    m.showInterstitial(onShown, onSkip);
    return skipped == before;
  }
};

}  // namespace

TEST_F(AdsFixture, InitialDelaySkipsEveryRequestUpToItsWholeSecond) {
  start(180, 1);
  EXPECT_FALSE(askAt(0));
  EXPECT_FALSE(askAt(1999));
  EXPECT_TRUE(askAt(2000));  // the first after the delay never waits for a cool-down
  EXPECT_EQ(ads->calls.back(), "show inter");
}

TEST_F(AdsFixture, FixedCooldownCountsWholeSeconds) {
  start(180, 1);
  ASSERT_TRUE(askAt(5000));
  EXPECT_FALSE(askAt(5000 + 179900));
  EXPECT_TRUE(askAt(5000 + 180000));
  EXPECT_FALSE(askAt(5000 + 180000 + 179999));
  EXPECT_TRUE(askAt(5000 + 360000));
  EXPECT_EQ(m.currentCooldown(), 180);
}

TEST_F(AdsFixture, GrowingCooldownMeetsItsFractionalWaitOnlyAtTheNextWholeSecond) {
  start(std::nullopt, 0);
  double t = 1000;
  ASSERT_TRUE(askAt(t));
  for (double wait : {180.0, 270.0, 405.0}) {
    EXPECT_FALSE(askAt(t + wait * 1000 - 1)) << wait;
    ASSERT_TRUE(askAt(t + wait * 1000)) << wait;
    t += wait * 1000;
  }
  EXPECT_DOUBLE_EQ(m.currentCooldown(), 607.5);
  EXPECT_FALSE(askAt(t + 607999));
  EXPECT_TRUE(askAt(t + 608000));
}

TEST_F(AdsFixture, AFetchGivesUpOnItsFirstErrorWithoutRetrying) {
  start(180, 1);
  int loaded = 0;
  m.fetchInterstitial([&] { ++loaded; });
  ads->fire(Ev::Error);
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(m.hasPending());
  ads->fire(Ev::Error);  // a stray error with nothing pending reruns the last request
  EXPECT_EQ(loaded, 1);
  int loads = 0;
  for (auto& c : ads->calls) loads += c == "load inter";
  EXPECT_EQ(loads, 2);
}

TEST_F(AdsFixture, ABannerIsRetriedOnceAndItsCallbackRunsOnceOnTheSecondError) {
  start(180, 1);
  int cb = 0;
  m.showBanner([&] { ++cb; });
  ads->fire(Ev::Error);
  EXPECT_EQ(cb, 0);
  EXPECT_EQ(ads->calls.back(), "show banner");
  EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "show banner"), 2);
  ads->fire(Ev::Error);
  EXPECT_EQ(cb, 1);
  EXPECT_FALSE(m.hasPending());
}

TEST_F(AdsFixture, LoadedAndShownEventsCallThePendingCallbackAndKeepIt) {
  start(180, 1);
  ASSERT_TRUE(askAt(3000));
  EXPECT_FALSE(m.isVideoReady());
  ads->fire(Ev::Loaded);
  EXPECT_TRUE(m.isVideoReady());
  ads->fire(Ev::Shown);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(m.hasPending());
  EXPECT_EQ(m.errorCount(), 0);
}

TEST_F(AdsFixture, ARefusedRequestLeavesTheEarlierCallbackUntilCancel) {
  start(180, 1);
  int first = 0;
  now = 3000;
  m.showInterstitial([&] { ++first; });
  EXPECT_FALSE(askAt(4000));  // refused by the cool-down
  ads->fire(Ev::Loaded);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(shown, 0);
  m.cancel();
  ads->fire(Ev::Shown);
  EXPECT_EQ(first, 1);
}

TEST_F(AdsFixture, SimulatorAnswersFetchAndShowAtOnce) {
  AdManager sim(ads, [this] { return now; }, /*simulator=*/true);
  AdOptions o;
  o.initialDelay = 1;
  sim.start(o);
  int n = 0;
  sim.fetchInterstitial([&] { ++n; });
  now = 2000;
  sim.showInterstitial([&] { ++n; });
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::count_if(ads->calls.begin(), ads->calls.end(), [](auto& c) { return c.rfind("show", 0) == 0; }), 0);
}

TEST_F(AdsFixture, HideAdsVideoReportsWatchedOnlyWhenWatchedToTheEnd) {
  start(180, 1);
  struct Case {
    double at;
    std::optional<Ev> outcome;
    bool expect;
  } cases[] = {
      {1000, std::nullopt, false},        // refused: the start-up delay
      {3000, Ev::VideoWatched, true},
      {3000 + 10000, std::nullopt, false},  // refused: the cool-down
      {3000 + 180000, Ev::VideoClosedEarly, false},
      {3000 + 360000, Ev::Error, false},
  };
  for (const Case& c : cases) {
    now = c.at;
    std::optional<bool> result;
    m.showHideAdsVideo([&](bool w) { result = w; });
    if (c.outcome) {
      EXPECT_FALSE(result) << c.at;
      EXPECT_EQ(ads->calls.back(), "show video");
      ads->fire(*c.outcome);
    }
    ASSERT_TRUE(result) << c.at;
    EXPECT_EQ(*result, c.expect) << c.at;
  }
}
