// The side menu: opening and closing on plain slides, its items, the room it
// leaves for the banner, and the in-house banner's full-screen picture.

#include "chart/side_menu.h"
#include "ui/vmenu.h"

#include <cmath>

#include "chart/rating_prompt.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/layers.h"
#include "tests/chart/screen_fixture.h"

using namespace chart_test;

namespace {

// Drives the chart screen's menu through taps and harness time. The inherited constructor lets a
// derived suite pass another device profile.
struct SideMenuTest : ScreenTest {
  using ScreenTest::ScreenTest;
  // Looked up afresh on each call, since a launch or the banner's removal builds the menu again
  // and a kept reference could dangle.
  ui::SideMenu& menu() { return *screen()->menu.mainMenu; }
  // The panel's left edge: 0 when open, minus its width when parked.
  double left() { return menu().panel->contentBounds().xMin; }
  void tapMenuButton() { tapAt(*screen()->menu.menuHit); }
  // Needs a parked menu, because the same button closes an open one. The 350 ms outlast the slide,
  // which the first test finds finished at 320 ms. A failed ASSERT leaves only this helper, so the
  // calling test runs on.
  void open() {
    tapMenuButton();
    h.advance(350);
    ASSERT_TRUE(menu().isShowing);
  }
  // Rows are found by their label, so the text must be the one shown in the language in force.
  void tapItem(const std::string& text) { tapObject("sideMenu.row." + text); }
  std::vector<std::string> items() {
    std::vector<std::string> out;
    for (auto& r : menu().items) out.push_back(r->name);
    return out;
  }
  double menuBottom() { return menu().panel->contentBounds().yMax; }
};

}  // namespace

TEST_F(SideMenuTest, OpensAndClosesFromTheTitleBar) {
  launch();
  ChartScreen* s = screen();
  EXPECT_LE(menu().contentBounds().xMax, 0.5) << "nothing shows while parked";
  tapMenuButton();
  EXPECT_TRUE(logged("SHOW MENU"));
  h.advance(320);
  EXPECT_TRUE(menu().isShowing);
  EXPECT_NEAR(left(), 0, 1e-6);
  EXPECT_EQ(s->frame.titleTxt->text(), "Menu");
  // The button slides left by three tenths of its width while the menu is open: one 50 wide would
  // rest at x = -15.
  EXPECT_NEAR(s->menu.menuBtn->x(), -0.3 * s->menu.menuBtn->contentWidth(), 0.01);
  EXPECT_NEAR(menu().panel->contentBounds().yMin, s->frame.titleRect->height(), 0.01) << "under the title bar";
  // A touch on the film beside it closes it.
  h.tap(700, 600);
  h.advance(320);
  EXPECT_FALSE(menu().isShowing);
  EXPECT_DOUBLE_EQ(s->menu.menuBtn->x(), 0);
  EXPECT_EQ(s->frame.titleTxt->text(), s->frame.appNameText);
  // A second tap on the title bar closes it too.
  h.advance(700);
  open();
  tapMenuButton();
  h.advance(320);
  EXPECT_FALSE(menu().isShowing);
}

TEST_F(SideMenuTest, SlidesRunOnPlainTransitionsThroughAKitCancel) {
  launch();
  tapMenuButton();
  h.advance(100);
  // Cancelled 100 ms into the slide. If the slide ran on the kit's own tweens, the panel and the
  // button would stop halfway and isShowing would not follow.
  h.rt().kit().cancelAll();  // as a tab tap, a rebuild or a page turn does
  h.advance(250);
  EXPECT_TRUE(menu().isShowing);
  EXPECT_NEAR(left(), 0, 1e-6);
  EXPECT_NEAR(screen()->menu.menuBtn->x(), -0.3 * screen()->menu.menuBtn->contentWidth(), 0.01);
  h.advance(1000);
  tapMenuButton();
  h.advance(100);
  h.rt().kit().cancelAll();
  h.advance(250);
  EXPECT_FALSE(menu().isShowing);
  // A cancelled close must still park the panel by its full width: a menu 400 wide ends with its
  // left edge at -400.
  EXPECT_NEAR(left(), -menu().menuWidth, 1e-6);
  EXPECT_DOUBLE_EQ(screen()->menu.menuBtn->x(), 0);
}

