/*
 * Drives the picture dialog on a virtual clock and checks when its parts appear, fade and go. A
 * fixture builds a dialog, puts it on the stage and logs the dialog's callbacks and the screen's
 * back handler into one list, so a test can compare their order as well as their number. Tests
 * then show the dialog, advance time, tap or press back, and read the list or the parts' scale,
 * alpha and removal. The advances in a test add up, so changing one shifts the checks after it.
 */
#include "ui/vimagedialog.h"

#include <gtest/gtest.h>

#include "engine/display/shapes.h"
#include "foundation/global.h"
#include "tests/support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {
// The callbacks capture this, so a fixture has to stay where it was built. The harness is declared
// first because the constructor body needs its runtime and stage.
struct Fixture {
  Harness h;
  std::vector<std::string> calls;
  ui::ImageDialogPtr d;
  explicit Fixture(ui::ImageDialogOptions o = {}, HarnessOptions ho = {}) : h(std::move(ho)) {
    ResetGlobal();
    // The order is top, left, bottom, right, width, height, which is why the height comes before
    // the width.
    ContentBounds() = {0, 0, double(h.rt().contentHeight()), double(h.rt().contentWidth()),
                       double(h.rt().contentWidth()), double(h.rt().contentHeight())};
    // Set before the dialog is made, so this is the previous handler that a back press reaches
    // once the dialog has let go.
    Global().onDeviceBackBtn = [this] { calls.push_back("screen back"); };
    if (o.background.empty()) o.background = "images/scoreframe.png";
    // These replace closing callbacks passed in by a test; a background passed in is kept.
    o.onClosing = [this] { calls.push_back("closing"); };
    o.onClosed = [this] { calls.push_back("closed"); };
    d = ui::VImageDialog::New(o);
    h.stage().insert(d);
  }
};
}  // namespace

TEST(ImageDialog, OkButtonPopsInAfter1200Ms) {
  Fixture f;
  ASSERT_TRUE(f.d->okButton);
  EXPECT_FALSE(f.d->okButton->isVisible());
  // Its bottom-right corner 10 px inside the visible area's.
  auto b = f.d->okButton->contentBounds();
  EXPECT_NEAR(b.xMax, 768 - 10, 1e-6);
  EXPECT_NEAR(b.yMax, 1024 - 10, 1e-6);
  f.d->show();
  // The button starts growing 1200 ms after show, from a tenth of its size; 320 ms later, at 1520
  // ms, it has reached full size.
  f.h.advance(1200);
  EXPECT_NEAR(f.d->okButton->xScale(), 0.1, 0.02);
  f.h.advance(320);
  EXPECT_DOUBLE_EQ(f.d->okButton->xScale(), 1);
  EXPECT_DOUBLE_EQ(f.d->okButton->alpha(), 1);
  auto ok = f.d->okButton->contentBounds();
  f.h.tap((ok.xMin + ok.xMax) / 2, (ok.yMin + ok.yMax) / 2);
  f.h.advance(400);
  EXPECT_TRUE(f.d->isRemoved());
  EXPECT_EQ(f.calls, (std::vector<std::string>{"closing", "closed"}));

  ui::ImageDialogOptions none;
  // Despite its name, true leaves the OK button out, and the close button is there instead.
  none.onOkButton = true;
  Fixture g(none);
  EXPECT_FALSE(g.d->okButton);
  EXPECT_TRUE(g.d->closeBtn);
}

TEST(ImageDialog, BackKeyClosesThenGoesToThePreviousHandler) {
  Fixture f;
  f.d->show();
  f.h.advance(400);
  Global().onDeviceBackBtn();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"closing"}));
  // The second press comes with no time passed, so it lands between closing and closed: the
  // handler is given back when the close begins, not when it ends.
  Global().onDeviceBackBtn();
  f.h.advance(400);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"closing", "screen back", "closed"}));
  EXPECT_TRUE(f.d->filmRect->isRemoved());
}

