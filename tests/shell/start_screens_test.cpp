// The first start's screens: the language choice (a tap beside the dialog
// leaves it open; a flag saves the language and builds the shell), the logo
// screen's timeline and taps, the loading screen's bar; and pictures of the
// language choice and the loading screen on three screens.

#include "shell/start_screens.h"

#include <gtest/gtest.h>

#include "engine/scene/layers.h"
#include "foundation/assetloader.h"
#include "shell/message_dialogs.h"
#include "shell/scene_changes.h"
#include "shell_fixture.h"
#include "tests/support/golden.h"
#include "ui/progress_bars.h"
#include "foundation/global.h"

using namespace shell_test;

namespace {

// The logo screen on its own: the menu is where it leads, through loading.
struct Logo : ::testing::Test {
  Game g;
  // With a language already saved, the start goes past the language choice.
  void SetUp() override { g.returningPlayer(); }
  void go(bool skip) {
    shell::GameEntryOptions o;
    o.switches.SKIP_LOGO = skip;
    g.start(o);
    // Must stand in before the logo screen runs, otherwise the real loading screen would go on to
    // the menu and the scene checks would miss it.
    g.record("loadingscene");
    g.sb().gotoScene("logoscene");
    g.h.frame();
  }
  // Valid only after go(), while the logo scene is loaded; the pointer is not checked.
  shell::LogoScene& logo() { return *g.sb().getSceneAs<shell::LogoScene>("logoscene"); }
};

}  // namespace

TEST(LanguageChoice, ATapBesideTheDialogLeavesItOpenAFlagGoesOn) {
  Game g;
  g.start();
  auto* lang = g.sb().getSceneAs<shell::LanguageScene>(shell::SELECT_LANG_SCENE);
  ASSERT_TRUE(lang && lang->dialog);
  g.h.tap(5, 5);  // the film
  // Inside the dialog but on no flag, so neither kind of stray tap may close it or choose a
  // language.
  g.h.tap(g.h.rt().contentWidth() / 2.0, g.h.rt().contentHeight() / 2.0 - 110);  // the title
  g.h.advance(500);
  EXPECT_FALSE(lang->dialog->isRemoved());
  EXPECT_FALSE(Global().settings.language);
  // The first start may have written a settings file with defaults. The file is read only if it
  // exists, and it must hold no language.
  EXPECT_FALSE(g.exists("settings.json") && records::loadTable<SettingsRecord>("settings.json")->language);
  tapObject(g, "languageFlag-th");
  // The scene is purged on the way to the menu, so lang must not be used from here on.
  g.h.advance(3000);
  EXPECT_EQ(g.scene(), shell::MENU_SCENE);
  EXPECT_EQ(records::loadTable<SettingsRecord>("settings.json")->language, Language::Thai);
  EXPECT_TRUE(shell::Shell().initialized);
  EXPECT_FALSE(g.sb().isLoaded(shell::SELECT_LANG_SCENE));  // purged on did-exit
}

TEST_F(Logo, SkipLogoGoesToLoadingAtOnce) {
  go(true);
  g.h.advance(50);
  EXPECT_EQ(g.scene(), "loadingscene");
  EXPECT_EQ(g.recorders[0]->entered.at(0), (nlohmann::json{{"nextScene", "menuscene"}, {"previousScene", "logoscene"}}));
  // The recording scene loads nothing, so this count does not come from the loading screen's own
  // code.
  EXPECT_EQ(Global().loader->loadCount, 23);
}

TEST_F(Logo, WithoutATapTheSequenceTakesFourSeconds) {
  go(false);
  EXPECT_EQ(logo().phase, shell::LogoScene::Phase::Waiting);
  // The steps add up to about 150, 2150, 3950 and 4250 ms, so the change to loading must fall
  // between the last two.
  g.h.advance(150);
  EXPECT_EQ(logo().phase, shell::LogoScene::Phase::Maker);
  g.h.advance(2000);
  EXPECT_EQ(logo().phase, shell::LogoScene::Phase::Partners);
  g.h.advance(1800);
  EXPECT_EQ(g.scene(), "logoscene");
  g.h.advance(300);
  EXPECT_EQ(g.scene(), "loadingscene");
}

TEST_F(Logo, TapsSkipTheLogoShowing) {
  go(false);
  g.h.advance(200);
  g.h.tap(10, 10);
  // No time passes between the tap and these checks: the phase changes and the maker's logo
  // vanishes within the tap itself, without a fade.
  EXPECT_EQ(logo().phase, shell::LogoScene::Phase::Partners);
  EXPECT_EQ(logo().makerLogo->alpha(), 0);
  g.h.tap(10, 10);
  g.h.advance(50);
  EXPECT_EQ(g.scene(), "loadingscene");
}

TEST(Loading, TheBarFillsItemByItemAndTheMenuFollowsWithAFade) {
  Game g;
  g.returningPlayer();
  g.start();
  std::vector<double> seen;
  shell::ChangeToLoadingScene({"images/coin-bar.png", "images/missing-picture.png", "sounds/none.mp3", "data/x.xml"},
                              "logoscene", "trainscene");
  // The scene change needs a frame before the loading scene can be looked up.
  g.h.frame();
  auto* scene = g.sb().getSceneAs<shell::LoadingScene>("loadingscene");
  ASSERT_TRUE(scene);
  // Samples the bar before each 33 ms step, and only while the scene is current. Four items give 0
  // in the first sample and 100 in the fifth, after 4 * 33 = 132 ms, so the scene must still be
  // showing then.
  for (int i = 0; i < 8 && g.scene() == "loadingscene"; ++i) {
    seen.push_back(scene->percent);
    EXPECT_TRUE(Global().disableRotationFix);
    g.h.advance(33);
  }
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.at(4), 100);  // full before the change; a missing item is passed over
  g.h.advance(500);
  EXPECT_EQ(g.scene(), "trainscene");
  EXPECT_FALSE(Global().disableRotationFix);
}

TEST(StartScreenPictures, LanguageChoiceAndLoadingOnEachScreen) {
  for (const char* device : {"phone", "tallphone", "tablet"}) {
    {
      // Without saved records the game stops at the language choice. The inner block ends this
      // game before the next begins, since its destructor resets the global state the next one
      // uses.
      Game g(device, true);
      g.start();
      g.h.advance(600);
      EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), std::string("shell/language-") + device));
    }
    for (int language : {1, 2}) {
      Game g(device, true);
      g.returningPlayer(language);
      g.start();
      shell::ChangeToLoadingScene(shell::GetLoadingData(), "logoscene", "menuscene");
      // 33 * 12 = 396 ms of the virtual clock, so each run takes the picture at the same point of
      // the loading.
      g.h.advance(33 * 12);
      const std::string name = std::string("shell/loading-") + device + (language == 1 ? "-th" : "-en");
      EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), name));
    }
  }
}
