/*
 * Drives AdManager through both of its backends with a hand-set clock. The scripted backends write
 * each request down as text and keep the listener they get from init, so a test plays the provider
 * by firing events in the order it chooses. The manager has to be started before any event is
 * fired. Time is the fixture's now, in milliseconds, and moves only when a test sets it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "chart/ad_manager.h"

using namespace chart;
using Ev = AdsBackend::Event;

namespace {

// Stands in for the first provider. It answers nothing by itself: a load or show stays open until
// the test fires an event. Only the unit name is recorded, so "show inter" and "show video" tell
// the requests apart.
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
  // Needs an earlier init, because calling an empty std::function throws.
  void fire(Event e) { listener(e); }
};

struct AdsFixture : ::testing::Test {
  double now = 0;
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
  // The clock lambda reads now at every call, so setting the field is enough to move the manager's
  // time. now and ads are declared first because m uses them.
  AdManager m{ads, [this] { return now; }};
  int shown = 0, skipped = 0;
  AdManager::Callback onShown = [this] { ++shown; };
  AdManager::Callback onSkip = [this] { ++skipped; };
  // An empty cooldown selects the growing wait, a number the fixed one.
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
    // A refusal is recognised by the skip callback having run during the call. The shown counter
    // would not do, because it moves only once the provider sends an event.
    int before = skipped;
    m.showInterstitial(onShown, onSkip);
    return skipped == before;
  }
};

}  // namespace

// Whole seconds must exceed the delay, not just reach it: 1999 ms counts as 1 and is refused with
// a delay of 1, while 2000 ms counts as 2 and passes.
TEST_F(AdsFixture, InitialDelaySkipsEveryRequestUpToItsWholeSecond) {
  start(180, 1);
  EXPECT_FALSE(askAt(0));
  EXPECT_FALSE(askAt(1999));
  EXPECT_TRUE(askAt(2000));  // the first after the delay never waits for a cool-down
  EXPECT_EQ(ads->calls.back(), "show inter");
}

// Unlike the start-up delay, the cool-down is over once its seconds are reached. The wait runs
// from the last granted request: the refusal at 179999 ms does not restart it, and the request 1
// ms later passes.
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
  // Each granted request makes the next wait half as long again: 180, 270, 405, then 607.5
  // seconds.
  for (double wait : {180.0, 270.0, 405.0}) {
    EXPECT_FALSE(askAt(t + wait * 1000 - 1)) << wait;
    ASSERT_TRUE(askAt(t + wait * 1000)) << wait;
    t += wait * 1000;
  }
  EXPECT_DOUBLE_EQ(m.currentCooldown(), 607.5);
  // 607999 ms is 607 whole seconds, short of 607.5, so the request has to wait for second 608.
  EXPECT_FALSE(askAt(t + 607999));
  EXPECT_TRUE(askAt(t + 608000));
}

TEST_F(AdsFixture, AFetchGivesUpOnItsFirstErrorWithoutRetrying) {
  start(180, 1);
  int loaded = 0;
  m.fetchInterstitial([&] { ++loaded; });
  ads->fire(Ev::Error);
  // The callback runs on failure too, so whoever asked for the fetch is not left waiting.
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(m.hasPending());
  ads->fire(Ev::Error);  // a stray error with nothing pending reruns the last request
  EXPECT_EQ(loaded, 1);
  int loads = 0;
  for (auto& c : ads->calls) loads += c == "load inter";
  // One load comes from the fetch itself and one from the stray error. The first error added none,
  // which shows that the fetch was not retried.
  EXPECT_EQ(loads, 2);
}

// A banner gets one more try than a fetch. The first error only repeats the show, and the callback
// waits until the second error ends the request.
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
  // The same callback runs once for Loaded and once for Shown, so callers must expect it more than
  // once per request.
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(m.hasPending());
  EXPECT_EQ(m.errorCount(), 0);
}

// A refusal must not replace the pending callback. The Loaded event after the refused request
// therefore still reaches the first caller, and only cancel cuts it off.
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
  // Shares the fixture's backend, but the fixture's own manager is never started here, so whatever
  // is recorded comes from the simulator run.
  AdManager sim(ads, [this] { return now; }, /*simulator=*/true);
  AdOptions o;
  o.initialDelay = 1;
  sim.start(o);
  int n = 0;
  sim.fetchInterstitial([&] { ++n; });
  now = 2000;
  sim.showInterstitial([&] { ++n; });
  EXPECT_EQ(n, 2);
  // rfind with position 0 tests for a prefix, so a show of any unit would be counted.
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
  // The cases share one manager and depend on their order. The grant at 3000 causes the refusal at
  // 13000, and the later grants follow at exactly 180 seconds from one another.
  for (const Case& c : cases) {
    now = c.at;
    std::optional<bool> result;
    m.showHideAdsVideo([&](bool w) { result = w; });
    if (c.outcome) {
      // Tests that nothing was reported yet, not that false was reported. A refused request has to
      // answer within the call itself, so it skips this block.
      EXPECT_FALSE(result) << c.at;
      EXPECT_EQ(ads->calls.back(), "show video");
      ads->fire(*c.outcome);
    }
    ASSERT_TRUE(result) << c.at;
    EXPECT_EQ(*result, c.expect) << c.at;
  }
}

