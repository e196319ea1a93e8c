// The main menu: the intro's fall under gravity ended by a tap or after
// 9 s, every button reaching its target (or a "coming" stand-in), a second
// tap while the badge shows, the connect button hidden for a logged-in
// player, the back key, and pictures on three screens in both languages.

#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "maps/mapscene.h"
#include "minigames/minigame_menu.h"
#include "modules/common/film.h"
#include "shell/message_dialogs.h"
#include "shell/scene_changes.h"
#include "shell_fixture.h"
#include "tests/support/golden.h"
#include "ui/vparentgate.h"
#include "foundation/global.h"

using namespace shell_test;

namespace {

struct Menu : ::testing::Test {
  Game g;
  int showed = 0;
  void SetUp() override {
    g.returningPlayer();
    g.start();
    menu().onMenuShowed = [this] { ++showed; };
  }
  shell::MainMenu& menu() { return *g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE); }
  void pastIntro() {
    g.h.advance(9500);
    g.log.clear();
  }
};

}  // namespace

TEST_F(Menu, IntroFallsUnderGravityAndEndsAfterNineSeconds) {
  ASSERT_TRUE(menu().introPending());
  auto* logo = g.h.find("bigLogo");
  ASSERT_TRUE(logo);
  const double y0 = logo->y();
  EXPECT_NEAR(g.entry->physics().gravity().second, 9.8, 1e-6);
  g.h.advance(1500);
  EXPECT_GT(logo->y(), y0 + 100);  // it fell onto the floor
  EXPECT_LT(logo->y(), 320);
  EXPECT_EQ(menu().menuGroup->alpha(), 0);
  g.h.advance(7400);
  EXPECT_EQ(showed, 0);
  g.h.advance(600);  // 9 s, then the 400 ms fade of the logo
  EXPECT_EQ(showed, 1);
  EXPECT_FALSE(menu().introPending());
  EXPECT_EQ(g.entry->physics().gravity(), std::make_pair(0.0, 0.0));
  g.h.advance(450);
  EXPECT_DOUBLE_EQ(menu().menuGroup->alpha(), 1);
}

TEST_F(Menu, ATapEndsTheIntroEarly) {
  g.h.advance(500);
  g.h.tap(40, 600);
  g.h.advance(450);
  EXPECT_EQ(showed, 1);
  EXPECT_FALSE(g.h.find("bigLogo"));
}

TEST_F(Menu, EveryButtonReachesItsTarget) {
  const std::pair<const char*, const char*> cases[] = {{"menu-play", "mapscene fade 300"},
                                                       {"menu-memorize", "chantscene fade 300"},
                                                       {"menu-train", "trainscene fade 300"},
                                                       {"menu-gallery", "galleryscene fade 300"},
                                                       {"menu-minigame", "minigame-scene - 0"}};
  pastIntro();
  for (auto [button, change] : cases) {
    tapObject(g, button);
    tapObject(g, button);  // a second tap while the badge shows starts nothing
    g.h.advance(1200);
    std::vector<std::string> changes;
    for (auto& l : g.log)
      if (l.rfind("[scene] ", 0) == 0) changes.push_back(l.substr(8));
    EXPECT_EQ(changes, std::vector<std::string>{change}) << button;
    EXPECT_NE(g.scene(), shell::MENU_SCENE) << button;
    // The built screens themselves, not their stand-ins.
    if (std::string(button) == "menu-play") {
      EXPECT_TRUE(g.sb().getSceneAs<maps::MapScene>("mapscene"));
    } else if (std::string(button) == "menu-minigame") {
      EXPECT_TRUE(g.sb().getSceneAs<minigames::MinigameMenu>("minigame-scene"));
    }
    // Back to the menu: it is there at once, no intro again.
    g.sb().gotoScene(shell::MENU_SCENE);
    g.h.advance(500);
    EXPECT_FALSE(menu().introPending());
    EXPECT_DOUBLE_EQ(menu().menuGroup->alpha(), 1) << button;
    g.log.clear();
    g.h.advance(2100);
  }
}

TEST_F(Menu, BackKeyOnTheMenuOpensTheExitDialog) {
  pastIntro();
  g.back();
  g.h.advance(300);
  EXPECT_TRUE(g.h.find("messageDialog"));
  EXPECT_FALSE(g.exitRequested());
}

TEST(MenuConnect, ALoggedInPlayerSeesNoConnectButton) {
  for (bool loggedIn : {false, true}) {
    Game g;
    g.returningPlayer();
    std::ofstream(g.h.documentsDir() / "player.json") << (loggedIn ? R"({"isLoggedIn": true})" : "{}");
    shell::GameEntryOptions o;
    o.connectInBackground = [] {};
    g.start(o);
    auto* connect = g.h.find("menu-connect");
    ASSERT_TRUE(connect);  // kept for a disconnection
    EXPECT_EQ(connect->isVisible(), !loggedIn);
    EXPECT_TRUE(g.h.find("menu-play"));
  }
}

