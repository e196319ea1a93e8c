/*
 * Checks the subtitle box from the outside: the lines it shows for a record or a letter, the ids
 * it returns, where it stands, and how it fades. The fixture supplies a background picture of
 * known size and fixed content bounds, so positions can be compared with exact numbers. Tests show
 * a box, step time with h.advance() and then look at the box, its lines and the stage.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/display/paths.h"
#include "engine/display/text.h"
#include "foundation/global.h"
#include "modules/script/thai_text.h"
#include "modules/script/utf8.h"
#include "tests/support/harness.h"
#include "thai/subtitle.h"

namespace {

namespace fs = std::filesystem;
using thai_tts::SubtitleRecord;

// Each test gets a new harness, subtitle and scratch resource directory holding just the
// background picture. TearDown points the engine back to the earlier directory before it deletes
// the scratch one.
class SubtitleBox : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobal();
    // The placement test counts on these numbers: the centre is at 384 and the bottom at 1000.
    ContentBounds() = {.top = 0, .left = 0, .bottom = 1000, .right = 768, .width = 768, .height = 1000};
    res = testing_support::makeTempDir("subtitle-res");
    fs::create_directories(res / "images");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 500, 100, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(IMG_SavePNG(s, (res / "images/subtitle-bg.png").c_str()), 0);
    SDL_FreeSurface(s);
    // Read before the directory is switched; afterwards it would name the scratch folder.
    savedDir = engine::io::resourceDir().string();
    engine::io::setResourceDir(res);
  }
  void TearDown() override {
    engine::io::setResourceDir(savedDir);
    fs::remove_all(res);
  }

  // Fields not given stay without a value, which is not the same as an empty string.
  static SubtitleRecord record(std::optional<std::string> th, std::optional<std::string> en,
                               std::optional<std::string> en2 = {}, std::optional<std::string> translation = {}) {
    SubtitleRecord r;
    r.th = std::move(th);
    r.en = std::move(en);
    r.en2 = std::move(en2);
    r.translation = std::move(translation);
    return r;
  }

  // Declared before sub, so it is built first and destroyed last: the subtitle never outlives the
  // harness.
  testing_support::Harness h;
  thai::Subtitle sub;
  fs::path res;
  std::string savedDir;
};

TEST_F(SubtitleBox, LinesFromRecords) {
  struct Case {
    SubtitleRecord r;
    std::string th, en;
  };
  SubtitleRecord pronounOnly;
  pronounOnly.pronoun = "mae";
  pronounOnly.text = "แม่";
  SubtitleRecord textOnly;
  textOnly.text = "แมว";
  const Case cases[] = {
      {record("ปลา", "fish", std::nullopt, "a fish"), "ปลา (a fish)", "fish"},
      {record("ปลา", "fish", "Fish!"), "ปลา", "Fish!"},
      {pronounOnly, "mae", "???"},
      {textOnly, "แมว", "???"},
      {SubtitleRecord{}, "???", "???"},
  };
  for (const auto& c : cases) {
    // An assertion rather than an expectation, as the next lines dereference the lines of the box.
    ASSERT_GT(sub.showFromData(&c.r, false), 0);
    EXPECT_EQ(sub.thaiLine()->getText(), c.th);
    EXPECT_EQ(sub.englishLine()->text(), c.en);
  }
  EXPECT_EQ(h.stage().numChildren(), 1u);  // each box replaced the one before
}

TEST_F(SubtitleBox, LettersFromTheCatalogue) {
  const auto id = sub.show("ก", false);
  ASSERT_TRUE(id && *id > 0);
  EXPECT_EQ(sub.thaiLine()->getText(), "กอ ไก่");
  // getText() returns the text as written, while text() returns what is drawn: the final tone mark
  // is swapped for the code point U+F70A.
  EXPECT_EQ(sub.thaiLine()->text(), "กอ ไก" + CodeToUTF8(0xF70A));  // shown in the brand font
  EXPECT_EQ(sub.englishLine()->text(), "Gor-gài");

  // Two failures are told apart: a string of two letters gives 0, a lone vowel sign gives no
  // value. Both take away the box on show, so a box is put up again between them.
  EXPECT_EQ(sub.show("กข", false), 0);
  EXPECT_EQ(sub.box(), nullptr);
  sub.show("ก", false);
  EXPECT_EQ(sub.show("า", false), std::nullopt);
  EXPECT_EQ(sub.box(), nullptr);
  EXPECT_EQ(h.stage().numChildren(), 0u);
}

TEST_F(SubtitleBox, IdsCountOverTheRunAndNothingChangesNothing) {
  const auto r = record("a", "b");
  EXPECT_EQ(sub.showFromData(&r, false), 1);
  EXPECT_EQ(sub.show("ก", false), 2);
  EXPECT_EQ(sub.showFromData(&r, false), 3);
  // A null record returns 0, uses up no id and leaves the box with id 3 current.
  EXPECT_EQ(sub.showFromData(nullptr, false), 0);
  EXPECT_EQ(sub.boxId(), 3);
}

TEST_F(SubtitleBox, PlacedAboveTheBottomAndFittedToTheBox) {
  const auto r = record(std::string(200, 'x'), "short");
  sub.showFromData(&r, false);
  engine::Group* box = sub.box();
  ASSERT_NE(box, nullptr);
  // A 500 x 100 picture centred at the content centre, 12 above the visible bottom.
  EXPECT_DOUBLE_EQ(box->x(), 768 / 2.0 - 250);
  // The top edge is at 888; the left edge above is at 134.
  EXPECT_DOUBLE_EQ(box->y(), 1000 - 12 - 100);
  // The width as drawn is what must fit, so the unscaled width is multiplied by the scale; the
  // small margin allows for rounding.
  EXPECT_LE(sub.thaiLine()->width() * sub.thaiLine()->xScale(), 400 + 1e-9);
  EXPECT_DOUBLE_EQ(sub.englishLine()->xScale(), 1);  // only shrinks
  // Relative to the box: half of the picture's 500.
  EXPECT_DOUBLE_EQ(sub.thaiLine()->x(), 250);
  // The English line under the Thai line's pixels, apart from them.
  EXPECT_GE(engine::contentInkBounds(*sub.englishLine()).yMin,
            engine::contentInkBounds(static_cast<engine::Text&>(*sub.thaiLine())).yMax + 4);

  // The new centre holds for later boxes from either show call, here with the left edge at 50,
  // until toDefaultSetting() brings back the content centre.
  sub.setup({.x = 300});
  sub.showFromData(&r, false);
  EXPECT_DOUBLE_EQ(sub.box()->x(), 300 - 250);
  sub.show("ก", false);
  EXPECT_DOUBLE_EQ(sub.box()->x(), 300 - 250);
  sub.toDefaultSetting();
  sub.show("ก", false);
  EXPECT_DOUBLE_EQ(sub.box()->x(), 768 / 2.0 - 250);
}

TEST_F(SubtitleBox, FadesAndHides) {
  const auto r = record("a", "b");
  const int first = sub.showFromData(&r, false);
  // No time has passed since the box was made, so the fade-in is still at its start.
  EXPECT_EQ(sub.box()->alpha(), 0);
  h.advance(350);
  EXPECT_DOUBLE_EQ(sub.box()->alpha(), 1);

  const int second = sub.showFromData(&r, false);
  sub.hide(first);  // a late hide for a replaced box does nothing
  // Longer than the 350 ms in which a real hide, further down, removes the box, so a wrongly
  // accepted one would show here.
  h.advance(400);
  ASSERT_NE(sub.box(), nullptr);
  EXPECT_DOUBLE_EQ(sub.box()->alpha(), 1);

  sub.hide(second);
  // Stops partway through the fade-out: the box is dimmer but still there. The next 200 ms finish
  // the fade and remove it.
  h.advance(150);
  ASSERT_NE(sub.box(), nullptr);
  EXPECT_LT(sub.box()->alpha(), 1);
  h.advance(200);
  EXPECT_EQ(sub.box(), nullptr);
  EXPECT_EQ(h.stage().numChildren(), 0u);

  // A newer box cancels the fade-out started on the one before.
  const int third = sub.showFromData(&r, false);
  // Hide and show happen with no time between them. The 1000 ms that follow outlast the fade-out,
  // so a leftover one would have dimmed or removed the new box.
  sub.hide(third);
  sub.showFromData(&r, false);
  h.advance(1000);
  ASSERT_NE(sub.box(), nullptr);
  EXPECT_DOUBLE_EQ(sub.box()->alpha(), 1);
}

TEST_F(SubtitleBox, AutoHideLeavesAnInvisibleBox) {
  const auto r = record("a", "b");
  // With true the box fades by itself: still opaque after 1000 ms, transparent by 2200 ms. Unlike
  // after hide(), the object stays until clean() is called.
  sub.showFromData(&r, true);
  h.advance(1000);
  EXPECT_DOUBLE_EQ(sub.box()->alpha(), 1);
  h.advance(1200);
  ASSERT_NE(sub.box(), nullptr);
  EXPECT_DOUBLE_EQ(sub.box()->alpha(), 0);
  sub.clean();
  EXPECT_EQ(sub.box(), nullptr);
}

}  // namespace