// ---- the second provider: rewarded video -------------------------------------

namespace {

using VEv = VideoAdsBackend::Event;

// Plays the second provider in the same way as ScriptedAds plays the first. The two show flags
// become words in the recorded text, so one string comparison checks both.
struct ScriptedVideo : VideoAdsBackend {
  std::function<void(Event)> listener;
  std::vector<std::string> calls;
  void init(const std::string& appId, std::function<void(Event)> l) override {
    listener = std::move(l);
    calls.push_back("init " + appId);
  }
  void show(bool animated, bool autoRotate) override {
    calls.push_back(std::string("show") + (animated ? " animated" : "") + (autoRotate ? " autoRotate" : ""));
  }
};

// now stays 0 here, inside the one-second start-up delay, and yet the video callbacks run:
// requests to the second provider do not pass the interstitial's time gates.
struct VideoFixture : ::testing::Test {
  double now = 0;
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
  std::shared_ptr<ScriptedVideo> video = std::make_shared<ScriptedVideo>();
  AdManager m{ads, [this] { return now; }, false, video};
  std::vector<std::string> alerts;
  bool thai = false;
  void start(std::optional<std::string> vungle = "vungle-app") {
    AdOptions o;
    o.defaultAppID = o.interstitialAppID = "inter";
    o.vungleAppID = vungle;
    o.cooldown = 180;
    o.initialDelay = 1;
    // The three parts of an alert are joined into one string, so a test can compare title, message
    // and button at once.
    m.alert = [this](const std::string& t, const std::string& msg, const std::string& b) {
      alerts.push_back(t + " | " + msg + " | " + b);
    };
    m.thai = [this] { return thai; };
    m.start(o);
  }
};

}  // namespace

TEST_F(VideoFixture, TheSecondProviderStartsOnlyWithItsAppId) {
  start(std::nullopt);
  int done = 0;
  m.showVungleInterstitialVideo([&] { ++done; });
  EXPECT_TRUE(video->calls.empty()) << "never started, never shown";
  EXPECT_FALSE(m.videoStarted());

  AdManager second{ads, [this] { return now; }, false, video};
  AdOptions o;
  o.vungleAppID = "vungle-app";
  second.start(o);
  second.showVungleInterstitialVideo([&] { ++done; });
  // Both managers share this backend, so the exact list also proves that the first one, which had
  // no app id, sent it nothing.
  EXPECT_EQ(video->calls, (std::vector<std::string>{"init vungle-app", "show autoRotate"}))
      << "shown at once, without animation, turning with the device";
}

