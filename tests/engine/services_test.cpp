/*
 * Checks the analytics, ads and social services by the events they report and the files or
 * requests they produce. Ad and social calls hand their results to a callback that fills a vector,
 * and much of that arrives after the call returns, so the tests first move the harness on with
 * frame(), advance() or pollUntil(). Ads run on scripted delays or on the app's own pictures,
 * while social calls talk to a local HTTP server. The "social" host is a setting outside the test
 * objects, so a test that sets it clears it again at its end.
 */
#include <gtest/gtest.h>

#include "engine/display/display_object.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/social.h"
#include "tests/support/harness.h"
#include "tests/support/loopback_http.h"

using namespace engine;
using namespace engine::services;
using testing_support::Harness;
using testing_support::LoopbackHttp;
using testing_support::Reply;

namespace {
// A display object without pixels that remembers its file and its size. Width and height are set
// independently, so a provider that resizes it must keep the proportions itself, and the tests can
// read the result from w and h.
class Picture : public DisplayObject {
 public:
  explicit Picture(std::string f) : file(std::move(f)) {}
  std::string file;
  double w = 320, h = 50;
  double width() const override { return w; }
  double height() const override { return h; }
  void setWidth(double v) override { w = v; }
  void setHeight(double v) override { h = v; }
};
// Turns each event into "unit phase", such as "banner shown", so that order and number are checked
// in a single comparison.
std::vector<std::string> phases(const std::vector<AdEvent>& evs) {
  std::vector<std::string> out;
  for (const auto& e : evs) out.push_back(std::string(adUnitName(e.unit)) + " " + e.phase);
  return out;
}
}  // namespace

TEST(Analytics, OffByDefaultAndWhenOnAppendsNames) {
  Harness h;
  Analytics a;
  // The key is given so that the end of the test can look for it in the log file, where it must
  // not appear.
  a.init("KEY-123");
  a.logEvent("ignored");
  EXPECT_TRUE(a.recorded().empty());
  EXPECT_FALSE(io::fileExists(h.documentsDir() / "analytics.log"));
  a.setEnabled(true);
  a.logEvent("chart_open");
  // The line break becomes a space. Otherwise this name would take two lines in the log, and the
  // file would no longer match recorded() entry by entry.
  a.logEvent("bad\nname");
  EXPECT_EQ(a.recorded(), (std::vector<std::string>{"chart_open", "bad name"}));
  auto lines = io::readLines(h.documentsDir() / "analytics.log");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, a.recorded());
  EXPECT_EQ(io::readFile(h.documentsDir() / "analytics.log")->find("KEY-123"), std::string::npos);
  // Switching on is not enough: without init() a logged name is dropped.
  Analytics noInit;
  noInit.setEnabled(true);
  noInit.logEvent("x");
  EXPECT_TRUE(noInit.recorded().empty());
}

TEST(Ads, ScriptedProviderFollowsItsScript) {
  Harness h;
  ScriptedAds ads(h.rt());
  std::vector<AdEvent> evs;
  ads.init("app-1", [&](const AdEvent& e) { evs.push_back(e); });
  // The script is set before the first load. One interstitial load fails, each takes 500 ms, and a
  // rewarded video counts as watched after 2000 ms.
  ads.script(AdUnit::Interstitial).loadDelayMs = 500;
  ads.script(AdUnit::Interstitial).failLoads = 1;
  ads.script(AdUnit::RewardedVideo).watchMs = 2000;
  ads.setBannerHeight(90);

  ads.load(AdUnit::Interstitial);
  EXPECT_EQ(ads.isLoaded(AdUnit::Interstitial), false);
  EXPECT_FALSE(ads.show(AdUnit::Interstitial));  // not loaded yet
  // 600 ms is past the 500 ms delay, so the first load has ended in its scripted failure and the
  // next one can succeed.
  h.advance(600);
  ads.load(AdUnit::Interstitial);
  // The second load is 400 ms old here and not ready; 200 ms more makes 600, past the delay.
  h.advance(400);
  EXPECT_EQ(ads.isLoaded(AdUnit::Interstitial), false);
  h.advance(200);
  EXPECT_EQ(ads.isLoaded(AdUnit::Interstitial), true);
  // Of the two errors one comes from the show that was refused and one from the scripted load
  // failure.
  EXPECT_EQ(phases(evs), (std::vector<std::string>{"interstitial init", "interstitial error", "interstitial error",
                                                   "interstitial loaded"}));
  EXPECT_FALSE(ads.isLoaded(AdUnit::Banner));  // unknown unit: nothing

  evs.clear();
  ads.load(AdUnit::Banner);
  h.frame();
  EXPECT_TRUE(ads.show(AdUnit::Banner));
  EXPECT_EQ(ads.bannerHeight(), 0);  // shown a frame later
  h.frame();
  EXPECT_EQ(ads.bannerHeight(), 90);
  ads.hide();
  EXPECT_EQ(ads.bannerHeight(), 0);

  evs.clear();
  ads.load(AdUnit::RewardedVideo);
  h.frame();
  ads.show(AdUnit::RewardedVideo);
  // Half of the 2000 ms watch time: the video is still running. The 1100 ms that follow bring it
  // to 2100, so "watched" and then "closed" are reported.
  h.advance(1000);
  EXPECT_EQ(phases(evs).back(), "rewardedVideo shown");
  h.advance(1100);
  EXPECT_EQ(phases(evs), (std::vector<std::string>{"rewardedVideo loaded", "rewardedVideo shown",
                                                   "rewardedVideo watched", "rewardedVideo closed"}));
  EXPECT_EQ(ads.calls().front(), "init app-1");
}

