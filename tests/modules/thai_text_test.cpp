/*
 * Checks which string a Thai text object draws and which it reports back. The given text passes
 * through the tone mark correction, which swaps marks for positioned glyphs; text() and
 * getFixedText() return the result, getText() the original. The brand font gets this on creation,
 * other fonts only from setText() on.
 */
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include "engine/display/fonts.h"
#include "foundation/constants.h"
#include "modules/script/thai_text.h"
#include "modules/script/utf8.h"
#include "tests/support/harness.h"

namespace {

const std::string kPaa = "ป่า";                                              // ascender + mai ek + sara aa
// Mai ek directly on an ascender takes its left-shifted low form: U+0E48 becomes U+F705.
const std::string kPaaShown = "ป" + CodeToUTF8(0xF705) + "า";
const char* kOtherFont = "Tavrin MaHaNiYom V1.5";

TEST(ThaiText, BrandFontShowsTheCorrectedText) {
  testing_support::Harness h;
  auto t = NewThaiText(kPaa, 100, 50, std::string(PRIMARY_FONT), 32);
  EXPECT_EQ(t->text(), kPaaShown);
  EXPECT_EQ(t->getText(), kPaa);
  EXPECT_EQ(t->getFixedText(), kPaaShown);
  EXPECT_EQ(t->x(), 100);
  EXPECT_EQ(t->y(), 50);
  EXPECT_EQ(t->fontSize(), 32);
  EXPECT_EQ(t->wrapWidth(), 0);
  EXPECT_EQ(t->parent(), &h.stage());

  t->setText("ไก่");
  // The consonant here has no ascender, so the same mark becomes U+F70A instead.
  EXPECT_EQ(t->text(), "ไก" + CodeToUTF8(0xF70A));
  EXPECT_EQ(t->getText(), "ไก่");

  // Set through a plain engine::Text, the text is corrected all the same and
  // both fields follow it.
  static_cast<engine::Text&>(*t).setText(kPaa);
  EXPECT_EQ(t->text(), kPaaShown);
  EXPECT_EQ(t->getText(), kPaa);
  EXPECT_EQ(t->getFixedText(), kPaaShown);

  // A text made from the shown text of another stays the same.
  auto shadow = NewThaiText(t->getFixedText(), 0, 0, std::string(PRIMARY_FONT), 32);
  EXPECT_EQ(shadow->text(), t->getFixedText());
}

TEST(ThaiText, OtherFontsShowTheGivenTextUntilSetText) {
  testing_support::Harness h;
  auto t = NewThaiText(kPaa, 0, 0, 300, 120, kOtherFont, 24, engine::TextAlign::Center);
  EXPECT_EQ(t->text(), kPaa);
  EXPECT_EQ(t->getFixedText(), kPaa);
  EXPECT_EQ(t->wrapWidth(), 300);
  EXPECT_EQ(t->boxHeight(), 120);
  EXPECT_EQ(t->align(), engine::TextAlign::Center);
  // Setting the same string again still has to correct it; an early return for equal text would
  // break this.
  t->setText(kPaa);
  EXPECT_EQ(t->text(), kPaaShown);
}

TEST(ThaiText, TheBrandFontHasEveryPositionedForm) {
  // TTF_Init runs only if nothing has initialised the library yet.
  ASSERT_EQ(TTF_WasInit() ? 0 : TTF_Init(), 0);
  TTF_Font* f = engine::fonts::open(std::string(PRIMARY_FONT), 40);
  ASSERT_NE(f, nullptr);
  for (Uint32 c = 0xF705; c <= 0xF718; ++c) EXPECT_TRUE(TTF_GlyphIsProvided32(f, c)) << std::hex << c;
}

}  // namespace
