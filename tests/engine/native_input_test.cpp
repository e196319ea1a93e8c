#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "engine/native/alert.h"
#include "engine/native/native.h"
#include "engine/native/text_field.h"
#include "engine/scene/layers.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {
// The content point of an object's centre.
Point centreOf(DisplayObject* o) {
  Bounds b = o->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}
}  // namespace

TEST(NativeAlert, ButtonsByTouchAndByTestPress) {
  Harness h;
  Alerts& alerts = Alerts::of(h.rt());
  std::vector<std::pair<std::string, int>> heard;
  auto cb = [&](AlertEvent& e) { heard.emplace_back(e.action, e.index); };
  int beneath = 0;
  auto under = Group::make();
  h.stage().insert(under);
  under->onTouch([&](TouchEvent&) { return ++beneath, true; });

  AlertHandle a = alerts.show("Upload Error", "ลองอีกครั้ง", {"Cancel", "Retry"}, cb);
  EXPECT_TRUE(alerts.isShowing(a));
  EXPECT_EQ(alerts.texts(a), (std::vector<std::string>{"Upload Error", "ลองอีกครั้ง", "Cancel", "Retry"}));
  // On the alert layer, in front of the scenes and of the top layer's overlays.
  EXPECT_EQ(alerts.view(a)->parent(), &alertLayer(h.stage()));
  EXPECT_TRUE(heard.empty());  // non-blocking: nothing until a button is pressed

  // A real tap on the second button, as the SDL backend would deliver it.
  Point p = centreOf(alerts.view(a)->findByName("alert.button2"));
  h.tap(p.x, p.y);
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"clicked", 2}}));
  EXPECT_FALSE(alerts.isShowing(a));
  EXPECT_EQ(h.find("alert"), nullptr);

  // The film takes touches away from what is beneath.
  AlertHandle b = alerts.show("Title", "", {"A", "B", "C"}, cb);
  h.tap(5, 5);
  EXPECT_EQ(beneath, 0);
  EXPECT_TRUE(alerts.isShowing(b));
  EXPECT_FALSE(alerts.press(b, 4));
  EXPECT_TRUE(alerts.press(b, 3));
  EXPECT_EQ(heard.back(), (std::pair<std::string, int>{"clicked", 3}));
  EXPECT_FALSE(alerts.press(b, 1));  // gone
}

// An overlay made on the top layer after an alert opened (a dialog, a page
// of cards) stays under it: the alert is drawn over it and takes the taps.
TEST(NativeAlert, StaysInFrontOfOverlaysMadeAfterIt) {
  testing_support::HarnessOptions o;
  o.renderer = std::make_unique<SoftwareRenderer>(o.width, o.height);
  Harness h(std::move(o));
  Alerts& alerts = Alerts::of(h.rt());
  int pressed = 0;
  AlertHandle a = alerts.show("Dislike Ads?", "Watch short video", {"Later", "Watch Now"},
                              [&](AlertEvent& e) { pressed = e.index; });
  auto cover = newRect(topLayer(h.stage()), 384, 512, 768, 1024);
  cover->setFillColor(1, 0, 0);
  int covered = 0;
  cover->onTouch([&](TouchEvent&) { return ++covered, true; });
  const Point p = centreOf(alerts.view(a)->findByName("alert.button2"));
  ASSERT_TRUE(h.picture());
  const std::uint32_t px =
      static_cast<SoftwareRenderer*>(h.rt().renderer())->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  EXPECT_NE(px & 0xFFFFFF, 0xFF0000u) << "the button is drawn over the overlay";
  h.tap(p.x, p.y);
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(covered, 0);
}

