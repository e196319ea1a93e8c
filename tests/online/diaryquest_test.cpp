// The quest diary: one row per quest, every reward button off, the film
// and the back key close it; pictures in both languages on three screens.
#include "online/diaryquest.h"

#include <gtest/gtest.h>

#include "engine/backend/software_renderer.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"

namespace {


TEST(QuestDiary, RowsOffButtonsAndClosing) {
  testing_support::Harness h;
  ResetGlobal();
  int shown = 0, closed = 0;
  auto d = online::diaryquest::New({.onClose = [&] { ++closed; }, .onShow = [&] { ++shown; }});
  h.stage().insert(d);
  d->show();
  h.advance(400);
  EXPECT_EQ(shown, 1);
  int buttons = 0;
  for (std::size_t k = 1; k <= Tx(QUEST_TEXTS, Language::Thai).size(); ++k) {
    auto* b = dynamic_cast<ui::Button*>(d->findByName(std::to_string(k)));
    ASSERT_TRUE(b) << k;
    EXPECT_FALSE(b->isEnabled());
    EXPECT_DOUBLE_EQ(b->alpha(), 0.5);
    ++buttons;
  }
  EXPECT_EQ(buttons, 4);
  ASSERT_TRUE(Global().onDeviceBackBtn);
  Global().onDeviceBackBtn();  // the back key
  h.advance(600);
  EXPECT_EQ(closed, 1);
  // A tap on the film closes a new one too.
  auto d2 = online::diaryquest::New({.onClose = [&] { ++closed; }});
  h.stage().insert(d2);
  d2->show();
  h.advance(400);
  h.tap(5, 5);
  h.advance(600);
  EXPECT_EQ(closed, 2);
  ResetGlobal();
}

TEST(QuestDiary, PicturesOnEveryScreen) {
  for (const auto& s : testing_support::kPictureScreens)
    for (Language lang : {Language::Thai, Language::English}) {
      testing_support::Harness h(testing_support::drawingAt(s.w, s.h));
      ResetGlobal();
      Global().language = lang;
      Global().settings.language = lang;
      auto d = online::diaryquest::New();
      h.stage().insert(d);
      d->show(false, {.forceScale = true});
      h.advance(600);
      EXPECT_TRUE(testing_support::matchesGolden(
          h.picture().get(), std::string("online/quest-diary-") + s.name + (lang == Language::Thai ? "-th" : "-en")));
      ResetGlobal();
    }
}

}  // namespace
