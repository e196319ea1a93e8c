/*
 * Checks the message dialog's layout, its opening and closing, and its buttons and icon. A dialog
 * is built from options, inserted into the stage and stays invisible until show() animates it in;
 * close() animates it out and then removes it, while hardClose() removes it at once. The callbacks
 * write to local logs, so the tests can check both their order and that none runs twice. Layout is
 * read straight after creation, but taps and closing times depend on advancing the harness clock.
 */
#include "ui/vdialog.h"

#include <gtest/gtest.h>

#include "engine/display/shapes.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "tests/support/harness.h"

using testing_support::Harness;

namespace {
// The dialog comes back laid out but not shown, so sizes can be read without running a frame.
ui::DialogPtr make(Harness& h, ui::DialogOptions o) {
  auto d = ui::vdialog::New(o);
  h.stage().insert(d);
  return d;
}
// Uses stage coordinates, so the result can be compared with the y of a dialog placed directly on
// the stage.
double middleY(engine::DisplayObject& o) {
  auto b = o.contentBounds();
  return (b.yMin + b.yMax) / 2;
}
}  // namespace

TEST(Dialog, MessageLinesAndSpacing) {
  Harness h;
  ResetGlobal();
  ui::DialogOptions o;
  o.message = std::string("one;two;three");
  auto d = make(h, o);
  auto joined = d->buildMessage(std::string("a;b;c"), "");
  ASSERT_EQ(joined.lines.size(), 3u);
  EXPECT_DOUBLE_EQ(joined.lines[1]->y() - joined.lines[0]->y(), 40);
  EXPECT_DOUBLE_EQ(joined.lines[2]->y() - joined.lines[1]->y(), 40);
  auto list = d->buildMessage(std::vector<std::string>{"a", "b", "c"}, "");
  EXPECT_DOUBLE_EQ(list.lines[2]->y() - list.lines[1]->y(), 30);
  EXPECT_EQ(list.lines[0]->text(), "a");
  EXPECT_EQ(list.lines[0]->font(), PRIMARY_FONT);
}

TEST(Dialog, SizesFromTheRowAndTheBody) {
  Harness h;
  ResetGlobal();
  // A narrow message under two buttons: the row decides the width.
  ui::DialogOptions o;
  o.message = std::string("a");
  o.labels = {"OK", "No"};
  auto d = make(h, o);
  ASSERT_EQ(d->buttons.size(), 2u);
  // The gap of 7 px is measured between the button bodies, and both have the same width whatever
  // their labels.
  auto b0 = d->buttons[0]->body()->contentBounds(), b1 = d->buttons[1]->body()->contentBounds();
  EXPECT_NEAR(b1.xMin - b0.xMax, 7, 1e-6);
  EXPECT_NEAR(b1.width(), b0.width(), 1e-6);
  double rowW = d->buttonGroup->width();
  // The border leaves 64 px around the row in width and 124 px around the body in height. Without
  // buttons the height allowance drops to 84, so the row accounts for 40 px.
  EXPECT_NEAR(d->borderRect->width(), rowW + 64, 1e-6);
  double bodyH = d->body->contentHeight();
  EXPECT_NEAR(d->borderRect->height(), bodyH + 124, 1e-6);
  EXPECT_DOUBLE_EQ(d->barHeight, 52);
  // The row's bottom edge 10 px above the content area's.
  EXPECT_NEAR(d->contentRect->contentBounds().yMax - d->buttonGroup->contentBounds().yMax, 10, 1e-6);

  // Without buttons: body + 84, + 6 with the shadow.
  for (bool shadowOn : {false, true}) {
    ui::DialogOptions n;
    n.message = std::string("a");
    n.noButton = true;
    n.enableShadow = shadowOn;
    auto nd = make(h, n);
    EXPECT_NEAR(nd->borderRect->height(), nd->body->contentHeight() + 84 + (shadowOn ? 6 : 0), 1e-6);
    // The button group still exists without buttons but has no parent, so code using it must not
    // expect it on the stage.
    EXPECT_EQ(nd->buttonGroup->parent(), nullptr);
    // The body's middle 14 px below the dialog's.
    EXPECT_NEAR(middleY(*nd->body) - nd->y(), 14, 1e-6);
  }
}

