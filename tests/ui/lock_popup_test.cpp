/*
 * Checks how long the lock popup stays up and that it reports its closing once, whether it closes
 * by itself, by a tap or after being shown again. The fixture counts the callbacks and stamps them
 * with the virtual clock; tests compare those stamps with the moment of the show or the tap.
 */
#include "ui/lock_popup.h"

#include <gtest/gtest.h>

#include "tests/support/harness.h"

using testing_support::Harness;

namespace {
struct Fixture {
  Harness h;
  int shows = 0, closes = 0;
  double shownAt = -1, closedAt = -1;
  std::shared_ptr<ui::LockPopup> p;
  Fixture() {
    ui::LockPopupOptions o;
    o.onShow = [this](ui::LockPopup&) { ++shows, shownAt = h.rt().getTimer(); };
    o.onClose = [this](ui::LockPopup&) { ++closes, closedAt = h.rt().getTimer(); };
    p = ui::lock_popup::New(o);
  }
};
}  // namespace

TEST(LockPopup, ClosesByItself1800msAfterShowOnce) {
  Fixture f;
  EXPECT_FALSE(f.p->isVisible());
  EXPECT_DOUBLE_EQ(f.p->x(), 384);
  EXPECT_DOUBLE_EQ(f.p->y(), 512);
  double start = f.h.rt().getTimer();
  f.p->show(1500);
  EXPECT_EQ(f.p->text->text(), "1,500");
  EXPECT_EQ(f.shows, 1);  // at the start of the pop-in
  EXPECT_DOUBLE_EQ(f.shownAt, start);
  EXPECT_LT(f.p->alpha(), 0.01);
  f.h.advance(1780);
  EXPECT_EQ(f.closes, 0);
  f.h.advance(40);
  EXPECT_EQ(f.closes, 1);
  // The tolerance of 17 ms is about one frame at 60 a second.
  EXPECT_NEAR(f.closedAt - start, 1800, 17);
  f.h.advance(3000);
  EXPECT_EQ(f.closes, 1);
}

TEST(LockPopup, TapDuringTheWaitClosesIn200AndCancelsThePendingHide) {
  Fixture f;
  f.p->show(12);
  f.h.advance(600);
  f.h.tap(384, 512);
  double tapped = f.h.rt().getTimer();
  f.h.advance(230);
  EXPECT_EQ(f.closes, 1);
  EXPECT_NEAR(f.closedAt - tapped, 200, 17);
  f.h.advance(3000);
  EXPECT_EQ(f.closes, 1);
}

TEST(LockPopup, ShowAgainRestartsAndKitCancelAllLeavesItAlone) {
  Fixture f;
  f.p->show(3);
  f.h.advance(1000);
  f.p->show(4);  // starts again from the pop-in
  f.h.rt().kit().cancelAll();
  // 2700 ms after the first show, whose hide was due at 1800; no close yet proves the second show
  // cancelled it. The new one falls due 100 ms later.
  f.h.advance(1700);
  EXPECT_EQ(f.closes, 0);
  EXPECT_EQ(f.p->text->text(), "4");
  f.h.advance(150);
  EXPECT_EQ(f.closes, 1);
}
