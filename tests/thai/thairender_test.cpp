// The word layout: placement codes, cells, glyph places, puzzle blocks,
// content flags and the word operations.
#include "thai/thairender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "modules/script/thai_text.h"
#include "modules/script/thai_validation.h"
#include "modules/common/vutils_minigame.h"
#include "tests/support/harness.h"
#include "tests/ui/letter_fixture.h"
#include "foundation/hooks/log.h"
#include "foundation/global.h"

using namespace thairender;
using testing_support::Harness;

namespace {

struct ThaiRender : ::testing::Test {
  Harness h;
  void SetUp() override { ResetGlobal(); }
};

double W(const Block& b) { return b.text->width(); }
double H(const Block& b) { return b.text->height(); }
// The glyph's top-left corner in the word (every mark is placed by it).
double left(const Block& b) { return b.text->x() - b.text->anchorX() * W(b); }
double top(const Block& b) { return b.text->y() - b.text->anchorY() * H(b); }
// Where marks of the next block end: a text glyph's centre + w/2 - 25.
double rearOf(const Block& b) { return b.cellX + 119 + W(b) / 2 - 25; }

}  // namespace

TEST_F(ThaiRender, PlacementTable) {
  struct Case {
    int leader, follower, code;
  };
  const Case cases[] = {
      {KTypeCons, KTypeBV1, POS_BELOW},    {KTypeCons, KTypeBV2, POS_BELOW},    {KTypeCons, KTypeTone, POS_ABOVE},
      {KTypeCons, KTypeAD1, POS_ABOVE},    {KTypeCons, KTypeAD3, POS_ABOVE},    {KTypeCons, KTypeAV2, POS_ABOVE},
      {KTypeBV1, KTypeTone, POS_ABOVE},    {KTypeBV2, KTypeAV3, POS_ABOVE},     {KTypeAV1, KTypeTone, POS_STACKED},
      {KTypeAV3, KTypeTone, POS_STACKED},  {KTypeAV1, KTypeAD1, POS_BESIDE},    {KTypeAD2, KTypeTone, POS_BESIDE},
      {KTypeCons, KTypeBD, POS_BESIDE},    {KTypeCons, KTypeFV4, POS_BESIDE},   {KTypeNon, KTypeTone, POS_BESIDE},
      {KTypeCons, KTypeCons, POS_BESIDE},  {KTypeBD, KTypeTone, POS_BESIDE},    {0, KTypeTone, POS_BESIDE},
      {KTypeCons, 18, POS_BESIDE},
  };
  for (const auto& c : cases) EXPECT_EQ(GetPosition(c.leader, c.follower), c.code) << c.leader << "," << c.follower;
}