TEST(Dialog, ZoomShowAndClose) {
  Harness h;
  ResetGlobal();
  // Both dialogs below write to this one log, because they are made from the same options.
  std::vector<std::string> calls;
  ui::DialogOptions o;
  o.onShowed = [&](ui::DialogEvent& e) { calls.push_back(e.dialog ? "showed" : "?"); };
  o.onClosing = [&](ui::DialogEvent&) { calls.push_back("closing"); };
  o.onClose = [&](ui::Dialog* d) { calls.push_back(d ? "close" : "hardClose"); };
  auto d = make(h, o);
  EXPECT_FALSE(d->isVisible());
  d->show();
  // The zoom starts from 0.01, set by show() itself before a frame has run.
  EXPECT_DOUBLE_EQ(d->xScale(), 0.01);
  h.advance(200);
  EXPECT_TRUE(calls.empty());  // 33 ms wait, then 200 ms
  h.advance(50);
  EXPECT_EQ(calls, (std::vector<std::string>{"showed"}));
  EXPECT_DOUBLE_EQ(d->xScale(), 1);
  bool done = false;
  // Only the last onDone is kept, so a caller that closes a dialog already closing takes over the
  // first caller's notification.
  d->close([&] { done = true; });
  d->close();  // onClosing runs once
  // Closing is animated too: the dialog is still on the stage after 200 ms and removed by 250.
  h.advance(200);
  EXPECT_FALSE(d->isRemoved());
  h.advance(50);
  EXPECT_TRUE(d->isRemoved());
  EXPECT_EQ(calls, (std::vector<std::string>{"showed", "closing", "close"}));
  // hardClose afterwards does not run onClose a second time.
  d->hardClose(true);
  d->hardClose();
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_FALSE(done);  // the second close replaced the first's onDone
  // A dialog closed hard (not closed before) has its onClose with null, once.
  calls.clear();
  auto d2 = make(h, o);
  d2->show();
  h.advance(250);
  // A hard close skips onClosing and passes null to onClose, so handlers must check the pointer
  // before using it.
  d2->hardClose();
  d2->hardClose();
  EXPECT_EQ(calls, (std::vector<std::string>{"showed", "hardClose"}));
  EXPECT_TRUE(d2->isRemoved());
}

// The slide has its own, longer timing than the zoom: after close() the dialog is still there at
// 1150 ms and gone at 1220.
TEST(Dialog, SlideDownClosesAfter1200Ms) {
  Harness h;
  ResetGlobal();
  // Fixes the visible top at 0, so that a negative y means the dialog starts out of sight.
  ContentBounds().top = 0;
  ui::DialogOptions o;
  o.effect = "slideDown";
  o.y = 500;
  auto d = make(h, o);
  d->show();
  EXPECT_LT(d->y(), 0);  // starts above the visible area
  h.advance(1300);
  EXPECT_NEAR(d->y(), 500, 1e-6);
  bool done = false;
  d->close([&] { done = true; });
  h.advance(1150);
  EXPECT_FALSE(d->isRemoved());
  h.advance(70);
  EXPECT_TRUE(d->isRemoved());
  EXPECT_TRUE(done);
}

TEST(Dialog, TitleButtonsBodyAndBlink) {
  Harness h;
  ResetGlobal();
  int released = 0;
  ui::DialogOptions o;
  o.labels = {"A", "B"};
  o.messageIcon = "images/star.png";
  o.listener = [&](ui::DialogEvent& e) { released = e.index; };
  auto d = make(h, o);
  d->setTitle("first");
  d->setTitle("second");
  // Counting the title texts among the children proves that setTitle() replaces the old title
  // instead of adding a second one over it.
  int titles = 0;
  for (auto& c : d->children())
    if (auto* t = dynamic_cast<engine::Text*>(c.get())) titles += t->text() == "first" || t->text() == "second";
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(static_cast<engine::Text&>(*d->titleText).text(), "second");
  d->show();
  h.advance(300);
  // Read after the zoom has ended; bounds taken during it would be those of a smaller dialog. They
  // stay valid for the second tap because the dialog does not move.
  auto b = d->buttons[1]->body()->contentBounds();
  h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  // The index given to the listener starts at 1, so buttons[1] reports 2.
  EXPECT_EQ(released, 2);
  d->disableButtons();
  h.advance(1000);
  // Cleared just before the tap, so a value other than 0 could only come from a disabled button.
  released = 0;
  h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  EXPECT_EQ(released, 0);
  // The icon blinks to 0.3 over 700 ms and back, until stopped.
  ASSERT_TRUE(d->msgIcon);
  d->startBlinkIcon();
  h.advance(700);
  EXPECT_NEAR(d->msgIcon->alpha(), 0.3, 0.05);
  h.advance(700);
  EXPECT_NEAR(d->msgIcon->alpha(), 1, 0.05);
  d->stopBlinkIcon();
  // 350 ms is half a fade. A blink still running would have the icon well below full alpha here.
  h.advance(350);
  EXPECT_DOUBLE_EQ(d->msgIcon->alpha(), 1);
  // A new body replaces the shown one at the dialog's middle.
  auto box = engine::Group::make();
  auto r = engine::Rect::make(50, 20);
  box->insert(r);
  d->setBody(box);
  // messageGroup still points to the old body after it is replaced, so it can be asked whether it
  // was removed.
  EXPECT_TRUE(d->messageGroup->isRemoved());
  // The new body is centred on the dialog itself, without the 14 px shift that a message has in a
  // dialog without buttons.
  EXPECT_NEAR(middleY(*box), d->y(), 1e-6);
}
