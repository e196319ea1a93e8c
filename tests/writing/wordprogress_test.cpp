// The word progress strip: push, blink and complete on the virtual clock,
// characters counted as code points, the written part laid exactly over the
// faded word; a golden picture of a word half written.

#include "writing/game/wordprogress.h"

#include <gtest/gtest.h>

#include "engine/backend/software_renderer.h"
#include "tests/support/harness.h"
#include "tests/writing/picture_harness.h"

using testing_support::Harness;

namespace {
// What the strip shows written: nothing while the written part is hidden.
std::string shown(const wordprogress::WordProgress& w) {
  return w.doneText->isVisible() ? w.doneText->rawText : "(hidden)";
}
}  // namespace

TEST(WordProgress, ANewStripShowsTheFadedWordOnlyFittedToItsBackground) {
  Harness h;
  auto w = wordprogress::New({.text = "กา", .color = "ff0000", .x = 300, .y = 400});
  EXPECT_EQ(shown(*w), "(hidden)");
  EXPECT_DOUBLE_EQ(w->bgText->alpha(), 0.5);
  EXPECT_EQ(w->bgText->fillColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_DOUBLE_EQ(w->bgText->xScale(), 1) << "a short word is not enlarged";
  engine::Bounds b = w->contentBounds();
  EXPECT_NEAR((b.xMin + b.xMax) / 2, 300, 1e-9);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, 400, 1e-9);
  w->stop();  // before any blink: nothing
  EXPECT_EQ(shown(*w), "(hidden)");

  auto long_ = wordprogress::New({.text = "ภาษาไทยง่ายนิดเดียวจริงๆ"});
  EXPECT_LT(long_->bgText->xScale(), 1);
  EXPECT_NEAR(long_->bgText->contentWidth(), long_->background->width() * 0.8, 1e-6);
  EXPECT_DOUBLE_EQ(long_->doneText->xScale(), long_->bgText->xScale());
}

TEST(WordProgress, PushCountsCodePointsAndTheWrittenPartCoversTheFadedWord) {
  Harness h;
  auto w = wordprogress::New({.text = "ผู้ใหญ่"});  // ผ ู ้ ใ ห ญ ่: seven characters
  EXPECT_EQ(w->wordLength, 7);
  const char* want[] = {"ผ", "ผู", "ผู้", "ผู้ใ", "ผู้ให", "ผู้ใหญ", "ผู้ใหญ่", "ผู้ใหญ่"};
  for (const char* s : want) {
    w->push();
    EXPECT_EQ(shown(*w), s);
    EXPECT_DOUBLE_EQ(w->doneText->contentBounds().xMin, w->bgText->contentBounds().xMin);
    EXPECT_DOUBLE_EQ(w->doneText->contentBounds().yMin, w->bgText->contentBounds().yMin);
  }
  EXPECT_EQ(w->completeIndex, 7) << "a push past the end changes nothing";
  EXPECT_DOUBLE_EQ(w->doneText->alpha(), 1);
}

TEST(WordProgress, BlinkShowsTheNextCharacterEveryOtherHalfSecond) {
  Harness h;
  auto w = wordprogress::New({.text = "ทดสอบ"});
  w->reset(1);
  w->animate();
  EXPECT_EQ(shown(*w), "ท");
  h.advance(505);
  EXPECT_EQ(shown(*w), "ทด");
  h.advance(500);
  EXPECT_EQ(shown(*w), "ท");
  w->push();  // counted while blinking: the blink goes on with the new count
  EXPECT_EQ(shown(*w), "ทด");
  h.advance(500);
  EXPECT_EQ(shown(*w), "ทดส");
  h.rt().kit().cancelAll();  // the game cancelling the kit leaves the last tick
  h.advance(2000);
  EXPECT_EQ(shown(*w), "ทดส");

  w->animate();
  h.advance(505);
  w->reset(2);  // stops the blink and shows exactly two
  h.advance(2000);
  EXPECT_EQ(shown(*w), "ทด");
  w->reset();
  EXPECT_EQ(shown(*w), "");
}

TEST(WordProgress, BurstShowsAtOnceCountsLaterAndThenBlinksTheNext) {
  Harness h;
  auto w = wordprogress::New({.text = "กา"});
  w->push(true, true);
  EXPECT_EQ(shown(*w), "ก");
  EXPECT_EQ(w->completeIndex, 0);
  h.advance(520);
  EXPECT_EQ(w->completeIndex, 1);
  h.advance(1000);
  EXPECT_EQ(shown(*w), "ก") << "noBlink: nothing blinks";

  w->push(true, false);  // the last character
  EXPECT_EQ(shown(*w), "กา");
  h.advance(520);
  EXPECT_EQ(w->completeIndex, 2);
  for (int i = 0; i < 4; ++i) {
    h.advance(500);
    EXPECT_EQ(shown(*w), "กา") << "no blink once every character is written";
  }

  auto c = wordprogress::New({.text = "น้ำ"});
  c->complete();
  EXPECT_EQ(shown(*c), "น้ำ");
  c->animate();  // right after complete: nothing
  h.advance(1200);
  EXPECT_EQ(shown(*c), "น้ำ");
  EXPECT_FALSE(c->timer);
}

TEST(WordProgress, GoldenPictureOfAWordHalfWritten) {
  engine::SoftwareRenderer* sw = nullptr;
  auto ho = writing_pictures::pixels(520, 180, sw);
  Harness h(std::move(ho));
  h.stage().setBackground(0.35, 0.62, 0.45);
  auto w = wordprogress::New({.text = "ผู้ใหญ่", .x = 260, .y = 90});
  h.stage().insert(w);
  w->reset(3);
  h.frame();
  sw->render(h.stage());
  EXPECT_TRUE(testing_support::matchesGolden(sw->surface(), "writing/wordprogress-half"));
}
