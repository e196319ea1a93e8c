// Game 1, sequencing, on the virtual clock: the bounded draws of the run,
// the hints and the lure; a child dragging every card into its blank (found
// from the cards' and slots' places), the lure dropped on a blank, a card
// dropped on a hint; the walk along the run and the score frame; a list too
// short to play; and the board on the three screens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>

#include "foundation/constants.h"
#include "minigames/refusal.h"
#include "minigames/sequencing.h"
#include "modules/common/tables.h"
#include "tests/minigames/board_fixture.h"
#include "tests/support/golden.h"
#include "modules/common/vutils.h"

using minigames::Sequencing;
using minitest::BoardPlay;

namespace {

std::vector<std::pair<minigames::LetterKey, std::string>> firstConsonants(std::size_t n) {
  auto all = Sequencing::lettersData();
  all.resize(std::min(n, all.size()));
  return all;
}

struct DataReset {
  ~DataReset() { Sequencing::setLettersData(std::nullopt); }
};

minigames::SequenceSlot* blankSlotFor(Sequencing& g, const std::string& id) {
  for (auto& s : g.answers)
    if (s->isBlank() && std::to_string(s->key) == id) return s.get();
  return nullptr;
}

void dragTo(BoardPlay& c, minigames::SequenceCard& card, const engine::DisplayObject& target) {
  c.stroke(BoardPlay::centre(card), BoardPlay::centre(target));
}

// Drags every card with a blank into it, waiting out each solving.
void solveAll(BoardPlay& c, Sequencing& g) {
  for (auto& k : g.choices)
    if (auto* slot = blankSlotFor(g, k->id)) {
      dragTo(c, *k, *slot);
      c.h.advance(1100 + 400 + 200 + 3000);
    }
}

}  // namespace

TEST(SequencingDraws, HintsAreNeverEqualNorNeighboursAndEveryOtherPairOccurs) {
  AppRandom().seed(3);
  for (int length : {3, 4, 6}) {
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 2000; ++i) {
      auto h = Sequencing::generateHintOffsets(length);
      ASSERT_TRUE(h);
      ASSERT_GT(std::abs(h->first - h->second), 1) << length;
      ASSERT_GE(std::min(h->first, h->second), 1);
      ASSERT_LE(std::max(h->first, h->second), length);
      seen.insert(*h);
    }
    int pairs = 0;  // ordered pairs at least two apart
    for (int a = 1; a <= length; ++a)
      for (int b = 1; b <= length; ++b) pairs += std::abs(a - b) > 1;
    EXPECT_EQ(static_cast<int>(seen.size()), pairs) << length;
  }
  // A run of 3 whose first hint is the middle has no partner: never drawn,
  // and no endless redraw. Shorter runs have no two such hints at all.
  EXPECT_FALSE(Sequencing::generateHintOffsets(2));
  EXPECT_FALSE(Sequencing::generateHintOffsets(0));
}

TEST(SequencingDraws, TheRunNeverStartsAtTheFirstConsonantAndTheLureLiesOutsideIt) {
  AppRandom().seed(5);
  const auto& all = Sequencing::lettersData();
  ASSERT_EQ(all.size(), 44u);
  std::set<int> starts;
  for (int i = 0; i < 3000; ++i) {
    auto run = Sequencing::getRandomLetters(all, 6);
    ASSERT_TRUE(run);
    ASSERT_EQ(run->letters.size(), 6u);
    starts.insert(run->start);
    EXPECT_EQ(run->letters[0], all[static_cast<std::size_t>(run->start)]);
    for (int lure : Sequencing::getLureLetters(44, run->start, 6, 1))
      ASSERT_TRUE(lure < run->start || lure >= run->start + 6);
  }
  EXPECT_EQ(*starts.begin(), 1);    // the second consonant
  EXPECT_EQ(*starts.rbegin(), 38);  // the run ends on the last one
  // Too short a list: no run; too few letters outside: what there is.
  EXPECT_FALSE(Sequencing::getRandomLetters(firstConsonants(6), 6));
  EXPECT_TRUE(Sequencing::getRandomLetters(firstConsonants(7), 6));
  EXPECT_EQ(Sequencing::getLureLetters(7, 1, 6, 1), std::vector<int>{0});
  EXPECT_TRUE(Sequencing::getLureLetters(6, 0, 6, 1).empty());
}

