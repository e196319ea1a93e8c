/*
 * Checks when the splash hands over to the next scene, and that it does so once. Each test starts
 * a SplashFlow on harness time with a silent ad backend, then plays the outside world itself: it
 * answers the online test through the stored callbacks and sends ad events through the backend's
 * listener. Every hand-over is recorded with its time in wentOn, so a second one shows up as an
 * extra entry. start() must come first, since it builds the flow and starts the ad manager.
 */
#include <gtest/gtest.h>

#include "chart/ad_manager.h"
#include "chart/splash_flow.h"
#include "tests/support/harness.h"

using namespace chart;
using testing_support::Harness;

namespace {

// Never reports an ad by itself: it counts the loads and keeps the listener, so a test decides
// when an event arrives.
struct QuietAds : AdsBackend {
  std::function<void(Event)> l;
  int loads = 0;
  void init(const std::string&, std::function<void(Event)> f) override { l = std::move(f); }
  void load(const std::string&, const std::string&, bool) override { ++loads; }
  void show(const std::string&, const std::string&, bool, double, double) override {}
  void hide() override {}
  std::optional<bool> isLoaded(const std::string&) override { return false; }
  double bannerHeight() override { return 0; }
};

// The order of the members matters: ads is built from backend, and the flow holds a plain pointer
// to ads, so flow is declared last and destroyed first.
struct SplashFixture : ::testing::Test {
  Harness h;
  std::shared_ptr<QuietAds> backend = std::make_shared<QuietAds>();
  AdManager ads{backend, [this] { return h.rt().getTimer(); }};
  std::vector<double> wentOn;
  // -1 means that the online test has not been asked for.
  double testAt = -1;
  std::function<void()> online, offline;
  std::shared_ptr<SplashFlow> flow;

  void start(bool skip, bool guard = false) {
    ads.start(AdOptions{});
    SplashFlowDeps d;
    d.ads = &ads;
    d.skipStartupAds = skip;
    d.adGuard = guard;
    // Only stores the two answers; the flow waits until a test calls online() or offline().
    d.testIfOnline = [this](double timeout, std::function<void()> on, std::function<void()> off) {
      EXPECT_EQ(timeout, 8);
      testAt = h.rt().getTimer();
      online = std::move(on);
      offline = std::move(off);
    };
    d.goOn = [this] { wentOn.push_back(h.rt().getTimer()); };
    flow = std::make_shared<SplashFlow>(d);
    flow->start();
  }
};

}  // namespace

TEST_F(SplashFixture, SkippedStartupAdGoesOnAfter2000msWithOneFetchStarted) {
  for (bool guard : {false, true}) {
    wentOn.clear();
    backend->loads = 0;
    start(/*skip=*/!guard, guard);  // a guard takes the short road even with the ad on
    // The second pass begins with the clock already past 12 s, so times are taken relative to t0.
    // The checks at 1980 and 2020 ms bracket the 2000, and the tolerance of 17 is about one frame
    // at 60 Hz.
    const double t0 = h.rt().getTimer();
    h.advance(1980);
    EXPECT_TRUE(wentOn.empty());
    h.advance(40);
    ASSERT_EQ(wentOn.size(), 1u);
    EXPECT_NEAR(wentOn[0] - t0, 2000, 17);
    EXPECT_EQ(backend->loads, 1);
    EXPECT_EQ(testAt, -1);
    h.advance(10000);
    EXPECT_EQ(wentOn.size(), 1u);
  }
}

TEST_F(SplashFixture, OfflineGoesOnWhenTheTestFails) {
  start(false);
  h.advance(2990);
  EXPECT_EQ(testAt, -1);
  h.advance(30);
  EXPECT_NEAR(testAt, 3000, 17);
  h.advance(1000);
  // Answered at about 4020 ms; the flow goes on within the call, with no ad ever asked for.
  offline();
  ASSERT_EQ(wentOn.size(), 1u);
  h.advance(10000);
  EXPECT_EQ(wentOn.size(), 1u);
  EXPECT_EQ(backend->loads, 0);
}

TEST_F(SplashFixture, OnlineWaitsForTheInterstitialAndTheSafetyTimerIsCancelled) {
  start(false);
  h.advance(3100);
  online();
  EXPECT_EQ(backend->loads, 1);
  h.advance(1900);  // 5000: the ad loads
  backend->l(AdsBackend::Event::Loaded);
  ASSERT_EQ(wentOn.size(), 1u);
  EXPECT_NEAR(wentOn[0], 5000, 17);
  backend->l(AdsBackend::Event::Shown);  // a late event runs nothing again
  h.advance(10000);
  EXPECT_EQ(wentOn.size(), 1u);
}

TEST_F(SplashFixture, AnAdThatNeverLoadsEndsAtTheSafetyTimeOut) {
  start(false);
  h.advance(3100);
  online();
  // 3100 + 6880 = 9980 ms, just short of the limit of 10000 counted from the start; the next 40 ms
  // cross it.
  h.advance(6880);
  EXPECT_TRUE(wentOn.empty());
  h.advance(40);
  ASSERT_EQ(wentOn.size(), 1u);
  EXPECT_NEAR(wentOn[0], 10000, 17);
  // The time-out also drops the waiting ad request, so the late Loaded below finds nothing to run.
  EXPECT_FALSE(ads.hasPending());
  backend->l(AdsBackend::Event::Loaded);
  EXPECT_EQ(wentOn.size(), 1u);
}
