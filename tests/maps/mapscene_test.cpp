// The letter map on the virtual clock: a locked egg's popup, an open egg
// traced in the real writing game and the return with its rewards in order
// and the next egg opening, a return after leaving the letter at once, map
// changes by swipe and by the hint arrow through the transition scene, the
// vertical swiper, and the maps' pictures on three device shapes.
#include <gtest/gtest.h>

#include "ui/threestars.h"

#include <nlohmann/json.hpp>

#include "foundation/checked_number.h"
#include "progress/progress.h"
#include "tests/support/progress_sync.h"
#include "engine/core/runtime.h"
#include "engine/display/text.h"
#include "foundation/global.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/writing.h"
#include "modules/script/letter_data.h"
#include "modules/common/numbers.h"
#include "modules/common/vutils.h"
#include "tests/maps/map_world.h"
#include "ui/badges.h"
#include "ui/game_ui.h"
#include "writing/game/tracing_rules.h"

using map_world::World;
using maps::MapScene;

namespace {

// Drags the writing game's pen through the letter's checkpoints.
void trace(World& w, writegame::WriteWordGame& g, long code) {
  const LetterData d = LoadLetterData(code);
  for (const Stroke& s : writegame::IdealTouches(d, 6)) {
    auto at = [&](const engine::Point& p) { return g.letterGroup()->localToContent(p.x, p.y); };
    w.h.touchBegan(at(s[0]).x, at(s[0]).y);
    for (std::size_t i = 1; i < s.size(); ++i) w.h.touchMoved(at(s[i]).x, at(s[i]).y);
    w.h.touchEnded(at(s.back()).x, at(s.back()).y);
  }
}

}  // namespace

TEST(MapScene, ALockedEggShowsItsThresholdAndBlocksTapsForItsRun) {
  World w(map_world::size(640, 1136));
  auto& m = w.open(1);
  ASSERT_EQ(m.eggs().size(), 7u);
  auto* egg5 = m.eggFor(3589);  // ฅ, unlock step 5
  ASSERT_TRUE(egg5);
  EXPECT_TRUE(egg5->locked);
  EXPECT_FALSE(m.eggFor(3588)->locked);  // step 4: open from the start
  w.tapEgg(3590);                         // ฆ, step 6: 12 stars
  w.h.advance(350);
  ASSERT_TRUE(m.popup()->isVisible());
  EXPECT_EQ(w.h.find<engine::Text>("unlockPopupNumber")->text(), "12");
  EXPECT_FALSE(m.mapHint()->isVisible());
  EXPECT_FALSE(m.touchLocked());
  // Under the popup's film an open egg takes no tap.
  w.tapEgg(3585);
  w.h.advance(100);
  EXPECT_EQ(w.sb->currentName(), "mapscene");
  EXPECT_FALSE(m.touchLocked());
  w.h.advance(1500);  // 300 + 1200 + 300 in all
  EXPECT_FALSE(m.popup()->isVisible());
  EXPECT_TRUE(m.mapHint()->isVisible());
  w.tapEgg(3585);
  EXPECT_TRUE(m.touchLocked());
}

