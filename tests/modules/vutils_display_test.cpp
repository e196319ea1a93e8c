// vutils display functions: fitting, screen tests, texts, animations.
#include <gtest/gtest.h>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/widget/scroll_view.h"
#include "foundation/global.h"
#include "modules/common/vutils_display.h"
#include "tests/support/harness.h"

namespace {

using namespace vutils;

// Checks the display helpers against real engine objects on a simulated stage, with no window. A
// typical test builds a shape or text, puts it on the harness stage where screen position matters,
// calls one helper and reads back the object's properties. Animation tests also step the harness
// clock by hand, so a transition moves only when the test advances time. The global state is
// shared by the tests in the process and is reset before each one.
struct VutilsDisplay : ::testing::Test {
  testing_support::Harness h;
  void SetUp() override { ResetGlobal(); }
};

// The base size is 400x200. A 200x200 box gives min(200/400, 200/200) = 0.5. An 800x800 box would
// give 2, but without force the scale stops at 1. A missing side puts no limit on the fit, so a
// height of 800 alone with force gives 800/200 = 4.
TEST_F(VutilsDisplay, AutoResizeFitsTheBoxAndSetsTheScaleAbsolutely) {
  struct Case {
    std::optional<double> w, h;
    bool force;
    double scale;
  } cases[] = {
      {200, 200, false, 0.5}, {800, 800, false, 1}, {800, 800, true, 2},
      {200, {}, false, 0.5},  {{}, 50, false, 0.25}, {{}, 800, true, 4},
  };
  for (const auto& c : cases) {
    auto r = engine::Rect::make(400, 200);
    r->setXScale(3);  // an earlier scale is replaced, not multiplied
    autoResize(*r, c.w, c.h, c.force);
    EXPECT_DOUBLE_EQ(r->xScale(), c.scale);
    EXPECT_DOUBLE_EQ(r->yScale(), c.scale);
    // Calling again on the already scaled object must give the same result, so the fit has to be
    // worked out from the unscaled size.
    autoResize(*r, c.w, c.h, c.force);
    EXPECT_DOUBLE_EQ(r->xScale(), c.scale) << "second call";
  }
}

TEST_F(VutilsDisplay, LimitSizeScalesOnlyALongerSideOverTheMaximum) {
  struct Case {
    // Equal sides are left alone even above the maximum: 100x100 with 50 stays at 1. For 200x100
    // the longer side decides, 50/200 = 0.25, and both axes share that factor.
    double w, h, max, scale;
  } cases[] = {{100, 100, 50, 1}, {200, 100, 50, 0.25}, {100, 200, 50, 0.25}, {40, 20, 50, 1}};
  for (const auto& c : cases) {
    auto r = engine::Rect::make(c.w, c.h);
    limitSize(*r, c.max);
    EXPECT_DOUBLE_EQ(r->xScale(), c.scale) << c.w << "x" << c.h;
  }
}

TEST_F(VutilsDisplay, ScreenTestsCountTouchingEdgesAndNeedFullAlpha) {
  auto r = engine::Rect::make(100, 50);
  // With the anchor at the top left, x and y are the object's left and top edges, which keeps the
  // edge sums below simple.
  r->setAnchor(0, 0);
  h.stage().insert(r);
  r->setPosition(-100, 0);  // its right edge lies on x 0
  EXPECT_TRUE(isObjectOnScreen(*r, {0, 0, 768, 1024}));
  r->setPosition(-100.5, 0);
  EXPECT_FALSE(isObjectOnScreen(*r, {0, 0, 768, 1024}));
  r->setPosition(10, 1024);  // its top on the bottom edge
  EXPECT_TRUE(isObjectOnScreen(*r, {0, 0, 768, 1024}));

  EXPECT_TRUE(isOnScreen(*r));
  // Even a slight transparency counts as off screen here, so an object in the middle of a fade
  // fails this test although it can still be seen.
  r->setAlpha(0.99);
  EXPECT_FALSE(isOnScreen(*r));
  r->setAlpha(1);
  r->setVisible(false);
  EXPECT_FALSE(isOnScreen(*r));
}

TEST_F(VutilsDisplay, UngroupKeepsPlaceAndSize) {
  auto g = engine::Group::make();
  h.stage().insert(g);
  g->setPosition(100, 200);
  g->setXScale(2);
  g->setYScale(2);
  auto r = engine::Rect::make(40, 20);
  g->insert(r);
  r->setPosition(10, 10);
  // The group doubles everything: the centre lies at 100 + 2*10 = 120 and the width is 80, so xMin
  // is 80. Once the rectangle leaves the group, its own scale and position must carry this.
  const auto before = r->contentBounds();
  ungroup(r);
  EXPECT_EQ(r->parent(), &h.stage());
  const auto after = r->contentBounds();
  EXPECT_DOUBLE_EQ(after.xMin, before.xMin);
  EXPECT_DOUBLE_EQ(after.yMin, before.yMin);
  EXPECT_DOUBLE_EQ(after.width(), before.width());
  // The anchor is changed on the way, so code that positions the object after ungroup must reckon
  // from its left edge, not its centre.
  EXPECT_DOUBLE_EQ(r->anchorX(), 0);
}

TEST_F(VutilsDisplay, ConvertHexColor) {
  auto c = convertHexColor("ff8000");
  EXPECT_DOUBLE_EQ(c[0], 1);
  EXPECT_DOUBLE_EQ(c[1], 128 / 255.0);
  EXPECT_DOUBLE_EQ(c[2], 0);
  // Bad input gives black as a whole: one bad digit pair discards the good ones too, and the
  // three-digit short form is not expanded.
  EXPECT_EQ(convertHexColor("zz8000"), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(convertHexColor("fff"), (std::array<double, 3>{0, 0, 0}));
}

TEST_F(VutilsDisplay, MultiLineTextMakesOneLinePerPart) {
  auto three = createMultiLineText("ก;ข;ค");
  ASSERT_EQ(three->numChildren(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(three->child(i)->y(), i * 33.0);
    EXPECT_DOUBLE_EQ(three->child(i)->anchorX(), 0);
  }
  // The cast is unchecked and relies on the children being Text objects.
  EXPECT_EQ(static_cast<engine::Text&>(*three->child(1)).text(), "ข");
  EXPECT_EQ(createMultiLineText("one line")->numChildren(), 1u);
}

TEST_F(VutilsDisplay, ShadowsSitBehindAtTheOffset) {
  auto g = engine::Group::make();
  h.stage().insert(g);
  auto t = engine::Text::make("ไก่", "", 20);
  g->insert(t);
  t->setPosition(50, 60);
  auto s = addTextShadow(t, 3, 0.4, "", 20);
  ASSERT_TRUE(s);
  EXPECT_EQ(shadowOf(*t), s);
  EXPECT_EQ(g->indexOf(s.get()), 0u);  // behind the text
  EXPECT_DOUBLE_EQ(s->x(), 53);
  EXPECT_DOUBLE_EQ(s->alpha(), 0.4);
  EXPECT_EQ(s->fillColor(), (engine::Color{0, 0, 0, 1}));

  auto st = createShadowText("A", 10, 10, "", 20);
  EXPECT_EQ(st->indexOf(st->shadowTxt.get()), 0u);
  EXPECT_DOUBLE_EQ(st->shadowTxt->x() - st->txt->x(), 2);
  EXPECT_DOUBLE_EQ(st->shadowTxt->alpha(), 0.12);
}

TEST_F(VutilsDisplay, SlideOutGoesPastTheVisibleEdgeOnlyForKnownSides) {
  ContentBounds() = {0, 0, 1024, 768, 768, 1024};
  auto r = engine::Rect::make(100, 60);
  h.stage().insert(r);
  r->setPosition(300, 300);
  // "up" is not a known side name, so nothing starts and the object is still in place a second
  // later.
  EXPECT_FALSE(slideOut(r, SlideSideOf("up")));
  h.advance(1000);
  EXPECT_DOUBLE_EQ(r->x(), 300);
  slideOut(r, SlideSideOf("top"), 400);
  h.advance(500);
  // The centre stops half the height above the edge: 0 - 60/2 = -30, just out of view. The default
  // side is the right, where half the width is added.
  EXPECT_DOUBLE_EQ(r->y(), -30);
  slideOut(r);
  h.advance(900);
  EXPECT_DOUBLE_EQ(r->x(), 768 + 50);
}

TEST_F(VutilsDisplay, BlinkPulsesAndShakeStopsWhenItsTransitionIsCancelled) {
  auto r = engine::Rect::make(100, 60);
  h.stage().insert(r);
  r->setAlpha(0.4);
  auto b = blink(r, 500, 2);
  EXPECT_DOUBLE_EQ(startAlphaOf(*r), 0.4);
  h.advance(510);
  // The pulse climbs from the starting 0.4 to 0.4 * 2 = 0.8 in one 500 ms leg and returns in the
  // next. The tolerance allows for whole frames overshooting the leg's end.
  EXPECT_NEAR(r->alpha(), 0.8, 0.03);
  h.advance(500);
  EXPECT_NEAR(r->alpha(), 0.4, 0.03);
  h.rt().kit().cancel(b);

  auto s = engine::Rect::make(100, 60);
  h.stage().insert(s);
  s->setPosition(200, 200);
  startShake(s);
  EXPECT_DOUBLE_EQ(s->anchorY(), 1);
  // The centre was at y 200 with a height of 60, so the top stays at 170 while the anchor goes to
  // the bottom edge.
  EXPECT_DOUBLE_EQ(s->contentBounds().yMin, 170);  // the anchor moved, the object did not
  h.advance(510);
  EXPECT_NEAR(s->rotation(), 3, 0.1);
  h.advance(1000);
  EXPECT_NEAR(s->rotation(), -3, 0.1);
  // The shake keeps swinging until its current transition is cancelled. Cancelling must also stop
  // the next swing from being started, hence the two-second wait below.
  h.rt().kit().cancel(shakeOf(*s));
  const double rot = s->rotation();
  h.advance(2000);
  EXPECT_DOUBLE_EQ(s->rotation(), rot);
}

TEST_F(VutilsDisplay, SmallTextHelpers) {
  EXPECT_EQ(upperCaseFirstLetter("hello"), "Hello");
  // A Thai first letter takes several bytes in UTF-8, so it must pass through whole.
  EXPECT_EQ(upperCaseFirstLetter("ไก่"), "ไก่");
  EXPECT_EQ(upperCaseFirstLetter(""), "");
  Global().language = Language::Thai;
  EXPECT_EQ("images/welcome" + getLSuffix() + ".png", "images/welcome.png");
  Global().language = Language::English;
  EXPECT_EQ("images/welcome" + getLSuffix() + ".png", "images/welcome2.png");
}

TEST_F(VutilsDisplay, ScrollViewIsAsHighAsItsContentAndCentred) {
  auto content = engine::Group::make();
  auto tall = engine::Rect::make(300, 2000);
  tall->setAnchor(0, 0);
  content->insert(tall);
  ScrollViewOptions o;
  o.scrollTop = 100;
  o.scrollWidth = 300;
  o.scrollHeight = 500;
  auto v = createScrollView(content, o);
  EXPECT_DOUBLE_EQ(v->viewHeight(), 500);
  EXPECT_DOUBLE_EQ(v->scrollHeight(), 2000);
  EXPECT_DOUBLE_EQ(v->contentBounds().xMin, 768 / 2.0 - 150);
  // A minimal stand-alone type: the hand-over needs no button class, just a scrollView member it
  // can assign. The weak pointer keeps the button from owning the view.
  struct Btn {
    std::weak_ptr<engine::DisplayObject> scrollView;
  };
  auto b = std::make_shared<Btn>();
  handOverToScrollView(std::vector<std::shared_ptr<Btn>>{b}, v);
  EXPECT_EQ(b->scrollView.lock(), v);
}

}  // namespace
