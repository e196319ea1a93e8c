// The dialog, the tab row and the splash title, on the virtual clock.

#include <gtest/gtest.h>

#include "chart/chart_app.h"
#include "chart/dialogs.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/widget/button.h"
#include "tests/support/harness.h"

using namespace chart;
using testing_support::Harness;

// The limit covers the close button too: 0.75 of 768 is 576 and 0.9 is 691.2, which is why the
// check allows 1 unit.
TEST(Dialog, ItsWholeWidthWithTheCloseButtonIsTheLimitShareOfTheContent) {
  Harness h;
  for (double limit : {0.75, 0.9}) {
    DialogOptions o;
    o.limitWidth = limit;
    o.title = "Untitled";
    auto d = CreateDialog(o);
    ASSERT_NE(d->closeBtn, nullptr);
    EXPECT_NEAR(d->contentWidth(), limit * 768, 1.0) << limit;
    d->removeNow();
  }
  DialogOptions o;
  o.noCloseBtn = true;
  auto d = CreateDialog(o);
  EXPECT_EQ(d->closeBtn, nullptr);
  EXPECT_NEAR(d->x(), 384, 1e-6);
  EXPECT_NEAR(d->y(), 512, 1e-6);
  EXPECT_NEAR(d->contentWidth(), 0.75 * 768, 1.0);
}

// Two callbacks are told apart: onClosed runs when the dialog itself has gone, the one given to
// close() only after the film has faded too.
TEST(Dialog, CloseShrinksItAwayThenFadesTheFilmAndCallsBack) {
  Harness h;
  int closed = 0, done = 0;
  DialogOptions o;
  o.onClosed = [&] { ++closed; };
  auto d = CreateDialog(o);
  // Held separately because the film outlives the dialog and is still checked after the dialog has
  // been removed.
  auto film = d->film;
  h.advance(400);
  EXPECT_NEAR(film->alpha(), 0.5, 1e-9);
  d->close([&] { ++done; });
  h.advance(280);
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(d->isRemoved());
  // 320 ms after close(): the shrinking ended somewhere between 280 and 320 ms.
  h.advance(40);
  EXPECT_TRUE(d->isRemoved());
  EXPECT_EQ(closed, 1);  // at once when the dialog has gone
  EXPECT_EQ(done, 0);
  h.advance(320);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(film->isRemoved());
}

TEST(TabRow, SelectGrowsTheNewLabelIn11FramesAndLeavesTheOthers) {
  Harness h;
  SlashMenuOptions o;
  o.items = {"CONSONANTS", "VOWELS", "TONES", "NUMBERS"};
  auto m = createSlashMenu(o);
  h.stage().insert(m);
  auto& l = m->labelTxts;
  ASSERT_EQ(l.size(), 4u);
  // Dashes stand only between labels, so four labels have three.
  ASSERT_EQ(m->dashTxts.size(), 3u);
  EXPECT_DOUBLE_EQ(l[0]->xScale(), 1);
  for (int i = 1; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(l[i]->xScale(), 0.725);
    EXPECT_DOUBLE_EQ(l[i]->alpha(), 0.4);
  }
  // Each label starts 3 % of the width right of the one before.
  for (int i = 1; i < 4; ++i)
    EXPECT_NEAR(l[i]->x() - l[i]->contentWidth() / 2, l[i - 1]->x() + l[i - 1]->contentWidth() / 2 + 0.03 * 768, 1e-6);

  const double x2 = l[1]->x();
  // select() counts from 1, while the label list counts from 0: tab 3 is l[2].
  m->select(3);
  EXPECT_EQ(m->index, 3);
  int frames = 0;
  // The cap of 30 makes a label that never reaches full size fail the count below instead of
  // looping for ever.
  while (l[2]->xScale() < 1 && frames < 30) {
    h.frame();
    ++frames;
  }
  EXPECT_EQ(frames, 11);
  EXPECT_DOUBLE_EQ(l[0]->xScale(), 0.725);
  EXPECT_DOUBLE_EQ(l[1]->xScale(), 0.725);
  EXPECT_DOUBLE_EQ(l[3]->xScale(), 0.725);
  h.advance(300);
  // A label that has been selected once rests at 0.5, one not yet selected at 0.4.
  EXPECT_DOUBLE_EQ(l[0]->alpha(), 0.5);  // not back to 0.4
  EXPECT_DOUBLE_EQ(l[2]->alpha(), 1);
  EXPECT_DOUBLE_EQ(l[1]->alpha(), 0.4);
  EXPECT_DOUBLE_EQ(l[3]->alpha(), 0.4);
  EXPECT_LT(l[1]->x(), x2) << "label 2 follows label 1 as it shrinks";

  // Selecting the selected label changes neither scale nor position.
  const double x3 = l[2]->x();
  m->select(3);
  h.advance(200);
  EXPECT_DOUBLE_EQ(l[2]->xScale(), 1);
  EXPECT_DOUBLE_EQ(l[2]->x(), x3);
}

TEST(SheetButton, NineFramesStretchToItsSizeAndItsListenerHearsTheRelease) {
  Harness h;
  std::vector<std::string> phases;
  SheetButtonOptions o;
  o.imageSheet = "images/menu-sheet2.png";
  o.width = 300;
  o.height = 80;
  o.label = "ALL";
  o.listener = [&](engine::ButtonEvent& e) { phases.push_back(e.phase); };
  auto b = createSheetButton(o);
  ASSERT_NE(b, nullptr);
  EXPECT_DOUBLE_EQ(b->width(), 300);
  EXPECT_DOUBLE_EQ(b->height(), 80);
  EXPECT_EQ(b->getLabel(), "ALL");
  ASSERT_NE(b->labelText(), nullptr);
  b->setPosition(384, 512);
  h.stage().insert(b);
  h.tap(384, 512);
  // front() and back() need at least one entry. Only the first and last phases are checked, so
  // others may come between them.
  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.front(), "began");
  EXPECT_EQ(phases.back(), "ended");
  o.imageSheet = "images/no-such-sheet.png";
  // A sheet that can't be found gives a null button, which callers have to check for.
  EXPECT_EQ(createSheetButton(o), nullptr);
}

TEST(BitmapBuilders, PixelsFollowTheRowsAndTheCardKeepsItsInset) {
  Harness h;
  // Empty strings draw nothing, so five cells give three children, added row by row.
  auto bmp = createBitmapImage({{"ff0000", "", "00ff00"}, {"", "0000ff"}});
  ASSERT_EQ(bmp->numChildren(), 3);
  auto* blue = dynamic_cast<engine::Rect*>(bmp->child(2).get());
  ASSERT_NE(blue, nullptr);
  // Pixels are 1 unit wide and placed by their centres: the second column spans 1 to 2, so its
  // centre is 1.5. The row works the same way.
  EXPECT_DOUBLE_EQ(blue->x(), 1.5);
  EXPECT_DOUBLE_EQ(blue->y(), 1.5);
  EXPECT_DOUBLE_EQ(blue->width(), 1);
  auto card = createAlphabetCard(100, 60);
  // The card is drawn 2 units narrower and 3 units lower than asked, 98 by 57 for 100 by 60; the
  // plain rectangle below keeps its full width.
  EXPECT_NEAR(card->contentWidth(), 98, 1e-6);
  EXPECT_NEAR(card->contentHeight(), 57, 1e-6);
  auto plain = createAlphabetCardRect(40, 30);
  ASSERT_EQ(plain->numChildren(), 1);
  EXPECT_NEAR(plain->contentWidth(), 40, 1e-6);
}
