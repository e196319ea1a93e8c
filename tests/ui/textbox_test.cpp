/*
 * Taps, types and submits through the harness to check a text box that opens a separate input
 * field while it is edited. A tap on the box opens the field after a delay, typed text is copied
 * into the box as it arrives, and return submits and then closes the field. The tests also cover
 * the hint, upper-casing, and the cases in which a tap is refused.
 */
#include "ui/vtextbox.h"

#include <gtest/gtest.h>

#include "foundation/global.h"
#include "modules/script/thai_text.h"
#include "ui/common.h"
#include "tests/support/harness.h"

using testing_support::Harness;

namespace {
struct Fixture {
  Harness h;
  ui::TextBoxPtr tb;
  int touches = 0;
  std::vector<std::string> submitted;  // text as onSubmit saw it
  explicit Fixture(ui::TextBoxOptions o = {}) {
    ResetGlobal();
    o.name = "box";
    o.onTouch = [this] { ++touches; };
    // Notes whether the field still exists during the callback, which shows that submitting comes
    // before closing. It reads tb, which is assigned only once New has returned.
    o.onSubmit = [this] { submitted.push_back(tb->text + (tb->textbox ? " (field open)" : "")); };
    tb = ui::vtextbox::New(o);
    tb->setPosition(100, 200);
    h.stage().insert(tb);
  }
  void tapBox() {
    // The centre is worked out from the current bounds, so the tap follows the box wherever it is
    // placed.
    auto b = tb->textBoxRect->contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
  void type(const std::string& t) {
    h.rt().input().text(t);
    h.frame();
  }
};
}  // namespace

TEST(TextBox, ThaiInputFlowsIntoTheBox) {
  Fixture f;
  EXPECT_EQ(static_cast<ThaiText&>(*f.tb->hintTxt).getText(), f.tb->hintStr);
  EXPECT_FALSE(f.tb->hintStr.empty());
  f.tapBox();
  EXPECT_EQ(f.touches, 1);
  EXPECT_FALSE(f.tb->textbox);  // 100 ms later
  f.h.advance(100);
  ASSERT_TRUE(f.tb->textbox);
  EXPECT_EQ(engine::keyboardFocus(), f.tb->textbox.get());
  EXPECT_FALSE(f.tb->inputTxt->isVisible());
  EXPECT_EQ(f.tb->textBoxRect->strokeColor(), ui::Hex("f7941d"));
  // Modular: across the top of the screen.
  EXPECT_NEAR(f.tb->textbox->contentBounds().yMin, 5, 1e-6);
  // The word arrives in two pieces, and the second must be appended to the first rather than
  // replace it.
  f.type("สวัส");
  f.type("ดี");
  EXPECT_EQ(f.tb->text, "สวัสดี");
  EXPECT_EQ(f.tb->inputTxt->text(), "สวัสดี");
  f.h.key("return");
  EXPECT_EQ(f.submitted, (std::vector<std::string>{"สวัสดี (field open)"}));  // before the field goes
  f.h.advance(50);
  EXPECT_FALSE(f.tb->textbox);
  EXPECT_EQ(engine::keyboardFocus(), nullptr);
  EXPECT_TRUE(f.tb->inputTxt->isVisible());
  EXPECT_EQ(f.tb->textBoxRect->strokeColor(), ui::Hex("bcbcbc"));
  EXPECT_EQ(f.submitted.size(), 1u);  // the focus leaving is the same edit
}

TEST(TextBox, EmptySubmitShowsTheHintAgain) {
  ui::TextBoxOptions o;
  o.text = "old";
  o.mode = "static";
  Fixture f(o);
  // A box that starts with text shows no hint.
  EXPECT_EQ(static_cast<ThaiText&>(*f.tb->hintTxt).getText(), "");
  f.tapBox();
  f.h.advance(100);
  ASSERT_TRUE(f.tb->textbox);
  // Static: over the box, twice its height.
  auto fb = f.tb->textbox->contentBounds(), bb = f.tb->textBoxRect->contentBounds();
  EXPECT_NEAR((fb.yMin + fb.yMax) / 2, (bb.yMin + bb.yMax) / 2, 1e-6);
  EXPECT_EQ(f.tb->textbox->text(), "old");
  // One backspace for each letter of "old". The box's text is already empty before return is
  // pressed.
  for (int i = 0; i < 3; ++i) f.h.key("backspace");
  EXPECT_EQ(f.tb->text, "");
  f.h.key("return");
  f.h.advance(50);
  EXPECT_EQ(static_cast<ThaiText&>(*f.tb->hintTxt).getText(), f.tb->hintStr);
}

TEST(TextBox, UpperCaseLatinOnly) {
  ui::TextBoxOptions o;
  o.upperCase = true;
  Fixture f(o);
  f.tapBox();
  f.h.advance(100);
  f.type("ab");
  f.type("ก");
  // Letters without case pass through unchanged, and so does the accented é below: only a to z are
  // raised.
  EXPECT_EQ(f.tb->textbox->text(), "ABก");
  EXPECT_EQ(f.tb->inputTxt->text(), "ABก");
  f.h.key("return");
  f.h.advance(50);
  EXPECT_EQ(f.tb->text, "ABก");
  EXPECT_EQ(ui::UpperLatin("xyz-é9"), "XYZ-é9");
}

TEST(TextBox, DoubleTapGuardDisableAndReopen) {
  Fixture f;
  f.tapBox();
  f.h.advance(200);
  f.tapBox();  // same clock second: refused
  EXPECT_EQ(f.touches, 1);
  // Holding the old field keeps it alive after it is replaced, so it can still be asked whether it
  // was removed.
  auto first = f.tb->textbox;
  f.h.advance(1000);
  f.tapBox();  // the field is open: a new one replaces it
  f.h.advance(100);
  EXPECT_EQ(f.touches, 2);
  EXPECT_TRUE(first->isRemoved());
  EXPECT_TRUE(f.tb->textbox && f.tb->textbox != first);
  // clean() closes the open field at once, without waiting for a frame.
  f.tb->clean();
  EXPECT_FALSE(f.tb->textbox);
  f.tb->disable();
  // The wait gets past the double-tap guard, so the tap below is refused because of disable()
  // alone.
  f.h.advance(1000);
  f.tapBox();
  f.h.advance(200);
  EXPECT_EQ(f.touches, 2);
  EXPECT_FALSE(f.tb->textbox);
  // The message sits on the label's line, its right edge on the box's.
  f.tb->addInfoText("!");
  EXPECT_NEAR(f.tb->infoTxt->contentBounds().xMax, f.tb->textBoxRect->contentBounds().xMax, 1e-6);
}
