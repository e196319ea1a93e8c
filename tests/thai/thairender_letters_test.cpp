// Letter rows and quiz letters: placement of the letters, quiz pictures and
// dashes, revealing on the virtual clock.
#include "thai/thairender_letters.h"

#include <gtest/gtest.h>

#include "engine/display/image.h"
#include "foundation/constants.h"
#include "modules/script/thai_validation.h"
#include "tests/support/harness.h"
#include "tests/ui/letter_fixture.h"
#include "tests/ui/sound_recorder.h"
#include "foundation/hooks/speech.h"
#include "foundation/global.h"

using namespace thairender;
using testing_support::Harness;

namespace {

struct LetterRowTest : ::testing::Test {
  Harness h;
  void SetUp() override { ResetGlobal(); }
};

// A resource directory with the fixture letters (ก with data and a picture,
// ข with data only) and the pictures the quiz shows.
struct QuizTest : ::testing::Test {
  Harness h;
  LetterResources res;
  std::shared_ptr<RecordingSpeech> speech = std::make_shared<RecordingSpeech>();
  std::shared_ptr<SoundRecorder> sounds;
  void SetUp() override {
    sounds = SoundRecorder::install();
    hooks::speech().speech = speech;
    test_png::write(res.res / "images/correct-sign.png", 119, 60);
  }
};

}  // namespace

TEST_F(LetterRowTest, LettersFollowThePlacementTable) {
  // กี่: ี above ก; ่ stacked on it, small, 109 px higher than an upper mark, its card hidden.
  auto row = newWord2("กี่");
  ASSERT_EQ(row->letters.size(), 3u);
  const Letter &ko = *row->letters[0], &ii = *row->letters[1], &ek = *row->letters[2];
  EXPECT_EQ(ko.textType, GlyphType::Text);
  EXPECT_DOUBLE_EQ(ko.text->x(), 0);
  EXPECT_DOUBLE_EQ(ko.text->y(), -24);
  EXPECT_EQ((std::pair{ii.x(), ii.y()}), (std::pair{0.0, -238.0}));
  EXPECT_DOUBLE_EQ(ii.text->x(), 65 - ii.text->width() / 2);
  EXPECT_DOUBLE_EQ(ii.text->y(), 87 - ii.text->height() / 2);
  EXPECT_EQ((std::pair{ek.x(), ek.y()}), (std::pair{0.0, -238.0}));
  EXPECT_TRUE(ek.isSmallTone);
  auto full = engine::Image::make("images/mini/thairender/3656.png");
  EXPECT_LT(ek.text->width(), full->width());
  EXPECT_DOUBLE_EQ(ek.text->x(), 73 - ek.text->width());
  EXPECT_DOUBLE_EQ(ek.text->y(), 87 - ek.text->height() / 2 - 109);
  EXPECT_FALSE(ek.background->isVisible());
  EXPECT_EQ(ko.next.lock().get(), &ii);
  EXPECT_EQ(ek.previous.lock().get(), &ii);
  // Marks have no area; the row always measures three cells high.
  EXPECT_TRUE(ko.area);
  EXPECT_FALSE(ii.area);
  EXPECT_DOUBLE_EQ(row->height(), 714);
  EXPECT_TRUE(row->isContainWithAboveVowel);

  // ๋ in the same place keeps its full picture.
  auto jattawa = newWord2("กี๋");
  EXPECT_FALSE(jattawa->letters[2]->isSmallTone);
  EXPECT_DOUBLE_EQ(jattawa->letters[2]->text->y(), 87 - jattawa->letters[2]->text->height() / 2 - 109);

  // ั moves 42 px left, and after an ascender the upper glyph 16 px up.
  auto kan = newWord2("กั"), pan = newWord2("ปั");
  const Letter& a = *kan->letters[1];
  EXPECT_DOUBLE_EQ(a.text->x(), 73 - 42);
  EXPECT_DOUBLE_EQ(pan->letters[1]->text->x(), 73 - 42);
  EXPECT_DOUBLE_EQ(pan->letters[1]->text->y(), a.text->y() - 16);

  // A tone mark over ำ stands above its consonant at full size; ำ beside.
  auto nam = newWord2("น้ำ");
  EXPECT_EQ((std::pair{nam->letters[1]->x(), nam->letters[1]->y()}), (std::pair{0.0, -238.0}));
  EXPECT_FALSE(nam->letters[1]->isSmallTone);
  EXPECT_DOUBLE_EQ(nam->letters[2]->x(), 238);
  EXPECT_DOUBLE_EQ(nam->letters[2]->text->x(), 29 - nam->letters[2]->text->width() / 2);

  // Below: the next row down; a letter that is not Thai is text of the consonant class, beside.
  auto ku = newWord2("กุa");
  EXPECT_EQ((std::pair{ku->letters[1]->x(), ku->letters[1]->y()}), (std::pair{0.0, 238.0}));
  EXPECT_DOUBLE_EQ(ku->letters[1]->text->y(), -87 + ku->letters[1]->text->height() / 2);
  const Letter& latin = *ku->letters[2];
  EXPECT_EQ(latin.language, "EN");
  EXPECT_EQ(latin.kType, KTypeCons);
  EXPECT_EQ(latin.textType, GlyphType::Text);
  EXPECT_DOUBLE_EQ(latin.x(), 238);
  EXPECT_TRUE(ku->isContainWithBelowVowel);

  // A small tone mark's quiz dash stands 40 px higher.
  auto tone = newWord2("กี่", {.quizOffsets = {3}});
  ASSERT_TRUE(tone->letters[2]->dashRect);
  EXPECT_DOUBLE_EQ(tone->letters[2]->dashRect->y(), -40);
  EXPECT_DOUBLE_EQ(tone->letters[2]->text->alpha(), 0);
}