TEST(MapScene, AnOpenEggIsTracedAndTheReturnAddsItsRewardsInOrderAndOpensTheNextEgg) {
  World w(map_world::size(640, 1136));
  auto& pl = *Global().player;
  pl.stars = pl.ranks = 6, pl.level = 12, pl.coins = 100;
  std::vector<std::string> log;
  Coins coinsAtExp{};
  bool lockedAtExp = false, lockedAtSave = true;
  hooks::maps().showAddExpDialog = [&](const AddExpRequest& r) {
    log.push_back("exp");
    coinsAtExp = Global().player->coins;
    lockedAtExp = w.map()->eggFor(3589)->locked;
    Global().player->exp += r.exp;
    auto& kit = w.h.rt().kit();
    kit.performWithDelay(200, [r] { r.onShown(); });
    kit.performWithDelay(800, [r] { r.onClosing(); });
    kit.performWithDelay(1100, [r] { r.onClosed(); });
  };
  hooks::maps().countRewardBars = [&](const RewardCountRequest& r) {
    log.push_back("count");
    EXPECT_EQ(r.coins, Global().player->coins);
    EXPECT_EQ(r.stars, 9);
    EXPECT_EQ(r.ranks, 9);
  };
  testing_support::ScopedSync sync;
  sync->onPlayer = [&] {
    log.push_back("save");
    lockedAtSave = w.map()->eggFor(3589)->locked;
  };
  auto& m = w.open(1);
  EXPECT_TRUE(m.eggFor(3589)->locked);
  w.tapEgg(3585);
  EXPECT_EQ(pl.writingId, 3585);
  EXPECT_EQ(vutils::loadPlayer()->writingId, 3585);  // saved before the writing game
  EXPECT_TRUE(m.touchLocked());
  // The player's tile stands on ก already: no pop, the scene changes 33 ms later.
  w.h.advance(40);
  w.h.advance(400);
  ASSERT_EQ(w.sb->currentName(), "writewordgame");
  auto* g = w.sb->getSceneAs<writegame::WriteWordGame>("writewordgame");
  ASSERT_EQ(g->letterStr(), "ก");
  w.h.advance(400);
  trace(w, *g, 3585);
  ASSERT_TRUE(g->board()->rules().complete());
  // The letter's photo card, closed by a tap, then the result frame until its OK shows.
  for (int i = 0; i < 100 && !g->photoCard(); ++i) w.h.advance(50);
  ASSERT_TRUE(g->photoCard());
  w.h.advance(1200);
  w.h.tap(3, 3);
  auto* ok = w.h.find("okButton");
  for (int i = 0; i < 400 && !(ok && ok->isVisible() && ok->alpha() >= 1); ++i) w.h.advance(50), ok = w.h.find("okButton");
  const int accurate = g->board()->result().accurate;
  ASSERT_TRUE(ok && ok->alpha() >= 1);
  const double exp0 = pl.exp;
  {
    auto c = ok->localToContent(0, 0);
    w.h.tap(c.x, c.y);
  }
  w.h.advance(400);
  ASSERT_EQ(w.sb->currentName(), "mapscene");
  EXPECT_EQ(GetStarNums(accurate), 3);
  EXPECT_EQ(pl.ranks, 9);  // the writing game added the stars
  auto* egg1 = m.eggFor(3585);
  EXPECT_TRUE(egg1->stars[2]->isVisible());
  EXPECT_TRUE(m.touchLocked());
  w.h.advance(6000);
  ASSERT_EQ(log, (std::vector<std::string>{"exp", "count", "save"}));
  // Coins with the level bonus (12 %) before the console; experience through it.
  EXPECT_GT(coinsAtExp, 100);
  EXPECT_EQ(pl.coins, coinsAtExp);
  EXPECT_GT(pl.exp, exp0);
  EXPECT_TRUE(lockedAtExp);
  EXPECT_FALSE(lockedAtSave);
  EXPECT_FALSE(m.eggFor(3589)->locked);
  EXPECT_EQ(m.eggFor(3589)->button->alpha(), 1);
  EXPECT_TRUE(m.eggFor(3590)->locked);  // step 6 needs 12
  EXPECT_FALSE(m.touchLocked());
  EXPECT_TRUE(m.mapHint());
  EXPECT_EQ(progress::totals().coins, pl.coins);  // what the bars count to
}

TEST(MapScene, LeavingTheLetterAtOnceReturnsWithNothingGained) {
  World w(map_world::size(640, 1136));
  bool console = false;
  hooks::maps().showAddExpDialog = [&](const AddExpRequest&) { console = true; };
  auto& m = w.open(1);
  w.tapEgg(3586);
  w.h.advance(1500);  // the tile's pop onto ข, then the change
  ASSERT_EQ(w.sb->currentName(), "writewordgame");
  w.sb->getSceneAs<writegame::WriteWordGame>("writewordgame")->onReturn();
  w.h.advance(400);
  ASSERT_EQ(w.sb->currentName(), "mapscene");
  w.h.advance(3000);
  EXPECT_FALSE(console);
  EXPECT_EQ(Global().player->coins, 0);
  EXPECT_EQ(Global().player->ranks, 0);
  EXPECT_FALSE(m.eggFor(3586)->stars[0]->isVisible());
  EXPECT_FALSE(m.touchLocked());
  ASSERT_TRUE(m.mapHint());
  EXPECT_TRUE(m.mapHint()->isVisible());
  EXPECT_FALSE(w.h.find("mapFilm")->isVisible());
  EXPECT_EQ(m.playerWalker()->egg, m.eggFor(3586));
}

