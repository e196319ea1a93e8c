// Each legacy game played by a scripted child on the virtual clock, to a win
// and to a time-out. The child finds its targets in the game's own layout:
// the right card and the gap of a word, the asked letter's card, the two
// cards of a pair, a pen's ring, a choice's answer.

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "legacy/kit_internal.h"
#include "modules/common/film.h"
#include "tests/legacy/fixture.h"
#include "tests/support/leftovers.h"
#include "thai/thairender.h"
#include "ui/flip_cards.h"
#include "writing/pen/pen.h"
#include "foundation/global.h"

using legacy_test::Kit;

namespace {

// Word completion: the card that belongs to the word, dropped on its gap.
void solveWord(Kit& k) {
  auto& m = k.m();
  ASSERT_TRUE(k.until([&] {
    return m.wordCompletion().word && !m.choices.empty() && m.timeGague && m.timeGague->isRunning &&
           !m.timeGague->isPaused;
  }));
  legacy::ChoicePtr right;
  for (auto& c : m.choices)
    if (c->answer.lock()) right = c;
  ASSERT_TRUE(right);
  auto gap = m.gameGroup->localToContent(*m.wordCompletion().word->xChoice, *m.wordCompletion().word->yChoice);
  k.dragTo(*right, gap.x, gap.y);
}

void playWords(const std::string& game) {
  Kit k;
  k.start(game);
  auto& m = k.m();
  ASSERT_TRUE(m.gameType == (game == "words" ? legacy::GameType::LetterCompletion : legacy::GameType::VowelCompletion));
  ASSERT_EQ(m.wordCompletion().words.size(), 4u);
  for (int w = 0; w < 4; ++w) {
    const int before = m.successCount;
    solveWord(k);
    ASSERT_TRUE(k.until([&] { return m.successCount == before + 1; }, 10000)) << "word " << w + 1;
    EXPECT_FALSE(m.isTimeOuted);
  }
  ASSERT_TRUE(k.until([&] { return k.frameShown(); }, 20000));
  EXPECT_EQ(m.starCount, 3);
  EXPECT_EQ(m.progressBar->getScore(), 4);
  EXPECT_EQ(k.sound->count(NEGATIVE_SOUND), 0);
  // OK returns to the menu with the stars.
  k.tapOn(*m.okButton);
  EXPECT_EQ(Global().nextScene, "minigame-scene");
  EXPECT_EQ(Global().previousScene, "minigame" + std::to_string(legacy::legacyGameId(game)));
}

}  // namespace

TEST(LegacyGames, WordCompletionIsWonWordByWord) { playWords("words"); }
TEST(LegacyGames, VowelCompletionIsWonWordByWord) { playWords("vowels"); }

TEST(LegacyGames, WordCompletionLeftAloneRunsOutOfTime) {
  Kit k;
  k.start("words");
  ASSERT_TRUE(k.until([&] { return k.bandShown(); }, 120000));
  EXPECT_TRUE(k.m().isTimeOuted);
  EXPECT_EQ(k.m().progressBar->getScore(), 0);
  EXPECT_GE(k.sound->count(ALARM_SOUND) + k.sound->count(FAIL_SOUND), 1);
}

// A right card held over the gap and over a wrong card lying there is still
// judged right: an overlap of two cards changes nothing.
TEST(LegacyGames, ARightCardOverTheGapAndAnotherCardIsRight) {
  Kit k;
  k.start("words");
  auto& m = k.m();
  ASSERT_TRUE(k.until([&] { return m.timeGague && m.timeGague->isRunning; }));
  legacy::ChoicePtr right, wrong;
  for (auto& c : m.choices) (c->answer.lock() ? right : wrong) = c;
  auto gap = m.gameGroup->localToContent(*m.wordCompletion().word->xChoice, *m.wordCompletion().word->yChoice);
  // A wrong card (a lure) let go beside the gap stays there, over its edge.
  k.dragTo(*wrong, gap.x + 50, gap.y);
  k.h.advance(100);
  EXPECT_NEAR(Kit::at(*wrong).x, gap.x + 50, 2);
  // The right card comes up from its row: it meets the gap first, then the
  // wrong card, and is let go over both.
  auto from = Kit::at(*right);
  k.h.touchBegan(from.x, from.y);
  for (int s = 1; s <= 20; ++s) k.h.touchMoved(gap.x - 5, from.y + (gap.y - from.y) * s / 20);
  k.h.frame(), k.h.frame();
  EXPECT_TRUE(m.matchSuccess) << "an overlap of two cards changes nothing";
  k.h.touchEnded(gap.x - 5, gap.y);
  ASSERT_TRUE(k.until([&] { return m.successCount == 1; }, 8000));
  EXPECT_EQ(k.sound->count(NEGATIVE_SOUND), 0);
  EXPECT_EQ(m.progressBar->getScore(), 1);
}

