// The global scene changes: each one's loading badge, effect, time and
// parameters, its prepared target, and the shell objects it hides or shows.

#include "foundation/hooks/bars.h"
#include "foundation/hooks/scenes.h"
#include "shell/scene_changes.h"

#include <gtest/gtest.h>

#include "shell_fixture.h"
#include "ui/vbutton.h"
#include "ui/vscoreboard.h"
#include "writing/game/writewordgame.h"

using namespace shell_test;

namespace {

// Starts each test as a returning player with the game already running. The scene log is emptied
// last, so changes() reports what the test itself caused and not the start's own scene changes.
struct Changes : ::testing::Test {
  Game g;
  void SetUp() override {
    g.returningPlayer();
    g.start();
    g.log.clear();
  }
  // The changes written to the debug log: "[scene] name effect ms".
  std::vector<std::string> changes() {
    std::vector<std::string> out;
    // rfind at position 0 is a prefix test. The prefix is 8 characters long, so "[scene] minigame4
    // flipFadeOutIn 300" becomes "minigame4 flipFadeOutIn 300".
    for (auto& l : g.log)
      if (l.rfind("[scene] ", 0) == 0) out.push_back(l.substr(8));
    return out;
  }
  // Visible alone is not enough: a badge still part-way through a fade counts as not shown.
  bool badgeShown() { return Global().loadingGroup->isVisible() && Global().loadingGroup->alpha() == 1; }
};

// A scene with a prepare of its own, called before the change.
struct PreparedScene : RecordingScene {
  std::vector<nlohmann::json> prepared;
  // Taken at the moment of entry, because looking at prepared after the test's frames could not
  // tell which of the two came first.
  bool enteredAfterPrepare = false;
  void enterScene(engine::OldSceneEvent& e) override {
    enteredAfterPrepare = !prepared.empty();
    RecordingScene::enterScene(e);
  }
};

}  // namespace

TEST_F(Changes, WriteWordSceneWaits33MsBehindTheBadgeThenZoomsWithThePreparedTable) {
  // The factory hands out this same instance and the preparer writes to it, so the test can read
  // what both steps received.
  auto scene = std::make_shared<PreparedScene>();
  g.sb().addScene("writewordgame", [scene] { return scene; });
  shell::SetScenePreparer("writewordgame", [scene](engine::OldScene&, const nlohmann::json& p) {
    scene->prepared.push_back(p);
  });
  // Both groups are shown first, so that finding them hidden at the end proves the change hid
  // them.
  Global().backBtnGroup->setVisible(true);
  Global().textBarGroup->setVisible(true);
  shell::ChangeToWriteWordScene(nlohmann::json("ก"));
  EXPECT_TRUE(Global().disableRotationFix);
  EXPECT_TRUE(badgeShown());
  g.h.frame();  // 16 ms: not yet
  EXPECT_TRUE(scene->prepared.empty());
  // Long enough for the 33 ms wait and the 300 ms effect together, 333 ms.
  g.h.advance(400);
  ASSERT_EQ(scene->prepared.size(), 1u);
  EXPECT_EQ(scene->prepared[0], (nlohmann::json{{"text", "ก"}}));  // a text stands for a table with only text
  ASSERT_EQ(scene->entered.size(), 1u);
  EXPECT_TRUE(scene->enteredAfterPrepare);
  // The prepare step and the scene's entry must receive the same table, including the wrapping of
  // a bare text.
  EXPECT_EQ(scene->entered[0], scene->prepared[0]);
  EXPECT_EQ(changes(), std::vector<std::string>{"writewordgame zoomOutInFade 300"});
  EXPECT_EQ(Global().nextScene, "writewordgame");
  EXPECT_FALSE(Global().backBtnGroup->isVisible());
  EXPECT_FALSE(Global().textBarGroup->isVisible());
  EXPECT_FALSE(shell::Scoreboard()->isVisible());
  // The registered lambda holds its own share of the scene, so it is taken out again here.
  shell::SetScenePreparer("writewordgame", nullptr);
}