// The map cancels the kit's timers and transitions when it is entered: a
// timer the screen before left behind (here the swiper's, which stands in
// between two maps) never runs over the map.
TEST(MapScene, NoTimerOfTheScreenBeforeRunsOnOverTheMap) {
  World w(map_world::size(640, 1136));
  w.open(1);
  w.h.touchBegan(120, 700);
  w.h.touchMoved(120, 660);
  w.h.advance(40);
  w.h.touchEnded(120, 660);
  ASSERT_EQ(w.sb->currentName(), "mapswiper");
  int fired = 0;
  engine::kit().performWithDelay(1000, [&] { ++fired; });
  w.h.advance(400);
  ASSERT_EQ(w.sb->currentName(), "mapscene");
  ASSERT_EQ(w.map()->mapIndex(), 2);
  w.h.advance(3000);
  EXPECT_EQ(fired, 0);
}

TEST(MapScene, ASwipeAndTheHintArrowChangeMapsThroughTheTransitionScene) {
  World w(map_world::size(640, 1136));
  auto& m = w.open(1);
  // Down on map 1 does nothing.
  w.h.drag(320, 300, 320, 500);
  w.h.advance(400);
  EXPECT_EQ(m.mapIndex(), 1);
  EXPECT_EQ(w.sb->currentName(), "mapscene");
  // Up: the copy of map 1 stands in, then map 2 slides in.
  w.h.touchBegan(120, 700);
  w.h.touchMoved(120, 660);
  w.h.advance(40);
  w.h.touchEnded(120, 660);
  ASSERT_EQ(w.sb->currentName(), "mapswiper");
  auto* swiper = w.sb->getSceneAs<maps::MapSwiperScene>("mapswiper");
  EXPECT_EQ(swiper->shownMap(), 1);
  ASSERT_EQ(swiper->eggs().size(), 7u);
  EXPECT_EQ(swiper->eggs()[0].entry.label, "ก");
  // The copy's star rows are three-star gauges at a third of their size,
  // centred under their eggs.
  for (const auto& egg : swiper->eggs()) {
    auto* gauge = dynamic_cast<ui::ThreeStars*>(egg.starGroup.get());
    ASSERT_TRUE(gauge) << egg.entry.label;
    EXPECT_NEAR(gauge->xScale(), 0.33, 1e-9);
    const auto g = gauge->contentBounds(), e = egg.button->contentBounds();
    EXPECT_NEAR((g.xMin + g.xMax) / 2, (e.xMin + e.xMax) / 2, 1) << egg.entry.label;
  }
  EXPECT_EQ(hooks::scenes().prevMapIndex, 1);
  EXPECT_EQ(hooks::scenes().mapIndex, 2);
  w.h.advance(400);
  ASSERT_EQ(w.sb->currentName(), "mapscene");
  EXPECT_EQ(w.map()->mapIndex(), 2);
  EXPECT_EQ(w.map()->eggs()[0]->entry.label, "จ");
  w.h.advance(100);
  EXPECT_FALSE(w.sb->isLoaded("mapswiper"));  // purged after the entry
  // The arrow leads on to map 3.
  auto* hint = w.map()->mapHint();
  ASSERT_TRUE(hint);
  auto c = hint->localToContent(0, 0);
  w.h.tap(c.x, c.y);
  w.h.advance(500);
  EXPECT_EQ(w.map()->mapIndex(), 3);
  // Back down to map 2; a second swipe while the first is on its way is refused.
  w.map()->onMapSwipe("slideDown", -1);
  w.map()->onMapSwipe("slideDown", -1);
  w.h.advance(500);
  EXPECT_EQ(w.map()->mapIndex(), 2);
}

