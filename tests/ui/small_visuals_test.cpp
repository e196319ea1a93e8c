// Float and pulse, backgrounds, the colour tween, clouds, character and pen.
#include <gtest/gtest.h>

#include "engine/native/device.h"
#include "modules/common/tables.h"
#include "tests/support/harness.h"
#include "ui/character.h"
#include "ui/clouds.h"
#include "ui/vanimation.h"
#include "ui/vbackground.h"
#include "foundation/global.h"

using testing_support::Harness;

TEST(VAnimation, FloatRisesFirstThenSwingsAndASecondCallCancelsTheFirst) {
  Harness h;
  auto r = engine::Rect::make(10, 10);
  h.stage().insert(r);
  r->setY(100);
  ui::vanimation::Float(r, {.distance = 5, .time = 1000});
  h.advance(510);
  EXPECT_DOUBLE_EQ(r->y(), 95);  // up by distance in half the time
  // After the first rise each swing covers twice the distance, 95 to 105, in the full 1000 ms. The
  // tolerance allows for the 10 ms already run past the turn.
  h.advance(1000);
  EXPECT_NEAR(r->y(), 105, 0.2);
  h.advance(1000);
  EXPECT_NEAR(r->y(), 95, 0.2);
  // A pulse replaces the float: y stays where it was.
  double y = r->y();
  // The pulse grows for 400 ms and shrinks back for another 400.
  ui::vanimation::focus(r, {.ratio = 1.2, .time = 400, .alpha = 0.5});
  h.advance(410);
  EXPECT_NEAR(r->xScale(), 1.2, 0.01);
  EXPECT_NEAR(r->alpha(), 0.5, 0.02);
  EXPECT_DOUBLE_EQ(r->y(), y);
  h.advance(400);
  EXPECT_NEAR(r->xScale(), 1, 0.01);
  // On the kit: cancelAll stops it.
  h.rt().kit().cancelAll();
  double s = r->xScale();
  h.advance(300);
  EXPECT_DOUBLE_EQ(r->xScale(), s);

  auto q = engine::Rect::make(10, 10);
  h.stage().insert(q);
  q->setY(100);
  ui::vanimation::Float(q, {.distance = 8, .reverse = true, .delay = 200});
  h.advance(190);
  EXPECT_DOUBLE_EQ(q->y(), 100);
  // 190 + 520 = 710 ms: the 200 ms delay, then just over 500 ms to sink by 8.
  h.advance(520);
  EXPECT_NEAR(q->y(), 108, 0.05);  // sinks first with reverse
}

TEST(VBackground, ColoursByIndexAndRandomNeverTheSame) {
  Harness h;
  auto bg = ui::vbackground::New({.colorIndex = 3});
  EXPECT_EQ(bg->color, "33b4ff");
  EXPECT_DOUBLE_EQ(bg->width(), 768);
  EXPECT_DOUBLE_EQ(bg->x(), 384);
  EXPECT_NEAR(bg->fillColor().b, 1, 1e-9);
  // One draw could differ by luck, so the rule that the colour always changes is tried 30 times.
  for (int i = 0; i < 30; ++i) {
    std::string before = bg->color;
    bg->randomColor();
    EXPECT_NE(bg->color, before);
    // colorIndex counts from 1 and has to move together with color; hence the - 1 into the table.
    EXPECT_EQ(ui::BG_COLORS[static_cast<std::size_t>(bg->colorIndex - 1)], bg->color);
  }
  // An explicit colour wins over the index.
  auto given = ui::vbackground::New({.colorIndex = 2, .color = std::string("123456")});
  EXPECT_EQ(given->color, "123456");
}

TEST(ColorTransition, FillFollowsTheProxyAndTheCallbackCanBeReplaced) {
  Harness h;
  auto r = engine::Rect::make(10, 10);
  h.stage().insert(r);
  ui::colortransition::colorTransition(r, {1, 0, 0}, {0, 0, 1}, 800, 100);
  h.advance(90);
  EXPECT_DOUBLE_EQ(r->fillColor().r, 1);
  // 90 + 410 = 500 ms, which is the 100 ms delay plus 400 of the 800 ms, so red has fallen to a
  // half and blue has risen to it.
  h.advance(410);  // half way
  EXPECT_NEAR(r->fillColor().r, 0.5, 0.03);
  EXPECT_NEAR(r->fillColor().b, 0.5, 0.03);
  h.advance(420);
  EXPECT_DOUBLE_EQ(r->fillColor().b, 1);

  auto saved = ui::colortransition::callback();
  std::vector<std::pair<engine::TweenTarget, double>> seen;
  // Stands in for the tween starter: it keeps the fields and runs nothing, so the test can move
  // the proxy by hand. It refers to the local seen, so the saved callback must be put back before
  // the test ends.
  ui::colortransition::callback() = [&](auto fields, engine::TweenParams p, std::weak_ptr<void>) {
    seen = fields;
    EXPECT_DOUBLE_EQ(p.time, 1000);
    return engine::Handle{};
  };
  ui::colortransition::colorTransition(r);  // white to black
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_DOUBLE_EQ(seen[0].second, 1);
  // Setting the proxy recolours the shape at once. A quarter of the way from white to black leaves
  // 1 - 0.25 = 0.75 in each channel.
  seen[0].first.set(0.25);
  EXPECT_DOUBLE_EQ(seen[0].first.get(), 0.25);
  EXPECT_DOUBLE_EQ(r->fillColor().g, 0.75);
  ui::colortransition::callback() = saved;
}