TEST_F(Changes, PendingChangeSurvivesAKitCancel) {
  auto& scene = g.record("minigame4");
  shell::ChangeToMiniGameScene(4);
  // Called while the change is still waiting to run: the wait must not be among the things a
  // screen can cancel, or the player would stay on the old scene.
  g.h.rt().kit().cancelAll();  // a screen cancelling all of its animations
  g.h.advance(400);
  ASSERT_EQ(scene.entered.size(), 1u);
  // A change without parameters still enters with an empty object, not with null.
  EXPECT_EQ(scene.entered[0], nlohmann::json::object());
  EXPECT_EQ(changes(), std::vector<std::string>{"minigame4 flipFadeOutIn 300"});
  EXPECT_TRUE(Global().disableRotationFix);
}

TEST_F(Changes, TheWritingGameLeavesForTheMapWithTheVisitsResult) {
  auto& map = g.record("mapscene");
  writegame::VisitResult back;
  // The values all differ, so a field written to or read from the wrong key shows up below.
  // expGain and facebookSharing are left unset to check that their defaults survive the way
  // through the parameters too.
  back.letterId = 3585, back.coinsGain = 50, back.starsGain = 2, back.writeData = "1,1|";
  writegame::LeaveWriting("mapscene", "zoomOutInFade", 300, writegame::MapParamsOf(back));
  g.h.advance(400);
  ASSERT_EQ(map.entered.size(), 1u);
  EXPECT_EQ(Global().nextScene, "mapscene");
  const auto got = writegame::VisitResultOf(map.entered[0]);
  EXPECT_EQ(got.letterId, 3585);
  EXPECT_EQ(got.coinsGain, 50);
  EXPECT_EQ(got.starsGain, 2);
  EXPECT_EQ(got.writeData, "1,1|");
  EXPECT_EQ(got.expGain, 0);
  EXPECT_FALSE(got.facebookSharing);
}

TEST_F(Changes, ChangeMapSceneMovesTheIndexAndGoesThroughTheSwiper) {
  auto& swiper = g.record("mapswiper");
  // Index, rotation and flag all start at values other than the expected ones, so each check below
  // needs the call to have acted.
  hooks::scenes().mapIndex = 2;
  Global().homeButton->setRotation(180);
  Global().disableRotationFix = true;
  shell::ChangeMapScene(5, "slideUp");
  g.h.advance(100);
  EXPECT_EQ(hooks::scenes().prevMapIndex, 2);
  EXPECT_EQ(hooks::scenes().mapIndex, 5);
  EXPECT_FALSE(Global().disableRotationFix);
  EXPECT_EQ(Global().homeButton->rotation(), 0);
  ASSERT_EQ(swiper.entered.size(), 1u);
  EXPECT_EQ(swiper.entered[0], (nlohmann::json{{"effect", "slideUp"}}));
  // The change to the swiper has no effect ("-") and takes 0 ms; "slideUp" travels as a parameter
  // for the swiper instead.
  EXPECT_EQ(changes(), std::vector<std::string>{"mapswiper - 0"});
  // With the home button gone nothing changes, not even the index.
  Global().homeButton->removeSelf();
  shell::ChangeMapScene(1, "slideDown");
  EXPECT_EQ(hooks::scenes().mapIndex, 5);
  // The log was not cleared, so the one entry is the earlier change to map 5.
  EXPECT_EQ(changes().size(), 1u);
}

TEST_F(Changes, MinigameMenuBothWays) {
  auto& menu = g.record("minigame-scene");
  std::vector<double> roulette;
  // The loader writes to a vector local to this test, so it has to be unregistered before the test
  // ends.
  shell::SetRouletteLoader([&](engine::OldScene&, double stars) { roulette.push_back(stars); });
  hooks::bars().miniGamePageIndex = 3;
  shell::ChangeToMiniGameMenuScene();
  g.h.advance(100);
  EXPECT_EQ(Global().previousScene, "menuscene");
  ASSERT_EQ(menu.entered.size(), 1u);
  EXPECT_EQ(menu.entered[0], (nlohmann::json{{"pageIndex", 3}}));
  // Back from game 6 with 0 stars: no wheel, but previousStars 0 is passed.
  g.record("minigame6");
  // The return reads the scene being left as previousScene, so game 6 has to be the current scene
  // first. The log is then cleared to leave out this step.
  g.sb().gotoScene("minigame6");
  g.h.advance(100);
  g.log.clear();
  shell::ReturnToMiniGameMenu(0, GameId(6));
  EXPECT_TRUE(Global().loadingGroup->isVisible());
  g.h.advance(400);
  EXPECT_TRUE(roulette.empty());
  ASSERT_EQ(menu.entered.size(), 2u);
  EXPECT_EQ(menu.entered[1], (nlohmann::json{{"previousStars", 0}, {"previousGameId", 6}}));
  EXPECT_EQ(Global().previousScene, "minigame6");
  EXPECT_EQ(changes(), std::vector<std::string>{"minigame-scene flipFadeOutIn 300"});
  g.sb().gotoScene("minigame6");
  g.h.advance(400);
  // With 3 stars the wheel is loaded and receives that number, where 0 stars above left the list
  // empty.
  shell::ReturnToMiniGameMenu(3, GameId(6));
  g.h.advance(400);
  EXPECT_EQ(roulette, std::vector<double>{3});
  shell::SetRouletteLoader(nullptr);
}

