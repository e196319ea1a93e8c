// Memory pairs on the virtual clock: the silent peeks of the countdown, a
// miss turning back at 800 ms at no cost, the pairs found from the board's
// own layout up to the review in alphabet order and the score frame, the
// skip button, and the score frame's twins ignoring taps while one plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/constants.h"
#include "minigames/concentration.h"
#include "modules/common/film.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "tests/minigames/fixture.h"
#include "tests/support/golden.h"
#include "foundation/hooks/scenes.h"
#include "modules/common/vutils.h"

using minigames::Concentration;
using minitest::Corner;

namespace {

struct Memory {
  Corner c;
  Concentration* g = nullptr;
  double t0 = 0;  // the countdown's start
  explicit Memory(testing_support::HarnessOptions o = {}, Language lang = Language::Thai) : c(std::move(o), lang) {
    c.playedBefore(7);
    c.openMenu();
    ChangeToMiniGameScene(7);
    c.h.advance(33 + 300 + 50);
    t0 = c.h.rt().clock().nowMs();
    g = dynamic_cast<Concentration*>(c.game(7));
  }
  void tapOn(engine::DisplayObject& o) {
    auto b = o.contentBounds();
    c.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  // A card that is not there fails the test, and nothing is tapped.
  void tapOn(const std::shared_ptr<ui::FlipCard>& card) {
    if (!card) return ADD_FAILURE() << "no such card";
    tapOn(*card);
  }
  std::shared_ptr<ui::FlipCard> cardOf(long id, bool picture) {
    for (auto& k : g->cards)
      if (k->id == id && k->isSpriteCard == picture) return k;
    return nullptr;
  }
  int faceUp() {
    int n = 0;
    for (auto& k : g->cards) n += k->isFaceUp();
    return n;
  }
  // Turns the letter card and the picture card of id, waits for the photo
  // and closes it by a tap.
  void findPair(long id) {
    tapOn(cardOf(id, false));
    tapOn(cardOf(id, true));
    c.h.advance(700 + 500 + 1000);
    auto* photo = c.h.find("letterPhoto");
    ASSERT_TRUE(photo);
    tapOn(*photo);
    c.h.advance(400);
  }
  void findAllPairs() {
    c.h.advance(t0 + 3400 - c.h.rt().clock().nowMs());
    for (auto& l : std::vector<Concentration::Letter>(g->letters)) findPair(l.id);
  }
};

}  // namespace

TEST(Concentration, TheCountdownPeeksAtThreeCardsSilentlyAndTakesNoDraw) {
  Memory m;
  ASSERT_TRUE(m.g);
  ASSERT_EQ(m.g->cards.size(), 12u);
  // A letter card and a picture card for each of six consonants; neither
  // colour is the background's.
  std::set<long> ids;
  for (auto& k : m.g->cards) ids.insert(k->id);
  EXPECT_EQ(ids.size(), 6u);
  EXPECT_NE(m.g->cardColorsIndex.first, m.g->cardColorsIndex.second);
  EXPECT_NE(m.g->cardColorsIndex.first, *m.g->bgColorIndex);
  EXPECT_NE(m.g->cardColorsIndex.second, *m.g->bgColorIndex);

  std::vector<ui::FlipCard*> peeked;
  for (double at : {200.0, 1200.0, 2200.0}) {
    m.c.h.advance(m.t0 + at - m.c.h.rt().clock().nowMs());
    ASSERT_EQ(m.faceUp(), 1) << at;
    for (auto& k : m.g->cards)
      if (k->isFaceUp()) peeked.push_back(k.get());
    EXPECT_FALSE(m.g->firstDraw);
  }
  EXPECT_EQ(std::set<ui::FlipCard*>(peeked.begin(), peeked.end()).size(), 3u);
  EXPECT_EQ(m.c.sound->count(MENU_POP_SOUND), 0);
  EXPECT_FALSE(m.g->isGameStarted);
  // A tap during the countdown turns nothing.
  ASSERT_FALSE(m.g->cards.empty());
  m.tapOn(*m.g->cards[0]);
  EXPECT_EQ(m.faceUp(), 1);
  m.c.h.advance(1300);
  EXPECT_TRUE(m.g->isGameStarted);
  EXPECT_EQ(m.faceUp(), 0);
}

TEST(Concentration, AMissTurnsBackAt800msAtNoCostWhileAFaceUpCardCannotBeTappedAgain) {
  Memory m;
  ASSERT_TRUE(m.g);
  m.c.h.advance(3400);
  ASSERT_GE(m.g->letters.size(), 2u);
  auto a = m.cardOf(m.g->letters[0].id, false);
  auto b = m.cardOf(m.g->letters[1].id, true);
  ASSERT_TRUE(a && b);
  const double before = m.g->starsGauge->remain;
  m.tapOn(*a);
  EXPECT_EQ(m.g->firstDraw, a);
  EXPECT_EQ(m.c.sound->count(MENU_POP_SOUND), 1);
  m.tapOn(*a);  // face up: no second draw of the same card
  EXPECT_FALSE(m.g->secondDraw);
  EXPECT_TRUE(b->isEnabled());  // the others wait for the second card
  const double t = m.c.h.rt().clock().nowMs();
  m.tapOn(*b);
  EXPECT_EQ(m.g->secondDraw, b);
  for (auto& k : m.g->cards) EXPECT_FALSE(k->isEnabled());
  m.c.h.advance(t + 790 - m.c.h.rt().clock().nowMs());
  EXPECT_TRUE(a->isFaceUp() && b->isFaceUp());
  m.c.h.advance(40);
  EXPECT_FALSE(a->isFaceUp() || b->isFaceUp());
  EXPECT_FALSE(m.g->firstDraw || m.g->secondDraw);
  for (auto& k : m.g->cards) EXPECT_TRUE(k->isEnabled());
  // Only the gauge's own draining; no sign, no penalty sound, no pair.
  const double drained = m.c.h.rt().clock().nowMs() - t + 50;
  EXPECT_NEAR(m.g->starsGauge->remain, before - drained, 80);
  EXPECT_FALSE(m.c.h.find("minus5Badge"));
  EXPECT_EQ(m.c.sound->count(NEGATIVE_SOUND), 0);
  EXPECT_EQ(m.g->successCount, 0);
}

TEST(Concentration, AChildFindsEveryPairThenTheReviewInAlphabetOrderAndTheScoreFrame) {
  Memory m;
  ASSERT_TRUE(m.g);
  m.c.h.advance(3400);
  ASSERT_EQ(m.g->letters.size(), 6u);
  // The first pair: judged 700 ms after the second card, the photo 500 ms later.
  const long first = m.g->letters[0].id;
  m.tapOn(m.cardOf(first, true));
  m.tapOn(m.cardOf(first, false));
  m.c.h.advance(680);
  EXPECT_EQ(m.g->successCount, 0);
  m.c.h.advance(40);
  EXPECT_EQ(m.g->successCount, 1);
  EXPECT_TRUE(m.c.h.find("correctSign"));
  EXPECT_TRUE(m.c.h.find("plus5Badge"));
  EXPECT_FALSE(m.c.h.find("letterPhoto"));
  m.c.h.advance(520);
  auto* photo = m.c.h.find("letterPhoto");
  ASSERT_TRUE(photo);
  m.c.h.advance(1000);
  m.tapOn(*photo);
  m.c.h.advance(400);
  EXPECT_FALSE(m.c.h.find("letterPhoto"));
  ASSERT_TRUE(m.cardOf(first, true) && m.cardOf(m.g->letters[1].id, true));
  EXPECT_TRUE(m.g->isRemoved(*m.cardOf(first, true)));
  EXPECT_FALSE(m.cardOf(first, true)->isEnabled());
  EXPECT_TRUE(m.cardOf(m.g->letters[1].id, true)->isEnabled());

  for (std::size_t i = 1; i + 1 < m.g->letters.size(); ++i) m.findPair(m.g->letters[i].id);
  EXPECT_EQ(m.g->successCount, 5);
  // The last pair: the result is stored 700 ms after the second card.
  const long last = m.g->letters.back().id;
  m.tapOn(m.cardOf(last, false));
  m.tapOn(m.cardOf(last, true));
  m.c.h.advance(720);
  auto rec = vutils::loadMinigame(7);
  ASSERT_TRUE(rec);
  EXPECT_GT(rec->accurate, 0);
  EXPECT_DOUBLE_EQ(rec->accurate, m.g->accurate);
  m.c.h.advance(1500);
  ASSERT_TRUE(m.c.h.find("letterPhoto"));
  m.tapOn(*m.c.h.find("letterPhoto"));
  m.c.h.advance(300);
  EXPECT_FALSE(m.g->skipBtn);  // win comes 500 ms after the photo closed
  m.c.h.advance(700);
  ASSERT_TRUE(m.g->skipBtn);

  // The review: twins in ascending code points, whatever the order found.
  ASSERT_TRUE(m.g->resultGroup);
  std::vector<long> shown, sorted;
  for (auto& t : m.g->resultGroup->twinCards) shown.push_back(t->id);
  for (auto& l : m.g->letters) sorted.push_back(l.id);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(shown, sorted);
  for (auto& t : m.g->resultGroup->twinCards) EXPECT_EQ(t->first->letterStr, t->second->letterStr);
  // One twin after another grows, 1 s after the start and every 2 s.
  auto& twins = m.g->resultGroup->twinCards;
  ASSERT_GE(twins.size(), 2u);
  m.c.h.advance(1000 + 600);
  EXPECT_NEAR(twins[0]->xScale(), 1.15, 1e-6);
  m.c.h.advance(2000);
  EXPECT_NEAR(twins[0]->xScale(), 1, 1e-6);
  EXPECT_NEAR(twins[1]->xScale(), 1.15, 1e-6);
  EXPECT_FALSE(m.g->scoreFrame);
  m.c.h.advance(13500 - 3600 + 400);  // report at 13.5 s, then the film
  ASSERT_TRUE(m.g->scoreFrame);
  m.c.h.advance(1500);
  EXPECT_EQ(m.g->starCount, minigames::Game::starsFor(m.g->accurate));
  ASSERT_TRUE(m.g->okButton);
  auto ok = m.g->okButton->contentBounds();
  m.c.h.tap((ok.xMin + ok.xMax) / 2, (ok.yMin + ok.yMax) / 2);
  m.c.h.advance(400);
  EXPECT_EQ(m.c.sb->currentName(), "minigame-scene");
}

TEST(Concentration, SkipEndsTheReviewAtOnceAndAScoreFrameTwinIgnoresTapsWhileAnotherPlays) {
  Memory m;
  ASSERT_TRUE(m.g);
  m.findAllPairs();
  m.c.h.advance(600 + 1000 + 300);  // win, the first twin playing
  ASSERT_TRUE(m.g->skipBtn && m.g->resultGroup);
  m.tapOn(*m.g->skipBtn);
  m.c.h.advance(400);
  ASSERT_TRUE(m.g->scoreFrame);
  for (auto& k : m.g->resultGroup->cards)
    if (auto* s = dynamic_cast<spriteHelper::LetterSprite*>(k->sprite.get()); s && s->sprite) {
      EXPECT_FALSE(s->sprite->isPlaying());
      EXPECT_EQ(s->sprite->currentFrame(), 1);
    }
  m.c.h.advance(1500);

  auto& twins = m.g->resultGroup->twinCards;
  ASSERT_GE(twins.size(), 2u);
  m.tapOn(*twins[0]->second);
  EXPECT_TRUE(m.g->isBusy);
  m.tapOn(*twins[1]->first);
  m.c.h.advance(600);
  EXPECT_GT(twins[0]->xScale(), 1.1);
  EXPECT_NEAR(twins[1]->xScale(), 1, 1e-6);
  ASSERT_TRUE(m.c.h.runFramesUntil([&] { return !m.g->isBusy; }, 20000));
  EXPECT_NEAR(twins[0]->xScale(), 1, 1e-6);
  m.c.h.advance(1100);  // the buttons' one-second guard
  m.tapOn(*twins[1]->first);
  m.c.h.advance(600);
  EXPECT_GT(twins[1]->xScale(), 1.1);
}

TEST(Concentration, TheBoardMidPlayOnEveryScreen) {
  minitest::forPlayShots([](testing_support::HarnessOptions o, Language lang, const std::string& tag) {
    Memory m(std::move(o), lang);
    ASSERT_TRUE(m.g);
    m.c.h.advance(3400);
    ASSERT_GE(m.g->letters.size(), 2u);
    // A letter card and another letter's picture card face up.
    m.tapOn(m.cardOf(m.g->letters[0].id, false));
    m.tapOn(m.cardOf(m.g->letters[1].id, true));
    m.c.h.advance(400);
    EXPECT_TRUE(testing_support::matchesGolden(m.c.h.picture().get(), "minigames/concentration-play-" + tag));
  });
}

TEST(Concentration, TheReviewAndTheScoreFrameOnThePhone) {
  AppRandom().seed(7);
  Memory m(testing_support::drawingAt(testing_support::kPictureScreens[0].w, testing_support::kPictureScreens[0].h));
  ASSERT_TRUE(m.g);
  m.findAllPairs();
  m.c.h.advance(600 + 1000 + 2000 + 600);  // the second twin grown
  EXPECT_TRUE(testing_support::matchesGolden(m.c.h.picture().get(), "minigames/concentration-review-phone-th"));
  m.tapOn(*m.g->skipBtn);
  m.c.h.advance(400 + 1500);
  EXPECT_TRUE(testing_support::matchesGolden(m.c.h.picture().get(), "minigames/concentration-score-phone-th"));
}