TEST(Ads, HouseProviderShowsTheAppsOwnPictures) {
  Harness h;
  HouseAds::Options o;
  // The order of this list is the order in which banners are served, which the checks below
  // follow.
  o.pictures[AdUnit::Banner] = {"images/house/banner1.png", "images/house/banner2.png"};
  o.pictures[AdUnit::Interstitial] = {"images/house/full.png"};
  o.makeImage = [](const std::string& f) { return std::make_shared<Picture>(f); };
  HouseAds ads(h.rt(), o);
  AdsService service;
  // The service gets one provider, so choosing a name it does not know must return false. The
  // house ads below are driven directly, not through this service.
  service.addProvider(std::make_unique<ScriptedAds>(h.rt()));
  EXPECT_FALSE(service.setCurrentProvider("missing"));
  std::vector<AdEvent> evs;
  ads.init("", [&](const AdEvent& e) { evs.push_back(e); });
  ads.load(AdUnit::Banner);
  ads.load(AdUnit::RewardedVideo);  // no picture for it
  EXPECT_FALSE(ads.isLoaded(AdUnit::RewardedVideo));
  h.frame();
  AdShowOptions bottom;
  // Far below the screen on purpose: the banner is expected to be held at the bottom edge.
  bottom.y = 100000;
  ASSERT_TRUE(ads.show(AdUnit::Banner, bottom));
  auto* banner = h.find<Picture>("ads.banner");
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->file, "images/house/banner1.png");
  // A 320 x 50 picture spans the 768 px width: 120 px high, at the bottom.
  EXPECT_NEAR(banner->contentWidth(), 768, 1e-9);
  EXPECT_NEAR(ads.bannerHeight(), 120, 1e-9);
  // The position is the picture's centre: half of the 120 px height above the bottom, and half of
  // the 768 px width from the left.
  EXPECT_NEAR(banner->y(), h.stage().contentH() - 60, 1e-9);
  EXPECT_NEAR(banner->x(), 384, 1e-9);
  // A further show needs neither hide() nor another load, and replaces the picture under the same
  // name.
  ads.show(AdUnit::Banner, bottom);
  EXPECT_EQ(h.find<Picture>("ads.banner")->file, "images/house/banner2.png");  // served in turn
  ads.serveNext(AdUnit::Banner, "images/house/banner2.png");
  ads.show(AdUnit::Banner, bottom);
  EXPECT_EQ(h.find<Picture>("ads.banner")->file, "images/house/banner2.png");  // asked for first
  // The last picture was banner2, shown on request, and the turn continues with banner1. The show
  // after it is due banner2 again, which the unknown file name must not disturb.
  ads.show(AdUnit::Banner, bottom);
  EXPECT_EQ(h.find<Picture>("ads.banner")->file, "images/house/banner1.png");  // the turn goes on
  ads.serveNext(AdUnit::Banner, "images/house/none.png");  // not one of them: nothing changes
  ads.show(AdUnit::Banner, bottom);
  EXPECT_EQ(h.find<Picture>("ads.banner")->file, "images/house/banner2.png");
  ads.hide();
  EXPECT_EQ(ads.bannerHeight(), 0);
  EXPECT_FALSE(h.find("ads.banner"));

  ads.load(AdUnit::Interstitial);
  h.frame();
  ASSERT_TRUE(ads.show(AdUnit::Interstitial));
  auto* cover = h.find("ads.interstitial");
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->alpha(), 0) << "it fades in";
  // The picture fills the screen's width at its own proportions, centred.
  Picture* pic = nullptr;
  auto* coverGroup = dynamic_cast<Group*>(cover);
  ASSERT_TRUE(coverGroup);
  // The cover is a group that may hold more than the picture, so its children are searched by
  // type.
  for (std::size_t i = 0; i < coverGroup->numChildren(); ++i)
    if (auto* p = dynamic_cast<Picture*>(coverGroup->child(i).get())) pic = p;
  ASSERT_TRUE(pic);
  EXPECT_DOUBLE_EQ(pic->w, 768);
  // The width grows from 320 to 768, a factor of 2.4, so the height must grow from 50 to 120.
  EXPECT_DOUBLE_EQ(pic->h, 768.0 * 50 / 320);
  EXPECT_DOUBLE_EQ(pic->y(), 512);
  h.tap(100, 100);  // anywhere on the cover closes it, also while it fades in
  h.frame();
  EXPECT_FALSE(h.find("ads.interstitial"));
  // The five banner shows give five "shown" events after a single load, and hide() adds none. The
  // unit without a picture reports an error instead of "loaded".
  EXPECT_EQ(phases(evs), (std::vector<std::string>{"interstitial init", "banner loaded", "rewardedVideo error",
                                                   "banner shown", "banner shown", "banner shown", "banner shown",
                                                   "banner shown", "interstitial loaded",
                                                   "interstitial shown", "interstitial closed"}));
}

