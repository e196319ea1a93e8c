// The memorize cards on the virtual clock with the simulated audio: a card's
// speech with the music ducked and brought back (also for a clip that is
// missing), the consonant animation's timing, page slides by swipe and tab
// with the busy window, the music toggle and the number captions.
#include <gtest/gtest.h>

#include "engine/widget/scroll_view.h"
#include "modules/common/sprite_helper.h"
#include "tests/maps/picker_world.h"
#include "foundation/global.h"

using maps::ChantScene;
using picker_world::World;

namespace {

// The speech channel's plays so far.
std::vector<engine::audio::PlayRecord> speechPlays(World& w) {
  std::vector<engine::audio::PlayRecord> out;
  for (const auto& r : w.audio->sim()->plays())
    if (r.channel == thai_tts::kSpeechChannel1 || r.channel == thai_tts::kSpeechChannel2) out.push_back(r);
  return out;
}

}  // namespace

TEST(ChantScene, ACardSpeaksWithTheMusicDuckedAndBringsItBackAfterTheClip) {
  World w(picker_world::size(360, 780));
  auto& c = w.openChant();
  w.h.advance(1000);  // the music has faded up to its volume
  ASSERT_TRUE(w.audio->isChannelPlaying(BGM_CHANNEL));
  EXPECT_NEAR(w.music(), 0.8, 1e-6);
  auto& card = *c.cards()[0][0];  // ก
  const double t0 = w.h.rt().clock().nowMs();
  w.tapCentre(*card.button);
  w.h.advance(60);
  EXPECT_TRUE(speechPlays(w).empty()) << "speech starts 100 ms after the tap";
  w.h.advance(500);
  EXPECT_NEAR(w.music(), 0.24, 1e-3) << "30 % of the music volume after 500 ms";
  const auto plays = speechPlays(w);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_NE(plays[0].file.find("consonants/3585.mp3"), std::string::npos);
  EXPECT_NEAR(plays[0].startMs - t0, 100, 40);
  ASSERT_TRUE(w.h.runFramesUntil([&] { return speechPlays(w)[0].endMs.has_value(); }, 10000));
  EXPECT_NEAR(w.music(), 0.24, 0.02) << "still ducked as the clip ends";
  w.h.advance(550);
  EXPECT_NEAR(w.music(), 0.8, 1e-3) << "back over 500 ms";
}

TEST(ChantScene, AMissingClipStillBringsTheMusicBackAndMusicOffIsLeftAlone) {
  World w(picker_world::size(360, 780));
  auto& c = w.openChant();
  w.h.advance(1000);
  bool done = false;
  c.speak("a", "letter", [&] { done = true; });  // no clip for this letter
  w.h.advance(600);
  EXPECT_TRUE(done);
  EXPECT_NEAR(w.music(), 0.8, 0.02) << "the music is not left turned down";
  c.speak("99", "number");  // nor for a number outside 0..9
  w.h.advance(1200);
  EXPECT_NEAR(w.music(), 0.8, 1e-3);

  w.tapCentre(*c.musicButton());
  w.h.advance(100);
  EXPECT_FALSE(c.musicOn());
  EXPECT_NEAR(w.music(), 0, 1e-6);
  w.tapCentre(*c.cards()[0][1]->button);
  w.h.advance(3000);
  EXPECT_NEAR(w.music(), 0, 1e-6) << "speech with the music off leaves it off";
  w.tapCentre(*c.musicButton());
  w.h.advance(100);
  EXPECT_NEAR(w.music(), 0.8, 1e-6);
}

TEST(ChantScene, AConsonantCardAnimates1200msAfterEachTapAndShowsItsPictureAgainAfter) {
  World w(picker_world::size(360, 780));
  auto& c = w.openChant();
  auto& card = *c.cards()[0][0];
  ASSERT_TRUE(card.sprite);
  w.tapCentre(*card.button);
  w.h.advance(1150);
  EXPECT_FALSE(card.aniSprite);
  w.h.advance(100);
  ASSERT_TRUE(card.aniSprite);
  EXPECT_FALSE(card.sprite->isVisible());
  EXPECT_DOUBLE_EQ(card.aniSprite->xScale(), 0.45);
  auto first = card.aniSprite;
  // A second tap during the animation: a fresh one 1200 ms after it.
  w.tapCentre(*card.button);
  w.h.advance(1150);
  EXPECT_EQ(card.aniSprite, first);
  w.h.advance(100);
  ASSERT_TRUE(card.aniSprite);
  EXPECT_NE(card.aniSprite, first);
  EXPECT_TRUE(first->isRemoved());
  // At the end of the animation and 1000 ms more, the still picture is back.
  ASSERT_TRUE(w.h.runFramesUntil([&] { return !card.aniSprite; }, 30000));
  EXPECT_TRUE(card.sprite->isVisible());
}