TEST(MapScene, ASwipeStartingOnAnEggIsTheMapsSwipe) {
  World w(map_world::size(640, 1136));
  auto& m = w.open(1);
  auto c = w.centreOf(*m.eggFor(3586)->button);
  w.h.touchBegan(c.x, c.y);
  w.h.touchMoved(c.x, c.y - 40);
  w.h.touchEnded(c.x, c.y - 40);
  w.h.advance(500);
  EXPECT_EQ(w.map()->mapIndex(), 2);
  EXPECT_EQ(Global().player->writingId, 3585);  // the egg was not opened
}

TEST(MapScene, TheTransitionCopyAppliesTheOpenRuleAfresh) {
  World w(map_world::size(640, 1136));
  auto& m = w.open(1);
  EXPECT_TRUE(m.eggFor(3590)->locked);
  Global().player->ranks = 12;  // earned meanwhile (a level reward)
  LetterRecord r = vutils::createDefaultLetterData(3591);
  r.accurate = 60;
  vutils::saveLetter(r);
  m.onMapSwipe("slideUp", 1);
  w.h.advance(40);
  auto* swiper = w.sb->getSceneAs<maps::MapSwiperScene>("mapswiper");
  ASSERT_TRUE(swiper);
  EXPECT_FALSE(swiper->eggs()[5].locked);  // step 6 at 12 stars
  EXPECT_FALSE(swiper->eggs()[6].locked);  // traced once
  auto* gauge = dynamic_cast<ui::ThreeStars*>(swiper->eggs()[6].starGroup.get());
  ASSERT_TRUE(gauge);
  EXPECT_TRUE(gauge->stars[1]->isVisible());
  EXPECT_FALSE(gauge->stars[2]->isVisible());
}

TEST(MapScene, MapSevenHasNoHintAndSwipesNoFurther) {
  World w(map_world::size(640, 1136));
  auto& m = w.open(7);
  EXPECT_FALSE(m.mapHint());
  m.onMapSwipe("slideUp", 1);
  w.h.advance(400);
  EXPECT_EQ(w.sb->currentName(), "mapscene");
  EXPECT_EQ(m.mapIndex(), 7);
}

TEST(NewMapScene, SlidesBetweenTheSevenMapsAndStopsAtTheEnds) {
  World w(map_world::size(640, 1136));
  Global().player->ranks = 9;
  auto* s = w.sb->loadSceneAs<maps::NewMapScene>("newmapscene");
  s->prepare();
  w.sb->gotoScene("newmapscene");
  w.h.advance(100);
  ASSERT_EQ(s->maps().size(), 7u);
  EXPECT_FALSE(s->maps()[0].eggs[4].locked);  // step 5 at 9 stars
  EXPECT_TRUE(s->maps()[0].eggs[5].locked);
  EXPECT_EQ(s->maps()[0].eggs[5].button->name, "egg3590");
  s->onMapSwipe(1, "down");
  w.h.advance(400);
  EXPECT_EQ(s->current(), 1);
  const double rest = s->maps()[0].group->y();
  w.h.drag(120, 700, 120, 500);
  w.h.advance(400);
  EXPECT_EQ(s->current(), 2);
  EXPECT_TRUE(s->maps()[1].group->isVisible());
  EXPECT_EQ(s->maps()[1].group->y(), rest);
  EXPECT_LT(s->maps()[0].group->y() + s->maps()[0].group->contentHeight(), 1);
  for (int i = 2; i < 7; ++i) s->onMapSwipe(i, "up"), w.h.advance(400);
  EXPECT_EQ(s->current(), 7);
  s->onMapSwipe(7, "up");
  w.h.advance(400);
  EXPECT_EQ(s->current(), 7);
}