TEST(Ads, HouseVideoProviderCachesItsVideoByItself) {
  Harness h;
  HouseAds::Options o;
  o.name = "house-video";
  o.pictures[AdUnit::RewardedVideo] = {"images/house/full.png"};
  o.makeImage = [](const std::string& f) { return std::make_shared<Picture>(f); };
  o.videoMs = 3000;
  // With this set, init() starts loading the video, so the test never calls load().
  o.cacheVideos = true;
  HouseAds ads(h.rt(), o);
  std::vector<AdEvent> evs;
  ads.init("app", [&](const AdEvent& e) { evs.push_back(e); });
  h.frame();
  EXPECT_EQ(phases(evs), (std::vector<std::string>{"interstitial init", "rewardedVideo loaded"}));
  AdShowOptions still;
  still.animated = false;
  ASSERT_TRUE(ads.show(AdUnit::RewardedVideo, still));
  auto* cover = h.find("ads.rewardedVideo");
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->alpha(), 1) << "no animation";
  h.tap(100, 100);  // a video plays to its end
  // 2900 ms is short of the 3000 ms video, so the cover must still be there in spite of the tap.
  // Another 200 ms passes the end.
  h.advance(2900);
  EXPECT_TRUE(h.find("ads.rewardedVideo"));
  h.advance(200);
  EXPECT_FALSE(h.find("ads.rewardedVideo"));
  EXPECT_EQ(phases(evs), (std::vector<std::string>{"interstitial init", "rewardedVideo loaded", "rewardedVideo shown",
                                                   "rewardedVideo watched", "rewardedVideo closed",
                                                   "rewardedVideo loaded"}))
      << "the next video is cached after the close";

  // Without a picture nothing is cached, and a show fails to start.
  HouseAds empty(h.rt(), HouseAds::Options{"house-video", {}, o.makeImage, 3000, true});
  evs.clear();
  empty.init("app", [&](const AdEvent& e) { evs.push_back(e); });
  // The return value tells of the failure at once, while the "failed" event is looked for after
  // the next frame, behind the error from the caching that init() began.
  EXPECT_FALSE(empty.show(AdUnit::RewardedVideo));
  h.frame();
  EXPECT_EQ(phases(evs), (std::vector<std::string>{"interstitial init", "rewardedVideo error", "rewardedVideo failed"}));
}