TEST(ChantScene, SwipesAndTabsSlidePagesWithABusyWindow) {
  World w(picker_world::size(360, 780));
  auto& c = w.openChant();
  ASSERT_EQ(c.cards().size(), 4u);
  EXPECT_EQ(c.cards()[0].size(), 44u);
  EXPECT_EQ(c.cards()[1].size(), 32u);
  EXPECT_EQ(c.cards()[2].size(), 4u);
  // The tenth number card's caption starts with 0.
  ASSERT_GE(c.cards()[3].size(), 10u);
  EXPECT_EQ(c.cards()[3][9]->caption->text().substr(0, 2), "0 ");
  EXPECT_EQ(c.cards()[3][0]->caption->text().substr(0, 2), "1 ");

  const double y = c.background()->contentHeight() - 5;  // the background below the lists
  auto swipe = [&](double dx, double dy) {
    w.h.touchBegan(180, y - 40);
    w.h.touchMoved(180 + dx / 2, y - 40 + dy / 2);
    w.h.touchMoved(180 + dx, y - 40 + dy);
    w.h.touchEnded(180 + dx, y - 40 + dy);
  };
  swipe(60, 0);  // right on page 1: page 4
  EXPECT_TRUE(c.isBusy());
  swipe(-60, 0);  // dropped within 900 ms
  w.h.advance(920);
  EXPECT_FALSE(c.isBusy());
  EXPECT_EQ(c.pageIndex(), 4);
  swipe(-60, 0);  // left on page 4: page 1
  w.h.advance(920);
  EXPECT_EQ(c.pageIndex(), 1);
  swipe(-70, 30);  // drifts more than 20 px: nothing
  w.h.advance(920);
  EXPECT_EQ(c.pageIndex(), 1);

  // Tab 3 from page 1 slides straight to page 3 as a "next" slide.
  w.tapCentre(*c.menuItems()[2]);
  w.h.advance(100);
  EXPECT_GT(c.scrollViews()[2]->x(), c.scrollViews()[0]->x()) << "comes in from the right";
  w.tapCentre(*c.menuItems()[1]);  // ignored while busy
  w.h.advance(820);
  EXPECT_EQ(c.pageIndex(), 3);
  EXPECT_DOUBLE_EQ(c.menuItems()[2]->alpha(), 1);
  EXPECT_NEAR(c.menuItems()[0]->alpha(), 0.6, 1e-6);
}

TEST(ChantScene, AVerticalDragOnTheCardsScrollsAndNeverChangesThePage) {
  World w(picker_world::size(320, 568));  // the consonants run past the list's bottom
  auto& c = w.openChant();
  auto& list = *c.scrollViews()[0];
  const auto b = c.cards()[0][5]->button->contentBounds();
  const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  const double before = list.getContentPosition().y;
  w.h.drag(x, y + 100, x - 80, y - 150, 10, 300);
  w.h.advance(1000);
  EXPECT_EQ(c.pageIndex(), 1);
  EXPECT_LT(list.getContentPosition().y, before);
}

TEST(ChantScene, EachEntryStartsOnPageOneAndTheBackKeyLeadsToTheMenu) {
  World w(picker_world::size(320, 568));
  auto& c = w.openChant();
  c.nextPage();
  w.h.advance(1000);
  EXPECT_EQ(c.pageIndex(), 2);
  ASSERT_TRUE(Global().onDeviceBackBtn);
  Global().onDeviceBackBtn();
  w.h.advance(500);
  EXPECT_EQ(w.sb->currentName(), std::string(MENU_SCENE));
  EXPECT_TRUE(Global().backButtonDisabled);
  EXPECT_TRUE(c.cards().empty()) << "purged when left";
  auto& again = w.openChant();
  EXPECT_EQ(again.pageIndex(), 1);
  EXPECT_TRUE(again.scrollViews()[0]->isVisible());
  EXPECT_FALSE(again.scrollViews()[1]->isVisible());
}
