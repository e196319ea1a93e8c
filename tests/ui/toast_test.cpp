/*
 * Follows an alert toast from pop-in through waiting to hiding, checking on the harness's clock
 * when its callbacks run and what state it is left in. A toast hides after a given time or,
 * without one, when tapped, and a later show replaces an earlier one. The green OK button's
 * position, pop-in and release are checked at the end.
 */
#include "ui/toast.h"

#include <gtest/gtest.h>

#include "foundation/global.h"
#include "tests/support/harness.h"
#include "ui/game_ui.h"

using testing_support::Harness;

namespace {
struct Fixture {
  Harness h;
  std::vector<std::string> log;
  std::shared_ptr<ui::Toast> t;
  Fixture() {
    ResetGlobal();
    // The hide callback writes to the same log as the tests' own callbacks, so the log also shows
    // their order.
    t = ui::game_ui().createAlertDialog("กำลังเชื่อมต่อ...", "images/internet-icon.png", 384, 500,
                                        [this] { log.push_back("onHide"); });
  }
};
}  // namespace

TEST(Toast, NothingWithoutMessageOrIcon) {
  Harness h;
  // Either part being empty gives a null pointer, so callers have to check the result before they
  // show it.
  EXPECT_EQ(ui::game_ui().createAlertDialog("", "images/internet-icon.png"), nullptr);
  EXPECT_EQ(ui::game_ui().createAlertDialog("hello", ""), nullptr);
}

TEST(Toast, AutoHideTimingAndCallbackOrder) {
  Fixture f;
  ASSERT_TRUE(f.t);
  f.t->show(1600, {}, [&] { f.log.push_back("f"); });
  f.h.advance(150);
  EXPECT_LT(f.t->xScale(), 1);  // popping in
  f.h.advance(170);
  EXPECT_DOUBLE_EQ(f.t->xScale(), 1);
  // 150 + 170 + 1580 = 1900 ms: the 1600 ms wait starts only after the 300 ms pop-in. The hide
  // itself takes between 250 and 350 ms more.
  f.h.advance(1580);  // 300 + 1600 ms: the hide starts
  EXPECT_TRUE(f.t->isVisible());
  EXPECT_TRUE(f.log.empty());
  f.h.advance(250);
  EXPECT_TRUE(f.log.empty());
  f.h.advance(100);
  EXPECT_EQ(f.log, (std::vector<std::string>{"onHide", "f"}));
  EXPECT_FALSE(f.t->isVisible());
  // Once hidden, alpha and scale are back at 1, so the toast is not left shrunken or faded for its
  // next show.
  EXPECT_DOUBLE_EQ(f.t->alpha(), 1);
  EXPECT_DOUBLE_EQ(f.t->xScale(), 1);
}

TEST(Toast, SurvivesAKitCancelAll) {
  Fixture f;
  f.t->show(500);
  f.h.advance(100);
  // Called in the middle of the pop-in. The toast must neither be cancelled nor paused with the
  // kit's own animations, or it would never hide.
  f.h.rt().kit().cancelAll();
  f.h.rt().kit().pauseAll();
  f.h.advance(1200);
  EXPECT_EQ(f.log, (std::vector<std::string>{"onHide"}));
  EXPECT_FALSE(f.t->isVisible());
}

TEST(Toast, StaysUpUntilTappedThenHidesIn200) {
  Fixture f;
  f.t->show();
  f.h.advance(10000);
  EXPECT_TRUE(f.t->isVisible());
  EXPECT_TRUE(f.log.empty());
  f.h.tap(384, 500);
  f.h.advance(150);
  EXPECT_TRUE(f.log.empty());
  f.h.advance(100);
  EXPECT_EQ(f.log, (std::vector<std::string>{"onHide"}));
}

TEST(Toast, LastCallWins) {
  Fixture f;
  f.t->show(100);
  // The first hide is due at 300 + 100 = 400 ms, so the second show arrives 50 ms before it.
  f.h.advance(350);
  f.t->show();  // cancels the pending hide
  f.h.advance(2000);
  EXPECT_TRUE(f.t->isVisible());
  EXPECT_TRUE(f.log.empty());
}

TEST(Toast, SetTextRebuildsADarkerBackgroundThatCallersCanFade) {
  Fixture f;
  EXPECT_DOUBLE_EQ(f.t->bg->fillColor().a, 0.4);
  double w = f.t->bg->width();
  f.t->setText("A much longer notice about the connection");
  EXPECT_GT(f.t->bg->width(), w);
  EXPECT_DOUBLE_EQ(f.t->bg->fillColor().a, 0.6);
  // The background is fitted to its content: the icon, a gap of 12, the text and 30 px of margin
  // in all.
  EXPECT_DOUBLE_EQ(f.t->bg->width(), f.t->icon->width() + 12 + f.t->text->width() + 30);
  f.t->bg->setAlpha(0.2);
  // The count shows that the old background was taken out when the new one was built.
  EXPECT_EQ(f.t->numChildren(), 3u);  // one background, the icon, the text
  EXPECT_DOUBLE_EQ(f.t->bg->alpha(), 0.2);
}

TEST(GreenOkButton, SitsInTheBottomRightAndPopsIn) {
  Harness h;
  ResetGlobal();
  int released = 0;
  auto ok = ui::game_ui().createGreenOkButton([&] { ++released; });
  // Measured before show() starts the pop-in; the bounds still fit later because the button ends
  // at scale 1.
  auto b = ok->contentBounds();
  EXPECT_NEAR(b.xMax, 768 - 10, 0.01);
  EXPECT_NEAR(b.yMax, 1024 - 10, 0.01);
  bool done = false;
  ok->show({.delay = 100, .onComplete = [&] { done = true; }});
  EXPECT_DOUBLE_EQ(ok->alpha(), 0);
  h.advance(380);
  // 100 ms of delay plus the pop-in: not finished after 380 ms, finished by 420.
  EXPECT_FALSE(done);
  h.advance(40);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(ok->xScale(), 1);
  h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  h.touchBegan((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  h.touchEnded((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_EQ(released, 1);
}