TEST_F(SideMenuTest, ItemsByPlatform) {
  launch();
  EXPECT_EQ(items(), (std::vector<std::string>{"HIDE ADS", "INSTRUCTION", "LANGUAGE", "RATE APP", "MORE APP"}));
  engine::DeviceProfile apple = android();
  // The rest of the profile stays Android's, so the platform and model names alone must switch
  // isApple on and drop the MORE APP row.
  apple.platformName = "iPhone OS";
  apple.model = "iPhone";
  launch(R"()", apple);
  ASSERT_TRUE(App().isApple);
  EXPECT_EQ(items(), (std::vector<std::string>{"HIDE ADS", "INSTRUCTION", "LANGUAGE", "RATE APP"}));
  // Settings with language 2 give the rows their Thai labels, and the in-house banner is still
  // there.
  launch(R"({"language":2,"version":"1.3.5","opened":2,"nextAsk":99})");
  EXPECT_EQ(items()[0], "ปิดโฆษณาชั่วคราว");
  ASSERT_NE(h.find("sideMenu.banner"), nullptr);
}

TEST_F(SideMenuTest, EndsAboveTheBannerAndReachesTheBottomWhenItGoes) {
  launch();
  ASSERT_EQ(screen()->banner.adsHeight, 90);
  // The screen is 1024 high here, so a 90 high banner leaves the panel's bottom edge at 934.
  EXPECT_NEAR(menuBottom(), 1024 - 90, 0.01);
  open();
  // Taking the banner away with the menu open builds the menu again. The new one must stand open
  // at once, not parked and not sliding in.
  screen()->removeBanner();
  h.advance(100);
  EXPECT_NEAR(menuBottom(), 1024, 0.01);
  EXPECT_TRUE(menu().isShowing) << "rebuilt open";
  EXPECT_NEAR(left(), 0, 1e-6);
}

TEST_F(SideMenuTest, ItemActionsRunOnceTheMenuHasClosed) {
  launch();
  open();
  tapItem("INSTRUCTION");
  // The action waits for the end of the slide: at 250 ms the instruction has not been built, and
  // at 350 ms it has.
  h.advance(250);
  EXPECT_EQ(screen()->instruction.dots, nullptr);
  h.advance(100);
  EXPECT_NE(screen()->instruction.dots, nullptr);
  EXPECT_TRUE(logged("SHOW INSTRUCTION"));
  EXPECT_FALSE(menu().isShowing);
  EXPECT_EQ(countCalls("show interstitial"), 0) << "an item's close asks for no ad";
}

TEST_F(SideMenuTest, LanguageInForceOnlyClosesTheDialog) {
  launch();
  open();
  tapItem("LANGUAGE");
  h.advance(900);
  ASSERT_NE(h.find("languageDialog"), nullptr);
  ASSERT_NE(h.find("dialog.close"), nullptr);
  // English is already in force, so this choice must not leave the scene. The test at the end of
  // the file picks the other language and does pass through the splash.
  tapObject("language.en");
  h.advance(1000);
  EXPECT_EQ(h.find("languageDialog"), nullptr);
  EXPECT_EQ(entry->scenes().currentName(), "portraitscene");
  EXPECT_NE(screen(), nullptr);
}