TEST_F(LetterRowTest, CardsAndColours) {
  auto row = newWord2("กา");
  row->hideBackground(true);
  h.advance(320);
  for (auto& l : row->letters) {
    EXPECT_DOUBLE_EQ(l->background->alpha(), 0);
    EXPECT_DOUBLE_EQ(l->area->alpha(), 0);
  }
  auto marks = newWord2("กี");
  marks->setTextColor("00ff00");
  auto* pic = dynamic_cast<engine::Image*>(marks->letters[1]->text.get());
  ASSERT_TRUE(pic);
  EXPECT_NEAR(pic->fillColor().g, 1, 1e-9);
  EXPECT_NEAR(pic->fillColor().r, 0, 1e-9);
}

TEST_F(QuizTest, QuizPicturesAndDashes) {
  // A row with the picture first: the first letter 32 px after its cell.
  auto row = newWord2("กาข", {.quizOffsets = {1, 3}, .spriteId = 3585});
  ASSERT_TRUE(row->spriteBlock);
  EXPECT_TRUE(row->wordSprite);
  EXPECT_DOUBLE_EQ(row->letters[0]->x(), 270);
  EXPECT_DOUBLE_EQ(row->letters[1]->x(), 270 + 238);
  const Letter &ko = *row->letters[0], &khoo = *row->letters[2];
  EXPECT_TRUE(ko.quizEnabled);
  ASSERT_TRUE(ko.letterSprite);
  EXPECT_DOUBLE_EQ(ko.letterSprite->y(), -20);
  EXPECT_DOUBLE_EQ(ko.text->alpha(), 0);
  EXPECT_FALSE(row->letters[1]->quizEnabled);
  // ข has data but no picture file: its picture is the letter as text.
  EXPECT_TRUE(khoo.letterSprite);

  // In the "vowel" mode a consonant's quiz is a dash; so is a letter without data.
  auto vowelMode = newWord2("กา", {.quizOffsets = {1}, .renderMode = "vowel"});
  EXPECT_FALSE(vowelMode->letters[0]->letterSprite);
  ASSERT_TRUE(vowelMode->letters[0]->dashRect);
  EXPECT_DOUBLE_EQ(vowelMode->letters[0]->dashRect->width(), 140);
  auto noData = newWord2("นา", {.quizOffsets = {1}});
  EXPECT_TRUE(noData->letters[0]->dashRect);
}