TEST(LegacyGames, GuessingIsWonByQuickRightTaps) {
  Kit k;
  k.start("guessing");
  auto& m = k.m();
  ASSERT_TRUE(m.gameType == legacy::GameType::LettersGuessing);
  for (int i = 1; i <= 4; ++i) {
    auto& guess = m.letterGuessing();
    ASSERT_TRUE(k.until([&] { return guess.letterIndex == i && !m.choices.empty() && m.timeGague->isRunning; }, 20000));
    k.h.advance(900);  // the cards have popped in
    legacy::ChoicePtr right;
    for (auto& c : m.choices)
      if (c->letterStr == m.letterGuessing().letterStr) right = c;
    ASSERT_TRUE(right);
    k.tapOn(*right);
    EXPECT_EQ(m.letterGuessing().spriteCards.back().starCount, 3) << "letter " << i;
    ASSERT_TRUE(k.until([&] { return !m.timeGague->isRunning || guess.letterIndex > i || k.frameShown(); }, 20000));
  }
  ASSERT_TRUE(k.until([&] { return m.successCount == 4; }, 30000));
  m.showScoreFrame(engine::Group::make());
  EXPECT_EQ(m.starCount, 3);
}

// A right tap's stars by how long the child took: three within a second,
// two within two, one after that.
TEST(LegacyGames, GuessingStarsFollowTheReactionTime) {
  Kit k;
  k.start("guessing");
  auto& m = k.m();
  const std::pair<double, int> taps[] = {{1100, 2}, {2100, 1}, {950, 3}, {1900, 2}};
  for (int i = 1; i <= 4; ++i) {
    auto& guess = m.letterGuessing();
    ASSERT_TRUE(k.until([&] { return guess.letterIndex == i && !m.choices.empty() && m.timeGague->isRunning; }, 20000));
    const auto [after, stars] = taps[i - 1];
    ASSERT_TRUE(k.until([&] { return m.timeGague->getElapsed() >= after; }, 5000));
    legacy::ChoicePtr right;
    for (auto& c : m.choices)
      if (c->letterStr == guess.letterStr) right = c;
    ASSERT_TRUE(right);
    k.tapOn(*right);
    EXPECT_EQ(guess.spriteCards.back().starCount, stars) << "tapped after " << after << " ms";
    ASSERT_TRUE(k.until([&] { return !m.timeGague->isRunning || guess.letterIndex > i || k.frameShown(); }, 20000));
  }
}

TEST(LegacyGames, GuessingLeftAloneFailsLetterByLetter) {
  Kit k;
  k.start("guessing");
  ASSERT_TRUE(k.until([&] { return k.bandShown(); }, 120000));
  EXPECT_EQ(k.m().letterGuessing().letterIndex, 4);
  EXPECT_EQ(k.m().progressBar->getScore(), 0);
  for (auto& c : k.m().letterGuessing().spriteCards) EXPECT_EQ(c.starCount, 0);
}

TEST(LegacyGames, CardFlipIsWonPairByPair) {
  Kit k;
  k.start("flip");
  auto& m = k.m();
  ASSERT_EQ(m.cardFlip().cards.size(), 8u);
  ASSERT_TRUE(k.until([&] { return m.isGameStarted && m.cardFlip().cards[0]->isEnabled(); }, 10000));
  for (auto& l : m.cardFlip().letters) {
    std::vector<std::shared_ptr<ui::FlipCard>> pair;
    for (auto& c : m.cardFlip().cards)
      if (c->id == l.id) pair.push_back(c);
    ASSERT_EQ(pair.size(), 2u);
    const int before = m.successCount;
    k.tapOn(*pair[0]);
    k.h.advance(400);
    k.tapOn(*pair[1]);
    ASSERT_TRUE(k.until([&] { auto p = m.cardFlip().letterPhoto.lock(); return p && !p->isRemoved(); }, 10000));
    EXPECT_EQ(m.successCount, before + 1);
    ASSERT_TRUE(k.until([&] {
      auto p = std::dynamic_pointer_cast<PhotoLetterPopup>(m.cardFlip().letterPhoto.lock());
      return p && p->okButton && p->okButton->alpha() > 0.99;
    }, 15000));
    std::dynamic_pointer_cast<PhotoLetterPopup>(m.cardFlip().letterPhoto.lock())->close();
    auto& photo = m.cardFlip().letterPhoto;
    ASSERT_TRUE(k.until([&] { return photo.expired() || photo.lock()->isRemoved(); }, 5000));
    k.h.advance(800);
  }
  ASSERT_TRUE(k.until([&] { return m.cardFlip().endingRunning || m.cardFlip().endingSkipped; }, 10000));
  ASSERT_TRUE(k.until([&] { return m.skipBtn->alpha() > 0.99; }, 5000));
  k.tapOn(*m.skipBtn);
  ASSERT_TRUE(k.until([&] { return k.frameShown(); }, 10000));
  EXPECT_GE(m.starCount, 1);
  EXPECT_EQ(m.progressBar->getScore(), 4);
}