TEST(ImageDialog, FilmTapClosesOnce) {
  Fixture f;
  f.d->show();
  f.h.advance(400);
  f.h.tap(20, 20);  // the film, outside the picture
  f.h.advance(1100);
  f.h.tap(20, 20);
  f.h.advance(400);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"closing", "closed"}));
}

// Held by nothing but the stage (the instruction dialog is shown so): the
// dialog goes before its film has faded, and the film and the OK button must
// still go, or the screen beneath never takes a touch again.
TEST(ImageDialog, FilmAndOkButtonGoWhenOnlyTheStageHeldTheDialog) {
  Harness h;
  ResetGlobal();
  ContentBounds() = {0, 0, 1024, 768, 768, 1024};
  int beneath = 0;
  auto screen = engine::Rect::make(768, 1024);
  screen->setPosition(384, 512);
  screen->onTouch([&](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Ended) ++beneath;
    return true;
  });
  h.stage().insert(screen);
  // Weak pointers watch the three objects without keeping them alive; d is the last strong one
  // here and ends with the block.
  std::weak_ptr<ui::ImageDialog> dialog;
  std::weak_ptr<engine::DisplayObject> film, ok;
  {
    ui::ImageDialogOptions o;
    o.background = "images/scoreframe.png";
    auto d = ui::VImageDialog::New(o);
    h.stage().insert(d);
    d->show();
    dialog = d, film = d->filmRect, ok = d->okButton;
  }
  // Long enough for the OK button to have popped in (1200 + 320 = 1520 ms), so its removal is
  // tested while it is showing.
  h.advance(1600);
  h.tap(20, 20);  // the film closes it
  h.advance(1000);
  EXPECT_TRUE(dialog.expired());
  for (auto& o : {film, ok}) EXPECT_TRUE(o.expired() || o.lock()->isRemoved());
  h.tap(20, 20);
  // One, not two: the tap that closed the dialog was taken by the film, and the later one reached
  // the screen.
  EXPECT_EQ(beneath, 1);
}

TEST(ImageDialog, SlideDownCloseTimings) {
  ui::ImageDialogOptions o;
  o.effect = "slideDown";
  Fixture f(o);
  f.d->show();
  f.h.advance(1300);
  EXPECT_NEAR(f.d->y(), 512, 1e-6);
  f.d->close();
  // Close plus 1190 ms is just short of the fade's start, so the film still has its full alpha of
  // 0.7.
  f.h.advance(1190);
  EXPECT_NEAR(f.d->filmRect->alpha(), 0.7, 1e-6);
  f.h.advance(100);
  EXPECT_LT(f.d->filmRect->alpha(), 0.7);  // fading from 1200 ms on
  EXPECT_FALSE(f.d->isRemoved());
  // 1190 + 100 + 230 = 1520 ms, still short of the 1533 ms that the wait and the slide take
  // together.
  f.h.advance(230);
  EXPECT_FALSE(f.d->isRemoved());
  f.h.advance(30);  // the 1500 ms slide after its 33 ms wait
  EXPECT_TRUE(f.d->isRemoved());
}

TEST(ImageDialog, ScaledToFitTheVisibleArea) {
  HarnessOptions ho;
  ho.width = 640;
  ho.height = 960;
  ui::ImageDialogOptions o;
  o.onOkButton = true;
  Fixture f(o, std::move(ho));
  // A 900 x 600 picture in place of the background.
  f.d->background->removeSelf();
  auto big = engine::Rect::make(900, 600);
  big->setAnchor(0, 0);
  f.d->insert(big);
  // The width decides: 640 * 0.9 / 900 = 0.64, while the height would allow 960 * 0.9 / 600 =
  // 1.44.
  f.d->show(false, {.scale = 0.9, .forceScale = true});
  f.h.advance(400);
  EXPECT_NEAR(f.d->xScale(), 0.64, 1e-9);
}