TEST(NativeAlert, CancelByHandleAndByBackKey) {
  Harness h;
  Alerts& alerts = Alerts::of(h.rt());
  std::vector<std::string> heard;
  int appBack = 0;
  Native::of(h.rt()).pushBackHandler([&](KeyEvent& e) {
    if (e.phase == KeyPhase::Up) ++appBack;
    return true;
  });
  AlertHandle first = alerts.show("One", "m", {"OK"}, [&](AlertEvent& e) { heard.push_back("one:" + e.action); });
  AlertHandle second = alerts.show("Two", "m", {"OK"}, [&](AlertEvent& e) { heard.push_back("two:" + e.action); });
  // The back key cancels the newest alert, not the app's handler.
  h.key("back");
  EXPECT_EQ(heard, (std::vector<std::string>{"two:cancelled"}));
  EXPECT_EQ(appBack, 0);
  EXPECT_TRUE(alerts.cancel(first));
  EXPECT_FALSE(alerts.cancel(first));
  EXPECT_FALSE(alerts.cancel(second));
  EXPECT_EQ(heard, (std::vector<std::string>{"two:cancelled", "one:cancelled"}));
  EXPECT_EQ(alerts.count(), 0u);
  h.key("back");
  EXPECT_EQ(appBack, 1);
}

TEST(NativeTextField, TypingThaiWithCompositionAndKeys) {
  Harness h;
  std::vector<std::string> log;
  TextFieldOptions o;
  o.x = 384, o.y = 300, o.width = 397, o.height = 45;
  o.inputType = "email";
  o.listener = [&](UserInputEvent& e) { log.push_back(e.phase + (e.phase == "editing" ? ":" + e.text : "")); };
  auto f = TextField::make(o);
  h.stage().insert(f);
  EXPECT_EQ(f->inputType(), "email");

  // Text typed before any field has the focus goes nowhere.
  h.rt().input().text("x");
  h.frame();
  EXPECT_EQ(f->text(), "");

  h.tap(384, 300);  // touching the field gives it the keyboard focus
  EXPECT_EQ(keyboardFocus(), f.get());
  // An input method composes, then commits; committed text arrives in pieces.
  h.rt().input().text("สวั", true);
  h.frame();
  EXPECT_EQ(f->composition(), "สวั");
  EXPECT_EQ(f->text(), "");
  EXPECT_EQ(f->textObject()->text(), "สวั");  // shown while composing
  h.rt().input().text("สวัส");
  h.rt().input().text("ดี");
  h.frame();
  EXPECT_EQ(f->text(), "สวัสดี");
  EXPECT_EQ(f->composition(), "");
  EXPECT_EQ(f->caret(), 6);  // code points: ส ว ั ส ด ี

  // Backspace removes one code point (the vowel mark), left moves over one.
  h.key("backspace");
  EXPECT_EQ(f->text(), "สวัสด");
  h.key("left");
  h.key("left");
  h.rt().input().text("ๆ");
  h.frame();
  EXPECT_EQ(f->text(), "สวัๆสด");
  h.key("delete");
  EXPECT_EQ(f->text(), "สวัๆด");
  h.key("return");
  setKeyboardFocus(nullptr);
  EXPECT_EQ(keyboardFocus(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"began", "editing:สวัส", "editing:สวัสดี", "editing:สวัสด",
                                           "editing:สวัๆสด", "editing:สวัๆด", "submitted", "ended"}));

  // Set from code: no event; keys no longer reach the field.
  log.clear();
  f->setText("a@b.th");
  h.key("backspace");
  EXPECT_EQ(f->text(), "a@b.th");
  EXPECT_TRUE(log.empty());
}

TEST(NativeTextField, FocusMovesBetweenFieldsAndBackKeyClearsIt) {
  Harness h;
  std::vector<std::string> log;
  auto make = [&](const char* who, double y) {
    TextFieldOptions o;
    o.x = 384, o.y = y;
    o.listener = [&log, who](UserInputEvent& e) { log.push_back(std::string(who) + ":" + e.phase); };
    auto f = TextField::make(o);
    h.stage().insert(f);
    return f;
  };
  auto a = make("a", 100);
  auto b = make("b", 300);
  setKeyboardFocus(a.get());
  setKeyboardFocus(b.get());
  h.key("back");
  EXPECT_EQ(keyboardFocus(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:ended", "b:began", "b:ended"}));
}
