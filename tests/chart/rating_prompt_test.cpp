// The rating prompt's schedule and answers, and the store links.

#include "chart/rating_prompt.h"

#include "engine/display/text.h"
#include "tests/chart/screen_fixture.h"
#include "ui/vparentgate.h"

using namespace chart_test;

namespace {

// Drives AskRate directly by setting the launch count, which spares the tests a real restart for
// each launch number.
struct RatingPrompt : ScreenTest {
  // The prompt as AskRate would show it on launch n of a run.
  bool askOnLaunch(int n) {
    App().settings.opened = n;
    // The prompt is recognised by a growth in the number of open alerts, so the answer holds even
    // if another alert is already up.
    const std::size_t before = alerts().count();
    AskRate();
    return alerts().count() > before;
  }
  // Title and message come first, then the buttons. Button n is therefore text n + 1: "Never" is
  // pressed as 1 and read at index 2.
  std::vector<std::string> promptTexts() { return alerts().texts(App().Alert); }
};

}  // namespace

TEST_F(RatingPrompt, ComesOnLaunches2_4_8_16WhenAnsweredLater) {
  launch();
  // The fixture's settings hold nextAsk 99, which keeps the launch itself quiet. Clearing both
  // fields gives the state of an app that has not asked yet.
  App().settings.nextAsk.reset();
  App().settings.isRated.reset();
  std::vector<int> asked;
  // The prompt on launch 2 sets nextAsk to 4, so 3 is skipped. Launch 4 sets 8, 8 sets 16 and 16
  // sets 32, which leaves 17 quiet.
  for (int n = 1; n <= 17; ++n) {
    if (askOnLaunch(n)) {
      asked.push_back(n);
      // The schedule moved on before any answer.
      EXPECT_EQ(saved()->nextAsk, 2 * n);
      ASSERT_TRUE(alerts().press(App().Alert, 2));  // "Later"
      h.frame();
      EXPECT_FALSE(App().Alert);
    }
  }
  EXPECT_EQ(asked, (std::vector<int>{2, 4, 8, 16}));
  EXPECT_FALSE(saved()->isRated.value_or(false));
}

// A cancel leaves isRated alone, so the doubled schedule goes on: 3 is not due and 4 is. "Never"
// saves isRated, which silences launch 8 although the schedule names it.
TEST_F(RatingPrompt, NeverStopsItForGoodAndACancelledPromptCountsAsShown) {
  launch();
  App().settings.nextAsk.reset();
  ASSERT_TRUE(askOnLaunch(2));
  EXPECT_EQ(promptTexts()[0], "Rate us!");
  ASSERT_EQ(promptTexts().size(), 5u);
  EXPECT_EQ(promptTexts()[2], "Never");
  alerts().cancel(App().Alert);  // as another alert would
  h.frame();
  EXPECT_FALSE(App().Alert);
  EXPECT_FALSE(askOnLaunch(3));
  ASSERT_TRUE(askOnLaunch(4));
  alerts().press(App().Alert, 1);  // "Never"
  h.frame();
  EXPECT_TRUE(saved()->isRated.value_or(false));
  EXPECT_FALSE(askOnLaunch(8));
}

// The press on "Rate" only brings up the parental gate; the link opens once the gate is passed.
// The fixture's default device reports Android, hence the market link.
TEST_F(RatingPrompt, RateOpensTheStorePageBehindTheParentalGate) {
  launch();
  App().settings.nextAsk.reset();
  ASSERT_TRUE(askOnLaunch(2));
  alerts().press(App().Alert, 3);  // "Rate"
  h.frame();
  EXPECT_TRUE(native().openedURLs().empty()) << "nothing opens before an adult has passed the gate";
  passGate();
  ASSERT_EQ(native().openedURLs().size(), 1u);
  EXPECT_EQ(native().openedURLs()[0], "market://details?id=" + ownStoreIds().packageId);
  EXPECT_TRUE(logged("RATE APP"));
  EXPECT_TRUE(saved()->isRated.value_or(false));
  // Launch 4 would be due after the prompt on 2, but isRated now blocks it.
  EXPECT_FALSE(askOnLaunch(4));
}

TEST_F(RatingPrompt, ThaiTexts) {
  launch(R"({"language":2,"version":"1.3.5","opened":1})");
  // The chart screen asked on its own: launch 2 with no nextAsk.
  ASSERT_TRUE(App().Alert);
  auto t = promptTexts();
  EXPECT_EQ(t[0], "โหวตให้แอปของเรา");
  EXPECT_EQ(t[4], "ตกลง");
  // The file's count of 1 became 2 at startup, and 2 doubled is 4.
  EXPECT_EQ(saved()->nextAsk, 4);
}

TEST_F(RatingPrompt, AChartShownTwiceOnALaunchAsksOnce) {
  launch(R"({"language":1,"version":"1.3.5","opened":1,"nextAsk":2})");
  // This run is launch 2, which is due; the chart shows, then shows again
  // after a language change.
  ASSERT_TRUE(App().Alert);
  alerts().press(App().Alert, 2);
  h.frame();
  // Going through the splash scene shows the chart again within the same run. The first showing
  // already moved nextAsk past launch 2, so the second finds nothing due.
  entry->gotoSplash();
  h.runFramesUntil([&] { return entry->scenes().currentName() == "portraitscene"; });
  h.advance(400);
  EXPECT_FALSE(App().Alert);
  EXPECT_EQ(alerts().count(), 0u);
}

