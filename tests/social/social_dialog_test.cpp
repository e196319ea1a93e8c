/*
 * Checks the geometry of the dialogs and the order of their callbacks on a bare stage, without a
 * session or a network. Sizes are worked out again in the test from the body and the number of
 * buttons, then compared with the positions the parts really have, all brought into the dialog's
 * own coordinates. The behaviour tests send touches and advance the clock, since showing, hiding
 * and closing take time and report their start and their end separately. The language and other
 * globals are reset before each dialog is made.
 */
#include "social/social_dialog.h"

#include <gtest/gtest.h>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "modules/script/thai_text.h"
#include "tests/support/harness.h"

using namespace facebook_sender;
using testing_support::Harness;

namespace {
// The dialog is put on the stage but stays hidden until show is called; its parts can be measured
// all the same. The returned pointer keeps it alive after closing has taken it off the stage.
std::shared_ptr<SocialDialog> make(Harness& h, DialogOptions o) {
  auto d = newDialog(o);
  h.stage().insert(d);
  return d;
}
// A part's rectangle in the dialog's own coordinates (origin at its top-left corner).
engine::Bounds inDialog(const SocialDialog& d, const engine::DisplayObject& part) {
  auto b = part.contentBounds();
  auto origin = d.shadow ? d.shadow->contentBounds() : d.frame->contentBounds();
  // With a shadow the origin is the shadow's corner, otherwise the frame's corner moved back by s.
  // With a shadow corner at 100 and s of 6, the frame's left edge at 106 comes out as 6.
  double ox = origin.xMin - (d.shadow ? 0 : d.s), oy = origin.yMin - (d.shadow ? 0 : d.s);
  return {b.xMin - ox, b.yMin - oy, b.xMax - ox, b.yMax - oy};
}
void tapOn(Harness& h, const engine::DisplayObject& o) {
  auto b = o.contentBounds();
  h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}
}  // namespace