TEST(Ads, ListenersBesideInitAndShowingOnceLoaded) {
  Harness h;
  ScriptedAds ads(h.rt());
  // The first load fails and the second succeeds, which gives loadAndShow() both outcomes in turn.
  ads.script(AdUnit::Interstitial).failLoads = 1;
  std::vector<std::string> first, other;
  ads.init("app", [&](const AdEvent& e) {
    first.push_back(e.phase);
    // What the listener sees of a loaded ad comes before it shows.
    if (e.phase == "loaded") first.push_back(ads.calls().back());
  });
  // Added after init() has been called, yet it is expected to receive "init" as well, because that
  // event is delivered on a later frame.
  const auto id = ads.listen([&](const AdEvent& e) { other.push_back(e.phase); });

  ads.loadAndShow(AdUnit::Interstitial);  // fails: the wait ends
  h.frame();
  // The last call is still the load, so no show was attempted after the failure.
  EXPECT_EQ(ads.calls().back(), "load interstitial");
  ads.loadAndShow(AdUnit::Interstitial);
  // One frame brings "loaded" and starts the show, the next brings "shown".
  h.frame();
  h.frame();
  EXPECT_EQ(first, (std::vector<std::string>{"init", "error", "loaded", "load interstitial", "shown"}));
  EXPECT_EQ(other, (std::vector<std::string>{"init", "error", "loaded", "shown"}));
  // Two loadAndShow() calls but one show: the wait of the failed call must not come alive when the
  // second load succeeds.
  EXPECT_EQ(std::count(ads.calls().begin(), ads.calls().end(), "show interstitial"), 1);

  // Removed before the close, so this listener's list ends with "shown" while the one given to
  // init() still gets "closed".
  ads.unlisten(id);
  ASSERT_TRUE(ads.userClose(AdUnit::Interstitial));
  EXPECT_FALSE(ads.userClose(AdUnit::Interstitial)) << "closed already";
  h.frame();
  EXPECT_EQ(first.back(), "closed");
  EXPECT_EQ(other.back(), "shown");

  // A loaded ad shows at once, with the options given.
  ads.load(AdUnit::RewardedVideo);
  h.frame();
  AdShowOptions o;
  o.animated = false;
  o.autoRotate = true;
  ads.loadAndShow(AdUnit::RewardedVideo, o);
  // Checked without a frame in between: the show is called within loadAndShow() itself when the ad
  // is ready.
  EXPECT_EQ(ads.calls().back(), "show rewardedVideo");
  ASSERT_TRUE(ads.lastShow(AdUnit::RewardedVideo));
  EXPECT_FALSE(ads.lastShow(AdUnit::RewardedVideo)->animated);
  EXPECT_TRUE(ads.lastShow(AdUnit::RewardedVideo)->autoRotate);
}

TEST(Social, WithoutAnEndpointEveryCallFailsQuietlyLater) {
  Harness h;
  net::Http http(h.rt());
  HttpSocial social(h.rt(), http, std::string());
  std::vector<SocialEvent> evs;
  auto rec = [&](const SocialEvent& e) { evs.push_back(e); };
  social.login({"publish_actions"}, rec);
  social.request("me", rec);
  social.postPhoto(h.documentsDir() / "x.jpg", "hi", rec);
  social.showRequestDialog("join", rec);
  // No callback may run inside the call that caused it; the four errors come with the next frame.
  EXPECT_TRUE(evs.empty());
  h.frame();
  ASSERT_EQ(evs.size(), 4u);
  for (const auto& e : evs) EXPECT_TRUE(e.isError) << e.type;
  EXPECT_FALSE(social.isLoggedIn());
}

// Found by a hostile tester: the social host was not checked, and the bearer
// token would have gone to the host after the "@".
TEST(Social, AnEndpointThatIsNotAnAllowedAddressIsNone) {
  Harness h;
  LoopbackHttp peer("127.0.0.2");  // where the address really goes
  net::Http http(h.rt());
  const std::string sneaky = "http://localhost:x@127.0.0.2:" + std::to_string(peer.port()) + "/";
  net::setHost("social", sneaky);
  // The same address is tried by both ways in: first from the "social" setting, with no endpoint
  // given, then as the endpoint itself. Both must give the error of a network that is not
  // configured.
  for (auto endpoint : {std::optional<std::string>(), std::optional<std::string>(sneaky)}) {
    HttpSocial social(h.rt(), http, endpoint);
    std::vector<SocialEvent> evs;
    social.login({"publish_actions"}, [&](const SocialEvent& e) { evs.push_back(e); });
    h.frame();
    ASSERT_EQ(evs.size(), 1u);
    EXPECT_TRUE(evs[0].isError);
    EXPECT_EQ(evs[0].response, "no social network configured");
  }
  net::setHost("social", "");
  // An error event alone would not show that nothing was sent, so the peer's own count is checked
  // too.
  EXPECT_EQ(peer.requestCount(), 0u);
}

