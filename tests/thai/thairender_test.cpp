// The word layout: placement codes, cells, flags and the word operations.
#include "thai/thairender.h"

#include <gtest/gtest.h>

#include "modules/thai_validation.h"
#include "tests/support/harness.h"

using namespace thairender;

TEST(ThaiRender, PlacementTable) {
  struct Case {
    int leader, follower, code;
  };
  const Case cases[] = {
      {KTypeCons, KTypeBV1, POS_BELOW},     {KTypeCons, KTypeBV2, POS_BELOW},
      {KTypeCons, KTypeTone, POS_ABOVE},    {KTypeCons, KTypeAD3, POS_ABOVE},
      {KTypeCons, KTypeAV2, POS_ABOVE},     {KTypeBV1, KTypeTone, POS_ABOVE},
      {KTypeAV1, KTypeTone, POS_STACKED},   {KTypeAV3, KTypeTone, POS_STACKED},
      {KTypeAV1, KTypeAD1, POS_BESIDE},     {KTypeCons, KTypeBD, POS_BESIDE},
      {KTypeCons, KTypeFV4, POS_BESIDE},    {KTypeNon, KTypeTone, POS_BESIDE},
      {KTypeCons, KTypeCons, POS_BESIDE},   {0, KTypeTone, POS_BESIDE},
      {KTypeCons, 18, POS_BESIDE},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPosition(c.leader, c.follower), c.code) << c.leader << "," << c.follower;
}

TEST(ThaiRender, CellsFollowThePlacementCodes) {
  testing_support::Harness h;
  // กี่: the vowel above the consonant, the tone mark stacked on it with its card hidden.
  auto w = newWord("กี่", {.x = 10, .y = 300});
  ASSERT_EQ(w->blocks.size(), 3u);
  EXPECT_EQ(w->blocks[1]->positionKey, POS_ABOVE);
  EXPECT_EQ(w->blocks[2]->positionKey, POS_STACKED);
  EXPECT_DOUBLE_EQ(w->blocks[0]->cellX, 10);
  EXPECT_DOUBLE_EQ(w->blocks[0]->cellY, 300);
  EXPECT_DOUBLE_EQ(w->blocks[1]->cellX, 10);
  EXPECT_DOUBLE_EQ(w->blocks[1]->cellY, 300 - CELL_SIZE);
  EXPECT_FALSE(w->blocks[2]->background->isVisible());
  EXPECT_DOUBLE_EQ(w->blocks[0]->background->alpha(), CARD_ALPHA);
  // The marks are drawn in their base cell's text, centred 25 px above the cell's centre.
  ASSERT_TRUE(w->blocks[0]->text);
  EXPECT_EQ(w->blocks[0]->text->rawText, "กี่");
  EXPECT_FALSE(w->blocks[1]->text);
  EXPECT_DOUBLE_EQ(w->blocks[0]->text->x(), 10 + 119);
  EXPECT_DOUBLE_EQ(w->blocks[0]->text->y(), 300 + 94);
  EXPECT_TRUE(w->isContainWithAboveVowel);
  EXPECT_TRUE(w->isContainToneVowel);
  EXPECT_FALSE(w->isContainWithBelowVowel);
  EXPECT_DOUBLE_EQ(w->getActualHeight(), 476);

  // น้ำ: the tone mark before ำ is stacked, and ำ stands in the next column.
  auto n = newWord("น้ำ");
  EXPECT_EQ(n->blocks[1]->positionKey, POS_STACKED);
  EXPECT_EQ(n->blocks[2]->positionKey, POS_BESIDE);
  EXPECT_DOUBLE_EQ(n->blocks[2]->cellX, CELL_SIZE);

  // A mark that starts a word stands beside, in the first column.
  auto m = newWord("่ก");
  EXPECT_EQ(m->blocks[0]->positionKey, POS_BESIDE);
  EXPECT_DOUBLE_EQ(m->blocks[0]->cellX, 0);
  EXPECT_DOUBLE_EQ(m->blocks[1]->cellX, CELL_SIZE);

  auto both = newWord("กุ้ง");
  EXPECT_EQ(both->blocks[1]->positionKey, POS_BELOW);
  EXPECT_DOUBLE_EQ(both->blocks[1]->cellY, CELL_SIZE);
  EXPECT_EQ(both->blocks[2]->positionKey, POS_ABOVE);
  EXPECT_DOUBLE_EQ(both->getActualHeight(), 714);
  EXPECT_TRUE(newWord("ไป")->isContainTowerVowel);
  EXPECT_TRUE(newWord("ไป")->isContainTowerConsonant);
}

TEST(ThaiRender, AlphasOfCardsAndGlyphs) {
  testing_support::Harness h;
  auto w = newWord("ก-ข");
  w->setBlockAlpha(0);
  for (auto& b : w->blocks) EXPECT_DOUBLE_EQ(b->background->alpha(), 0);
  // Alpha 0 but for the placeholders.
  w->setTextAlpha(0, {.ignore = 45});
  EXPECT_DOUBLE_EQ(w->blocks[0]->text->alpha(), 0);
  EXPECT_DOUBLE_EQ(w->blocks[1]->text->alpha(), 1);
  EXPECT_DOUBLE_EQ(w->blocks[2]->text->alpha(), 0);
  int done = 0;
  w->setTextAlpha(1, {.animate = true, .onComplete = [&] { ++done; }});
  h.advance(370);
  EXPECT_DOUBLE_EQ(w->blocks[0]->text->alpha(), 1);
  EXPECT_EQ(done, 0);
  h.advance(50);
  EXPECT_EQ(done, 1);
  w->removeBlockBackground();
  w->setLocation(0, 0);  // still places the glyphs
  EXPECT_DOUBLE_EQ(w->blocks[2]->text->x(), 2 * CELL_SIZE + 119);
}
