// Game 5, line matching, on the virtual clock with the pens of the drawing
// engine and the physics sensors: a child drawing every letter to its
// picture (strokes aimed at the rings and cards found on the board), a line
// to a wrong picture, into a wall and lifted on the way, a tap; one
// judgement when the ring's and the card's sensors begin in the same step;
// the review and the score frame; the pictures and sounds the game names;
// and the board on the three screens.

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "foundation/constants.h"
#include "foundation/xml_loader.h"
#include "minigames/linematch.h"
#include "minigames/sequencing.h"
#include "modules/common/tables.h"
#include "tests/minigames/board_fixture.h"
#include "tests/support/golden.h"
#include "ui/cards.h"
#include "modules/common/vutils.h"

using minigames::LineMatch;
using minitest::BoardPlay;

namespace {

int pictureOf(LineMatch& g, std::size_t pen) {
  for (std::size_t j = 0; j < g.answers.size(); ++j)
    if (g.answers[j]->letterId == g.choices[pen]->letterId) return static_cast<int>(j);
  return -1;
}

engine::Point penAt(LineMatch& g, std::size_t i) {
  auto& p = *g.pens[i]->pen;
  return p.parent()->localToContent(p.x(), p.y());
}

engine::Point ringOf(LineMatch& g, int j) {
  auto& r = *g.ansRings[static_cast<std::size_t>(j)];
  return r.parent()->localToContent(r.x(), r.y());
}

// Just past the left edge of picture j's sensor, level with its centre.
engine::Point justInside(LineMatch& g, int j) {
  auto b = g.answerSensors[static_cast<std::size_t>(j)]->contentBounds();
  return {b.xMin + 4, (b.yMin + b.yMax) / 2};
}

// From pen i across the free middle to the target's height, then to it:
// the way meets no other picture.
void drawTo(BoardPlay& c, LineMatch& g, std::size_t i, engine::Point target, bool keepDown) {
  const auto p = penAt(g, i);
  const double mid = (p.x + ringOf(g, 0).x) / 2;
  c.strokeVia({p, {mid, p.y}, {mid, target.y}, target}, keepDown);
}

bool atStart(LineMatch& g, std::size_t i) {
  auto& p = *g.pens[i]->pen;
  return p.x() == p.startX && p.y() == p.startY && p.alpha() == 1 && p.isVisible();
}

}  // namespace

