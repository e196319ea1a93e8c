/*
 * Checks the flip cards and the grid that pairs them. A card has a face group and a back that turn
 * together: the visible side changes halfway through the flip, by alpha, while the x scale of the
 * hidden side is -1. Flips run on the harness clock and report through callbacks, and a tap starts
 * one only while the card is enabled. The grid makes two cards for each letter, one with text and
 * one with a sprite, and joins them as twins.
 */
#include "ui/flip_cards.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/constants.h"
#include "tests/support/harness.h"
#include "tests/ui/channel_recorder.h"
#include "ui/game_ui.h"

using testing_support::Harness;

namespace {
// The time from the start at which the shown side swaps, and the flip's end.
std::pair<double, double> flipTimes(Harness& h, ui::FlipCard& c, bool front) {
  // -1 means the moment was not seen, so a flip that never swaps fails the comparison instead of
  // passing as 0.
  double start = h.rt().getTimer(), swap = -1, end = -1;
  bool done = false;
  auto onDone = [&](ui::FlipEvent&) { done = true; };
  // The second argument of frontFlip() silences its sound; backFlip() is called without one.
  front ? c.frontFlip(onDone, true) : c.backFlip(onDone);
  // The limit of 60 frames ends the loop if the callback never comes; the end time is then far
  // from the expected one.
  for (int i = 0; i < 60 && !done; ++i) {
    h.frame();
    bool faceShown = c.faceGroup->alpha() > 0.5;
    // Keeps only the first frame on which the wanted side is the visible one.
    if (swap < 0 && faceShown == front) swap = h.rt().getTimer() - start;
  }
  end = h.rt().getTimer() - start;
  return {swap, end};
}
}  // namespace

TEST(FlipCard, AFlipTakesItsDurationAndSwapsAtHalf) {
  // The second duration has a half of 166.5 ms, so the swap is also checked at a time that is not
  // a whole number.
  for (double d : {300.0, 333.0}) {
    Harness h;
    ChannelRecorder::install();
    auto c = ui::game_ui().createFlipableCard("ก", {.duration = d});
    EXPECT_FALSE(c->isFaceUp());
    // Face down, the face is mirrored in advance, so the turn brings it to 1 and readable. After
    // the flip the back is the mirrored side.
    EXPECT_DOUBLE_EQ(c->faceGroup->xScale(), -1);
    auto [swap, end] = flipTimes(h, *c, true);
    EXPECT_NEAR(swap, d / 2, 17) << d;
    EXPECT_NEAR(end, d, 17) << d;
    EXPECT_DOUBLE_EQ(c->faceGroup->xScale(), 1);
    EXPECT_DOUBLE_EQ(c->back->xScale(), -1);
    EXPECT_FALSE(c->isEnabled());  // frontFlip leaves it disabled
    auto [swapBack, endBack] = flipTimes(h, *c, false);
    EXPECT_NEAR(swapBack, d / 2, 17);
    EXPECT_NEAR(endBack, d, 17);
    EXPECT_DOUBLE_EQ(c->back->alpha(), 1);
    EXPECT_FALSE(c->isEnabled());  // backFlip does not enable it
  }
}

TEST(FlipCard, SilentFrontFlipStillCallsOnDraw) {
  Harness h;
  auto rec = ChannelRecorder::install();
  int draws = 0;
  ui::FlipCard* drawn = nullptr;
  auto c = ui::game_ui().createFlipableCard("ก", {.onDraw = [&](ui::FlipEvent& e) { ++draws, drawn = e.card; }});
  // Both the callback and the sound are left out, yet onDraw still runs: it does not depend on
  // either.
  c->frontFlip({}, true);
  h.advance(400);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(drawn, c.get());
  EXPECT_TRUE(rec->calls.empty());
  c->backFlip();
  h.advance(400);
  c->frontFlip();
  // The count is still 1 after a back flip and a front flip, so the back flip made no sound. The
  // front flip plays its own at the start, before a frame has run.
  ASSERT_EQ(rec->calls.size(), 1u);
  EXPECT_EQ(rec->calls[0].soundId, MENU_POP_SOUND);
  EXPECT_EQ(rec->calls[0].channel, EFX_CHANNEL);
}