// The intro (with the music's credit) on three screens, the menu on every
// device profile: its painted ground, its buttons at the phone's proportions,
// the corner buttons clear of the tall phone's notch, no close button but on
// Android.
TEST(MenuPictures, OnEachScreenInBothLanguages) {
  for (const char* device : {"phone", "tallphone", "tablet", "ereader", "android", "desktop"}) {
    const bool intro = std::string(device) == "phone" || std::string(device) == "tallphone" ||
                       std::string(device) == "tablet";
    for (int language : {1, 2}) {
      Game g(device, true);
      g.returningPlayer(language);
      g.start();
      g.h.advance(1500);
      const std::string suffix = std::string(device) + (language == 1 ? "-th" : "-en");
      if (intro) {
        EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), "shell/menu-intro-" + suffix));
      }
      g.h.advance(9000);
      EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), "shell/menu-" + suffix));
    }
  }
}

namespace {

// The menu past its intro on a device, the chain of start-up tasks off.
struct Bare {
  Game g;
  explicit Bare(const std::string& device, shell::GameSwitches sw = {}, bool pixels = false) : g(device, pixels) {
    g.returningPlayer();
    shell::GameEntryOptions o;
    o.switches = sw;
    g.start(o);
    menu().onMenuShowed = [] {};
    g.h.advance(9500);
  }
  shell::MainMenu& menu() { return *g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE); }
  bool dialogShows() {
    auto* d = g.h.find("messageDialog");
    return d && !d->isRemoved();
  }
};

}  // namespace

TEST(MenuExtras, TheInstructionPanelSlidesInAndTheBackKeyWaitsWhileItSlidesOut) {
  Bare b("phone");
  tapObject(b.g, "menuHelpButton");
  b.g.h.advance(1500);
  auto* panel = b.g.h.find("instructionPanel");
  ASSERT_TRUE(panel);
  EXPECT_NEAR(panel->y(), b.g.h.rt().contentHeight() / 2.0, 1);
  EXPECT_NEAR(b.menu().menuFilm->alpha(), 0.6, 1e-9);
  b.g.back();  // hides it
  b.g.h.advance(400);
  b.g.back();  // ignored while it slides out
  b.g.h.advance(300);
  EXPECT_FALSE(b.dialogShows());
  b.g.h.advance(1500);
  EXPECT_FALSE(b.g.h.find("instructionPanel"));
  b.g.back();
  b.g.h.advance(500);
  EXPECT_TRUE(b.dialogShows());  // the menu's own back key: the exit dialog
}

TEST(MenuExtras, RankingOpensTheLeaderboardBehindTheGateExceptOnAndroid) {
  for (const char* device : {"android", "phone"}) {
    Bare b(device);
    tapObject(b.g, "menu-ranking");
    b.g.h.advance(800);
    const bool android = std::string(device) == "android";
    EXPECT_EQ(b.g.h.find("parentGate") != nullptr, !android) << device;
    EXPECT_EQ(b.g.h.find("leaderboard") != nullptr, android) << device;
    b.g.back();  // closes the leaderboard, or cancels the gate
    b.g.h.advance(1500);
    auto* lb = b.g.h.find("leaderboard");
    EXPECT_TRUE(!lb || !lb->isVisible()) << device;
    b.g.back();
    b.g.h.advance(500);
    EXPECT_TRUE(b.dialogShows()) << device;  // the back key is the menu's again
  }
}

// A gate left showing when its screen changes (its wait after a failed
// guess still to run out) goes with the screen: none of it stays on the
// next screen, nothing of it still runs there, the back key is the new
// screen's. Found by the random-event runs: a gate's timer made on the menu
// ran on, 12 s after, on the writing game.
TEST(MenuExtras, AGateShowingWhenItsScreenIsLeftGoesWithIt) {
  Bare b("phone");
  tapObject(b.g, "menu-ranking");
  b.g.h.advance(800);
  auto* first = b.g.h.find<ui::ParentGate>("parentGate");
  ASSERT_TRUE(first);
  auto p = first->shapes[static_cast<std::size_t>(first->target % 3)]->localToContent(0, 0);
  b.g.h.touchBegan(p.x, p.y);  // the wrong shape held: a wait before the next gate
  b.g.h.advance(2200);
  b.g.h.touchEnded(p.x, p.y);
  b.g.h.advance(700);
  tapObject(b.g, "menu-ranking");
  b.g.h.advance(400);
  auto* gate = b.g.h.find<ui::ParentGate>("parentGate");
  ASSERT_TRUE(gate);
  ASSERT_GT(ui::ParentGate::waitLeft(), 0);
  std::weak_ptr<engine::DisplayObject> kept = gate->shared_from_this();
  shell::ChangeToPreparedScene("chantscene", "fade", 300, nlohmann::json::object());
  b.g.h.advance(1500);
  EXPECT_EQ(b.g.sb().currentName(), "chantscene");
  EXPECT_TRUE(kept.expired());
  EXPECT_FALSE(b.g.h.find("parentGate"));
  EXPECT_FALSE(b.g.h.modal());
  b.g.back();
  b.g.h.advance(1500);
  EXPECT_EQ(b.g.sb().currentName(), shell::MENU_SCENE);
  ui::ParentGate::resetFailures();
}