TEST_F(ThaiRender, WaterStacksItsToneMarkAndPutsSaraAmBeside) {
  auto w = newWord("น้ำ");
  ASSERT_EQ(w->blocks.size(), 3u);
  auto &n = *w->blocks[0], &tone = *w->blocks[1], &am = *w->blocks[2];
  EXPECT_EQ(n.positionKey, POS_BESIDE);
  EXPECT_EQ(tone.positionKey, POS_STACKED);  // a tone mark before ำ
  EXPECT_EQ(am.positionKey, POS_BESIDE);
  EXPECT_EQ((std::pair{n.cellX, n.cellY}), (std::pair{0.0, 0.0}));
  EXPECT_EQ((std::pair{tone.cellX, tone.cellY}), (std::pair{0.0, -238.0}));
  EXPECT_EQ((std::pair{am.cellX, am.cellY}), (std::pair{238.0, 0.0}));

  // น is text, centred 25 px above its cell's centre; its replay point is the centre.
  EXPECT_EQ(n.textType, GlyphType::Text);
  EXPECT_EQ(n.refPoint, RefPoint::Center);
  EXPECT_DOUBLE_EQ(n.text->x(), 119);
  EXPECT_DOUBLE_EQ(n.text->y(), 94);
  EXPECT_DOUBLE_EQ(n.yText, 119);
  EXPECT_DOUBLE_EQ(*n.xRear, rearOf(n));

  // ้ takes its small picture, raised 109 px over an upper mark's place, its card hidden.
  EXPECT_EQ(tone.textType, GlyphType::Image);
  EXPECT_TRUE(tone.isSmall);
  auto* small = dynamic_cast<engine::Image*>(tone.text.get());
  ASSERT_TRUE(small);
  auto full = engine::Image::make("images/mini/thairender/3657.png");
  ASSERT_TRUE(full);
  EXPECT_LT(small->width(), full->width());
  EXPECT_FALSE(tone.background->isVisible());
  EXPECT_DOUBLE_EQ(tone.background->alpha(), 0);
  EXPECT_EQ(tone.refPoint, RefPoint::TopLeft);
  EXPECT_DOUBLE_EQ(left(tone), *n.xRear - W(tone) + 28);
  EXPECT_DOUBLE_EQ(top(tone), -238 + 238 - H(tone) - 32 - 109);
  EXPECT_DOUBLE_EQ(*tone.xRear, *n.xRear);  // passed on
  EXPECT_DOUBLE_EQ(tone.xText, left(tone));
  EXPECT_DOUBLE_EQ(tone.yText, top(tone));

  // ำ reaches 90 px into the cell before it, its bottom 32 px above its cell's.
  EXPECT_EQ(am.textType, GlyphType::Image);
  EXPECT_DOUBLE_EQ(left(am), 238 - 90);
  EXPECT_DOUBLE_EQ(top(am), 238 - H(am) - 32);
  EXPECT_TRUE(am.background->isVisible());

  EXPECT_TRUE(w->isContainToneVowel);
  EXPECT_TRUE(w->isContainWithAboveVowel);
  EXPECT_FALSE(w->isContainAboveVowelChar);
  EXPECT_FALSE(w->isContainWithBelowVowel);
  EXPECT_DOUBLE_EQ(w->getActualHeight(), 476);
}

TEST_F(ThaiRender, AdultHasMarksAboveAndBelowAndATowerVowel) {
  auto w = newWord("ผู้ใหญ่", {.x = 10, .y = 300});
  ASSERT_EQ(w->blocks.size(), 7u);
  struct Cell {
    int code;
    double x, y;
  };
  // ผ, ู below it, ้ above it (after a below vowel), ใ, ห, ญ and ่ above ญ.
  const Cell cells[] = {{POS_BESIDE, 10, 300},       {POS_BELOW, 10, 538},        {POS_ABOVE, 10, 62},
                        {POS_BESIDE, 248, 300},      {POS_BESIDE, 486, 300},      {POS_BESIDE, 724, 300},
                        {POS_ABOVE, 724, 62}};
  for (std::size_t i = 0; i < 7; ++i) {
    const Block& b = *w->blocks[i];
    EXPECT_EQ(b.positionKey, cells[i].code) << i;
    EXPECT_DOUBLE_EQ(b.cellX, cells[i].x) << i;
    EXPECT_DOUBLE_EQ(b.cellY, cells[i].y) << i;
    EXPECT_FALSE(b.isSmall) << i;
  }
  const Block &pho = *w->blocks[0], &uu = *w->blocks[1], &mai = *w->blocks[2], &sai = *w->blocks[3],
              &yo = *w->blocks[5], &ek = *w->blocks[6];
  // ู: its top 32 px below its cell's top, ending at the consonant's rear.
  EXPECT_DOUBLE_EQ(left(uu), *pho.xRear - W(uu));
  EXPECT_DOUBLE_EQ(top(uu), 538 + 32);
  // ้ above a below vowel: full size, bottom edge 32 px above its cell's bottom, R passed on by ู.
  EXPECT_DOUBLE_EQ(left(mai), *pho.xRear - W(mai) + 28);
  EXPECT_DOUBLE_EQ(top(mai), 62 + 238 - H(mai) - 32);
  // ใ by its top-left corner: centred across, bottom edge 26 px above the cell's bottom.
  EXPECT_EQ(sai.refPoint, RefPoint::TopLeft);
  EXPECT_DOUBLE_EQ(left(sai), 248 + 119 - W(sai) / 2);
  EXPECT_DOUBLE_EQ(top(sai), 300 + 238 - H(sai) - 26);
  EXPECT_DOUBLE_EQ(sai.yText, top(sai));
  EXPECT_DOUBLE_EQ(*sai.xRear, left(sai) + W(sai) / 2 - 25);
  EXPECT_DOUBLE_EQ(left(ek), *yo.xRear - W(ek));
  EXPECT_DOUBLE_EQ(top(ek), 62 + 238 - H(ek) - 32);

  EXPECT_TRUE(w->isContainWithBelowVowel);
  EXPECT_TRUE(w->isContainTowerVowel);
  EXPECT_FALSE(w->isContainTowerConsonant);
  EXPECT_DOUBLE_EQ(w->getActualHeight(), 714);
  EXPECT_EQ(w->series, (std::vector<std::string>{"ผ", "ู", "้", "ใ", "ห", "ญ", "่"}));

  // Placed again from elsewhere, every part moves along.
  w->setLocation(0, 0);
  EXPECT_DOUBLE_EQ(w->blocks[1]->cellY, 238);
  EXPECT_DOUBLE_EQ(top(*w->blocks[1]), 238 + 32);
  EXPECT_DOUBLE_EQ(w->blocks[6]->cellX, 714);
  EXPECT_DOUBLE_EQ(w->blocks[6]->background->x(), 714);
}

