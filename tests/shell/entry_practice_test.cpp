// The menu's practice and memorize buttons reach the built screens through
// the game entry (the memorize cards prepared before the change), and the
// practice picker's return with coins goes through the entry's reward popup
// into the saved player record, also when the child leaves while the popup shows.

#include <gtest/gtest.h>

#include <fstream>

#include "maps/chantscene.h"
#include "maps/selectscene.h"
#include "maps/trainscene.h"
#include "shell/main_menu.h"
#include "ui/counter_bars.h"
#include "shell_fixture.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/entry.h"
#include "foundation/global.h"

using namespace shell_test;

namespace {

// Taps the menu's button and gives the scene it reached, as S.
template <class S>
S* reach(Game& g, const char* button, const char* scene) {
  tapObject(g, button);
  g.h.advance(1200);
  EXPECT_EQ(g.scene(), scene);
  return g.sb().getSceneAs<S>(scene);
}

}  // namespace

TEST(EntryPractice, TheMenuButtonsReachThePickerAndThePreparedCards) {
  Game g;
  g.returningPlayer();
  g.start();
  g.h.advance(9500);
  auto* picker = reach<maps::TrainScene>(g, "menu-train", "trainscene");
  ASSERT_TRUE(picker);
  EXPECT_GT(picker->pageCount(), 0);
  EXPECT_TRUE(g.sb().hasScene("selectscene"));
  g.sb().gotoScene(shell::MENU_SCENE);
  g.h.advance(2500);
  auto* cards = reach<maps::ChantScene>(g, "menu-memorize", "chantscene");
  ASSERT_TRUE(cards);
  ASSERT_EQ(cards->cards().size(), 4u);
  EXPECT_EQ(cards->cards()[0].size(), 44u);
}

// A returning player with 120 coins comes back to the picker with 80 more,
// with or without leaving at once through the home button while the
// reward popup shows.
TEST(EntryPractice, TheReturnsCoinsReachTheSavedPlayerThroughThePopup) {
  for (bool leaveAtOnce : {false, true}) {
    SCOPED_TRACE(leaveAtOnce ? "home during the popup" : "popup closed");
    Game g;
    g.returningPlayer();
    g.start();
    g.h.advance(9500);
    g.sb().gotoScene("trainscene", "fade", 300, engine::makeParams(nlohmann::json{{"coinsGain", 80}}));
    g.h.advance(400);
    EXPECT_TRUE(Global().backButtonDisabled);
    if (leaveAtOnce) {
      ASSERT_TRUE(Global().homeButtonOnRelease);
      Global().homeButtonOnRelease();
      g.h.advance(20000);
      EXPECT_EQ(g.scene(), shell::MENU_SCENE) << "the home button left at once";
    } else {
      ASSERT_TRUE(g.h.runFramesUntil([] { return !Global().backButtonDisabled; }, 20000)) << "the popup closes";
    }
    EXPECT_EQ(Global().player->coins, 200);
    std::ifstream in(g.h.documentsDir() / "player.json");
    EXPECT_EQ(nlohmann::json::parse(in).value("coins", 0.0), 200);
  }
}

// The screens that pay (the minigame menu's wheel) set the entry's coin and
// star bars through their hooks, counting when asked to.
TEST(EntryPractice, TheBarsShowWhatTheScreensPay) {
  Game g;
  g.returningPlayer();
  g.start();
  g.h.advance(1000);
  ASSERT_TRUE(hooks::bars().setCoinsText && hooks::bars().setStarsText);
  hooks::bars().setCoinsText(1250, false);
  EXPECT_DOUBLE_EQ(shell::Shell().coinsGroup->getText(), 1250);
  hooks::bars().setStarsText(40, 45, true);
  g.h.advance(5000);  // the count runs out
  EXPECT_DOUBLE_EQ(shell::Shell().starsGroup->getText(), 40);
}

// The practice picker as the menu opens it, on the phones in both languages:
// the home button and the title below the tall phone's notch band, the title
// clear of the home button, the layout as large for the screen as on the
// phone (the eggs span the same share of the width).
TEST(EntryPractice, ThePickerOnThePhonesInBothLanguages) {
  for (const char* device : {"phone", "tallphone"})
    for (int language : {1, 2}) {
      const std::string tag = std::string(device) + (language == 1 ? "-th" : "-en");
      Game g(device, true);
      g.returningPlayer(language);
      g.start();
      g.h.advance(9500);
      reach<maps::TrainScene>(g, "menu-train", "trainscene");
      g.h.advance(1500);
      auto* home = g.h.find("homeButton");
      auto* title = g.h.find("trainTitle");
      auto* eggs = g.h.find("page1");
      ASSERT_TRUE(home && title && eggs) << tag;
      const double band = std::string(device) == "tallphone" ? 95 : 0;
      const auto hb = home->contentBounds(), tb = engine::contentInkBounds(*title);
      EXPECT_GE(hb.yMin, band) << tag;
      EXPECT_GE(tb.yMin, band) << tag;
      EXPECT_TRUE(tb.xMin > hb.xMax || tb.yMin > hb.yMax) << tag;
      EXPECT_GT(eggs->contentWidth(), 0.8 * g.dev.pixelWidth) << tag;
      EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), "shell/train-" + tag));
    }
}
