#include <gtest/gtest.h>

#include "chart/ad_manager.h"
#include "chart/ads_bridge.h"
#include "engine/services/ads.h"
#include "tests/support/harness.h"

using namespace chart;
using engine::services::AdUnit;
using engine::services::ScriptedAds;

namespace {
struct BridgeFixture : ::testing::Test {
  testing_support::Harness h;
  ScriptedAds provider{h.rt()};
  AdManager ads{makeServicesAdsBackend(&provider), [this] { return h.rt().getTimer(); }};
  void SetUp() override {
    AdOptions o;
    o.initialDelay = 1;
    o.cooldown = 180;
    ads.start(o);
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
  ads.showHideAdsVideo([&](bool w) { watched = w; });
  h.advance(1000);
  ASSERT_TRUE(watched);
  EXPECT_FALSE(*watched);
}
