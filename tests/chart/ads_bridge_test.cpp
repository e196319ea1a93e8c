/*
 * Joins AdManager to the engine's ad services through the two adapter functions, with the harness
 * clock in place of hand-fired events. A request travels from the manager through the adapter to a
 * provider, and the answer comes back when the clock or a frame advances. Tests therefore check on
 * both sides of a scripted delay.
 */
#include <gtest/gtest.h>

#include "chart/ad_manager.h"
#include "chart/ads_bridge.h"
#include "engine/display/image.h"
#include "engine/native/alert.h"
#include "engine/services/ads.h"
#include "tests/support/harness.h"

using namespace chart;
using engine::services::AdUnit;
using engine::services::ScriptedAds;

namespace {
// The adapter holds a plain pointer to provider, so provider is declared before the manager and is
// destroyed after it.
struct BridgeFixture : ::testing::Test {
  testing_support::Harness h;
  ScriptedAds provider{h.rt()};
  AdManager ads{makeServicesAdsBackend(&provider), [this] { return h.rt().getTimer(); }};
  void SetUp() override {
    AdOptions o;
    o.initialDelay = 1;
    o.cooldown = 180;
    ads.start(o);
    // Gets past the start-up delay of 1, which lifts at 2000 ms, so that each test's first request
    // is granted.
    h.advance(2100);
  }
};
}  // namespace

TEST_F(BridgeFixture, AnInterstitialNotYetLoadedIsLoadedAndThenShown) {
  provider.script(AdUnit::Interstitial).loadDelayMs = 500;
  int calls = 0;
  ads.showInterstitial([&] { ++calls; });
  h.advance(300);
  EXPECT_EQ(calls, 0);
  // Brings the total to 700 ms, beyond the 500 ms load, and leaves time for the show that follows
  // it.
  h.advance(400);
  EXPECT_EQ(calls, 2);  // loaded, then shown
  EXPECT_TRUE(ads.isVideoReady());
}

TEST_F(BridgeFixture, HideAdsVideoCountsOnlyAWatchedVideo) {
  provider.script(AdUnit::RewardedVideo).watchMs = 1000;
  std::optional<bool> watched;
  ads.showHideAdsVideo([&](bool w) { watched = w; });
  h.advance(500);
  EXPECT_FALSE(watched);
  h.advance(1000);
  ASSERT_TRUE(watched);
  EXPECT_TRUE(*watched);

  // A video that fails to start reports no guard.
  h.advance(181000);
  provider.script(AdUnit::RewardedVideo).failShows = 2;  // the first show went through
  watched.reset();
  // The 181 seconds just passed exceed the cool-down of 180, so false here comes from the failed
  // show and not from a refusal.
  ads.showHideAdsVideo([&](bool w) { watched = w; });
  h.advance(1000);
  ASSERT_TRUE(watched);
  EXPECT_FALSE(*watched);
}

namespace {
// The ad manager with a second provider: the house video (or a scripted
// one), and its alert shown by the engine.
struct VideoBridge : ::testing::Test {
  testing_support::Harness h;
  ScriptedAds first{h.rt()};
  std::unique_ptr<engine::services::AdsProvider> second;
  std::unique_ptr<AdManager> ads;
  void start(std::unique_ptr<engine::services::AdsProvider> p) {
    // The provider must be in place before the adapter takes its plain pointer. The manager is
    // declared after it and so is destroyed first.
    second = std::move(p);
    ads = std::make_unique<AdManager>(makeServicesAdsBackend(&first), [this] { return h.rt().getTimer(); }, false,
                                      makeServicesVideoBackend(second.get()));
    ads->alert = [this](const std::string& t, const std::string& m, const std::string& b) {
      engine::Alerts::of(h.rt()).show(t, m, {b});
    };
    AdOptions o;
    o.vungleAppID = "video-app";
    ads->start(o);
    h.frame();
  }
  std::vector<std::string> alertTexts() {
    auto& a = engine::Alerts::of(h.rt());
    // An empty list means that no alert is open.
    return a.newest() ? a.texts(a.newest()) : std::vector<std::string>{};
  }
};
}  // namespace

TEST_F(VideoBridge, TheHouseVideoIsCachedWatchedAndCachedAgain) {
  engine::services::HouseAds::Options o;
  o.pictures[AdUnit::RewardedVideo] = {"images/zozuzade-full-ad.png"};
  o.makeImage = [](const std::string& f) -> std::shared_ptr<engine::DisplayObject> { return engine::Image::make(f); };
  o.videoMs = 2000;
  o.cacheVideos = true;
  start(std::make_unique<engine::services::HouseAds>(h.rt(), o));
  EXPECT_TRUE(ads->isVideoReady()) << "cached by itself once started";
  int watched = 0;
  ads->showVungleInterstitialVideo([&] { ++watched; });
  EXPECT_TRUE(h.find("ads.rewardedVideo"));
  h.advance(1900);
  EXPECT_EQ(watched, 0);
  // 2100 ms in all, just over the 2000 ms video; at 1900 ms the reward was still due.
  h.advance(200);
  EXPECT_EQ(watched, 1);
  EXPECT_FALSE(h.find("ads.rewardedVideo"));
  EXPECT_TRUE(ads->isVideoReady()) << "closed, then the next one cached";
  EXPECT_TRUE(alertTexts().empty());
}

TEST_F(VideoBridge, OnlyAVideoThatFailsToStartBringsTheAlert) {
  auto scripted = std::make_unique<ScriptedAds>(h.rt(), "video");
  auto* video = scripted.get();
  // Fails the first load only, so the load later in this test fills the cache.
  video->script(AdUnit::RewardedVideo).failLoads = 1;
  start(std::move(scripted));
  video->load(AdUnit::RewardedVideo);  // a cache that failed: nothing to tell
  h.frame();
  EXPECT_FALSE(ads->isVideoReady());
  EXPECT_TRUE(alertTexts().empty());
  int watched = 0;
  ads->showVungleInterstitialVideo([&] { ++watched; });
  h.frame();
  // The failed load before stayed silent; it is the failed show that the player is told about.
  EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Error", "Video is not ready, please try again later.", "OK"}));
  ASSERT_TRUE(video->lastShow(AdUnit::RewardedVideo));
  EXPECT_FALSE(video->lastShow(AdUnit::RewardedVideo)->animated);
  EXPECT_TRUE(video->lastShow(AdUnit::RewardedVideo)->autoRotate);
  // Cached, shown, closed by the user before its end: no reward.
  engine::Alerts::of(h.rt()).press(engine::Alerts::of(h.rt()).newest(), 1);
  video->load(AdUnit::RewardedVideo);
  h.frame();
  ASSERT_TRUE(ads->isVideoReady());
  ads->showVungleInterstitialVideo([&] { ++watched; });
  h.frame();
  ASSERT_TRUE(video->userClose(AdUnit::RewardedVideo));
  h.advance(2000);
  EXPECT_EQ(watched, 0);
  // The close cleared the flag, and this provider is not set to cache the next video by itself.
  EXPECT_FALSE(ads->isVideoReady());
  EXPECT_TRUE(alertTexts().empty());
}