TEST_F(RatingPrompt, TheParentalGateTalksInTheChartsLanguage) {
  struct Case {
    const char* settings;
    const char* title;
    const char* firstLine;
    double titleSize;
  } cases[] = {
      {R"({"language":1,"version":"1.3.5","opened":2,"nextAsk":99})", "FOR PARENT", "touch the", 30},
      {R"({"language":2,"version":"1.3.5","opened":2,"nextAsk":99})", "สำหรับผู้ปกครอง", "แตะรูปทรง", 48},
  };
  for (const Case& c : cases) {
    // Each case starts a new run with its own language. The nextAsk of 99 keeps the rating prompt
    // from covering the gate.
    launch(c.settings);
    behindParentGate([] {});
    h.advance(400);
    auto* gate = h.find<ui::ParentGate>("parentGate");
    ASSERT_NE(gate, nullptr) << c.settings;
    EXPECT_EQ(gate->title->text(), c.title);
    EXPECT_DOUBLE_EQ(gate->title->fontSize(), c.titleSize) << "the face follows the same language";
    // The cast to a reference throws if the child is not a Text, which fails the test instead of
    // reading through a null pointer.
    EXPECT_EQ(dynamic_cast<engine::Text&>(*gate->instruction->child(0)).text(), c.firstLine);
    gate->removeSelf();
  }
}

// The iPhone link depends on whether the version text contains "7.0", so 7.0.4 and 17.0 get the
// itms-apps form while 7.1 and 17.1 get the web form. A platform without a store gives an empty
// string.
TEST(RateURL, ByPlatformAndVersion) {
  struct Case {
    const char* platform;
    const char* version;
    const char* starts;
  };
  const Case cases[] = {
      {"iPhone OS", "7.0", "itms-apps://"},
      {"iPhone OS", "7.0.4", "itms-apps://"},
      {"iPhone OS", "7.1", "https://"},
      {"iPhone OS", "17.0", "itms-apps://"},  // the text holds "7.0"
      {"iPhone OS", "17.1", "https://"},
      {"Android", "9", "market://details?id=pkg"},
      {"Linux", "6.1", "https://play.google.com/store/apps/details?id=pkg"},
      {"BlackBerry", "10", ""},
  };
  for (const auto& c : cases) {
    const std::string url = chart::rateURL(c.platform, c.version, "123", "pkg");
    EXPECT_EQ(url.rfind(c.starts, 0), 0u) << c.platform << " " << c.version << ": " << url;
    const std::string kind = c.starts;
    // Every string starts with an empty prefix, so the check above proves nothing for this case
    // and the URL must be compared whole.
    if (kind.empty()) {
      EXPECT_EQ(url, "");
    } else if (kind == "https://" && std::string(c.platform) == "iPhone OS") {
      EXPECT_NE(url.find("viewContentsUserReviews?id=123&pageNumber=0"), std::string::npos) << url;
    } else if (kind == "itms-apps://") {
      EXPECT_NE(url.find("/app/id123"), std::string::npos) << url;
    }
  }
}

TEST_F(RatingPrompt, OnADesktopTheStoresWebPagesAreOpenedAndRecorded) {
  engine::DeviceProfile desk = engine::defaultDeviceProfile();
  // The platform name, not the screen size, decides which kind of link is built.
  desk.platformName = "Linux";
  launch(R"({"language":1,"version":"1.3.5","opened":2,"nextAsk":99})", desk);
  // RateMe is called directly here, so no gate stands between the call and the opened page.
  RateMe(ownStoreIds().appleId, ownStoreIds().packageId);
  ASSERT_EQ(native().openedURLs().size(), 1u);
  EXPECT_EQ(native().openedURLs()[0].rfind("https://", 0), 0u) << native().openedURLs()[0];
  EXPECT_EQ(moreAppsURL().rfind("https://", 0), 0u);
  EXPECT_TRUE(saved()->isRated.value_or(false));
}

TEST_F(RatingPrompt, LaunchCountsNearTheTopNeitherWrapNorAskOnEveryLaunch) {
  // Launch 2000000000 is due: the next ask would lie past any launch count.
  launch(R"({"language":1,"version":"1.3.5","opened":1999999999,"nextAsk":2000000000})");
  EXPECT_TRUE(App().Alert);
  EXPECT_EQ(saved()->opened, 2000000000);
  // Twice 2000000000 is 4000000000, more than an int holds, so the schedule stops at kMaxLaunches.
  EXPECT_EQ(saved()->nextAsk, kMaxLaunches);
  // The count stops at its top, where nothing is due any more.
  launch(R"({"language":1,"version":"1.3.5","opened":2147483646,"nextAsk":2147483647})");
  EXPECT_FALSE(App().Alert);
  // Count and schedule are now equal at the top, which elsewhere means a prompt is due. Two more
  // runs show that this state stays quiet and does not change.
  for (int run = 0; run < 2; ++run) {
    launch("");  // the saved file as it is
    EXPECT_FALSE(App().Alert);
    EXPECT_EQ(saved()->opened, kMaxLaunches);
    EXPECT_EQ(saved()->nextAsk, kMaxLaunches);
  }
}