TEST(MapScenePictures, TwoMapsOnEveryDeviceInBothLanguages) {
  for (const auto& d : testing_support::kPictureScreens)
    for (Language lang : {Language::Thai, Language::English}) {
      const std::string tag = std::string(d.name) + (lang == Language::Thai ? "-th" : "-en");
      {
        // Map 1 with a locked egg's popup.
        World w(testing_support::drawingAt(d.w, d.h), lang);
        auto& m = w.open(1);
        w.tapEgg(3591);
        w.h.advance(600);
        // The popup takes the same share of a phone's width, the tall phone's too.
        if (std::string(d.name) != "tablet") {
          EXPECT_NEAR(m.popup()->contentWidth() / d.w, 440.0 / 640, 0.01) << tag;
        }
        EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/map1-popup-" + tag)) << tag;
      }
      {
        // Map 3 with stars on two eggs and the player's tile.
        World w(testing_support::drawingAt(d.w, d.h), lang);
        Global().player->ranks = 30;
        Global().player->writingId = 3600;
        for (auto [code, acc] : {std::pair{3599L, 90.0}, std::pair{3600L, 55.0}}) {
          LetterRecord r = vutils::createDefaultLetterData(code);
          r.accurate = acc;
          vutils::saveLetter(r);
        }
        w.open(3);
        w.h.advance(250);
        EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/map3-" + tag)) << tag;
      }
      {
        // Map 1 with a pile of three fanned out, its info panels slid out.
        World w(testing_support::drawingAt(d.w, d.h), lang);
        Global().player->writingId = 3586;
        Global().player->name = "ด.ญ. มะลิ";
        hooks::writing().currentRank = 12;
        WalkerRecord a, b;
        a.facebookId = "11", a.name = "Ann", a.rank = 4, a.score = 12345, a.level = 7, a.colorId = 2;
        b.facebookId = "12", b.colorId = 3;
        hooks::maps().walkerDict[3586] = {a, b};
        auto& m = w.open(1);
        auto c = m.eggFor(3586)->walkers[0]->localToContent(0, 0);
        w.h.tap(c.x, c.y);
        w.h.advance(1200);
        EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/map1-pile-" + tag)) << tag;
      }
    }
}