// Cached sets the ready flag and Closed clears it, so their order decides the outcome: a cache
// after the close leaves a video ready, one before it does not. Watched alone runs the callback,
// even when it arrives after Closed.
TEST_F(VideoFixture, EventsInEveryOrderTheProviderSends) {
  struct Case {
    const char* what;
    std::vector<VEv> events;  // after showVungleInterstitialVideo
    bool cachedBefore;
    bool ready;
    int completed;
    int alerts;
  } cases[] = {
      {"watched to the end", {VEv::Started, VEv::Watched, VEv::Closed}, true, false, 1, 0},
      {"closed before its end", {VEv::Started, VEv::Closed}, true, false, 0, 0},
      {"nothing cached: it fails to start", {VEv::FailedToStart}, false, false, 0, 1},
      {"the next video cached after the close", {VEv::Started, VEv::Watched, VEv::Closed, VEv::Cached}, true, true, 1, 0},
      {"a cache while a video plays", {VEv::Started, VEv::Cached, VEv::Watched}, false, true, 1, 0},
      {"watched reported after the close", {VEv::Started, VEv::Closed, VEv::Watched}, true, false, 1, 0},
  };
  start();
  for (const Case& c : cases) {
    alerts.clear();
    if (c.cachedBefore) video->listener(VEv::Cached);
    EXPECT_EQ(m.isVideoReady(), c.cachedBefore) << c.what;
    int completed = 0;
    m.showVungleInterstitialVideo([&] { ++completed; });
    for (VEv e : c.events) video->listener(e);
    EXPECT_EQ(m.isVideoReady(), c.ready) << c.what;
    EXPECT_EQ(completed, c.completed) << c.what;
    EXPECT_EQ(alerts.size(), static_cast<std::size_t>(c.alerts)) << c.what;
    video->listener(VEv::Closed);  // the next case starts with nothing cached
  }
}

TEST_F(VideoFixture, AVideoThatFailsToStartSaysSoInTheUsersLanguage) {
  start();
  // An empty callback is allowed and must not stop the alert.
  m.showVungleInterstitialVideo({});
  video->listener(VEv::FailedToStart);
  // Switched after the start and after the request, so the second alert shows that the language is
  // asked for when the alert is raised.
  thai = true;
  video->listener(VEv::FailedToStart);
  EXPECT_EQ(alerts, (std::vector<std::string>{
                        "Error | Video is not ready, please try again later. | OK",
                        "เกิดข้อผิดพลาด | วิดีโอยังไม่พร้อม กรุณาลองใหม่อีกครั้งภายหลัง | ตกลง",
                    }));
  m.alert = nullptr;
  video->listener(VEv::FailedToStart);  // nobody to tell: nothing happens
  EXPECT_EQ(alerts.size(), 2u);
}

TEST_F(VideoFixture, TheVideoSharesThePendingCallbackWithTheFirstProvider) {
  start();
  // Ready from either provider; cleared only by the second's close.
  ads->fire(Ev::Loaded);
  EXPECT_TRUE(m.isVideoReady());
  video->listener(VEv::Closed);
  EXPECT_FALSE(m.isVideoReady());

  // A later request replaces the video's callback: the watched video runs
  // the later one, and an error of the first provider gives up on it.
  int video1 = 0, fetched = 0;
  m.showVungleInterstitialVideo([&] { ++video1; });
  // There is one pending slot for both providers, so this fetch pushes out the callback of the
  // video that is still playing.
  m.fetchInterstitial([&] { ++fetched; });
  video->listener(VEv::Watched);
  EXPECT_EQ(video1, 0);
  EXPECT_EQ(fetched, 1);
  ads->fire(Ev::Error);
  // Watched ran the callback but kept it, so the error runs it a second time and then clears the
  // slot.
  EXPECT_EQ(fetched, 2);
  EXPECT_FALSE(m.hasPending());
  video->listener(VEv::Watched);
  EXPECT_EQ(video1 + fetched, 2) << "nothing pending";
}