TEST_F(ThaiRender, CrowIsTwoTextCellsSideBySide) {
  auto w = newWord("กา");
  ASSERT_EQ(w->blocks.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Block& b = *w->blocks[i];
    EXPECT_EQ(b.textType, GlyphType::Text);
    EXPECT_DOUBLE_EQ(b.cellX, 238.0 * i);
    EXPECT_DOUBLE_EQ(b.text->x(), 238.0 * i + 119);
    EXPECT_DOUBLE_EQ(b.text->y(), 94);
    EXPECT_DOUBLE_EQ(b.background->alpha(), CARD_ALPHA);
    EXPECT_DOUBLE_EQ(b.background->x(), 238.0 * i);  // by its top-left corner
    EXPECT_DOUBLE_EQ(b.background->anchorX(), 0);
  }
  EXPECT_FALSE(w->isContainWithAboveVowel);
  EXPECT_DOUBLE_EQ(w->getActualHeight(), 238);
  EXPECT_FALSE(w->puzzleBlock);
  EXPECT_FALSE(w->highlighter);
  EXPECT_EQ(w->keys, (std::vector<std::string>{"0"}));
  EXPECT_EQ(w->offsets, (std::vector<int>{0}));
}

TEST_F(ThaiRender, MarkPlaces) {
  // กี่: ่ stacked on ี: small, 109 px higher than an upper mark; ี centred in its cell.
  auto kii = newWord("กี่");
  const Block &ii = *kii->blocks[1], &ek = *kii->blocks[2];
  EXPECT_DOUBLE_EQ(left(ii), 119 - W(ii) / 2);
  EXPECT_DOUBLE_EQ(top(ii), -H(ii) - 32);
  EXPECT_EQ(ek.positionKey, POS_STACKED);
  EXPECT_TRUE(ek.isSmall);
  EXPECT_DOUBLE_EQ(top(ek), -H(ek) - 32 - 109);
  EXPECT_DOUBLE_EQ(left(ek), *kii->blocks[0]->xRear - W(ek));

  // ๋ stacked keeps its full picture and is not small.
  auto jattawa = newWord("กี๋");
  EXPECT_EQ(jattawa->blocks[2]->positionKey, POS_STACKED);
  EXPECT_FALSE(jattawa->blocks[2]->isSmall);
  EXPECT_DOUBLE_EQ(W(*jattawa->blocks[2]), engine::Image::make("images/mini/thairender/3659.png")->width());

  // ั after an ascender stands 16 px further left than after ก.
  auto pan = newWord("ปั"), kan = newWord("กั");
  EXPECT_DOUBLE_EQ(left(*pan->blocks[1]), *pan->blocks[0]->xRear - W(*pan->blocks[1]) + 10);
  EXPECT_DOUBLE_EQ(left(*kan->blocks[1]), *kan->blocks[0]->xRear - W(*kan->blocks[1]) + 26);
  EXPECT_TRUE(pan->isContainTowerConsonant);
  EXPECT_TRUE(pan->isContainAboveVowelChar);

  // A mark that starts a word stands beside, in the first column, against
  // R = 155 px from its cell's left edge.
  for (double x0 : {0.0, 100.0}) {
    auto m = newWord("่ก", {.x = x0});
    const Block& first = *m->blocks[0];
    EXPECT_EQ(first.positionKey, POS_BESIDE);
    EXPECT_DOUBLE_EQ(first.cellX, x0);
    EXPECT_DOUBLE_EQ(left(first), x0 + 155 - W(first));
    EXPECT_DOUBLE_EQ(m->blocks[1]->cellX, x0 + 238);
  }

  // ฐ is a picture centred 172 px below its cell's top; the placeholder "-" is text.
  auto than = newWord("ฐ-");
  EXPECT_EQ(than->blocks[0]->textType, GlyphType::Image);
  EXPECT_DOUBLE_EQ(than->blocks[0]->text->y(), 172);
  EXPECT_DOUBLE_EQ(than->blocks[0]->yText, 172);
  EXPECT_EQ(than->blocks[1]->textType, GlyphType::Text);
  EXPECT_EQ(than->blocks[1]->type, KTypeCons);
}