TEST(SocialDialog, ComputedSizesFromTheBodyAndTheRow) {
  Harness h;
  ResetGlobal();
  struct Case {
    const char* what;
    std::string message;
    std::vector<std::string> labels;
    bool noButton, shadow;
  };
  const std::vector<Case> cases = {
      {"a short message under one button", "Hi", {"OK"}, false, false},
      {"a long message widens it", "A message much longer than the one button below it", {"OK"}, false, false},
      {"a long row widens it", "Hi", {"One", "Two", "Three", "Four"}, false, false},
      {"no button", "Hi", {"OK"}, true, false},
      {"with the shadow", "Hi", {"OK"}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DialogOptions o;
    o.message = c.message;
    o.labels = c.labels;
    o.noButton = c.noButton;
    o.enableShadow = c.shadow;
    auto d = make(h, o);
    const double s = c.shadow ? 6 : 0, r = 12;
    // Each button is 128 wide with gaps of 20, so four take 512 + 60 = 572. If the body is
    // narrower, the dialog is then 572 + 40 + 24 = 636 wide.
    const double rowW = 128 * c.labels.size() + 20 * (c.labels.size() - 1);
    const double bodyW = d->body->contentWidth(), bodyH = d->body->contentHeight();
    EXPECT_NEAR(d->W, std::max(rowW, bodyW) + 40 + 2 * r, 1e-6);
    // The button row adds 40 and the shadow's margin 6. A body 20 high gives 164 with a button,
    // 124 without one and 170 with both button and shadow.
    EXPECT_NEAR(d->H, bodyH + 40 + (c.noButton ? 0 : 40) + 2 * r + s + 40, 1e-6);
    EXPECT_NEAR(d->frame->width(), d->W, 1e-6);
    auto f = inDialog(*d, *d->frame);
    EXPECT_NEAR(f.xMin, s, 1e-6);
    EXPECT_NEAR(f.yMin, s, 1e-6);
    if (c.shadow) {
      EXPECT_NEAR(d->shadow->width(), d->W + 12, 1e-6);
      EXPECT_NEAR(d->shadow->height(), d->H + 12, 1e-6);
      // The visible opacity is the object's alpha times the alpha of its fill, so the product is
      // checked and not how it is divided between them.
      EXPECT_NEAR(d->shadow->alpha() * dynamic_cast<engine::Rect&>(*d->shadow).fillColor().a, 0.3, 1e-6);
      EXPECT_DOUBLE_EQ(dynamic_cast<engine::Rect&>(*d->shadow).fillColor().r, 1);
    }
    // The panel under a 40 px title band, inside a border of r / 2.
    auto p = inDialog(*d, *d->panel);
    EXPECT_NEAR(p.yMin, 40 + 6 + s, 1e-6);
    EXPECT_NEAR(p.xMax - p.xMin, d->W - r, 1e-6);
    // The body's middle: the panel's, less half a button with buttons.
    auto b = inDialog(*d, *d->body);
    // The buttons take 40 at the bottom, so the body moves up by half of that to stay centred in
    // the space left.
    EXPECT_NEAR((b.yMin + b.yMax) / 2, (p.yMin + p.yMax) / 2 - (c.noButton ? 0 : 20), 1e-6);
    EXPECT_NEAR((b.xMin + b.xMax) / 2, d->W / 2, 1e-6);
    EXPECT_EQ(d->buttonGroup->parent() != nullptr, !c.noButton);
    // The buttons are built even when none are wanted; it is the missing parent of their group
    // that keeps them off the dialog.
    EXPECT_EQ(d->buttons.size(), c.labels.size());
  }
}

TEST(SocialDialog, RowAlignmentAndTheDefaultButton) {
  Harness h;
  ResetGlobal();
  for (const char* a : {"right", "left", "center"}) {
    DialogOptions o;
    o.buttonAlignment = a;
    o.labels = std::vector<std::string>{"A", "B"};
    o.width = 500;
    auto d = make(h, o);
    auto row = inDialog(*d, *d->buttonGroup);
    auto f = inDialog(*d, *d->frame);
    EXPECT_NEAR(row.yMax, f.yMax - 24, 2) << a;  // the button's stroke reaches 1.5 px out
    const std::string al = a;
    // The row keeps 24 from the frame's side. For a frame from 0 to 500 the right row ends at 476,
    // the left one starts at 24 and the centred one has its middle at 250.
    const double want = al == "right" ? f.xMax - 24 : al == "left" ? f.xMin + 24 : (f.xMin + f.xMax) / 2;
    const double got = al == "right" ? row.xMax : al == "left" ? row.xMin : (row.xMin + row.xMax) / 2;
    EXPECT_NEAR(got, want, 2) << a;
  }
  // A dialog with only a message: one button, BUTTON_OK of the language, which closes it.
  Global().language = Language::Thai;
  int closing = 0, closed = 0;
  DialogOptions o;
  o.message = "Saved";
  o.onClosing = [&] { ++closing; };
  o.onClose = [&] {
    // The check runs inside the callback, so it shows that onClosing had already been called by
    // then.
    EXPECT_EQ(closing, 1);
    ++closed;
  };
  auto d = make(h, o);
  ASSERT_EQ(d->buttons.size(), 1u);
  EXPECT_EQ(d->buttons[0]->getLabel(), Tx(BUTTON_OK, Language::Thai));
  d->show();
  h.advance(200);
  tapOn(h, *d->buttons[0]->body);
  tapOn(h, *d->buttons[0]->body);  // a second tap while closing changes nothing
  // The closing is announced at once but the close only when the transition ends, so the second
  // tap falls between the two.
  EXPECT_EQ(closing, 1);
  EXPECT_EQ(closed, 0);
  h.advance(200);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(d->parent());
  // Both calls come after the dialog has left the stage and must not report the close again.
  d->close();
  d->hardClose();
  EXPECT_EQ(closed, 1);
}

TEST(SocialDialog, HideShowAndTheHardClose) {
  Harness h;
  ResetGlobal();
  std::vector<std::string> calls;
  DialogOptions o;
  o.onShow = [&] { calls.push_back("show"); };
  o.onShowed = [&] { calls.push_back("showed"); };
  o.onHide = [&] { calls.push_back("hide"); };
  o.onHided = [&](SocialDialog&) { calls.push_back("hided"); };
  o.onClosing = [&] { calls.push_back("closing"); };
  o.onClose = [&] { calls.push_back("close"); };
  auto d = make(h, o);
  EXPECT_FALSE(d->isVisible());
  d->show();
  h.advance(200);
  d->hide();
  // The strip disappears as soon as hide is called, while the rest of the dialog still needs time.
  EXPECT_FALSE(d->strip->isVisible());
  h.advance(200);
  d->show();
  EXPECT_TRUE(d->strip->isVisible());
  h.advance(200);
  d->hardClose();
  // The hard close reports close without closing before it, because it skips the transition. Each
  // show and hide gives its pair of calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"show", "showed", "hide", "hided", "show", "showed", "close"}));
}

TEST(SocialDialog, TheBlinkingIconAndTheButtonsTouches) {
  Harness h;
  ResetGlobal();
  DialogOptions o;
  o.messageIcon = "images/error.png";
  auto d = make(h, o);
  // A message with an icon makes the body a group, in which the icon is found by name.
  auto* g = dynamic_cast<engine::Group*>(d->body.get());
  ASSERT_TRUE(g);
  auto* icon = g->findByName("iconImage");
  ASSERT_TRUE(icon);
  d->startBlinkIcon();
  h.advance(800);
  // The icon fades for 800 ms and returns in the next 800. The stop comes 400 ms into another fade
  // and must still bring it back to full opacity, not leave it half faded.
  EXPECT_NEAR(icon->alpha(), 0.1, 0.05);
  h.advance(800);
  EXPECT_NEAR(icon->alpha(), 1, 0.05);
  h.advance(400);
  d->stopBlinkIcon();
  h.advance(400);
  EXPECT_DOUBLE_EQ(icon->alpha(), 1);

  int press = 0, release = 0, out = 0;
  ButtonOptions bo;
  bo.label = "Go";
  bo.downForce = 3;
  bo.onPress = [&](SocialButtonEvent&) { ++press; };
  bo.onRelease = [&](SocialButtonEvent& e) {
    EXPECT_TRUE(e.button);
    ++release;
  };
  bo.onDragOut = [&](SocialButtonEvent&) { ++out; };
  auto b = newButton(bo);
  b->setPosition(200, 200);
  h.stage().insert(b);
  h.touchBegan(200, 200);
  // While pressed the button is moved by downForce, from 200 to 203, and it goes back when the
  // finger leaves it.
  EXPECT_DOUBLE_EQ(b->x(), 203);
  h.touchMoved(205, 202);
  h.touchMoved(400, 400);  // out of the body
  EXPECT_DOUBLE_EQ(b->x(), 200);
  h.touchEnded(400, 400);
  EXPECT_EQ(press, 1);
  EXPECT_EQ(out, 1);
  // The finger was lifted outside, so the touch counts as a drag out and not as a release.
  EXPECT_EQ(release, 0);
  h.tap(200, 200);
  EXPECT_EQ(release, 1);
  b->disable();
  h.tap(200, 200);
  // One press from the drag and one from the tap; the tap on the disabled button adds none.
  EXPECT_EQ(press, 2);
  b->setLabel("Stop");
  EXPECT_EQ(b->getLabel(), "Stop");
}

TEST(SocialDialog, TheOlderBoxLaysItsPictureButtonsOut) {
  Harness h;
  ResetGlobal();
  int yes = 0, closed = 0;
  auto box = createDialog("ข้อความ", 560, 265, "", nullptr, [&] { ++closed; },
                          std::vector<OldButton>{{"images/facebook/yes-button.png", [&] { ++yes; }},
                                                 {"images/facebook/nothanks-button.png", nullptr}});
  box->setPosition(384, 512);
  h.stage().insert(box);
  ASSERT_EQ(box->buttons.size(), 2u);
  auto b1 = box->buttons[0]->contentBounds(), b2 = box->buttons[1]->contentBounds();
  EXPECT_NEAR(b2.xMin - b1.xMin, 140, 1e-6);
  // From the first button's left edge to the second one's right edge, so the whole row is centred,
  // not one of its buttons.
  EXPECT_NEAR((b1.xMin + b2.xMax) / 2, 384, 1e-6);  // the row centred on the box
  EXPECT_NEAR(box->frame->contentBounds().yMax - b1.yMax, 18, 1e-6);
  tapOn(h, *box->buttons[0]);
  EXPECT_EQ(yes, 1);
  tapOn(h, *box->buttons[1]);  // a pair without a handler closes the box
  h.advance(300);
  EXPECT_EQ(closed, 1);
}