TEST_F(Changes, FreeWriteAndLoadingScenes) {
  auto& free = g.record("freewritescene");
  shell::ChangeToFreeWriteScene("ข");
  g.h.advance(400);
  ASSERT_EQ(free.entered.size(), 1u);
  EXPECT_EQ(free.entered[0], (nlohmann::json{{"label", "ข"}}));
  auto& loading = g.record("loadingscene");
  // The scene being left comes before the one to go to; the parameters checked below would show
  // the two swapped. The loading list itself is not among them.
  shell::ChangeToLoadingScene(shell::GetLoadingData(), "logoscene", "menuscene");
  g.h.advance(100);
  ASSERT_EQ(loading.entered.size(), 1u);
  EXPECT_EQ(loading.entered[0], (nlohmann::json{{"nextScene", "menuscene"}, {"previousScene", "logoscene"}}));
  EXPECT_EQ(changes(), (std::vector<std::string>{"freewritescene zoomOutInFade 300", "loadingscene - 0"}));
}

TEST_F(Changes, LoadingDataHas23EntriesWithEveryEggColourOnce) {
  auto items = shell::GetLoadingData();
  ASSERT_EQ(items.size(), 23u);
  EXPECT_EQ(items[0], "images/main-menu.png");
  EXPECT_EQ(items[1], "images/map/map1@ipad.png");  // the desktop's 768 x 1024 is of the tablet class
  EXPECT_EQ(items[8], "sounds/songs/menu.mp3");
  // The eggs are counted, not looked up by index, so their order in the list is free while a
  // missing or repeated colour fails.
  for (const char* c : {"blue", "gray", "green", "orange", "pink"})
    EXPECT_EQ(std::count(items.begin(), items.end(), std::string("images/egg-") + c + ".png"), 1) << c;
  EXPECT_EQ(items.back(), "images/subtitle-bg.png");
}

TEST_F(Changes, BackButtonAndBadge) {
  auto& group = *Global().backBtnGroup;
  // Leftovers of an earlier fade and move, which ShowBackButton has to undo, as it does the badge
  // shown next.
  group.setAlpha(0.2);
  group.setPosition(300, 300);
  ShowLoadingGroup();
  shell::ShowBackButton(false);
  EXPECT_TRUE(group.isVisible());
  EXPECT_EQ(group.alpha(), 1);  // full opacity at once, even after a fade-out
  EXPECT_EQ(group.x(), shell::Shell().xStart);
  EXPECT_FALSE(Global().loadingGroup->isVisible());
  shell::ShowBackButton(true);
  // With true the group drops from full opacity to 0 at once and then fades in, which 350 ms is
  // enough to finish.
  EXPECT_EQ(group.alpha(), 0);
  g.h.advance(350);
  EXPECT_DOUBLE_EQ(group.alpha(), 1);
  HideBackButton();
  EXPECT_FALSE(group.isVisible());
}

TEST_F(Changes, SwitchLanguageRebuildsTheBadgeInTheSameCorner) {
  // Kept across the switch, so the old badge can be compared with the new one and asked whether it
  // was removed.
  auto before = Global().loadingGroup;
  const auto where = before->contentBounds();
  Global().language = Language::Thai;
  shell::SwitchLanguage();
  auto after = Global().loadingGroup;
  EXPECT_NE(before, after);
  EXPECT_TRUE(before->isRemoved());
  EXPECT_FALSE(after->isVisible());
  after->setVisible(true);
  // The right and bottom edges are compared because the badge sits in that corner; its width may
  // differ with the language's text, which moves the left edge.
  EXPECT_NEAR(after->contentBounds().xMax, where.xMax, 0.5);
  EXPECT_NEAR(after->contentBounds().yMax, where.yMax, 0.5);
}
