// The entry's small scenes: the re-entry scene rebuilding the menu, the
// sensor test scene, the writing demo's picker (one picker across visits,
// "rn" a random sample), the lock popup, analytics, the rating page.

#include "shell/aux_scenes.h"

#include <gtest/gtest.h>

#include "engine/services/analytics.h"
#include "shell/message_dialogs.h"
#include "shell_fixture.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/log.h"
#include "foundation/global.h"

using namespace shell_test;

// Most tests here boot a whole game through the fixture, move it by gotoScene, a tap or the back
// key, and advance the harness clock before they look at the result. Options and switches are
// filled in before start, which takes them as its argument. The language picker's parameters are
// tested alone, without a game.
TEST(AuxScenes, ReEntrySceneBuildsTheMenuAfresh) {
  Game g;
  g.returningPlayer();
  g.start();
  // Kept only to compare addresses at the end; the purge may free this view, so it must not be
  // dereferenced after the scene change.
  auto* before = g.sb().getScene(shell::MENU_SCENE)->view();
  g.sb().gotoScene("menudummyscene");
  g.h.advance(200);
  EXPECT_EQ(g.scene(), shell::MENU_SCENE);
  EXPECT_EQ(Global().nextScene, shell::MENU_SCENE);
  EXPECT_NE(g.sb().getScene(shell::MENU_SCENE)->view(), before);  // purged, created again
}

// The menu switches the back key off as it is left; a screen not built yet
// must switch it on again, or back does nothing there.
TEST(AuxScenes, BackFromAScreenNotBuiltYetLeadsToTheMenu) {
  Game g;
  g.returningPlayer();
  g.start();
  g.sb().addScene("notyetscene", [] {
    return std::make_shared<shell::PlaceholderScene>(TextPair{"notyet", "notyet"}, false, true);
  });
  g.h.advance(3000);
  g.sb().gotoScene("notyetscene");
  g.h.advance(2500);
  ASSERT_EQ(g.scene(), "notyetscene");
  g.back();
  g.h.advance(1000);
  EXPECT_EQ(g.scene(), shell::MENU_SCENE);
}

TEST(AuxScenes, SensorSceneMakesFourBoxesPerVisitAndATapLeadsToTheMenu) {
  Game g;
  g.returningPlayer();
  g.start();
  g.sb().gotoScene("sentence-scene");
  g.h.advance(100);
  auto* s = g.sb().getSceneAs<shell::SentenceScene>("sentence-scene");
  ASSERT_EQ(s->boxes.size(), 4u);
  EXPECT_EQ(s->boxes[3]->x(), 280);
  g.h.tap(140, 5);
  g.h.advance(100);
  EXPECT_EQ(g.scene(), shell::MENU_SCENE);
  // The scene object is read after it was left, so it must outlive the visit; its boxes must not,
  // or the next visit would add to them.
  EXPECT_TRUE(s->boxes.empty());
}

TEST(AuxScenes, LanguagePickerSamples) {
  int asked = 0;
  // Counts the call, then returns 4 whatever the range: "rn" must give letterIndex 4 and leave
  // asked at 1, while "th", "en" and "la" keep their fixed 1, 2 and 6.
  auto pick = [&](int, int) { return ++asked, 4; };
  const std::pair<const char*, int> cases[] = {{"th", 1}, {"en", 2}, {"la", 6}, {"rn", 4}};
  for (auto [key, index] : cases) {
    auto p = nlohmann::json::parse(shell::LanguageDemoParams(key, pick));
    EXPECT_EQ(p["letterIndex"], index) << key;
    EXPECT_EQ(p["text"], "ก,  A, 車, あ, ㅎ, ກ");
    EXPECT_EQ(p["showFlag"], 1);
    EXPECT_EQ(p["loopWrite"], 1);
  }
  EXPECT_EQ(asked, 1);  // only "rn" draws
}

TEST(AuxScenes, TechDemoKeepsOnePickerAcrossVisitsAndAFlagStartsTheDemo) {
  Game g;
  shell::GameEntryOptions o;
  o.switches.TECH_DEMO_BUILD = true;
  g.start(o);
  auto& writer = g.record("writewordgame");
  auto* tech = g.sb().getSceneAs<shell::TechMenuScene>(shell::TECH_MENU_SCENE);
  auto first = tech->picker;
  auto* flag = g.h.find("flag-en");
  ASSERT_TRUE(flag);
  auto b = flag->contentBounds();
  // The centre of the flag's bounds, so the tap does not depend on the layout.
  g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  g.h.advance(500);
  ASSERT_EQ(writer.entered.size(), 1u);
  EXPECT_EQ(writer.entered[0]["letterIndex"], 2);
  g.sb().gotoScene(shell::TECH_MENU_SCENE);
  g.h.advance(500);
  EXPECT_EQ(tech->picker, first);
  // The same pointer alone would not show that the picker is still in use, as a removed object can
  // still be held.
  EXPECT_FALSE(first->isRemoved());
}

TEST(AuxScenes, LockPopupSheetTakesTouchesAndGoesWithThePopup) {
  Game g;
  g.returningPlayer();
  g.start();
  ShowLockPopup(12);
  g.h.advance(100);
  ASSERT_TRUE(g.h.find("lockPopupSheet"));
  // Nothing is tapped: the popup must end by itself within this time.
  g.h.advance(2000);
  EXPECT_FALSE(g.h.find("lockPopupSheet"));
}

TEST(AuxScenes, AnalyticsOnlyOnAnAndroidDeviceOffTheSimulator) {
  const std::pair<const char*, bool> cases[] = {{"android", true}, {"phone", false}, {"desktop", false}};
  for (auto [device, logs] : cases) {
    Game g(device);
    g.returningPlayer();
    g.start();
    FlurryLog("MENU OPEN");
    auto* a = g.entry->analytics();
    // Analytics may be null, so it is tested before back() is read; null and a different last
    // entry both count as not logged.
    EXPECT_EQ(a && a->recorded().back() == "MENU OPEN", logs) << device;
  }
  Game g("android");
  shell::GameEntryOptions o;
  // With the switch off, even the device that logs above gets no analytics object.
  o.switches.ANALYTIC_ENABLE = false;
  g.start(o);
  FlurryLog("MENU OPEN");
  EXPECT_FALSE(g.entry->analytics());
}

TEST(AuxScenes, RateMeOpensTheStorePageOfThePlatform) {
  for (const char* device : {"phone", "android"}) {
    Game g(device);
    g.returningPlayer();
    g.start();
    g.entry->RateMe();
    const auto& opened = engine::Native::of(g.h.rt()).openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    // The device is made a std::string because == on two char pointers would compare addresses.
    EXPECT_EQ(opened[0], std::string(device) == "phone" ? Config().APP_STORE_URL : Config().GOOGLE_PLAY_URL);
  }
}