TEST(Social, SpeaksHttpToItsEndpoint) {
  Harness h;
  LoopbackHttp peer;
  net::Http http(h.rt());
  peer.on("POST", "/login", Reply{200, R"({"token":"t-42"})", "application/json"});
  // Answers with the profile just for the token handed out by /login. The id found in the second
  // event therefore proves that the login token was kept and sent in the header.
  peer.on("GET", "/me", [](const testing_support::RecordedRequest& r) {
    if (r.headers.count("authorization") == 0 || r.headers.at("authorization") != "Bearer t-42") return Reply{401, "{}"};
    return Reply{200, R"({"id":"1001","name":"\u0e01 Kai"})", "application/json"};
  });
  peer.on("POST", "/me/photos", Reply{200, R"({"id":"p1"})"});
  peer.on("POST", "/apprequests", Reply{200, R"({"request":"r1"})"});
  peer.on("POST", "/logout", Reply{200, "{}"});
  net::setHost("social", peer.url("/"));
  HttpSocial social(h.rt(), http);
  std::vector<SocialEvent> evs;
  auto rec = [&](const SocialEvent& e) { evs.push_back(e); };
  // Waits for a total, not for new events: n counts everything since the start of the test, hence
  // 1, 2, 4, 5 and 6.
  auto until = [&](std::size_t n) { return h.pollUntil([&] { return evs.size() >= n; }); };
  social.login({"publish_actions", "user_photos"}, rec);
  ASSERT_TRUE(until(1));
  EXPECT_FALSE(evs[0].isError);
  EXPECT_TRUE(social.isLoggedIn());
  EXPECT_EQ(peer.requests().at(0).params.at("permissions"), "publish_actions,user_photos");
  social.request("me", rec);
  ASSERT_TRUE(until(2));
  EXPECT_EQ(evs[1].id, "1001");
  EXPECT_EQ(evs[1].name, "\xE0\xB8\x81 Kai");
  io::writeFileAtomic(h.documentsDir() / "cap.jpg", "JPEGDATA");
  social.postPhoto(h.documentsDir() / "cap.jpg", "my letter", rec);
  social.showRequestDialog("play with me", rec);
  ASSERT_TRUE(until(4));
  EXPECT_FALSE(evs[2].isError);
  EXPECT_FALSE(evs[3].isError);
  auto reqs = peer.requests();
  // Returns a copy, so the [] lookups below work on their own request. A path that was not
  // requested gives an empty one, and the comparison fails instead of reading a missing entry.
  auto byPath = [&](const std::string& path) {
    for (const auto& r : reqs)
      if (r.path == path) return r;
    return testing_support::RecordedRequest{};
  };
  // The two went out together and may arrive in either order.
  EXPECT_EQ(byPath("/me/photos").files["source"], "JPEGDATA");
  EXPECT_EQ(byPath("/me/photos").params["message"], "my letter");
  EXPECT_EQ(byPath("/apprequests").params["message"], "play with me");
  for (const auto& r : reqs) EXPECT_EQ(r.params.count("access_token"), 0u);  // the token stays out of addresses
  // Found by a hostile tester: the message went into the multipart body as
  // it was, so one holding the boundary ended its part and could bring parts
  // of its own. The message and the picture arrive whole whatever they hold.
  const std::string forged =
      "hi\r\n------social-photo-7d1f3a9c52e84b06\r\nContent-Disposition: form-data; name=\"source\"; "
      "filename=\"x.jpg\"\r\nContent-Type: image/jpeg\r\n\r\nFORGED\r\n------social-photo-7d1f3a9c52e84b06-1--\r\n";
  // The picture holds a boundary line too, with another ending than those in the message, so both
  // parts are tested in one post.
  io::writeFileAtomic(h.documentsDir() / "cap2.jpg", "JPEG\r\n------social-photo-7d1f3a9c52e84b06-2\r\nDATA");
  social.postPhoto(h.documentsDir() / "cap2.jpg", forged, rec);
  ASSERT_TRUE(until(5));
  EXPECT_FALSE(evs[4].isError);
  // The four earlier requests have been answered by now, so the last one recorded is this post.
  auto forgedPost = peer.requests().back();
  ASSERT_EQ(forgedPost.path, "/me/photos");
  EXPECT_EQ(forgedPost.params["message"], forged);
  EXPECT_EQ(forgedPost.files["source"], "JPEG\r\n------social-photo-7d1f3a9c52e84b06-2\r\nDATA");
  EXPECT_EQ(forgedPost.files.size(), 2u);  // the message and the picture, no more
  social.logout(rec);
  // The login state is checked after the logout has been answered, not right after the call.
  ASSERT_TRUE(until(6));
  EXPECT_FALSE(social.isLoggedIn());
  net::setHost("social", "");
}
