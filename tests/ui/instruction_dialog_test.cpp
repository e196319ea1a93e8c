// The minigame instruction dialog.
#include <gtest/gtest.h>

#include <set>

#include "data/minigames.h"
#include "modules/common/tables.h"
#include "modules/script/thai_text.h"
#include "tests/support/harness.h"
#include "ui/game_ui.h"
#include "ui/vimagedialog.h"
#include "foundation/global.h"

using testing_support::Harness;

TEST(InstructionDialog, PartsInTheCurrentLanguage) {
  Harness h;
  for (Language lang : {Language::Thai, Language::English}) {
    ResetGlobal();
    // Both fields are set so that the dialog and the expected text agree on the language,
    // whichever field a part reads.
    Global().language = lang;
    Global().settings.language = lang;
    // Games are numbered from 1 but stored from 0, hence the game - 1 in the lookup below.
    for (int game = 1; game <= 10; ++game) {
    auto d = ui::game_ui().createMiniGameInstructionDialog(game, {.colorIndex = 2});
    EXPECT_FALSE(d->okButton);  // no OK button
    ASSERT_TRUE(d->closeBtn);
    // The colour index picks the numbered background, which makes this name predictable; without
    // it the pick is random, as the next test shows.
    EXPECT_EQ(d->background->name, "images/mini/instruction-bg2.png");
    auto* header = d->findByName("howToPlay");
    ASSERT_TRUE(header);
    EXPECT_DOUBLE_EQ(header->y(), lang == Language::Thai ? 22 : 30);
    auto* text = d->find<ThaiText>("instructionText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rawText, Tx(data::getData().games[static_cast<std::size_t>(game - 1)].instructions, lang));
    double bw = d->background->width();
    // Never wider than 90 % of the dialog; a text that had to shrink is exactly that wide.
    double shown = text->width() * text->xScale();
    // A scale below 1 means the text was too wide, for example 500 px on a 500 px background,
    // which would be shrunk to 450.
    if (text->xScale() < 1) EXPECT_NEAR(shown, bw * 0.9, 1e-6);
    else EXPECT_LE(shown, bw * 0.9);
    EXPECT_DOUBLE_EQ(text->x(), bw / 2);
    auto* pic = d->findByName("instructionPicture");
    ASSERT_TRUE(pic);
    EXPECT_DOUBLE_EQ(pic->y(), 100);
    EXPECT_GT(text->y(), 100 + pic->height());
    d->remove();
    }
  }
}

TEST(InstructionDialog, RandomBackgroundAndOnClosed) {
  Harness h;
  ResetGlobal();
  // A fixed seed makes the forty picks the same on each run, so the count of five different
  // backgrounds can't fail by chance.
  AppRandom().seed(3);
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    auto d = ui::game_ui().createMiniGameInstructionDialog(1);
    seen.insert(d->background->name);
    d->remove();
  }
  EXPECT_EQ(seen.size(), 5u);
  int closed = 0;
  auto d = ui::game_ui().createMiniGameInstructionDialog(1, {.colorIndex = 5, .onClosed = [&] { ++closed; }});
  d->show();
  h.advance(600);
  d->close();
  // Enough time for the closing animation, since onClosed comes at its end.
  h.advance(1000);
  EXPECT_EQ(closed, 1);
}