TEST(LegacyGames, CardFlipWithWrongPairsRunsOutOfTime) {
  Kit k;
  k.start("flip");
  auto& m = k.m();
  ASSERT_TRUE(k.until([&] { return m.isGameStarted && m.cardFlip().cards[0]->isEnabled(); }, 10000));
  // Two cards of different letters turn back and cost nothing.
  std::shared_ptr<ui::FlipCard> a = m.cardFlip().cards[0], b;
  for (auto& c : m.cardFlip().cards)
    if (c->id != a->id) b = c;
  const long shownBefore = *m.gameWatch->currentSecs;
  k.tapOn(*a);
  k.h.advance(400);
  k.tapOn(*b);
  k.h.advance(2000);
  EXPECT_FALSE(a->isFaceUp());
  EXPECT_FALSE(b->isFaceUp());
  EXPECT_TRUE(a->isEnabled());
  EXPECT_EQ(m.successCount, 0);
  EXPECT_GE(*m.gameWatch->currentSecs, shownBefore - 3);
  ASSERT_TRUE(k.until([&] { return k.bandShown(); }, 90000));
  for (auto& c : m.cardFlip().cards) EXPECT_FALSE(c->isEnabled());
}

namespace {
// The ring of the pen's letter.
std::shared_ptr<legacy::Ring> ringOf(Kit& k, const legacy::LinePen& p) {
  for (auto& r : k.m().lineMatching().ansRings)
    if (r->sensor && r->sensor->key == p.key) return r;
  return nullptr;
}
}  // namespace

