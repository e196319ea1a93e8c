/*
 * Checks colour parsing, grid arrangement, scaling to a size and the pop-in effect on plain boxes
 * whose sizes make the results easy to work out. The animated tests advance the harness clock by
 * hand and look just before and just after the expected end, so a change in duration or delay
 * fails them.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"
#include "modules/common/layout.h"
#include "tests/support/box.h"
#include "tests/support/harness.h"

namespace {

using testing_support::Harness;

std::vector<std::shared_ptr<engine::DisplayObject>> boxes(int n, double w, double h) {
  std::vector<std::shared_ptr<engine::DisplayObject>> v;
  for (int i = 0; i < n; ++i) v.push_back(std::make_shared<testing_support::Box>(w, h));
  return v;
}

TEST(Colour, HexToComponents) {
  // Each pair of hex digits is divided by 255: ec is 236, giving 0.925.
  auto c = ConvHexColor("eca21e");
  EXPECT_NEAR(c[0], 0.925, 0.001);
  EXPECT_NEAR(c[1], 0.635, 0.001);
  EXPECT_NEAR(c[2], 0.118, 0.001);
  EXPECT_EQ(ConvHexColor("000000"), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(ConvHexColor("FFffFFzz"), (std::array<double, 3>{1, 1, 1}));  // after the sixth ignored
  EXPECT_EQ(BgColors[0], std::string("6ae037"));
  // The two palettes differ from their first entry on, so one can't stand in for the other.
  EXPECT_NE(std::string(BgColors[0]), std::string(BACKGROUND_COLORS[0]));
}

TEST(Arrange, GridPositions) {
  Harness h;
  // With several columns the first centre lies half a box from the start, x = 50, and the next 100
  // + 10 further at 160, or at -60 when running backward. Rows step by 50 + 10, from y = 25 to 85.
  struct Case {
    int n;
    std::optional<int> columns;
    bool xBackward;
    std::vector<engine::Point> want;
  } cases[] = {
      {4, 2, false, {{50, 25}, {160, 25}, {50, 85}, {160, 85}}},
      {4, 2, true, {{50, 25}, {-60, 25}, {50, 85}, {-60, 85}}},
      {1, std::nullopt, false, {{0, 25}}},  // one object: x offset 0, not half a cell
      {3, 1, false, {{0, 25}, {0, 85}, {0, 145}}},
  };
  for (const auto& c : cases) {
    auto objs = boxes(c.n, 100, 50);
    ArrangeOptions o;
    o.columns = c.columns;
    o.spacing = 10;
    o.xStart = 0;
    o.yStart = 0;
    o.xBackward = c.xBackward;
    auto res = AutoArrangeObjects(objs, o);
    for (int i = 0; i < c.n; ++i) {
      EXPECT_EQ(objs[i]->x(), c.want[i].x) << c.n << " #" << i;
      EXPECT_EQ(objs[i]->y(), c.want[i].y) << c.n << " #" << i;
      // The recorded index counts from 1, unlike the position in the vector.
      EXPECT_EQ(res.placed[i].index, i + 1);
    }
  }
}

TEST(Arrange, AnimatedArrivesAndCompletesOnce) {
  Harness h;
  auto objs = boxes(3, 100, 50);
  for (auto& o : objs) h.stage().insert(o);
  int done = 0;
  ArrangeOptions o;
  o.columns = 3;
  o.spacing = 10;
  o.xStart = 0;
  o.yStart = 0;
  o.animate = true;
  o.onComplete = [&] { ++done; };
  auto res = AutoArrangeObjects(objs, o);
  EXPECT_EQ(res.placed[2].xStart, 0);  // recorded where it starts from
  // At 546 the callback must still be waiting; by 606 it has run, once for the whole group and not
  // per object.
  h.advance(500 + 66 - 20);
  EXPECT_EQ(done, 0);
  h.advance(60);
  EXPECT_EQ(done, 1);
  // Third column: 50 + 2 * 110 = 270.
  EXPECT_DOUBLE_EQ(objs[2]->x(), 270);
  h.advance(1000);
  EXPECT_EQ(done, 1);
}

TEST(Fit, LimitWidthAndScaleTo) {
  testing_support::Box wide(400, 100), narrow(200, 100), r(200, 100);
  LimitWidth(wide, 300);
  EXPECT_DOUBLE_EQ(wide.xScale(), 0.75);
  LimitWidth(narrow, 300);
  EXPECT_DOUBLE_EQ(narrow.xScale(), 1);
  // The flag also allows enlarging: 300 / 200 = 1.5, applied to both axes.
  LimitWidth(narrow, 300, true);
  EXPECT_DOUBLE_EQ(narrow.xScale(), 1.5);
  EXPECT_DOUBLE_EQ(narrow.yScale(), 1.5);
  // The ratios are 100 / 200 = 0.5 and 100 / 100 = 1. The smaller makes the box fit inside; with
  // the flag the larger makes it cover the area.
  ScaleTo(r, 100.0, 100.0);
  EXPECT_DOUBLE_EQ(r.xScale(), 0.5);
  ScaleTo(r, 100.0, 100.0, true);
  EXPECT_DOUBLE_EQ(r.xScale(), 1);
}

// Keeps the played ids in order, so a test can check both which sound was asked for and how often.
struct RecordingPlayer : SoundPlayerService {
  std::vector<int> plays;
  void play(int id) override { plays.push_back(id); }
};

TEST(Elastic, PopsFromFactorToTargetWithOneSound) {
  Harness h;
  ResetGlobal();
  auto player = std::make_shared<RecordingPlayer>();
  hooks::sound().soundPlayer = player;
  auto box = std::make_shared<testing_support::Box>(50, 50);
  h.stage().insert(box);
  box->setVisible(false);
  bool done = false;
  ElasticOutOptions o;
  o.onComplete = [&] { done = true; };
  ElasticOut(box, o);
  // These hold before any time passes: the call itself shows the hidden box, sets the starting
  // scale and plays the sound.
  EXPECT_TRUE(box->isVisible());
  EXPECT_DOUBLE_EQ(box->xScale(), 0.8);
  EXPECT_EQ(player->plays, std::vector<int>{HIGH_POP_SOUND});
  h.advance(1150);
  EXPECT_FALSE(done);
  h.advance(100);
  EXPECT_TRUE(done);
  EXPECT_DOUBLE_EQ(box->xScale(), 1);
  // A top-left anchored object is refused.
  auto tl = std::make_shared<testing_support::Box>(50, 50);
  tl->setAnchor(0, 0);
  EXPECT_FALSE(ElasticOut(tl));
  EXPECT_EQ(tl->xScale(), 1);
  EXPECT_EQ(player->plays.size(), 1u);
  ResetGlobal();
}

}  // namespace