TEST_F(ThaiRender, MissingPictureShowsTheCharacterAsText) {
  // A resource directory without the glyph pictures (nor the card).
  auto dir = testing_support::makeTempDir("no-pictures");
  engine::io::setResourceDir(dir);
  std::vector<std::string> logged;
  hooks::log().dbg = [&](const std::string& m) { logged.push_back(m); };
  auto w = newWord("น้ำ");
  ASSERT_EQ(w->blocks.size(), 3u);
  for (auto& b : w->blocks) {
    EXPECT_EQ(b->textType, GlyphType::Text);
    auto* t = dynamic_cast<engine::Text*>(b->text.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text(), ThaiShownText(b->str, std::string(GLYPH_FONT)));
    EXPECT_TRUE(b->background);  // a plain card in its place
    EXPECT_DOUBLE_EQ(b->background->width(), CELL_SIZE);
  }
  // Centred in its own cell, like a consonant.
  EXPECT_DOUBLE_EQ(w->blocks[2]->text->x(), 238 + 119);
  EXPECT_FALSE(w->blocks[1]->isSmall);
  EXPECT_FALSE(logged.empty());
  engine::io::setResourceDir({});
  std::filesystem::remove_all(dir);
}

TEST_F(ThaiRender, PuzzleBlocks) {
  LetterResources res;  // ก has data and a picture; ข data only; no other letter any
  // One key: the consonant's picture stands in the missing cell, the glyph hidden.
  auto one = newWord("กา", {.key = "ก", .offset = "1"});
  ASSERT_TRUE(one->puzzleBlock);
  EXPECT_EQ(one->puzzleBlock, one->blocks[0]);
  EXPECT_EQ(one->key, "ก");
  EXPECT_EQ(one->offset, 1);
  EXPECT_TRUE(one->sprite);
  EXPECT_EQ(one->sprite, one->blocks[0]->sprite);
  EXPECT_EQ(one->highlighter, one->blocks[0]->background);
  EXPECT_EQ(one->quizText, one->blocks[0]->text);
  EXPECT_FALSE(one->dash);
  EXPECT_DOUBLE_EQ(one->blocks[0]->text->alpha(), 0);
  EXPECT_DOUBLE_EQ(one->blocks[1]->text->alpha(), 1);
  EXPECT_DOUBLE_EQ(one->sprite->x(), 119);
  EXPECT_DOUBLE_EQ(one->sprite->y(), 99);
  EXPECT_EQ(one->sprite->parent(), one->blocks[0].get());

  // A letter without data gets a dash, as every puzzle of another kind does.
  auto nodata = newWord("นา", {.key = "น", .offset = "1"});
  EXPECT_FALSE(nodata->sprite);
  ASSERT_TRUE(nodata->dash);
  EXPECT_DOUBLE_EQ(nodata->dash->width(), 140);

  // Dashes of the kind "vowels", by the class of the missing character.
  struct DashCase {
    const char* word;
    const char* offset;
    double width, y;
  };
  const DashCase dashes[] = {
      {"กา", "2", 140, 238 - 7.5},   // on the line: bottom edge on the cell's bottom
      {"ปิ", "2", 100, -7.5},        // upper vowel after an ascender: narrower
      {"กิ", "2", 140, -7.5},
      {"กุ", "2", 140, 238 + 119},   // below: the cell's middle
      {"กี่", "3", 140, -238 + 119 - 35},  // tone mark on an upper vowel
      {"ก่", "2", 140, -7.5},
  };
  for (const auto& d : dashes) {
    auto w = newWord(d.word, {.key = "x", .offset = d.offset, .puzzleType = "vowels"});
    ASSERT_TRUE(w->dash) << d.word;
    EXPECT_DOUBLE_EQ(w->dash->width(), d.width) << d.word;
    EXPECT_DOUBLE_EQ(w->dash->height(), 15) << d.word;
    EXPECT_DOUBLE_EQ(w->dash->x(), w->puzzleBlock->cellX + 119) << d.word;
    EXPECT_DOUBLE_EQ(w->dash->y(), d.y) << d.word;
    EXPECT_DOUBLE_EQ(w->quizText->alpha(), 0) << d.word;
  }
  EXPECT_TRUE(newWord("กุ", {.key = "ุ", .offset = "2", .puzzleType = "vowels"})->isPuzzleBlockBelow());
  EXPECT_FALSE(newWord("กา", {.key = "า", .offset = "2", .puzzleType = "vowels"})->isPuzzleBlockBelow());
  EXPECT_FALSE(newWord("กา")->isPuzzleBlockBelow());

  // An offset that is no number marks nothing.
  auto bad = newWord("กา", {.key = "ก", .offset = "x"});
  EXPECT_EQ(bad->offset, 0);
  EXPECT_FALSE(bad->puzzleBlock);
}

