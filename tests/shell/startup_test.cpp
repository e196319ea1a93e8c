// Start-up of the game entry: a first start without any records, a later
// start, a start after a version change, the tech-demo build, the
// background connection of a logged-in player, and Exit on each platform.

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "foundation/records.h"
#include "foundation/sound_player.h"
#include "shell/aux_scenes.h"
#include "shell/message_dialogs.h"
#include "ui/stopwatch.h"
#include "shell_fixture.h"
#include "ui/counter_bars.h"
#include "foundation/hooks/entry.h"
#include "foundation/global.h"

using namespace shell_test;

TEST(GameStartup, FirstStartWritesDefaultsAndOpensTheLanguageScreen) {
  Game g;
  g.start();
  EXPECT_EQ(g.scene(), shell::SELECT_LANG_SCENE);
  EXPECT_TRUE(g.exists("settings.json"));
  EXPECT_TRUE(g.exists("player.json"));
  for (int id = 1; id <= 10; ++id) EXPECT_TRUE(g.exists("minigame" + std::to_string(id) + ".json")) << id;
  EXPECT_TRUE(hooks::entry().isFirstRun);
  EXPECT_TRUE(hooks::entry().isJustUpdated);
  ASSERT_TRUE(Global().player);
  EXPECT_EQ(Global().player->score, 0.0);
  EXPECT_FALSE(Global().settings.language);
  // The preference store was set up first, with the first-run defaults.
  auto& pref = *Global().preference;
  EXPECT_EQ(pref.getNumber("coins"), 0.0);
  EXPECT_EQ(pref.getNumber("bgmVolume"), 80.0);
  EXPECT_EQ(pref.getText("version"), Config().GAME_VERSION);
  // Physics runs without gravity; the shell is not built before the choice.
  EXPECT_TRUE(g.entry->physics().isRunning());
  EXPECT_EQ(g.entry->physics().gravity(), std::make_pair(0.0, 0.0));
  EXPECT_FALSE(shell::Shell().initialized);
  EXPECT_FALSE(Global().backBtnGroup);

  // The choice saves the language, builds the shell and goes through the
  // logo and loading screens to the menu.
  auto* flag = g.h.find("languageFlag-en");
  ASSERT_TRUE(flag);
  auto b = flag->contentBounds();
  g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  g.h.advance(3000);
  EXPECT_EQ(g.scene(), shell::MENU_SCENE);
  EXPECT_EQ(Global().settings.language, Language::English);
  EXPECT_EQ(Global().language, Language::English);
  EXPECT_TRUE(shell::Shell().initialized);
  auto saved = records::loadTable<SettingsRecord>("settings.json");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->language, Language::English);
}

TEST(GameStartup, LaterStartBuildsTheShellAndOpensTheMenu) {
  Game g;
  g.returningPlayer();
  g.start();
  EXPECT_EQ(g.scene(), shell::MENU_SCENE);
  EXPECT_FALSE(hooks::entry().isFirstRun);
  EXPECT_FALSE(hooks::entry().isJustUpdated);
  auto& s = shell::Shell();
  ASSERT_TRUE(s.initialized);
  // The bars show the player's record, hidden until a screen shows them.
  EXPECT_EQ(s.coinsGroup->getText(), 120);
  EXPECT_EQ(s.starsGroup->value1, 7);
  EXPECT_EQ(s.starsGroup->value2, 9);
  EXPECT_FALSE(Global().textBarGroup->isVisible());
  EXPECT_FALSE(Global().backBtnGroup->isVisible());
  EXPECT_FALSE(Global().loadingGroup->isVisible());
  // The home button group stands 10 px in from the visible area's top-left corner.
  EXPECT_EQ(Global().backBtnGroup->x(), 10);
  EXPECT_EQ(Global().backBtnGroup->y(), 10);
  // The rating countdown runs for 300 s.
  EXPECT_FALSE(s.askCountdown->isElapsed());
  g.h.advance(300000);
  EXPECT_TRUE(s.askCountdown->isElapsed());
}

TEST(GameStartup, VersionChangeRewritesTheVersionAndRefreshesMinigameTitlesKeepingResults) {
  Game g;
  g.returningPlayer(2, "0.9");
  std::ofstream(g.h.documentsDir() / "minigame3.json")
      << R"({"id": 3, "title": ["old", "old"], "instruction": ["x", "x"], "accurate": 77, "speed": 1234})";
  g.start();
  EXPECT_TRUE(hooks::entry().isJustUpdated);
  EXPECT_FALSE(hooks::entry().isFirstRun);
  EXPECT_EQ(Global().settings.version, Config().GAME_VERSION);
  auto rec = records::loadTable<MinigameRecord>("minigame3.json");
  ASSERT_TRUE(rec);
  EXPECT_NE(rec->title.first, "old");
  EXPECT_EQ(rec->accurate, 77);
  EXPECT_EQ(rec->speed, 1234);
  // The player record is not written over.
  EXPECT_EQ(Global().player->coins, 120);
  EXPECT_EQ(g.scene(), shell::MENU_SCENE);
}

TEST(GameStartup, LoggedInPlayerConnectsInTheBackground) {
  for (bool loggedIn : {false, true}) {
    Game g;
    g.returningPlayer();
    std::ofstream(g.h.documentsDir() / "player.json") << (loggedIn ? R"({"isLoggedIn": true})" : "{}");
    int connects = 0;
    shell::GameEntryOptions o;
    o.connectInBackground = [&] { ++connects; };
    g.start(o);
    EXPECT_EQ(g.scene(), shell::MENU_SCENE);
    EXPECT_EQ(connects, loggedIn ? 1 : 0);
  }
}

TEST(GameStartup, TechDemoBuildOpensTheTechDemoScreenWhoseBackKeyLeaves) {
  Game g;
  shell::GameEntryOptions o;
  o.switches.TECH_DEMO_BUILD = true;
  g.start(o);
  EXPECT_EQ(g.scene(), shell::TECH_MENU_SCENE);
  EXPECT_TRUE(Global().backBtnGroup->isVisible());
  auto* tech = g.sb().getSceneAs<shell::TechMenuScene>(shell::TECH_MENU_SCENE);
  ASSERT_TRUE(tech && tech->picker);
  EXPECT_FALSE(tech->picker->filmRect->isVisible());
  g.back();
  EXPECT_TRUE(g.exitRequested());
}

TEST(GameStartup, ExitEndsTheProgramOnEveryDesktopAndPhonePlatform) {
  const std::pair<const char*, bool> cases[] = {{"Linux", true},   {"Mac OS X", true}, {"Win", true},
                                                 {"Android", true}, {"iPhone OS", true}, {"BeOS", false}};
  for (auto [platform, leaves] : cases) {
    Game g;
    g.dev.platformName = platform;
    g.start();
    Exit();
    EXPECT_EQ(g.exitRequested(), leaves) << platform;
    EXPECT_EQ(g.entry->exited(), leaves) << platform;
  }
}

TEST(GameStartup, ScreenCaptureExtensionFollowsThePlatform) {
  const std::pair<const char*, const char*> cases[] = {{"phone", ".jpg"}, {"android", ".png"}, {"desktop", ".png"}};
  for (auto [device, ext] : cases) {
    Game g(device);
    g.start();
    EXPECT_EQ(shell::Shell().ScreenCaptureExtension, ext) << device;
    EXPECT_EQ(shell::Shell().ScreenW, g.dev.pixelWidth);
  }
}