TEST(FlipCard, ATapTurnsItFaceUpAndLeavesItDisabled) {
  Harness h;
  ChannelRecorder::install();
  int drawed = 0;
  auto c = ui::game_ui().createFlipableCard("ข", {.onDrawed = [&](ui::FlipEvent&) { ++drawed; }});
  c->setPosition(300, 400);
  EXPECT_TRUE(c->isEnabled());
  EXPECT_NE(c->text, nullptr);  // added at once without addContentLater
  h.touchBegan(300, 400);
  h.touchEnded(300, 400);
  // Disabled by the tap itself, before the flip has advanced, so a quick second tap cannot start
  // another flip.
  EXPECT_FALSE(c->isEnabled());
  h.advance(400);
  EXPECT_EQ(drawed, 1);
  EXPECT_TRUE(c->isFaceUp());
  // The same 1100 ms pass before each of the two later taps, so enable() is the only difference
  // between them.
  h.advance(1100);
  h.touchBegan(300, 400);
  h.touchEnded(300, 400);
  h.advance(400);
  EXPECT_TRUE(c->isFaceUp());  // disabled: the tap did nothing
  c->enable();
  h.advance(1100);
  h.touchBegan(300, 400);
  h.touchEnded(300, 400);
  h.advance(400);
  EXPECT_FALSE(c->isFaceUp());
  // Turning the card face down by tap does not call onDrawed again.
  EXPECT_EQ(drawed, 1);
}

TEST(FlipCard, CorrectSignBlinksThenCallsBack) {
  Harness h;
  ChannelRecorder::install();
  auto c = ui::game_ui().createFlipableCard("ค", {.addContentLater = true});
  // With addContentLater the text stays null until addContent(), so code must not use it before.
  EXPECT_EQ(c->text, nullptr);
  c->addContent();
  ASSERT_TRUE(c->correctImg);
  EXPECT_DOUBLE_EQ(c->correctImg->alpha(), 0);
  // The sign has to be the last child, or the letter would be drawn over it.
  EXPECT_EQ(c->faceGroup->children().back(), c->correctImg);
  bool done = false;
  c->animateCorrect([&](ui::FlipEvent&) { done = true; });
  // The sign is sampled at 150, 590 and 910 ms: fully visible at the first two, faded out and
  // reported as done by the last.
  h.advance(150);
  EXPECT_DOUBLE_EQ(c->correctImg->alpha(), 1);
  h.advance(440);
  EXPECT_DOUBLE_EQ(c->correctImg->alpha(), 1);
  h.advance(320);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(c->correctImg->alpha(), 0);
}

TEST(TwinCardGrid, FourLettersGiveEightCardsInTwoColumnsWithDistinctColours) {
  Harness h;
  ChannelRecorder::install();
  std::vector<ui::TwinLetter> letters = {{"ก", "3585"}, {"ข", "3586"}, {"ค", "3588"}, {"ง", "3591"}};
  // Each background colour is tried, since the two card colours must differ from it and from each
  // other.
  for (int bg = 1; bg <= 6; ++bg) {
    auto g = ui::game_ui().getSomethingAwesome(letters, {.bgColorIndex = bg});
    ASSERT_EQ(g->cards.size(), 8u);
    ASSERT_EQ(g->twinCards.size(), 4u);
    EXPECT_NE(g->cardColorIndex, bg);
    EXPECT_NE(g->cardColorIndex2, bg);
    EXPECT_NE(g->cardColorIndex, g->cardColorIndex2);
    std::set<double> xs, ys;
    // The sets drop repeated positions: four pairs at two x and two y values form a 2 x 2
    // arrangement.
    for (auto& t : g->twinCards) xs.insert(t->x()), ys.insert(t->y());
    EXPECT_EQ(xs.size(), 2u);
    EXPECT_EQ(ys.size(), 2u);
    const auto& t = *g->twinCards[1];
    // The pair at index i owns cards 2i and 2i + 1, so pair 1 has cards 2 and 3.
    EXPECT_EQ(t.first, g->cards[2]);
    EXPECT_EQ(t.second, g->cards[3]);
    EXPECT_EQ(t.id, 3586);
    // The second card's x is relative to the pair: the first card's width plus a gap of 12 px.
    EXPECT_DOUBLE_EQ(t.second->x(), t.first->width() + 12);
    EXPECT_TRUE(t.second->isSpriteCard);
  }
}

TEST(TwinCardGrid, ShowFrontLeavesEveryCardFaceUpAndDisabled) {
  Harness h;
  ChannelRecorder::install();
  auto g = ui::game_ui().getSomethingAwesome({{"ก", "3585"}, {"ข", "3586"}}, {.cardColorIndex = 1, .cardColorIndex2 = 2});
  EXPECT_EQ(g->cardColorIndex, 1);
  // No frame is run afterwards: the cards are turned at once, not by an animated flip.
  g->showFront();
  for (auto& c : g->cards) {
    EXPECT_TRUE(c->isFaceUp());
    EXPECT_FALSE(c->isEnabled());
    EXPECT_DOUBLE_EQ(c->faceGroup->alpha(), 1);
    if (c->isSpriteCard) {
      EXPECT_NE(c->sprite, nullptr);
      // The sprite is chosen by the card's own id, which ties it to the letter on its twin.
      EXPECT_EQ(c->spriteId, c->id);
    } else {
      EXPECT_NE(c->text, nullptr);
    }
  }
  g->hideBackground(0.5);
  EXPECT_DOUBLE_EQ(g->cards[0]->background->alpha(), 0.5);
}