TEST_F(ThaiRender, PuzzleCandidates) {
  LetterResources res;
  // Without puzzleRandom every listed offset is a puzzle block.
  auto both = newWord("กาข", {.keys = "ก,ข", .offsets = "1,3", .puzzleType = "vowels"});
  EXPECT_TRUE(both->blocks[0]->dash);
  EXPECT_FALSE(both->blocks[1]->dash);
  EXPECT_TRUE(both->blocks[2]->dash);
  EXPECT_FALSE(both->offset);
  EXPECT_EQ(both->keys.size(), 2u);

  // With it, one matching pair, and only that block is a puzzle block.
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    auto w = newWord("กาข", {.keys = "ก,ข", .offsets = "1,3", .puzzleRandom = true, .puzzleType = "vowels"});
    ASSERT_TRUE(w->offset);
    seen.insert(*w->offset);
    EXPECT_EQ(w->key, *w->offset == 1 ? "ก" : "ข");
    EXPECT_EQ(w->keys, (std::vector<std::string>{w->key}));
    EXPECT_EQ(w->offsets, (std::vector<int>{*w->offset}));
    int dashes = 0;
    for (auto& b : w->blocks) dashes += b->dash ? 1 : 0;
    EXPECT_EQ(dashes, 1);
    EXPECT_EQ(w->puzzleBlock, w->blocks[static_cast<std::size_t>(*w->offset - 1)]);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 3}));
}

TEST_F(ThaiRender, GlyphsAddedLater) {
  LetterResources res;
  auto w = newWord("กา", {.key = "ก", .offset = "1", .addTextLater = true});
  for (auto& b : w->blocks) EXPECT_NE(b->text->parent(), b.get());
  // The first block measures its card and picture only.
  EXPECT_DOUBLE_EQ(w->blocks[1]->width(), CELL_SIZE);
  w->addText();
  for (auto& b : w->blocks) {
    EXPECT_EQ(b->text->parent(), b.get());
    EXPECT_TRUE(b->text->isVisible());
    EXPECT_EQ(b->children().back(), b->text);  // over the card
  }
  w->setLocation(0, 0);  // placed again, the glyphs stay in
  EXPECT_EQ(w->blocks[0]->text->parent(), w->blocks[0].get());
}