TEST(LegacyGames, LineMatchingIsWonLineByLine) {
  Kit k;
  k.start("lines");
  auto& m = k.m();
  ASSERT_EQ(m.lineMatching().pens.size(), 4u);
  ASSERT_TRUE(k.until([&] { return m.gameWatch->isRunning; }, 5000));
  bool finished = false;
  m.onGameFinish = [&] { finished = true; };
  for (std::size_t i = 0; i < m.lineMatching().pens.size(); ++i) {
    k.h.advance(1200);
    auto& p = *m.lineMatching().pens[i];
    auto ring = ringOf(k, p);
    ASSERT_TRUE(ring);
    auto r = Kit::at(*ring);
    k.dragTo(*p.pen, r.x, r.y);
    auto& lines = m.lineMatching();
    ASSERT_TRUE(k.until([&] { return lines.lineSuccessCount == static_cast<int>(i) + 1 || finished; }, 10000))
        << "pen " << i + 1;
    EXPECT_TRUE(p.endMarker);
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(k.sound->count(NEGATIVE_SOUND), 0);
}

TEST(LegacyGames, LineMatchingLeftAloneRunsOutOfTime) {
  Kit k;
  k.start("lines");
  ASSERT_TRUE(k.until([&] { return k.bandShown(); }, 60000));
  for (auto& p : k.m().lineMatching().pens) EXPECT_FALSE(p->endMarker);
}

// Only an overlap that begins is judged at the pen's tip: the end of an
// overlap with a wrong ring, or with a wall, takes nothing back.
TEST(LegacyGames, ThePensTipJudgesOnlyTheStartOfAnOverlap) {
  Kit k;
  k.start("lines");
  auto& m = k.m();
  ASSERT_TRUE(k.until([&] { return m.gameWatch->isRunning; }, 5000));
  auto& p = *m.lineMatching().pens[0];
  p.listening = true;
  std::shared_ptr<legacy::Ring> wrong;
  for (auto& r : m.lineMatching().ansRings)
    if (r->sensor->key != p.key) wrong = r;
  engine::physics::CollisionEvent e;
  e.phase = engine::physics::CollisionPhase::Ended;
  m.lineMatching().onPenSensorCollision(e, p, *wrong->sensor);
  m.lineMatching().onPenSensorCollision(e, p, dynamic_cast<legacy::KitSensor&>(*m.lineMatching().walls.front()));
  EXPECT_EQ(k.sound->count(NEGATIVE_SOUND), 0);
  EXPECT_TRUE(p.listening);
  e.phase = engine::physics::CollisionPhase::Began;
  m.lineMatching().onPenSensorCollision(e, p, *wrong->sensor);
  EXPECT_EQ(k.sound->count(NEGATIVE_SOUND), 1);
  EXPECT_FALSE(p.listening);
}

TEST(LegacyGames, DragMatchingIsWonChoiceByChoice) {
  Kit k;
  k.start("matching");
  auto& m = k.m();
  ASSERT_TRUE(m.gameType == legacy::GameType::Matching);
  ASSERT_TRUE(k.until([&] { return m.gameWatch->isRunning; }, 5000));
  const auto choices = m.choices;
  for (auto& c : choices) {
    const int before = m.successCount;
    auto ans = c->answer.lock();
    ASSERT_TRUE(ans);
    auto to = Kit::at(*ans);
    k.dragTo(*c, to.x, to.y);
    ASSERT_TRUE(k.until([&] { return m.successCount == before + 1; }, 10000));
    ASSERT_TRUE(k.until([&] { return c->alpha() == 0 && !m.choices.empty(); }, 10000));
    k.h.advance(3000);
  }
  ASSERT_TRUE(k.until([&] { return k.frameShown(); }, 20000));
  EXPECT_GE(m.starCount, 2);
}

TEST(LegacyGames, DragMatchingWithAWrongDropRunsOutOfTime) {
  Kit k;
  k.start("matching");
  auto& m = k.m();
  ASSERT_TRUE(k.until([&] { return m.gameWatch->isRunning; }, 5000));
  auto c = m.choices[0];
  std::shared_ptr<engine::DisplayObject> other;
  for (auto& a : m.answers)
    if (a != c->answer.lock()) other = a;
  auto to = Kit::at(*other);
  k.dragTo(*c, to.x, to.y);
  ASSERT_TRUE(k.until([&] { return k.sound->count(NEGATIVE_SOUND) == 1; }, 5000));
  ASSERT_TRUE(k.until([&] { return std::abs(c->x() - c->xStart) < 0.5 && !c->disabled; }, 5000));
  EXPECT_EQ(m.successCount, 0);
  ASSERT_TRUE(k.until([&] { return k.bandShown(); }, 60000));
}

// The retry of the time-up band sets the game up again in the same colours.
TEST(LegacyGames, TheRetryButtonStartsTheGameAgain) {
  Kit k;
  k.start("lines");
  auto& m = k.m();
  const std::string colour = m.bgColor;
  ASSERT_TRUE(k.until([&] { return k.bandShown(); }, 60000));
  ASSERT_TRUE(k.until([&] { return m.timeUpButton->alpha() == 1; }, 3000));
  k.tapOn(*m.timeUpButton);
  k.h.advance(100);
  EXPECT_FALSE(m.isTimeOuted);
  EXPECT_EQ(m.bgColor, colour);
  ASSERT_TRUE(k.until([&] { return m.gameWatch && m.gameWatch->isRunning; }, 5000));
  EXPECT_EQ(*m.gameWatch->currentSecs, 30);
  EXPECT_EQ(m.lineMatching().pens.size(), 4u);
}

// The reaction-time ticker of a guessing turn: the next turn started while
// the last one's ticker still runs replaces it, so one ticker runs, and none
// of the last turn's timers or transitions is left.
TEST(LegacyGames, ANewGuessingTurnReplacesTheTickerStillRunning) {
  Kit k;
  testing_support::Span before;
  k.start("guessing");
  auto& m = k.m();
  auto& guess = m.letterGuessing();
  ASSERT_TRUE(k.until([&] { return guess.letterIndex == 1 && !m.choices.empty() && m.timeGague->isRunning; }, 20000));
  k.h.advance(300);
  ASSERT_TRUE(k.h.rt().timers().isActive(m.letterGuessing().elapsedTxtTimer)) << "the ticker runs";
  before.close();
  m.letterGuessing().nextGuessingLetter();
  k.h.advance(300);
  EXPECT_EQ(m.letterGuessing().letterIndex, 2);
  EXPECT_TRUE(k.h.rt().timers().isActive(m.letterGuessing().elapsedTxtTimer));
  EXPECT_EQ(before.stillRunning(k.h.rt()), "");
}