TEST(MapScene, TheLevelBonusIsCreditedBeforeThePopupAndLevel99SkipsTheConsole) {
  struct Case {
    double level, gain, credited;
    bool console;
  } cases[] = {{12, 75, 84, true}, {99, 75, 150, false}, {1, 40, 40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    World w(map_world::size(640, 1136));
    auto& pl = *Global().player;
    pl.level = c.level;
    pl.coins = 10;
    pl.stars = pl.ranks = 6;
    bool console = false;
    Coins counted = -1;
    hooks::maps().showAddExpDialog = [&](const AddExpRequest& r) {
      console = true;
      w.h.rt().kit().performWithDelay(200, [r] {
        for (const auto& f : {r.onShown, r.onClosing, r.onClosed})
          if (f) f();
      });
    };
    hooks::maps().countRewardBars = [&](const RewardCountRequest& r) {
      counted = r.coins;
      w.h.rt().kit().performWithDelay(600, [f = r.onCoinsCounted] {
        if (f) f();
      });
    };
    auto pill = ui::game_ui().createCoinsBonusGroup();
    pill->setVisible(false);
    w.h.stage().insert(pill);
    hooks::maps().coinsBonusGroup = pill;
    auto& m = w.open(1);
    w.sb->gotoScene("writewordgame", "", 0, engine::makeParams(nlohmann::json{{"text", "ข"}}));
    w.h.advance(100);
    pl.stars = pl.ranks = 9;  // what the writing game adds before it returns
    writegame::VisitResult back;
    back.letterId = 3586, back.coinsGain = countOf<Coins>(c.gain), back.starsGain = 3, back.expGain = 20, back.scoreGain = 500;
    back.writeAccuracy = 92;
    w.sb->gotoScene("mapscene", "zoomOutInFade", 300, engine::makeParams(writegame::MapParamsOf(back)));
    w.h.advance(400);
    EXPECT_EQ(pl.coins, 10 + c.credited);
    EXPECT_TRUE(m.eggFor(3586)->stars[2]->isVisible());
    EXPECT_TRUE(m.eggFor(3589)->locked);  // opens only at the end
    // From the coin badge on, the eggs, swipes, home button and back key do nothing.
    w.h.advance(600);
    EXPECT_TRUE(m.touchLocked());
    EXPECT_TRUE(pill->isVisible());  // the coin bonus badge with the coin badge
    EXPECT_NE(pill->text->text().find(std::to_string(static_cast<int>(c.level == 99 ? 100 : c.level))), std::string::npos);
    m.onMapSwipe("slideUp", 1);
    w.h.advance(100);
    EXPECT_EQ(w.sb->currentName(), "mapscene");
    w.h.advance(8000);
    EXPECT_EQ(console, c.console);
    EXPECT_EQ(counted, 10 + c.credited);
    EXPECT_FALSE(m.eggFor(3589)->locked);
    EXPECT_FALSE(m.touchLocked());
    EXPECT_FALSE(w.h.find("mapFilm"));  // hidden and removed
  }
}

// Back from a letter, its egg shows the stars won there: one, two or three,
// and a second visit's better result raises them, a worse one never lowers them.
TEST(MapScene, AnEggShowsTheStarsOfEachVisitBackFromItsLetter) {
  World w(map_world::size(640, 1136));
  hooks::maps().showAddExpDialog = [&](const AddExpRequest& r) {
    w.h.rt().kit().performWithDelay(200, [r] {
      for (const auto& f : {r.onShown, r.onClosing, r.onClosed})
        if (f) f();
    });
  };
  auto& m = w.open(1);
  struct Visit {
    double accuracy;
    int starsGain, shown;
  } visits[] = {{30, 1, 1}, {60, 1, 2}, {40, 0, 2}, {95, 1, 3}};
  for (const auto& v : visits) {
    SCOPED_TRACE(v.accuracy);
    w.sb->gotoScene("writewordgame", "", 0, engine::makeParams(nlohmann::json{{"text", "ข"}}));
    w.h.advance(100);
    writegame::VisitResult back;
    back.letterId = 3586, back.starsGain = v.starsGain, back.writeAccuracy = v.accuracy;
    w.sb->gotoScene("mapscene", "zoomOutInFade", 300, engine::makeParams(writegame::MapParamsOf(back)));
    w.h.advance(400);
    auto* egg = m.eggFor(3586);
    ASSERT_TRUE(egg);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(egg->stars[static_cast<std::size_t>(s)]->isVisible(), s < v.shown) << "star " << s;
    w.h.advance(8000);
  }
}

TEST(MapScene, APileFansOutWithItsPanelsAndCollapsesBeforeTheEggsTakeTapsAgain) {
  World w(map_world::size(640, 1136));
  Global().player->writingId = 3586;  // ข, on the left of map 1
  WalkerRecord a, b;
  a.facebookId = "11", a.name = "Ann", a.rank = 4, a.score = 12345;
  b.facebookId = "12", b.name = "";
  hooks::maps().walkerDict[3586] = {a, b};
  auto& m = w.open(1);
  auto* egg = m.eggFor(3586);
  ASSERT_EQ(egg->walkers.size(), 3u);
  EXPECT_EQ(egg->walkers[0].get(), m.playerWalker());
  const double x1 = egg->walkers[0]->x(), y1 = egg->walkers[0]->y();
  auto c = egg->walkers[0]->localToContent(0, 0);
  w.h.tap(c.x, c.y);
  EXPECT_TRUE(m.mapDisabled());
  EXPECT_TRUE(egg->expanding);
  EXPECT_FALSE(m.mapHint()->isVisible());
  w.h.advance(560);  // 450 ms out, then the panels 33 ms later
  EXPECT_FALSE(egg->expanded) << "expanded 450 + 33 ms after the panels began";
  // Left of the middle and low on the screen: to the right, upwards, 70 apart.
  EXPECT_EQ(egg->walkers[1]->x(), x1);
  EXPECT_NEAR(egg->walkers[1]->y(), y1 - 70, 0.01);
  EXPECT_NEAR(egg->walkers[2]->y(), y1 - 140, 0.01);
  w.h.advance(420);  // the panels' slide
  EXPECT_TRUE(egg->expanded);
  ASSERT_TRUE(egg->walkers[2]->info);
  EXPECT_NEAR(egg->walkers[2]->info->x(), x1 + 33 - 4, 0.01);
  EXPECT_TRUE(w.h.find("walkerInfo"));
  // A tap on an egg does nothing while the pile is out.
  w.tapEgg(3585);
  EXPECT_FALSE(m.touchLocked());
  // The back key collapses it; the eggs take taps once it is back.
  Global().onDeviceBackBtn();
  w.h.advance(200);
  EXPECT_TRUE(m.mapDisabled());
  w.h.advance(800);
  EXPECT_FALSE(egg->expanded);
  EXPECT_FALSE(m.mapDisabled());
  EXPECT_EQ(egg->walkers[2]->y(), egg->walkers[2]->yEgg);
  EXPECT_TRUE(m.mapHint()->isVisible());
}

// The pile's panels name the friends the app server sent; a name the
// refused-word filter refuses shows as the default name.
TEST(MapScene, APilesPanelsShowNoRefusedName) {
  World w(map_world::size(640, 1136));
  Global().player->writingId = 3586;
  WalkerRecord a, b, c;
  a.facebookId = "11", a.name = "s h i t";
  b.facebookId = "12", b.name = "Scunthorpe";
  c.facebookId = "13", c.name = "fu\u200Bck";
  hooks::maps().walkerDict[3586] = {a, b, c};
  auto& m = w.open(1);
  auto* egg = m.eggFor(3586);
  ASSERT_EQ(egg->walkers.size(), 4u);
  auto at = egg->walkers[0]->localToContent(0, 0);
  w.h.tap(at.x, at.y);
  w.h.advance(1000);
  std::string shown;
  std::function<void(engine::DisplayObject&)> collect = [&](engine::DisplayObject& o) {
    if (auto* t = dynamic_cast<engine::Text*>(&o)) shown += t->text() + "|";
    if (auto* g = dynamic_cast<engine::Group*>(&o))
      for (auto& ch : g->children()) collect(*ch);
  };
  for (std::size_t i = 1; i < egg->walkers.size(); ++i) {
    ASSERT_TRUE(egg->walkers[i]->info) << i;
    collect(*egg->walkers[i]->info);
  }
  EXPECT_EQ(shown.find("s h i t"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("ck|"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Scunthorpe|"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Guest|"), std::string::npos) << shown;
}

// A locked egg writes its letter small on its upper part, clear of the
// padlock on its lower part; the egg opened on the map writes it full size.
TEST(MapScenePictures, ALockedEggKeepsItsLetterOffItsPadlock) {
  World w(testing_support::drawingAt(testing_support::kPictureScreens[0].w, testing_support::kPictureScreens[0].h));
  auto& m = w.open(1);
  w.h.advance(250);
  auto* egg = m.eggFor(3590);  // ฆ, step 6: 12 stars
  ASSERT_TRUE(egg && egg->locked && egg->letter && egg->button);
  const auto eb = egg->button->contentBounds();
  const auto lb = egg->letter->contentBounds();
  // the padlock's shackle starts 0.24 of the egg's height less 7 px of 120 below its middle
  const double eggH = eb.yMax - eb.yMin;
  EXPECT_LT(lb.yMax, (eb.yMin + eb.yMax) / 2 + (0.24 - 7.0 / 120) * eggH);
  EXPECT_TRUE(testing_support::matchesGolden(w.h.picture().get(), "maps/map1-locked-phone"));
  const double lockedW = lb.xMax - lb.xMin;
  Global().player->ranks = 12;
  m.unlockEgg(false, true);
  EXPECT_FALSE(egg->locked);
  const auto open = egg->letter->contentBounds();
  EXPECT_GT(open.xMax - open.xMin, 1.4 * lockedW);
}