TEST_F(ThaiRender, AlphasAndColoursOfCardsAndGlyphs) {
  auto w = newWord("ก-ข้");
  w->setBlockAlpha(0);
  for (auto& b : w->blocks) EXPECT_DOUBLE_EQ(b->background->alpha(), 0);
  // Alpha 0 but for the placeholders.
  w->setTextAlpha(0, {.ignore = 45});
  EXPECT_DOUBLE_EQ(w->blocks[0]->text->alpha(), 0);
  EXPECT_DOUBLE_EQ(w->blocks[1]->text->alpha(), 1);
  EXPECT_DOUBLE_EQ(w->blocks[3]->text->alpha(), 0);
  int done = 0;
  w->setTextAlpha(1, {.animate = true, .onComplete = [&] { ++done; }});
  h.advance(370);
  EXPECT_DOUBLE_EQ(w->blocks[0]->text->alpha(), 1);
  EXPECT_EQ(done, 0);
  h.advance(50);
  EXPECT_EQ(done, 1);
  w->setTextAlpha(0.5, {.onComplete = [&] { ++done; }});
  EXPECT_EQ(done, 2);  // at once

  // Text and pictures alike take the colour.
  w->setTextColor("ff8000");
  auto* t = dynamic_cast<engine::Text*>(w->blocks[0]->text.get());
  auto* img = dynamic_cast<engine::Image*>(w->blocks[3]->text.get());
  ASSERT_TRUE(t && img);
  EXPECT_NEAR(t->fillColor().r, 1, 1e-9);
  EXPECT_NEAR(t->fillColor().g, 128 / 255.0, 1e-9);
  EXPECT_NEAR(img->fillColor().r, 1, 1e-9);
  EXPECT_NEAR(img->fillColor().b, 0, 1e-9);

  w->removeBlockBackground();
  for (auto& b : w->blocks) EXPECT_FALSE(b->background);
  w->setLocation(0, 0);  // still places the glyphs
  EXPECT_DOUBLE_EQ(w->blocks[2]->text->x(), 2 * CELL_SIZE + 119);
}

TEST_F(ThaiRender, DropSensorAndPictures) {
  LetterResources res;
  auto layer = engine::Group::make();
  h.stage().insert(layer);
  auto w = newWord("กา", {.x = 100, .y = 200, .key = "า", .offset = "2", .puzzleType = "vowels"});
  h.stage().insert(w);
  w->addSensor(*layer);
  ASSERT_TRUE(w->sensor);
  EXPECT_EQ(w->sensor->parent(), layer.get());
  EXPECT_FALSE(w->sensor->isVisible());
  EXPECT_DOUBLE_EQ(w->xChoice, 100 + 238 + 119);
  EXPECT_DOUBLE_EQ(w->yChoice, 200 + 119);
  EXPECT_DOUBLE_EQ(w->sensor->width(), CELL_SIZE);
  auto* s = dynamic_cast<vutils::Sensor*>(w->sensor.get());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->stype, "answer");
  EXPECT_EQ(s->id, "า");
  EXPECT_EQ(s->owner.lock(), w);
  newWord("กา")->addSensor(*layer);  // no puzzle block: nothing
  EXPECT_EQ(layer->numChildren(), 1u);

  // The big word picture: scaled 2.5, left of the word, its middle 90 px above the first card's centre.
  auto v = newWord("กา", {.key = "า", .offset = "2", .puzzleType = "vowels", .spriteId = 3585});
  auto* pic = v->findByName("wordPicture");
  ASSERT_TRUE(pic);
  ASSERT_TRUE(v->sprite);
  EXPECT_DOUBLE_EQ(pic->xScale(), 2.5);
  auto b = pic->contentBounds();
  EXPECT_NEAR(b.xMin, 119 - 714, 1e-6);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, 119 - 90, 1e-6);

  // The kept picture goes with the word.
  auto k = newWord("กา");
  k->addSprite2(3585);
  ASSERT_TRUE(k->sprite);
  h.stage().insert(k->sprite);
  auto kept = k->sprite;
  k->removeSelf();
  EXPECT_TRUE(kept->isRemoved());
}