TEST(Sequencing, AChildSolvesTheRunWithOneWrongLureAndAHintDropAndSeesTheWalkAndTheScore) {
  BoardPlay c;
  AppRandom().seed(11);
  auto& g = c.play<Sequencing>(1);
  ASSERT_FALSE(g.refused);
  ASSERT_EQ(g.answers.size(), 6u);
  ASSERT_EQ(g.choices.size(), 5u);
  EXPECT_TRUE(g.gameWatch->isRunning);
  // The hints show their letters, the blanks do not.
  int shown = 0;
  for (auto& s : g.answers) shown += s->text->alpha() == 1;
  EXPECT_EQ(shown, 2);

  // A right card dropped on a hint: home again, no penalty, no pause.
  minigames::SequenceCard* lure = nullptr;
  for (auto& card : g.choices)
    if (card->id.empty()) lure = card.get();
  ASSERT_TRUE(lure);
  minigames::SequenceSlot* hint = nullptr;
  for (auto& s : g.answers)
    if (s->hint) hint = s.get();
  auto* someCard = g.choices[0].get() == lure ? g.choices[1].get() : g.choices[0].get();
  const double homeX = someCard->x(), homeY = someCard->y();
  const double remain0 = g.starsGauge->remain, t0 = c.h.rt().clock().nowMs();
  dragTo(c, *someCard, *hint);
  c.h.advance(200);
  EXPECT_DOUBLE_EQ(someCard->x(), homeX);
  EXPECT_DOUBLE_EQ(someCard->y(), homeY);
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 0);
  EXPECT_NEAR(g.starsGauge->remain, remain0 - (c.h.rt().clock().nowMs() - t0), 40);  // only the time that passed
  for (auto& card : g.choices) EXPECT_TRUE(card->enabled);

  // The lure on a blank: held for 1000 ms, then the wrong sign and 5 s off.
  minigames::SequenceSlot* blank = nullptr;
  for (auto& s : g.answers)
    if (s->isBlank()) blank = s.get();
  dragTo(c, *lure, *blank);
  EXPECT_FALSE(someCard->enabled);  // the others locked while it is judged
  const double remain1 = g.starsGauge->remain;
  c.h.advance(900);
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 0);
  EXPECT_NEAR(g.starsGauge->remain, remain1, 40);  // paused while judged
  c.h.advance(150);
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 1);
  EXPECT_TRUE(c.h.find("wrongSign"));
  EXPECT_NEAR(g.starsGauge->remain, remain1 - 5000, 60);
  c.h.advance(1000);
  EXPECT_DOUBLE_EQ(lure->x(), lure->xStart);
  EXPECT_EQ(g.successCount, 0);

  // Every other card into its blank.
  for (int round = 0; round < 4; ++round) {
    minigames::SequenceCard* card = nullptr;
    for (auto& k : g.choices)
      if (!k->id.empty() && k->isVisible() && blankSlotFor(g, k->id)) card = k.get();
    ASSERT_TRUE(card);
    auto* slot = blankSlotFor(g, card->id);
    dragTo(c, *card, *slot);
    c.h.advance(1100);
    EXPECT_TRUE(slot->solved);
    EXPECT_EQ(g.successCount, round + 1);
    c.h.advance(400 + 200 + 3000);  // the picture, the letter, the speech
    EXPECT_EQ(slot->text->alpha(), 1);
  }
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 1);
  auto rec = vutils::loadMinigame(1);
  ASSERT_TRUE(rec);
  EXPECT_GT(rec->accurate, 0);  // saved at the last right answer

  // The walk: seven ticks of 1600 ms, then the score frame.
  ASSERT_TRUE(c.h.find("skipButton"));
  EXPECT_FALSE(g.scoreFrame);
  c.h.advance(7 * 1600 + 500 + 500);
  ASSERT_TRUE(g.scoreFrame);
  EXPECT_TRUE(c.h.find("sequenceResult"));
  c.h.advance(1500);
  EXPECT_GE(g.starCount, 1);
}