// Found by a hostile tester: the gate's wait after failures lived in memory
// only, so a child who quit the game and started it again could guess at once.
TEST(MenuExtras, AfterFailedGatesTheGameStartedAgainStillWaits) {
  const auto docs = testing_support::makeTempDir("menu-gate");
  auto toGate = [](Game& g) -> ui::ParentGate* {
    tapObject(g, "menu-ranking");
    g.h.advance(800);
    return g.h.find<ui::ParentGate>("parentGate");
  };
  auto hold = [](Game& g, ui::ParentGate& gate, int shape) {
    auto p = gate.shapes[static_cast<std::size_t>(shape - 1)]->localToContent(0, 0);
    g.h.touchBegan(p.x, p.y);
    g.h.advance(2200);
    g.h.touchEnded(p.x, p.y);
  };
  std::int64_t quitAt = 0;
  {
    Game g("phone", false, docs);
    g.returningPlayer();
    g.start();
    g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE)->onMenuShowed = [] {};
    g.h.advance(9500);
    for (int i = 0; i < 4; ++i) {  // four wrong guesses: the next gate waits 16 s
      auto* gate = toGate(g);
      ASSERT_TRUE(gate) << i;
      g.h.advance(ui::ParentGate::waitLeft() + 20);
      hold(g, *gate, gate->target % 3 + 1);
      EXPECT_TRUE(gate->verdict) << i;
      g.h.advance(1500);
    }
    quitAt = g.h.rt().wallSeconds();
  }
  Game g("phone", false, docs);
  g.h.rt().virtualClock()->setWallBase(quitAt);  // started again at once
  g.start();
  g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE)->onMenuShowed = [] {};
  g.h.advance(9500);
  auto* gate = toGate(g);
  ASSERT_TRUE(gate);
  EXPECT_GT(ui::ParentGate::waitLeft(), 3000);
  EXPECT_DOUBLE_EQ(gate->shapes[0]->alpha(), 0.5);  // dimmed: no press is taken yet
  hold(g, *gate, gate->target);
  EXPECT_FALSE(gate->verdict);
  g.h.advance(ui::ParentGate::waitLeft() + 20);
  EXPECT_DOUBLE_EQ(gate->shapes[0]->alpha(), 1);
  // Then an adult passes it. (The gate's film, made on the stage, once lay
  // over a gate in the top layer: every press cancelled it.)
  auto keep = gate->shared_from_this();
  hold(g, *gate, gate->target);
  EXPECT_TRUE(gate->verdict);
  g.h.advance(1500);
  EXPECT_TRUE(g.h.find("leaderboard"));
  ui::ParentGate::resetFailures();
  std::filesystem::remove_all(docs);
}

TEST(MenuExtras, TheConnectButtonOffersTheSocialConnection) {
  Bare b("android");
  tapObject(b.g, "menu-connect");
  b.g.h.advance(500);
  EXPECT_TRUE(b.dialogShows());
  EXPECT_TRUE(Global().player->isJoinAsked);
}

TEST(MenuExtras, OnlyAndroidHasTheCloseButtonItOffersToLeave) {
  EXPECT_FALSE(Bare("phone").g.h.find("menuCloseButton"));
  EXPECT_FALSE(Bare("desktop").g.h.find("menuCloseButton"));
  Bare b("android");
  tapObject(b.g, "menuCloseButton");
  b.g.h.advance(500);
  EXPECT_TRUE(b.dialogShows());
  EXPECT_FALSE(b.g.exitRequested());
}

TEST(MenuExtras, RateAndLikeButtonsOpenNothingOutsideBeforeTheGate) {
  EXPECT_FALSE(Bare("android").g.h.find("menu-rate"));  // hidden by the configuration
  shell::GameSwitches sw;
  sw.HIDE_RATE_BUTTON = false;
  for (const char* button : {"menu-rate", "menu-like"}) {
    Bare b("android", sw);
    tapObject(b.g, button);
    b.g.h.advance(500);
    auto* d = dynamic_cast<shell::MessageDialog*>(b.g.h.find("messageDialog"));
    auto* rate = dynamic_cast<shell::MessageDialog*>(b.g.h.find("rateDialog"));
    if (rate) d = rate;
    ASSERT_TRUE(d && d->dialog && !d->dialog->buttons.empty()) << button;
    auto r = d->dialog->buttons.front()->contentBounds();
    b.g.h.tap((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2);
    b.g.h.advance(800);
    EXPECT_TRUE(b.g.h.find("parentGate")) << button;
    EXPECT_TRUE(engine::Native::of(b.g.h.rt()).openedURLs().empty()) << button;
  }
}

TEST(MenuPictures, TheInstructionPanelOnEachScreenInBothLanguages) {
  expectPanelPictures("menuHelpButton", 1600, "instruction");
}
