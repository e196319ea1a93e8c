/*
 * Checks a framed panel that holds a caption, a body and an optional row of buttons, slides onto
 * the screen and keeps touches from what lies below. Where the body goes depends on whether
 * buttons exist, so the layout is tested both ways. Expected places are worked out from content
 * bounds, and the same middles serve as tap points for the simulated touches.
 */
#include "ui/scoreframe.h"

#include <gtest/gtest.h>

#include "engine/display/shapes.h"
#include "foundation/global.h"
#include "tests/support/harness.h"

using testing_support::Harness;

namespace {
engine::Point mid(engine::DisplayObject& o) {
  auto b = o.contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}
}  // namespace

TEST(ScoreFrame, BodyPlaceWithAndWithoutButtons) {
  Harness h;
  ResetGlobal();
  auto f = ui::scoreframe::New({});
  h.stage().insert(f);
  EXPECT_FALSE(f->buttonPresent);
  auto body = engine::Rect::make(100, 50);
  f->setBody(body);
  double top = f->contentBounds().yMin;
  // Without buttons the body is centred between 90 and 600 below the top of the frame, which is
  // 345.
  EXPECT_NEAR(mid(*body).y - top, (90 + 600) / 2.0, 1e-6);
  EXPECT_NEAR(mid(*body).x, mid(*f->bgImage).x, 1e-6);
  f->showButtons();  // nothing to show
  f->setCaptionText("12 s", 20);
  EXPECT_NEAR(mid(*f->caption).x - mid(*f->bgImage).x, 20, 1e-6);
  // The gauge at the top, centred.
  EXPECT_NEAR(f->starsGroup->contentBounds().yMin - top, 7, 1e-6);
}

TEST(ScoreFrame, ButtonsReportTheirPlace) {
  Harness h;
  ResetGlobal();
  std::vector<int> got;
  ui::ScoreFrameOptions o;
  // The first and third pictures are the same, so the reported index has to come from the place in
  // the row. Places count from 1: tapping elements 2, 0, 1 reports 3, 1, 2.
  o.buttons = {"images/buttons/close-button.png", "images/correct-sign.png", "images/buttons/close-button.png"};
  o.onButton = [&](ui::ScoreFrameButtonEvent& e) {
    EXPECT_TRUE(e.frame);
    got.push_back(e.index);
  };
  auto f = ui::scoreframe::New(o);
  h.stage().insert(f);
  ASSERT_EQ(f->buttons.size(), 3u);
  EXPECT_NEAR(f->buttons[1]->contentBounds().xMin - f->buttons[0]->contentBounds().xMax, 5, 1e-6);
  EXPECT_NEAR(f->bgImage->contentBounds().yMax - f->buttonGroup->contentBounds().yMax, 35, 1e-6);
  for (int i : {2, 0, 1}) {
    auto p = mid(*f->buttons[static_cast<std::size_t>(i)]);
    h.tap(p.x, p.y);
  }
  EXPECT_EQ(got, (std::vector<int>{3, 1, 2}));
  // The body midway between caption and buttons.
  auto body = engine::Rect::make(10, 10);
  f->setBody(body);
  EXPECT_NEAR(mid(*body).y, (mid(*f->caption).y + mid(*f->buttonGroup).y) / 2, 1e-6);
}

TEST(ScoreFrame, SlidesInFromAboveOrBelow) {
  Harness h;
  ResetGlobal();
  for (double rot : {0.0, 180.0}) {
    int showed = 0;
    ui::ScoreFrameOptions o;
    o.onShowed = [&](ui::ScoreFrameEvent& e) { showed += e.target != nullptr; };
    auto f = ui::scoreframe::New(o);
    h.stage().insert(f);
    // Rotation has to be set before show(), which picks the side from it: upright starts 300 above
    // the screen, upside down 300 below it. Both end at 512, the middle of the 1024 height.
    f->setRotation(rot);
    f->show();
    if (rot == 0) EXPECT_NEAR(f->y(), -300, 1e-6);
    else EXPECT_NEAR(f->y(), 1024 + 300, 1e-6);
    h.advance(1100);
    EXPECT_EQ(showed, 0);
    h.advance(50);
    EXPECT_EQ(showed, 1);
    EXPECT_NEAR(f->y(), 512, 1e-6);
    f->removeSelf();
  }
}

TEST(ScoreFrame, SwallowsTouches) {
  Harness h;
  ResetGlobal();
  int touches = 0, below = 0;
  h.rt().addEventListener("touch", [&](engine::Event&) { return ++below > 0; });
  ui::ScoreFrameOptions o;
  o.onTouch = [&] { ++touches; };
  auto f = ui::scoreframe::New(o);
  h.stage().insert(f);
  h.touchBegan(384, 700);
  h.touchMoved(390, 700);
  h.touchEnded(390, 700);
  // Began, moved and ended make one onTouch call, and none of the three reaches the runtime
  // listener.
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(below, 0);
  // A caller's own listener in its place.
  int mine = 0;
  f->touch = [&](engine::TouchEvent&) { return ++mine > 0; };
  h.tap(384, 700);
  // A replacement listener gets the raw phases, so one tap counts as two, began and ended, and
  // onTouch is no longer called.
  EXPECT_EQ(mine, 2);
  EXPECT_EQ(touches, 1);
}
