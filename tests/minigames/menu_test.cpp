// The minigame menu on the virtual clock: its pages, paging by drag, swipe
// and selector with wrap, the one-time help, the return protocol with and
// without stars, the payout caps, and leaving twice.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/progress_sync.h"
#include "foundation/constants.h"
#include "tests/minigames/fixture.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/maps.h"
#include "foundation/global.h"
#include "modules/common/vutils.h"

using minigames::MinigameMenu;
using minitest::Corner;

namespace {

// A touch on the dimmer above the header, moved once by (dx, dy).
void dragOnDimmer(Corner& c, double dx, double dy) {
  const double x = c.h.rt().contentWidth() / 2.0, y = 30;
  c.h.touchBegan(x, y);
  c.h.touchMoved(x + dx, y + dy);
  c.h.touchEnded(x + dx, y + dy);
  c.h.advance(900);
}

engine::Point centreOf(const engine::DisplayObject& o) {
  auto b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Enters game 1 by its tile and leaves it through its back with stars.
void playAndReturn(Corner& c, int stars) {
  c.playedBefore(1);
  auto& menu = *c.sb->getSceneAs<MinigameMenu>("minigame-scene");
  auto p = centreOf(*menu.page()->boxes[0]->button);
  c.h.tap(p.x, p.y);
  c.h.advance(400);
  auto* g = c.game();
  ASSERT_TRUE(g);
  g->starCount = stars;
  g->back();
  c.h.advance(400);
  ASSERT_EQ(c.sb->currentName(), "minigame-scene");
}

}  // namespace

TEST(MinigameMenu, TwoPagesOfSixWithComingSoonTilesOnTheSecond) {
  Corner c;
  auto& m = c.openMenu(2);
  EXPECT_EQ(m.pageCount(), 2);
  EXPECT_EQ(m.selector()->captionOf(1), "1/2");
  EXPECT_EQ(m.selector()->index, 2);
  std::vector<int> ids;
  for (auto& b : m.page()->boxes) ids.push_back(b->id);
  EXPECT_EQ(ids, (std::vector<int>{7, 8, 9, 10, 99, 99}));
  EXPECT_TRUE(m.page()->boxes[4]->notReady);
  EXPECT_EQ(hooks::bars().miniGamePageIndex, 1);  // a fresh entry does not write it
  // A coming-soon tile does nothing.
  auto p = centreOf(*m.page()->boxes[5]->button);
  c.h.tap(p.x, p.y);
  c.h.advance(500);
  EXPECT_EQ(c.sb->currentName(), "minigame-scene");
  EXPECT_FALSE(m.isLeaving());
}

TEST(MinigameMenu, DragsOnTheDimmerPageByThirtyPixelsUnlessTheyDrift) {
  struct Case {
    double dx, dy;
    int page;
  } cases[] = {
      {-29, 0, 1}, {-30, 0, 2}, {30, 0, 2},  // right turns back: from 1 wraps to 2
      {-40, 21, 1}, {-40, -21, 1}, {-40, 20, 2}, {29, 0, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.dx << "," << k.dy);
    Corner c;
    auto& m = c.openMenu(1);
    dragOnDimmer(c, k.dx, k.dy);
    EXPECT_EQ(m.selector()->index, k.page);
    EXPECT_EQ(m.page()->boxes[0]->id, k.page == 1 ? 1 : 7);
    if (k.page != 1) {
      EXPECT_EQ(hooks::bars().miniGamePageIndex, k.page);
    }
  }
}

TEST(MinigameMenu, ALongDragChangesOnePageAndTheSlideFollowsTheGesture) {
  Corner c;
  auto& m = c.openMenu(2);
  const double x = c.h.rt().contentWidth() / 2.0;
  c.h.touchBegan(x, 30);
  c.h.touchMoved(x - 40, 30);
  // The new page (page 1, wrapped) comes in from the right.
  c.h.advance(100);
  EXPECT_EQ(m.selector()->index, 1);
  c.h.touchMoved(x - 300, 30);
  c.h.advance(900);
  c.h.touchMoved(x - 320, 31);
  c.h.touchEnded(x - 320, 31);
  c.h.advance(900);
  EXPECT_EQ(m.selector()->index, 1);
  EXPECT_EQ(m.page()->boxes[0]->id, 1);
}

TEST(MinigameMenu, ASwipeOnATileAndTheSelectorArrowsPage) {
  Corner c;
  auto& m = c.openMenu(1);
  auto p = centreOf(*m.page()->boxes[1]->button);
  c.h.touchBegan(p.x, p.y);
  c.h.touchMoved(p.x - 35, p.y + 5);
  c.h.touchEnded(p.x - 35, p.y + 5);
  c.h.advance(900);
  EXPECT_EQ(m.selector()->index, 2);
  EXPECT_EQ(c.sb->currentName(), "minigame-scene");  // no tap
  m.nextPage();  // on page 2: wraps to 1, sliding in from the right
  c.h.frame();
  auto* incoming = c.h.find("page");
  ASSERT_TRUE(incoming);
  c.h.advance(900);
  EXPECT_EQ(m.selector()->index, 1);
  m.previousPage();  // on page 1: back to page 2
  c.h.advance(900);
  EXPECT_EQ(m.selector()->index, 2);
}

TEST(MinigameMenu, TheHelpShowsOnceAfterThePopInAndIsMarkedAtOnce) {
  Corner c;
  Global().player->isMinigameInstructionShowed = false;
  std::vector<std::string> titles;
  hooks::dialogs().showMessageDialog = [&](const MessageDialogRequest& r) {
    titles.push_back(r.title);
    return std::make_shared<DialogHandle>();
  };
  c.sb->gotoScene("minigame-scene", "", 0, engine::makeParams(nlohmann::json{{"pageIndex", 1}}));
  c.h.advance(600);
  EXPECT_TRUE(titles.empty());
  c.h.advance(100);  // the last tile has popped in at 640 ms
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_TRUE(Global().player->isMinigameInstructionShowed);
  auto saved = vutils::loadPlayer();
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->isMinigameInstructionShowed);
  // Leave for the main menu and come again: no help.
  c.backKey();
  c.h.advance(600);
  EXPECT_EQ(c.sb->currentName(), "menuscene");
  c.sb->gotoScene("minigame-scene", "", 0, engine::makeParams(nlohmann::json{{"pageIndex", 1}}));
  c.h.advance(1500);
  EXPECT_EQ(titles.size(), 1u);
  hooks::bars().helpButtonOnRelease();  // the help button opens it every time
  EXPECT_EQ(titles.size(), 2u);
}