TEST(Sequencing, TooFewConsonantsRefuseTheGameWithAMessageAndNothingStarts) {
  DataReset reset;
  Sequencing::setLettersData(firstConsonants(6));  // goals + 2: one short
  BoardPlay c;
  auto& g = c.play<Sequencing>(1);
  ASSERT_TRUE(g.refused);
  EXPECT_EQ(*g.refused, std::string(Tx(minigames::GAME_DATA_TOO_SMALL, Language::Thai)));
  EXPECT_TRUE(c.h.find("refusal"));
  EXPECT_TRUE(g.answers.empty());
  EXPECT_FALSE(g.gameWatch->isRunning);
}

TEST(SequencingScreens, TheBoardMidPlay) {
  for (const auto& s : testing_support::kPictureScreens)
    for (Language lang : {Language::Thai, Language::English}) {
      if (lang == Language::English && std::string(s.name) != "phone") continue;
      AppRandom().seed(7);
      BoardPlay c(testing_support::drawingAt(s.w, s.h), lang);
      auto& g = c.play<Sequencing>(1);
      for (auto& k : g.choices)
        if (auto* slot = blankSlotFor(g, k->id)) {
          dragTo(c, *k, *slot);
          break;
        }
      c.h.advance(1100 + 400 + 200 + 3000);
      EXPECT_TRUE(testing_support::matchesGolden(
          c.h.picture().get(),
          std::string("minigames/sequencing-") + s.name + (lang == Language::Thai ? "-th" : "-en")));
    }
}

TEST(SequencingScreens, TheScoreFrame) {
  for (const auto& [w, h, lang, tag] : {std::tuple{768, 1024, Language::Thai, "tablet-th"},
                                        std::tuple{testing_support::kPictureScreens[0].w, testing_support::kPictureScreens[0].h, Language::English, "phone-en"}}) {
    AppRandom().seed(7);
    BoardPlay c(testing_support::drawingAt(w, h), lang);
    auto& g = c.play<Sequencing>(1);
    solveAll(c, g);
    ASSERT_EQ(g.successCount, 4);
    c.h.advance(7 * 1600 + 500 + 500 + 1500 + 1200);
    ASSERT_TRUE(g.scoreFrame);
    EXPECT_TRUE(testing_support::matchesGolden(c.h.picture().get(), std::string("minigames/sequencing-score-") + tag));
  }
}

// A right card belongs to one blank: dropped on another card's blank it is
// judged as the lure is, wrong, and the blank stays open.
TEST(Sequencing, ARightCardOnAnotherCardsBlankIsWrong) {
  BoardPlay c;
  AppRandom().seed(11);
  auto& g = c.play<Sequencing>(1);
  ASSERT_FALSE(g.refused);
  minigames::SequenceCard* card = nullptr;
  for (auto& k : g.choices)
    if (!k->id.empty() && blankSlotFor(g, k->id)) card = k.get();
  ASSERT_TRUE(card);
  minigames::SequenceSlot* other = nullptr;
  for (auto& s : g.answers)
    if (s->isBlank() && s.get() != blankSlotFor(g, card->id)) other = s.get();
  ASSERT_TRUE(other);
  // By way of its own blank, so that the card has met the one it belongs to.
  auto centre = [](const engine::DisplayObject& o) {
    const auto b = o.contentBounds();
    return engine::Point{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  };
  const engine::Point from = centre(*card), own = centre(*blankSlotFor(g, card->id)), to = centre(*other);
  c.h.touchBegan(from.x, from.y);
  for (const auto& [a, b] : {std::pair{from, own}, std::pair{own, to}})
    for (int i = 1; i <= 20; ++i) {
      c.h.touchMoved(a.x + (b.x - a.x) * i / 20, a.y + (b.y - a.y) * i / 20);
      c.h.frame();
    }
  c.h.frame();
  c.h.touchEnded(to.x, to.y);
  c.h.advance(1100);
  EXPECT_FALSE(other->solved);
  EXPECT_EQ(g.successCount, 0);
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 1);
  c.h.advance(2000);
  EXPECT_DOUBLE_EQ(card->x(), card->xStart);
}
