// Word cards, letter cards and the ending group on the virtual clock.
#include "ui/cards.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "tests/ui/letter_fixture.h"
#include "ui/game_ui.h"
#include "foundation/hooks/speech.h"
#include "foundation/global.h"

using testing_support::Harness;

namespace {

struct CardsTest : ::testing::Test {
  Harness h;
  LetterResources res;
  std::shared_ptr<RecordingSpeech> speech = std::make_shared<RecordingSpeech>();
  void SetUp() override {
    ResetGlobal();
    hooks::speech().speech = speech;
  }
  ui::GameUi& gui = ui::game_ui();
};

spriteHelper::LetterSprite* letterSprite(const std::shared_ptr<engine::DisplayObject>& p) {
  return dynamic_cast<spriteHelper::LetterSprite*>(p.get());
}

}  // namespace

TEST_F(CardsTest, OnlyAConsonantCardWithAnIdHasAPicture) {
  auto noId = gui.createWordCard("กา", {});
  EXPECT_EQ(noId->sprite, nullptr);
  auto vowel = gui.createWordCard("กา", {.id = 3585, .isVowel = true});
  EXPECT_EQ(vowel->sprite, nullptr);
  EXPECT_TRUE(vowel->isVowel);
  auto noSprite = gui.createWordCard("กา", {.id = 3585, .noSprite = true});
  EXPECT_EQ(noSprite->sprite, nullptr);

  auto card = gui.createWordCard("กา", {.id = 3585, .raw = true});
  ASSERT_TRUE(letterSprite(card->sprite));
  EXPECT_DOUBLE_EQ(card->sprite->xScale(), 1.5);
  // On the hidden frame, 10 px left of and 45 px above its middle; the word starts at its right edge.
  EXPECT_FALSE(card->frame->isVisible());
  EXPECT_DOUBLE_EQ(card->sprite->x(), card->frame->width() / 2 - 10);
  EXPECT_DOUBLE_EQ(card->sprite->y(), card->frame->height() / 2 - 45);
  EXPECT_DOUBLE_EQ(card->word->blocks.front()->cellX, card->frame->width());
  // The cells' cards are transparent.
  for (auto& b : card->word->blocks) EXPECT_DOUBLE_EQ(b->background->alpha(), 0);
}

TEST_F(CardsTest, PlacedAtTheCentreAndFittedAgainstItsRows) {
  // A word with an upper and a lower mark is three rows high, whatever it draws.
  auto c = gui.createWordCard("กุ้ง", {.maxHeight = 500});
  EXPECT_DOUBLE_EQ(c->actualHeight, 714);
  EXPECT_NEAR(c->xScale(), std::min(500.0 / 714, 768 * 0.9 / c->width()), 1e-9);
  EXPECT_DOUBLE_EQ(c->x(), 384);
  EXPECT_DOUBLE_EQ(c->y(), 512 - 15 + 25);  // lower for the mark below
  EXPECT_DOUBLE_EQ(c->xOld, c->x());
  EXPECT_DOUBLE_EQ(c->yOld, c->y());

  // A short word is never enlarged with maxScale 1, and vowel records 13, 14,
  // 26 and 27 stand 50 px lower on a card without picture.
  auto s = gui.createWordCard("อะ", {.id = 13, .isVowel = true});
  EXPECT_LE(s->xScale(), 1);
  EXPECT_DOUBLE_EQ(s->y(), 512 - 15 + 50);
  auto raw = gui.createWordCard("กา", {.raw = true});
  EXPECT_DOUBLE_EQ(raw->xScale(), 1);
}

TEST_F(CardsTest, VowelCardPlaysItsPronunciation) {
  int done = 0;
  auto silent = gui.createWordCard("อา", {.id = 2, .isVowel = true});
  silent->play([&] { ++done; });
  EXPECT_EQ(done, 1);  // at once, nothing said
  EXPECT_TRUE(speech->said.empty());

  auto c = gui.createWordCard("อา", {.id = 2, .pronoun = "สระอา", .isVowel = true});
  c->play([&] { ++done; });
  ASSERT_TRUE(c->pronounTxt);
  EXPECT_EQ(speech->said, (std::vector<std::string>{"vowel 2"}));
  h.advance(1550);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(c->pronounTxt->alpha(), 1, 1e-9);
  h.advance(70);
  EXPECT_EQ(done, 2);
  auto txt = h.find("pronounText");
  ASSERT_TRUE(txt);
  h.advance(600);
  EXPECT_EQ(h.find("pronounText"), nullptr);  // faded out and removed

  c->play({}, true);  // keepPronoun: the text stays
  h.advance(3000);
  ASSERT_TRUE(c->pronounTxt);
  EXPECT_TRUE(h.find("pronounText"));
  c->remove();
  EXPECT_EQ(h.find("pronounText"), nullptr);
}

TEST_F(CardsTest, ConsonantCardPlaysItsPictureFromTheFirstFrame) {
  auto c = gui.createWordCard("กา", {.id = 3585});
  auto* s = letterSprite(c->sprite);
  int done = 0;
  c->play([&] { ++done; });
  EXPECT_TRUE(s->animating);
  h.advance(1200);
  EXPECT_FALSE(s->animating);
  EXPECT_EQ(done, 1);
  c->reloadSprite();
  EXPECT_EQ(s->sprite->currentFrame(), 1);
}