TEST(LineMatch, AChildMatchesEveryLetterAfterAWrongPictureAWallALiftAndATap) {
  BoardPlay c;
  AppRandom().seed(21);
  auto& g = c.play<LineMatch>(5);
  ASSERT_FALSE(g.refused);
  ASSERT_EQ(g.pens.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(atStart(g, i));
  auto& clock = c.h.rt().clock();

  // A tap: the other pens hide only while the finger is down.
  auto p0 = penAt(g, 0);
  c.h.touchBegan(p0.x, p0.y);
  c.h.advance(200);
  EXPECT_EQ(g.pens[1]->pen->alpha(), 0);
  c.h.touchEnded(p0.x, p0.y);
  c.h.frame();
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(atStart(g, i)) << i;

  // A wrong picture: held, the wrong sign, 5 s off, the pens back after 1000 ms.
  const int right0 = pictureOf(g, 0), wrong0 = (right0 + 1) % 4;
  double remain = g.starsGauge->remain;
  double t = clock.nowMs();
  drawTo(c, g, 0, justInside(g, wrong0), true);
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 2);  // the pen's beep and the penalty's
  EXPECT_TRUE(c.h.find("wrongSign"));
  const double afterWrong = g.starsGauge->remain;
  EXPECT_GT(remain - afterWrong, 4990);
  EXPECT_LT(remain - afterWrong, 5000 + (clock.nowMs() - t) + 40);
  c.h.touchEnded(0, 0);
  c.h.advance(800);
  EXPECT_NEAR(g.starsGauge->remain, afterWrong, 40);  // paused
  EXPECT_FALSE(atStart(g, 0));                          // the line stays a while
  c.h.advance(300);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(atStart(g, i)) << i;
  EXPECT_EQ(g.successCount, 0);

  // Into the letters' wall: a beep, no penalty, paused for the 1000 ms.
  remain = g.starsGauge->remain;
  c.stroke(p0, {p0.x - 60, p0.y}, true);
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 3);
  const double atWall = g.starsGauge->remain;
  c.h.touchEnded(0, 0);
  c.h.advance(800);
  EXPECT_NEAR(g.starsGauge->remain, atWall, 40);
  EXPECT_GT(atWall, remain - 1000);
  c.h.advance(300);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(atStart(g, i)) << i;

  // Lifted between the columns: a beep, no penalty, no pause.
  const auto ring0 = ringOf(g, right0);
  remain = g.starsGauge->remain;
  t = clock.nowMs();
  c.stroke(p0, {(p0.x + ring0.x) / 2, p0.y + 5});
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 4);
  c.h.advance(1050);
  EXPECT_NEAR(g.starsGauge->remain, remain - (clock.nowMs() - t), 40);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(atStart(g, i)) << i;

  // Every letter to its picture: the first three at the ring, the last at the card.
  for (std::size_t i = 0; i < 4; ++i) {
    const int j = pictureOf(g, i);
    const auto target = i < 3 ? ringOf(g, j) : BoardPlay::centre(*g.answers[static_cast<std::size_t>(j)]);
    drawTo(c, g, i, target, true);
    EXPECT_TRUE(g.solved[static_cast<std::size_t>(j)]) << i;  // while the finger is down
    EXPECT_EQ(g.successCount, static_cast<int>(i) + 1);
    c.h.touchEnded(target.x, target.y);
    c.h.frame();
    EXPECT_EQ(g.successCount, static_cast<int>(i) + 1);  // lifting adds nothing
    EXPECT_TRUE(g.pens[i]->endMarker);
    c.h.advance(500 + 4000 + 3000 + 400);  // ring, picture, speech, tick
    for (std::size_t k = i + 1; k < 4; ++k) EXPECT_TRUE(atStart(g, k)) << i << " " << k;
  }
  EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), 4);
  for (auto& p : g.pens) EXPECT_TRUE(p->endMarker->isVisible() && p->pen->lineLayer->parent());  // until the review

  // The review (about 16 s), then the score frame with the result cards.
  ASSERT_TRUE(c.h.find("skipButton"));
  c.h.advance(8000);
  EXPECT_FALSE(g.scoreFrame);
  c.h.advance(9000);
  ASSERT_TRUE(g.scoreFrame);
  EXPECT_TRUE(c.h.find("lineMatchResult"));
  auto rec = vutils::loadMinigame(5);
  ASSERT_TRUE(rec);
  EXPECT_GT(rec->accurate, 0);
}

TEST(LineMatch, OneJudgementPerStrokeAndASolvedPictureCostsNothing) {
  BoardPlay c;
  AppRandom().seed(4);
  auto& g = c.play<LineMatch>(5);
  const int solvedFirst = pictureOf(g, 0);
  enum Case { Right, Wrong, Solved };
  for (Case kase : {Right, Wrong, Solved}) {
    const std::size_t pen = kase == Right ? 0 : 1;
    int j = kase == Solved ? solvedFirst : pictureOf(g, pen);
    if (kase == Wrong)  // a picture of another letter, not solved yet
      for (int k = 0; k < 4; ++k)
        if (k != j && !g.solved[static_cast<std::size_t>(k)]) {
          j = k;
          break;
        }
    const int before = g.successCount;
    const int negatives = c.sound->count(NEGATIVE_SOUND);
    const double remain = g.starsGauge->remain;
    auto p = penAt(g, pen);
    if (kase == Solved) {
      // Across the solved picture's card (its ring has gone).
      const double t = c.h.rt().clock().nowMs();
      drawTo(c, g, pen, justInside(g, j), true);
      EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), negatives + 1);  // the pen's beep only: no sign, no penalty
      EXPECT_GT(g.starsGauge->remain, remain - (c.h.rt().clock().nowMs() - t) - 40);
    } else {
      // A point the 3 px tip covers on both the ring's and the card's sensor,
      // reached in one jump: both begin in the same step.
      auto ring = ringOf(g, j);
      const double cardLeft = g.answerSensors[static_cast<std::size_t>(j)]->contentBounds().xMin;
      const double ringRight = ring.x + 10;
      ASSERT_LT(cardLeft - ringRight, 6.0);
      const engine::Point both{(cardLeft + ringRight) / 2, ring.y};
      c.h.touchBegan(p.x, p.y);
      c.h.frame();
      c.h.touchMoved(both.x, both.y);
      c.h.frame();
      c.h.frame();
      EXPECT_EQ(g.successCount, before + (kase == Right ? 1 : 0));
      EXPECT_EQ(c.sound->count(NEGATIVE_SOUND), negatives + (kase == Right ? 0 : 2));  // one penalty
      if (kase == Wrong) {
        EXPECT_NEAR(remain - g.starsGauge->remain, 5000, 100);
      }
    }
    c.h.touchEnded(0, 0);
    c.h.advance(9000);
  }
}