TEST_F(SideMenuTest, HideAdsItemNotReadyGuardRunningOrTheOffer) {
  // Nothing ever loads: the manager counts any loaded ad as a ready video.
  scriptAds = [](engine::services::ScriptedAds& a) {
    a.script(engine::services::AdUnit::Interstitial).failLoads = 100;
    a.script(engine::services::AdUnit::Banner).failLoads = 100;
  };
  bannerAvailable = false;
  launch();
  ASSERT_FALSE(App().adsHelper->isVideoReady());
  open();
  tapItem("HIDE ADS");
  h.advance(400);
  // Fetched as the newest alert because this one is not stored in App().Alert, which the later
  // steps read.
  auto a = alerts().newest();
  ASSERT_TRUE(a);
  EXPECT_EQ(alerts().texts(a)[0], "Not Ready");
  EXPECT_FALSE(App().Alert) << "not the tracked alert";
  alerts().press(a, 1);
  h.frame();

  // A video ready and 309 s of the guard left: the notice with the time.
  App().adsHelper->onEvent(AdsBackend::Event::Loaded);
  h.advance(1000);
  open();
  // Early in a wall-clock second, so the tap's action falls in the same one.
  while (std::fmod(h.rt().getTimer(), 1000) > 100) h.frame();
  // The guard lasts 14400 s. Setting its start 14091 s back leaves 309 s, which the notice must
  // show as 0h 5m 9s. A tick to the next second before the action ran would make it 5m 8s, hence
  // the wait above.
  App().settings.adTimer = App().wallSeconds() - (14400 - 309);
  tapItem("HIDE ADS");
  h.advance(400);
  ASSERT_TRUE(App().Alert);
  EXPECT_EQ(alerts().texts(App().Alert)[0], "Notice");
  EXPECT_EQ(alerts().texts(App().Alert)[1], "Ads already hidden please comeback later. (0h 5m 9s)");
  alerts().press(App().Alert, 1);
  h.frame();
  EXPECT_FALSE(App().Alert);

  // No guard: the offer, even though it was made before in this run.
  App().settings.adTimer.reset();
  screen()->banner.isWatchVideoAsked = true;
  h.advance(1000);
  open();
  tapItem("HIDE ADS");
  h.advance(400);
  ASSERT_TRUE(App().Alert);
  EXPECT_EQ(alerts().texts(App().Alert)[0], "Dislike Ads?");
}

TEST_F(SideMenuTest, RateAndMoreAppsOpenTheStoreBehindTheParentalGate) {
  launch();
  open();
  tapItem("RATE APP");
  h.advance(400);
  // Choosing the item only brings up the gate; the store address is opened after the gate has been
  // passed.
  EXPECT_TRUE(native().openedURLs().empty());
  passGate();
  ASSERT_EQ(native().openedURLs().size(), 1u);
  EXPECT_EQ(native().openedURLs()[0], "market://details?id=" + ownStoreIds().packageId);
  EXPECT_TRUE(saved()->isRated.value_or(false));
  EXPECT_EQ(countEvents("RATE APP"), 2) << "the item, then RateMe";
  open();
  tapItem("MORE APP");
  h.advance(400);
  passGate();
  ASSERT_EQ(native().openedURLs().size(), 2u);
  EXPECT_EQ(native().openedURLs()[1], moreAppsURL());
  EXPECT_TRUE(logged("MORE APP"));
  // A cancelled gate opens nothing.
  open();
  tapItem("MORE APP");
  h.advance(800);
  h.tap(10, 1010);  // the gate's film
  h.advance(1000);
  // The count still stands at the two addresses opened earlier in this test.
  EXPECT_EQ(native().openedURLs().size(), 2u);
}