TEST_F(CardsTest, TouchBeganReachesOnTouch) {
  auto c = gui.createWordCard("กา", {.raw = true});
  c->setPosition(384, 512);
  int touched = 0;
  c->onTouch = [&](engine::TouchEvent&) { ++touched; };
  // On the first letter (the cells' cards are transparent and take no touches).
  auto g = c->word->blocks.front()->text->contentBounds();
  const double x = (g.xMin + g.xMax) / 2, y = (g.yMin + g.yMax) / 2;
  h.touchBegan(x, y);
  h.touchEnded(x, y);
  EXPECT_EQ(touched, 1);
}

TEST_F(CardsTest, LetterCardPartsAndPictures) {
  auto c = gui.createLineMatchGameCard(3585, {});
  EXPECT_EQ(c->letterStr, "ก");
  EXPECT_DOUBLE_EQ(c->bgRect->width(), 319);
  EXPECT_DOUBLE_EQ(c->bgRect->alpha(), 0.3);
  // The tick: bottom-right, its centre 20 px plus half its size in from both edges, hidden.
  auto tb = c->okImage->contentBounds();
  auto cb = c->bgRect->contentBounds();
  EXPECT_NEAR(cb.xMax - tb.xMax, 20, 1e-6);
  EXPECT_NEAR(cb.yMax - tb.yMax, 20, 1e-6);
  EXPECT_DOUBLE_EQ(c->okImage->alpha(), 0);
  c->showCorrect();
  h.advance(320);
  EXPECT_DOUBLE_EQ(c->okImage->alpha(), 1);
  c->hideCorrect(100);
  h.advance(120);
  EXPECT_DOUBLE_EQ(c->okImage->alpha(), 0);

  c->addText("left");
  EXPECT_NEAR(c->text->contentBounds().xMin - cb.xMin, 15, 1e-6);
  c->addText("right");
  EXPECT_NEAR(cb.xMax - c->text->contentBounds().xMax, 15, 1e-6);

  c->addSprite("right", -18);
  c->addSprite("right", -18);  // twice: still one picture
  int pictures = 0;
  for (auto& ch : c->children()) pictures += letterSprite(ch) ? 1 : 0;
  EXPECT_EQ(pictures, 1);
  EXPECT_NEAR(cb.xMax - c->sprite->contentBounds().xMax, 15, 1e-6);
  EXPECT_DOUBLE_EQ(c->sprite->y(), -18 - 15);
  EXPECT_EQ(c->pronoun, "กอ");
  EXPECT_EQ(c->spelling, "kor kai");

  // A letter without a picture sheet shows its text 60 px above the middle.
  auto t = gui.createLineMatchGameCard(3586, {});
  t->addSprite();
  EXPECT_DOUBLE_EQ(t->sprite->y(), -60);
}

TEST_F(CardsTest, LetterCardPlayCallsBack500MsAfterThePicture) {
  auto none = gui.createLineMatchGameCard(3585, {});
  none->play([] { FAIL() << "no picture, no play"; });
  auto c = gui.createLineMatchGameCard(3585, {});
  c->addSprite();
  int done = 0;
  c->playNoSound([&] { ++done; });
  auto* s = letterSprite(c->sprite);
  h.advance(900);  // one pass of 400 ms and the stop frame of the next
  ASSERT_FALSE(s->animating);
  EXPECT_EQ(done, 0);
  h.advance(520);
  EXPECT_EQ(done, 1);
}

TEST_F(CardsTest, PictureAsAButtonCallsOnSpriteTouch) {
  int touched = 0;
  auto c = gui.createLineMatchGameCard(3585, {.onSpriteTouch = [&] { ++touched; }});
  c->setPosition(384, 512);
  c->addSprite();
  ASSERT_TRUE(c->spriteButton);
  auto b = c->sprite->contentBounds();
  h.touchBegan((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  h.touchEnded((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_EQ(touched, 1);
}

TEST_F(CardsTest, EndingGroupSaysThenPlaysThenShrinks) {
  std::vector<std::string> spoken;
  std::function<void()> finishSpeech;
  hooks::speech().speakLetter = [&](const std::string& l, std::function<void()> done, bool) {
    spoken.push_back(l);
    finishSpeech = std::move(done);
  };
  std::vector<ui::EndingLetter> letters = {{3585}, {3586}, {3585}, {3585}, {3586}};
  auto g = gui.createLetterGameEndingGroup(letters);
  ASSERT_EQ(g->numChildren(), 5u);
  // Four to a row in cells of 400 x 218 with gaps of 250 and 110.
  EXPECT_DOUBLE_EQ(g->child(1)->x() - g->child(0)->x(), 650);
  EXPECT_DOUBLE_EQ(g->child(4)->y() - g->child(0)->y(), 328);
  EXPECT_DOUBLE_EQ(g->child(4)->x(), g->child(0)->x());
  auto card = std::dynamic_pointer_cast<ui::LetterCard>(g->child(0));
  EXPECT_DOUBLE_EQ(card->bgRect->alpha(), 0);
  EXPECT_DOUBLE_EQ(card->sprite->y(), -18 - 15);

  g->setXScale(0.25), g->setYScale(0.25);
  g->setPosition(100, 200);
  // The card's rectangle takes the tap, even under the tall letter boxes of the row below.
  auto b = card->bgRect->contentBounds();
  h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  h.advance(320);
  EXPECT_DOUBLE_EQ(card->xScale(), 1.35);
  ASSERT_EQ(spoken, (std::vector<std::string>{"ก"}));
  auto* s = letterSprite(card->sprite);
  EXPECT_FALSE(s->animating);  // the picture waits for the letter to be said
  finishSpeech();
  EXPECT_TRUE(s->animating);
  h.advance(900);
  EXPECT_FALSE(s->animating);
  h.advance(320);
  EXPECT_DOUBLE_EQ(card->xScale(), 1);
}