TEST(Clouds, RowsColumnsDriftAndWrap) {
  Harness h;
  // A fixed seed makes the random rows repeat from run to run; ten layouts are drawn because
  // neighbours must differ in all of them.
  AppRandom().seed(7);
  for (int round = 0; round < 10; ++round) {
    ui::clouds::New({.xMin = 0, .xMax = 768, .yMin = 100, .yMax = 300});
    const auto& rows = ui::clouds::rows();
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_NE(rows[i], rows[i - 1]);
  }
  // Rows and clouds are shared by the namespace, not held by an object, so this list is the layout
  // of the last round.
  const auto& c = ui::clouds::list();
  // Cloud 3 halfway between the centre and cloud 4's left edge; 1 and 4 at the edges within 20 px.
  EXPECT_DOUBLE_EQ(c[2]->x(), (384 + c[3]->contentBounds().xMin) / 2);
  EXPECT_LE(std::abs(c[0]->contentBounds().xMin - 0), 20);
  EXPECT_LE(std::abs(c[3]->contentBounds().xMax - 768), 20);
  for (std::size_t i = 0; i < 4; ++i) {
    int row = ui::clouds::rows()[i];
    auto b = c[i]->contentBounds();
    // Row 1 puts the top edge at yMin, row 2 sets y midway at (100 + 300) / 2 = 200, and any other
    // row puts the bottom edge at yMax.
    double expected = row == 1 ? b.yMin - 100 : row == 2 ? c[i]->y() - 200 : b.yMax - 300;
    EXPECT_DOUBLE_EQ(expected, 0) << "cloud " << i + 1 << " row " << row;
  }

  // Visible clouds start drifting without a fade; hidden ones fade in over 100 ms.
  double x0 = c[1]->x();
  ui::clouds::play();
  EXPECT_DOUBLE_EQ(c[1]->alpha(), 1);
  h.advance(1000);
  // The drift is 0.09 px a frame to the left, so 60 frames in a second make 5.4 px.
  EXPECT_NEAR(c[1]->x(), x0 - 0.09 * 60, 0.1);
  ui::clouds::hide();
  EXPECT_DOUBLE_EQ(c[1]->alpha(), 0);
  ui::clouds::play();
  h.advance(120);
  EXPECT_DOUBLE_EQ(c[1]->alpha(), 1);

  // Once its right edge has passed xMin by half its width it comes back in from the right.
  const double w = c[0]->contentWidth();
  // The right edge starts 0.05 px short of the wrap limit. The first frame moves it 0.09 px, past
  // the limit, and the second puts its left edge at exactly 768, without drifting in that same
  // frame.
  c[0]->setX(-w + 0.05);
  h.frame();
  h.frame();
  EXPECT_DOUBLE_EQ(c[0]->contentBounds().xMin, 768);
  ui::clouds::stop();
  double x = c[0]->x();
  h.advance(500);
  EXPECT_DOUBLE_EQ(c[0]->x(), x);
}

TEST(Clouds, WideScreensShowSmallerClouds) {
  // The device is global state, so it is saved here and put back at the end for the tests that
  // follow. The phone has to be set before the clouds are made, since their scale comes from it.
  auto saved = engine::device();
  auto phone = *engine::findDeviceProfile("phone");
  engine::setDevice(phone);
  Harness h;
  ui::clouds::New();
  EXPECT_DOUBLE_EQ(ui::clouds::list()[0]->xScale(), 0.675);
  engine::setDevice(saved);
}

TEST(CharacterAndPen, PictureGroupAndNoPen) {
  Harness h;
  auto c = ui::Character::New("mali");
  ASSERT_TRUE(c->picture);
  EXPECT_EQ(c->numChildren(), 1u);
  // newPen() gives null even when options are passed, so callers have to check the result before
  // using it.
  EXPECT_EQ(ui::pen::newPen({.x = 12}), nullptr);
}
