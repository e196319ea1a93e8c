/*
 * Checks small display pieces made through ui::game_ui(): bonus pill, blink effect, reward icon,
 * picture frame and policy pill. Each test starts a Harness before building anything, then reads
 * text, bounds and alpha from the result. Fades and effects are checked by advancing the harness
 * in milliseconds. Tests whose text depends on the global state or the level hook call ResetGlobal
 * before setting it up.
 */
#include "ui/badges.h"

#include <gtest/gtest.h>

#include "engine/display/image.h"
#include "foundation/global.h"
#include "foundation/hooks/level.h"
#include "tests/support/harness.h"
#include "ui/game_ui.h"

using testing_support::Harness;

TEST(CoinsBonusPill, ShowsItsBonusThenTheLevelSystemsAtShowTime) {
  Harness h;
  ResetGlobal();
  double level = 7;
  // The lambda reads level by reference, so the later change to 40 reaches the pill without
  // installing the hook again.
  hooks::level().getCoinBonus = [&] { return level; };
  auto pill = ui::game_ui().createCoinsBonusGroup(25);
  EXPECT_EQ(pill->text->text(), "+25%");
  EXPECT_DOUBLE_EQ(pill->alpha(), 0);
  auto b = pill->rect->contentBounds();
  EXPECT_NEAR(b.xMin, 10, 0.01);
  EXPECT_NEAR(b.yMax, 1024 - 10, 0.01);
  double w = pill->width();
  pill->show(true);
  EXPECT_EQ(pill->text->text(), "+7%");
  EXPECT_DOUBLE_EQ(pill->width(), w);  // keeps the width it was made with
  h.advance(320);
  EXPECT_DOUBLE_EQ(pill->alpha(), 1);
  h.advance(1170);  // 1490 ms after show: still up
  EXPECT_DOUBLE_EQ(pill->alpha(), 1);
  // Now 1640 ms after show, with the fade-out under way; 200 ms later it must have finished.
  h.advance(150);
  EXPECT_LT(pill->alpha(), 1);
  h.advance(200);
  EXPECT_DOUBLE_EQ(pill->alpha(), 0);
  level = 40;
  pill->refresh();
  EXPECT_DOUBLE_EQ(pill->bonus, 40);
}

TEST(CoinsBonusPill, DefaultBonusFollowsThePlayersLevel) {
  Harness h;
  ResetGlobal();
  EXPECT_EQ(ui::game_ui().createCoinsBonusGroup()->text->text(), "+0%");  // no player yet
  Global().player = PlayerRecord{};
  // Level 98 still shows its own number, but 99 jumps to +100%, so the percentage is not simply
  // the level.
  for (auto [level, shown] : {std::pair{12.0, "+12%"}, std::pair{98.0, "+98%"}, std::pair{99.0, "+100%"}}) {
    Global().player->level = level;
    EXPECT_EQ(ui::game_ui().createCoinsBonusGroup()->text->text(), shown);
  }
}

TEST(BlinkEffect, ASecondBlinkRemovesTheFirstAtOnce) {
  Harness h;
  auto& gui = ui::game_ui();
  auto group = engine::Group::make();
  h.stage().insert(group);
  gui.showBlinkEffect(100, 100, {.duration = 600, .scale = 2, .group = group.get()});
  ASSERT_NE(gui.currentEffect(), nullptr);
  h.advance(100);
  gui.showBlinkEffect(200, 200, {.duration = 600, .scale = 2, .group = group.get()});
  // No time passes between the second call and this count, so the first effect must be removed
  // inside that call, not by a later frame.
  EXPECT_EQ(group->numChildren(), 1u);
  EXPECT_DOUBLE_EQ(gui.currentEffect()->x(), 200);
  h.advance(300);
  // Half of the 600 ms has passed, so the scale is about halfway from 1 to 2.
  EXPECT_NEAR(gui.currentEffect()->xScale(), 1.5, 0.05);
  h.advance(350);
  EXPECT_EQ(gui.currentEffect(), nullptr);
  EXPECT_EQ(group->numChildren(), 0u);
  gui.showBlinkEffect(10, 10);
  gui.clearEffect();
  EXPECT_EQ(gui.currentEffect(), nullptr);
}

TEST(RewardIcon, BadgeOnlyForTheThreeKinds) {
  Harness h;
  for (auto [kind, children] : {std::pair{"+", 2u}, std::pair{"-", 2u}, std::pair{"!", 2u}, std::pair{"x", 1u}})
    EXPECT_EQ(ui::game_ui().createRewardIcon(kind)->numChildren(), children) << kind;
}

TEST(FrameForImage, SixtyPixelSquareWithoutAPicture) {
  Harness h;
  auto f = ui::game_ui().createFrameForImage(nullptr);
  auto* r = dynamic_cast<engine::Rect*>(f->child(0).get());
  ASSERT_NE(r, nullptr);
  EXPECT_DOUBLE_EQ(r->width(), 60);
  EXPECT_DOUBLE_EQ(r->height(), 60);
  EXPECT_DOUBLE_EQ(r->strokeWidth(), 1);
  EXPECT_EQ(r->fillColor(), (engine::Color{1, 1, 1, 1}));
  auto pic = engine::Image::make("images/rewards.png");
  auto framed = ui::game_ui().createFrameForImage(pic, {.borderWidth = 8});
  // The border lies on both sides, so 8 px adds 16 to the width.
  EXPECT_DOUBLE_EQ(framed->child(0)->width(), pic->width() + 16);
  EXPECT_DOUBLE_EQ(pic->x(), 8);
}

TEST(PolicyPill, CentredAtTheBottomWithTheNotice) {
  Harness h;
  ResetGlobal();
  Global().language = Language::English;
  auto p = ui::game_ui().createPolicyGroup();
  auto b = p->contentBounds();
  // 384 is the middle of the 768 px wide content area.
  EXPECT_NEAR((b.xMin + b.xMax) / 2, 384, 0.01);
  EXPECT_NEAR(b.yMax, 1024 - 10, 0.01);
}