TEST(MinigameMenu, AReturnWithoutStarsBuildsNothingAndTheBackKeyStillWorks) {
  Corner c;
  auto& m = c.openMenu(1);
  auto* before = m.page();
  playAndReturn(c, 0);
  EXPECT_EQ(m.page(), before);
  EXPECT_FALSE(m.wheel());
  EXPECT_FALSE(m.wheelFilm()->isVisible());
  EXPECT_EQ(Global().previousScene, "minigame1");
  c.backKey();
  c.h.advance(600);
  EXPECT_EQ(c.sb->currentName(), "menuscene");
  EXPECT_EQ(Global().previousScene, "minigamescene");
}

TEST(MinigameMenu, AReturnWithStarsShowsTheWheelAndPaysWithinTheCaps) {
  struct Case {
    int draw;  // 1: 3000 coins; 12: the star prize
    Coins coins;
    Stars stars, ranks;
    Coins wantCoins;
    Stars wantStars, wantRanks;
  } cases[] = {
      // The game's 3 stars count first, the prize on top.
      {1, MAX_COINS - 100, 10, 10, MAX_COINS, 13, 13},
      {1, 1000, 10, 10, 4000, 13, 13},
      {12, 0, MAX_STARS - 7, MAX_STARS - 6, 0, MAX_STARS, MAX_STARS},
      {12, 0, MAX_STARS - 3, MAX_STARS - 2, 0, MAX_STARS, MAX_STARS},
      {12, 0, 100, 200, 0, 108, 208},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.draw);
    Corner c;
    testing_support::ScopedSync sync;
    Global().player->coins = k.coins;
    Global().player->stars = k.stars;
    Global().player->ranks = k.ranks;
    auto& m = c.openMenu(1);
    m.wheelRandom = [&](int, int) { return k.draw; };
    playAndReturn(c, 3);
    ASSERT_TRUE(m.wheel());
    EXPECT_TRUE(m.wheelFilm()->isVisible());
    EXPECT_EQ(m.wheel()->starNum, MINIGAME_STARS_REWARD);  // 5 whatever the game sent
    c.h.advance(300 + 350);  // film, then the wheel grows in and starts
    EXPECT_TRUE(m.wheel()->isVisible());
    c.backKey();  // stop
    c.backKey();  // skip
    EXPECT_EQ(Global().player->coins, k.wantCoins);
    EXPECT_EQ(Global().player->stars, k.wantStars);
    EXPECT_EQ(Global().player->ranks, k.wantRanks);
    EXPECT_EQ(sync->players.size(), 1u);
    auto saved = vutils::loadPlayer();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coins, k.wantCoins);
    c.backKey();  // close
    c.h.advance(700);
    EXPECT_FALSE(m.wheel());
    EXPECT_FALSE(m.wheelFilm()->isVisible());
    c.backKey();  // the menu's back action again
    c.h.advance(600);
    EXPECT_EQ(c.sb->currentName(), "menuscene");
  }
}

TEST(MinigameMenu, LeavingTwiceStartsOneSceneChange) {
  {  // a tile tap, then the back key within its 33 ms
    Corner c;
    c.playedBefore(1);
    auto& m = c.openMenu(1);
    auto p = centreOf(*m.page()->boxes[0]->button);
    c.h.tap(p.x, p.y);
    c.backKey();
    c.h.advance(1000);
    EXPECT_EQ(c.sb->currentName(), "minigame1");
    EXPECT_EQ(minitest::Stand::entered, 0);
  }
  {  // the back key, then a tile tap and the back key again within its 500 ms
    Corner c;
    auto& m = c.openMenu(1);
    c.backKey();
    auto p = centreOf(*m.page()->boxes[0]->button);
    c.h.tap(p.x, p.y);
    c.backKey();
    c.h.advance(1000);
    EXPECT_EQ(c.sb->currentName(), "menuscene");
    EXPECT_EQ(minitest::Stand::entered, 1);
    EXPECT_EQ(minitest::ScriptedKind::made, 0);
  }
  {  // the back key while the wheel's film fades in
    Corner c;
    auto& m = c.openMenu(1);
    playAndReturn(c, 2);
    ASSERT_TRUE(m.wheelFilm()->isVisible());
    c.h.advance(100);
    c.backKey();
    c.h.advance(1000);
    EXPECT_EQ(c.sb->currentName(), "minigame-scene");
    EXPECT_EQ(minitest::Stand::entered, 0);
    EXPECT_TRUE(m.wheel() && m.wheel()->isVisible());
  }
}