TEST_F(SideMenuTest, InHouseBannerPopsTheFullPictureWhoseTapRatesTheOtherApp) {
  launch();
  open();
  tapObject("sideMenu.banner");
  h.advance(300);
  EXPECT_FALSE(menu().isShowing);
  EXPECT_TRUE(logged("SHOW ZOZUZADE AD"));
  const double t0 = h.rt().getTimer();
  auto* pic = h.find("fullAd");
  ASSERT_NE(pic, nullptr);
  auto& close = *screen()->menu.fullAdCloseBtn;
  // Both waits are reckoned from t0, so time already spent is taken off and the frames' rounding
  // does not add up: the second one advances about 530 ms, from 690 to 1220.
  h.advance(690 - (h.rt().getTimer() - t0));
  EXPECT_DOUBLE_EQ(close.x(), close.oldX) << "starts sliding 699 ms after the tap's close";
  h.advance(1220 - (h.rt().getTimer() - t0));
  // The button comes to rest half its width in from the screen's right edge at 768: one 80 wide
  // stops at x = 728.
  EXPECT_NEAR(close.x(), 768 - close.width() / 2, 0.01);
  EXPECT_NEAR(pic->contentWidth(), 768, 1);
  tapAt(*pic);
  EXPECT_EQ(h.find("fullAd"), nullptr);
  EXPECT_TRUE(logged("LINK ZOZUZADE"));
  passGate();
  ASSERT_EQ(native().openedURLs().size(), 1u);
  // The link must carry the sibling app's package id, where RATE APP uses this app's own.
  EXPECT_NE(native().openedURLs()[0].find(siblingStoreIds().packageId), std::string::npos);
  EXPECT_TRUE(saved()->isRated.value_or(false)) << "the rating prompt no longer shows";
}

TEST_F(SideMenuTest, FullPictureClosesWithItsButton) {
  launch();
  screen()->showFullAd();
  h.advance(1300);
  bool closed = false;
  // The callback must have run within 650 ms, with the picture and its film both removed. A film
  // left behind would catch the tab tap below.
  screen()->closeFullAd([&] { closed = true; });
  h.advance(650);
  EXPECT_TRUE(closed);
  EXPECT_EQ(h.find("fullAd"), nullptr);
  EXPECT_EQ(h.find("fullAd.film"), nullptr);
  h.advance(1000);
  tapObject("tab.2");
  EXPECT_EQ(screen()->grid.chartIndex, 2) << "nothing is left to swallow touches";
}

namespace {
// The open menu as a child sees it, on each screen class in both languages.
struct SideMenuPictures : SideMenuTest, ::testing::WithParamInterface<ScreenCase> {
  // The profile goes in through the constructor, so the device is settled before the test body
  // launches the screen.
  SideMenuPictures() : SideMenuTest(profileOf(GetParam())) {}
};
// Each screen class comes once with each language number, and the case also names its golden
// picture.
const ScreenCase kSideMenuCases[] = {
    {"tablet", 1}, {"tablet", 2}, {"phone", 1}, {"phone", 2}, {"tallphone", 1}, {"tallphone", 2},
};
}  // namespace

TEST_P(SideMenuPictures, MatchTheGolden) {
  launch(caseSettings(GetParam()));
  open();
  shot(caseName("side-menu", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Menus, SideMenuPictures, ::testing::ValuesIn(kSideMenuCases), caseTestName);

TEST_F(SideMenuTest, ChoosingTheOtherLanguageBuildsANewChartAndLeavesNothingBehind) {
  launch();
  open();
  tapItem("LANGUAGE");
  h.advance(900);
  tapObject("language.th");
  // The splash has to be awaited first. The current scene is still portraitscene when the language
  // is tapped, so the second wait alone would be met at once by the old screen.
  h.runFramesUntil([&] { return entry->scenes().currentName() == "splashscene"; });
  h.runFramesUntil([&] { return entry->scenes().currentName() == "portraitscene"; });
  h.advance(400);
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(saved()->language, THAI);
  EXPECT_EQ(menu().items[0]->name, "ปิดโฆษณาชั่วคราว");
  // One menu, one film: the old screen's overlays went with it.
  int menus = 0;
  // Counted by hand among the top layer's children, because h.find hands back a single object and
  // would not show a second menu.
  for (auto& c : engine::topLayer(h.stage()).children())
    if (c->name == "sideMenu") ++menus;
  EXPECT_EQ(menus, 1);
  open();
  EXPECT_EQ(screen()->frame.titleTxt->text(), "เมนู");
}