TEST(LineMatchData, EveryConsonantTheGamesNameHasItsPictureSoundAndData) {
  testing_support::Harness h;
  namespace fs = std::filesystem;
  const fs::path assets = APP_ASSETS_DIR;
  const auto file = xmlLoader::loadXML("minigame4.xml");
  auto list = file.all("word");
  ASSERT_EQ(list.size(), 44u);
  std::vector<std::string> ids;
  for (auto* r : list) ids.push_back(r->textOr("id", ""));
  for (auto& [key, str] : minigames::Sequencing::lettersData()) ids.push_back(std::to_string(key));
  EXPECT_EQ(ids.size(), 88u);
  for (const auto& id : ids) {
    ASSERT_TRUE(minigames::letterKeyOf(id)) << "[" << id << "]";
    for (const auto& f : {"sprites/" + id + ".png", "sounds/effects/" + id + ".mp3", "data/" + id + ".xml"})
      EXPECT_TRUE(fs::exists(assets / f)) << f;
  }
  for (const char* f : {"images/mini/ring.png", "images/mini/accept.png", "images/pencil-120x60@2x.png",
                        "images/mini/block-bg.png", "images/mini/cancel.png"})
    EXPECT_TRUE(fs::exists(assets / f)) << f;
}

namespace {

// The board after one right line, on one screen (one test a screen: the
// tall phone's frames are the costliest to draw).
void boardMidPlay(const testing_support::PictureScreen& s, Language lang) {
  AppRandom().seed(7);
  BoardPlay c(testing_support::drawingAt(s.w, s.h), lang);
  auto& g = c.play<LineMatch>(5);
  const int j = pictureOf(g, 0);
  drawTo(c, g, 0, ringOf(g, j), false);
  c.h.advance(500 + 4000 + 3000 + 400);
  EXPECT_TRUE(testing_support::matchesGolden(
      c.h.picture().get(), std::string("minigames/linematch-") + s.name + (lang == Language::Thai ? "-th" : "-en")));
}

}  // namespace

TEST(LineMatchScreens, TheBoardMidPlayOnThePhone) { boardMidPlay(testing_support::kPictureScreens[0], Language::Thai); }

TEST(LineMatchScreens, TheBoardMidPlayOnTheTallPhone) {
  boardMidPlay(testing_support::kPictureScreens[1], Language::Thai);
}

TEST(LineMatchScreens, TheBoardMidPlayOnTheTabletInBothLanguages) {
  for (Language lang : {Language::Thai, Language::English}) boardMidPlay(testing_support::kPictureScreens[2], lang);
}

namespace {

// A whole game to its score frame (one test a screen: some 2000 frames each).
void scoreFrame(const testing_support::PictureScreen& s, Language lang, const std::string& tag) {
  AppRandom().seed(7);
  BoardPlay c(testing_support::drawingAt(s.w, s.h), lang);
  auto& g = c.play<LineMatch>(5);
  for (std::size_t i = 0; i < 4; ++i) {
    drawTo(c, g, i, ringOf(g, pictureOf(g, i)), false);
    c.h.advance(500 + 4000 + 3000 + 400);
  }
  ASSERT_EQ(g.successCount, 4);
  c.h.advance(17000 + 1500 + 1200);
  ASSERT_TRUE(g.scoreFrame);
  EXPECT_TRUE(testing_support::matchesGolden(c.h.picture().get(), std::string("minigames/linematch-score-") + tag));
}

}  // namespace

TEST(LineMatchScreens, TheScoreFrameOnTheTablet) {
  scoreFrame(testing_support::kPictureScreens[2], Language::Thai, "tablet-th");
}

TEST(LineMatchScreens, TheScoreFrameOnThePhone) {
  scoreFrame(testing_support::kPictureScreens[0], Language::English, "phone-en");
}