TEST_F(QuizTest, SolveWithADashWinksShowsTheSignAndSaysAVowel) {
  auto row = newWord2("กา", {.quizOffsets = {2}});
  Letter& aa = *row->letters[1];
  int done = 0;
  // Without a quiz nothing happens, and never a callback.
  row->letters[0]->solve([&] { ++done; });
  h.advance(3000);
  EXPECT_TRUE(speech->said.empty());
  EXPECT_TRUE(sounds->plays.empty());

  EXPECT_FALSE(aa.isSolved());
  aa.solve([&] { ++done; });
  EXPECT_EQ(sounds->count(WINK_SOUND), 1);
  ASSERT_TRUE(aa.correctImg);
  EXPECT_NEAR(aa.correctImg->contentWidth(), 238, 1e-6);
  h.advance(620);  // the sign faded after 400 + 200 ms
  EXPECT_NEAR(aa.correctImg->alpha(), 0, 1e-9);
  h.advance(1000);  // dash faded (200), glyph back (300 + 300), the letter said 100 ms later
  EXPECT_NEAR(aa.dashRect->alpha(), 0, 1e-9);
  EXPECT_TRUE(aa.isSolved());
  EXPECT_EQ(speech->said, (std::vector<std::string>{"vowel า"}));
  EXPECT_EQ(done, 0);
  speech->finishAll();
  EXPECT_EQ(done, 1);

  // Again, silently: the dash is already gone, straight to the reveal.
  aa.solve([&] { ++done; }, true);
  EXPECT_DOUBLE_EQ(aa.text->alpha(), 0);
  h.advance(800);
  EXPECT_EQ(speech->said.size(), 2u);
  EXPECT_EQ(sounds->count(WINK_SOUND), 1);
}

TEST_F(QuizTest, SolveWithAPicturePlaysItAndSaysTheLetter) {
  auto row = newWord2("กข", {.quizOffsets = {1, 2}});
  Letter& ko = *row->letters[0];
  int done = 0;
  ko.solve([&] { ++done; }, true);
  auto* pic = dynamic_cast<spriteHelper::LetterSprite*>(ko.letterSprite.get());
  ASSERT_TRUE(pic);
  EXPECT_TRUE(pic->animating);
  h.advance(300);
  EXPECT_TRUE(speech->said.empty());  // still playing
  h.advance(2000);  // the run ends, 333 ms later the picture goes, the glyph comes and the letter is said
  EXPECT_FALSE(pic->animating);
  EXPECT_EQ(speech->said, (std::vector<std::string>{"letter ก"}));
  speech->finishAll();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(ko.isSolved());

  // A text picture never reports the end of a run: the reveal comes all the same.
  row->letters[1]->solve([&] { ++done; }, true);
  h.advance(500);
  EXPECT_EQ(speech->said.back(), "letter ข");
  speech->finishAll();
  EXPECT_EQ(done, 2);
}

TEST_F(QuizTest, DemoRunsOnceAtATime) {
  auto row = newWord2("กา", {.quizOffsets = {1}});
  Letter& ko = *row->letters[0];
  ko.letterSprite->setAlpha(0);
  ko.demo();
  EXPECT_TRUE(ko.isBusy);
  ko.demo();  // busy: nothing
  h.advance(650);
  EXPECT_NEAR(ko.letterSprite->alpha(), 1, 1e-9);
  h.advance(2000);
  EXPECT_EQ(speech->said, (std::vector<std::string>{"letter ก"}));
  EXPECT_TRUE(ko.isBusy);
  speech->finishAll();
  EXPECT_FALSE(ko.isBusy);
  // A letter without a quiz picture has no demonstration.
  row->letters[1]->demo();
  EXPECT_FALSE(row->letters[1]->isBusy);
}
