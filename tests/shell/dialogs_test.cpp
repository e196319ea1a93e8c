// Message dialogs and the device back key: sizes on a phone and a tablet,
// the film, touches kept from what lies beneath, the back key owned by the
// innermost of two nested dialogs, the repeat guard, the exit dialog, and
// the older handler pair.

#include "shell/message_dialogs.h"

#include <gtest/gtest.h>

#include "foundation/gametext.h"
#include "shell/back_key.h"
#include "shell_fixture.h"
#include "foundation/global.h"

using namespace shell_test;

namespace {

shell::MessageDialogOptions message(const std::string& text, double width = 400) {
  shell::MessageDialogOptions o;
  o.dialog.message = text;
  o.dialog.width = width;
  o.dialog.height = 200;
  return o;
}

void tapButton(Game& g, shell::MessageDialog& d, int index) {
  auto b = d.dialog->buttons.at(index - 1)->contentBounds();
  g.h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

struct Dialogs : ::testing::Test {
  Game g;
  void SetUp() override {
    g.returningPlayer();
    g.start();
  }
  // Past the back key's repeat guard (2 wall-clock seconds).
  void wait() { g.h.advance(2100); }
};

}  // namespace

TEST(DialogSizes, PhonesGrowTheDialogToItsShareTabletsKeepItsSize) {
  for (const char* device : {"tablet", "phone", "tallphone"}) {
    Game g(device);
    g.returningPlayer();
    g.start();
    auto d = shell::ShowMessageDialog(message("hello"));
    g.h.advance(300);
    const double w = d->dialog->width(), h = d->dialog->height();
    EXPECT_NEAR(w, 412, 1e-9);  // 400 and the shadow on both sides
    double want = 1;
    if (std::string(device) != "tablet") {
      // 66 % of the viewable width or height, whichever comes first, rounded to 3 decimals.
      want = std::min(std::round(0.66 * g.dev.pixelWidth / w * 1000) / 1000,
                      std::round(0.66 * g.dev.pixelHeight / h * 1000) / 1000);
      EXPECT_GT(want, 1);
    }
    EXPECT_NEAR(d->xScale(), want, 1e-9) << device;
    EXPECT_NEAR(d->dialog->xScale(), 1, 1e-9) << device;  // the zoom ends at the dialog's full size
    EXPECT_NEAR(d->contentWidth(), w * want, 1) << device;
  }
}

TEST_F(Dialogs, FilmFadesInTakesTouchesAndGoesAfterTheDialog) {
  int below = 0, closed = 0, closedFilm = 0;
  auto under = engine::Rect::make(g.h.rt().contentWidth(), g.h.rt().contentHeight());
  under->setPosition(g.h.rt().contentWidth() / 2.0, g.h.rt().contentHeight() / 2.0);
  under->onTouch([&](engine::TouchEvent&) { return ++below, true; });
  g.sb().getScene(shell::MENU_SCENE)->view()->insert(under);
  auto o = message("hello");
  o.onClose = [&] { ++closed; };
  o.onClosed = [&] { ++closedFilm; };
  auto d = shell::ShowMessageDialog(o);
  g.h.advance(400);
  EXPECT_TRUE(d->filmRect->isVisible());
  EXPECT_NEAR(d->filmRect->alpha(), 0.7, 1e-9);
  EXPECT_EQ(Global().filmRect, d->filmRect);
  g.h.tap(5, 5);           // on the film
  g.h.tap(g.h.rt().contentWidth() / 2.0, g.h.rt().contentHeight() / 2.0);  // on the dialog
  EXPECT_EQ(below, 0);
  tapButton(g, *d, 1);     // the default listener closes
  g.h.advance(250);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(closedFilm, 0);
  EXPECT_TRUE(d->isRemoved());
  g.h.advance(350);
  EXPECT_EQ(closedFilm, 1);
  EXPECT_TRUE(d->filmRect->isRemoved());
}

TEST_F(Dialogs, NoFilmAndRemoveDialog) {
  auto o = message("no film");
  o.noFilm = true;
  int callbacks = 0;
  o.onClose = o.onClosed = [&] { ++callbacks; };
  auto d = shell::ShowMessageDialog(o);
  g.h.advance(400);
  EXPECT_FALSE(d->filmRect->isVisible());
  d->closeDialog();
  g.h.advance(700);
  EXPECT_TRUE(d->filmRect->isRemoved());
  EXPECT_EQ(callbacks, 2);
  // removeDialog: at once, no callbacks; the film stays only when asked.
  for (bool keepFilm : {true, false}) {
    callbacks = 0;
    auto o2 = message("removed");
    o2.onClose = o2.onClosed = [&] { ++callbacks; };
    auto r = shell::ShowMessageDialog(o2);
    g.h.advance(400);
    r->removeDialog(keepFilm);
    EXPECT_TRUE(r->isRemoved());
    EXPECT_EQ(r->filmRect->isRemoved(), !keepFilm);
    g.h.advance(700);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(Global().onDeviceBackBtn);  // the menu's default is back
    if (keepFilm) r->filmRect->removeSelf();
  }
}

TEST_F(Dialogs, NestedDialogsEachGiveTheBackKeyBackToTheOneBelow) {
  int screen = 0;
  Global().onDeviceBackBtn = [&] { ++screen; };
  auto outer = shell::ShowMessageDialog(message("outer"));
  g.h.advance(300);
  auto inner = shell::ShowMessageDialog(message("inner", 300));
  g.h.advance(300);
  g.back();
  g.h.advance(300);
  EXPECT_TRUE(inner->isRemoved());
  EXPECT_FALSE(outer->isRemoved());
  wait();
  g.back();
  g.h.advance(300);
  EXPECT_TRUE(outer->isRemoved());
  EXPECT_EQ(screen, 0);
  wait();
  g.back();
  EXPECT_EQ(screen, 1);
}

TEST_F(Dialogs, OuterClosedFirstLeavesTheInnerOwningTheKeyAndThenTheScreens) {
  int screen = 0;
  Global().onDeviceBackBtn = [&] { ++screen; };
  auto outer = shell::ShowMessageDialog(message("outer"));
  auto inner = shell::ShowMessageDialog(message("inner", 300));
  g.h.advance(300);
  outer->closeDialog();
  g.h.advance(300);
  g.back();  // still the inner dialog's
  g.h.advance(300);
  EXPECT_TRUE(inner->isRemoved());
  EXPECT_EQ(screen, 0);
  wait();
  g.back();
  EXPECT_EQ(screen, 1);
}

TEST_F(Dialogs, ShowLaterOwnsTheBackKeyBeforeItShows) {
  auto o = message("later");
  o.showLater = true;
  auto d = shell::ShowMessageDialog(o);
  g.h.advance(300);
  EXPECT_FALSE(d->dialog->isVisible());
  g.back();
  g.h.advance(300);
  EXPECT_TRUE(d->isRemoved());
  EXPECT_FALSE(g.exitRequested());
}

TEST_F(Dialogs, MenuBackKeyOpensTheExitDialogASecondPressLeaves) {
  g.back();
  g.h.advance(300);
  auto* exitDialog = dynamic_cast<shell::MessageDialog*>(g.h.find("messageDialog"));
  ASSERT_TRUE(exitDialog);
  EXPECT_TRUE(shell::IsExitHandler(Global().onDeviceBackBtn));
  // The first press reached no handler, so no repeat guard holds the second.
  g.back();
  EXPECT_TRUE(g.exitRequested());
}

TEST_F(Dialogs, ExitDialogCancelBringsBackTheMenusDefault) {
  auto d = shell::ShowExitDialogNow();
  g.h.advance(300);
  tapButton(g, *d, 2);
  g.h.advance(300);
  EXPECT_TRUE(d->isRemoved());
  EXPECT_FALSE(Global().onDeviceBackBtn);
  EXPECT_FALSE(g.exitRequested());
  auto again = shell::ShowExitDialogNow();
  g.h.advance(300);
  tapButton(g, *again, 1);
  EXPECT_TRUE(g.exitRequested());
}

TEST_F(Dialogs, ExitDialogWithoutALanguageIsThai) {
  Global().language = Language::Thai;
  auto d = shell::ShowExitDialogNow();
  EXPECT_EQ(d->dialog->buttons.at(0)->getLabel(), std::string(Tx(EXIT_OK, Language::Thai)));
}

TEST_F(Dialogs, BackKeyRules) {
  int calls = 0;
  Global().onDeviceBackBtn = [&] { ++calls; };
  // Only "back" is consumed; an "up" without a "down" does nothing.
  EXPECT_FALSE(shell::BackDeviceButtonHandler("volumeup", true));
  EXPECT_TRUE(shell::BackDeviceButtonHandler("back", false));
  EXPECT_EQ(calls, 0);
  g.back();
  EXPECT_EQ(calls, 1);
  g.back();  // the same second: ignored
  g.h.advance(1000);
  g.back();  // the next second: still ignored
  EXPECT_EQ(calls, 1);
  wait();
  Global().backButtonDisabled = true;
  g.back();
  EXPECT_EQ(calls, 1);
  Global().backButtonDisabled = false;
  g.back();
  EXPECT_EQ(calls, 2);
  // Without a handler there is no guard; off the menu the key leaves.
  g.record("trainscene");
  g.sb().gotoScene("trainscene");
  g.h.advance(100);
  Global().backButtonDisabled = false;  // as the entered screen does when it is ready
  Global().onDeviceBackBtn = nullptr;
  g.back();
  EXPECT_TRUE(g.exitRequested());
}

TEST_F(Dialogs, TwoRestoresAfterOneSetLeaveTheReplacedHandler) {
  int screen = 0, modal = 0;
  Global().onDeviceBackBtn = [&] { ++screen; };
  SetBackDeviceHandler([&] { ++modal; }, "modal");
  RestoreBackDeviceHandler();
  RestoreBackDeviceHandler();
  g.back();
  EXPECT_EQ(screen, 1);
  EXPECT_EQ(modal, 0);
}

TEST_F(Dialogs, OlderPairRestoresItsOwnSlot33MsLater) {
  int screen = 0, strip = 0, other = 0;
  Global().onDeviceBackBtn = [&] { ++screen; };
  shell::SetDeviceBackButtonHandler([&] { ++strip; });
  shell::RestoreDeviceBackButtonHandler();
  Global().onDeviceBackBtn = [&] { ++other; };  // installed within the 33 ms: overwritten
  g.h.advance(50);
  g.back();
  EXPECT_EQ(screen, 1);
  EXPECT_EQ(other + strip, 0);
}
