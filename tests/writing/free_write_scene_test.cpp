// The free tracing screen on the virtual clock: the demonstration (reveal),
// checkpoints taken only in order, the lift and the separator handing over
// to the next pen, the final separator ending the letter, the display modes
// read from the preference store, and leaving to the practice picker.

#include "writing/tracing/free_write_scene.h"

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "tests/writing/old_screens_fixture.h"
#include "foundation/global.h"

using freewrite::FreeWriteScene;
using oldscreens::along;
using oldscreens::Screens;
using oldscreens::utf8Of;

namespace {

// Two pens; normal, normal, lift, break, normal, lift, break.
const char* kTwoPens = R"(
  <pencil x="50" y="60"/><pencil x="100" y="140"/>
  <sensor x="100" y="60"/><sensor x="150" y="60"/><sensor x="200" y="60" type="lift"/>
  <sensor x="200" y="20" type="break"/>
  <sensor x="150" y="140"/><sensor x="200" y="140" type="lift"/><sensor x="240" y="180" type="break"/>)";
constexpr long kCode = 9005;

}  // namespace

TEST(FreeWriteScene, TheRevealShowsEachStrokeThenHandsOverTheFirstPen) {
  Screens s;
  s.res.letter(kCode, kTwoPens);
  auto& f = s.free(utf8Of(kCode));
  auto& b = *f.board();
  // Demo markers: pen 1's start, checkpoints 1 to 3, pen 2's start, 5 and 6.
  std::vector<std::pair<double, double>> at;
  for (auto& d : f.demoMarkers()) at.emplace_back(d->x(), d->y());
  EXPECT_EQ(at, (std::vector<std::pair<double, double>>{
                    {50, 60}, {100, 60}, {150, 60}, {200, 60}, {100, 140}, {150, 140}, {200, 140}}));
  // The checkpoint markers count again after the separator.
  std::vector<std::string> numbers;
  for (auto& m : b.markers) numbers.push_back(m->text->text());
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "1", "2", "3"}));
  s.h.advance(33 + 350);  // the second has begun
  EXPECT_TRUE(f.demoMarkers()[0]->isVisible());
  EXPECT_TRUE(f.demoMarkers()[1]->isVisible());
  EXPECT_FALSE(f.demoMarkers()[3]->isVisible());
  EXPECT_FALSE(f.demoFinished());
  s.h.advance(7 * 300);
  EXPECT_TRUE(f.demoFinished());
  s.h.advance(400);
  EXPECT_EQ(b.pen(1).alpha(), 1);
  EXPECT_EQ(b.pen(2).alpha(), 0);
  s.h.advance(1300);
  EXPECT_EQ(b.marker(1).alpha(), 1);  // the first checkpoint, focused
}

TEST(FreeWriteScene, OnlyTheExpectedCheckpointCountsAndLiftsAndBreaksHandOver) {
  Screens s;
  s.res.letter(kCode, kTwoPens);
  auto& f = s.free(utf8Of(kCode), 3500);
  auto& b = *f.board();
  // Round checkpoint 1 to checkpoint 2 first: nothing; then 1 and 2 count.
  s.touch(b, along({{50, 60}, {50, 110}, {150, 110}, {150, 60}}), false);
  EXPECT_EQ(f.expectedIndex(), 1);
  auto on = along({{150, 60}, {100, 60}, {150, 60}, {200, 60}});
  for (auto& p : on) {
    auto c = s.at(b, p.x, p.y);
    s.h.touchMoved(c.x, c.y);
  }
  EXPECT_EQ(f.expectedIndex(), 4);
  EXPECT_TRUE(f.liftAllowed());
  auto end = s.at(b, 200, 60);
  s.h.touchEnded(end.x, end.y);
  // The lift's release skips the separator: pen 2, checkpoint 5 expected.
  s.h.advance(400);
  EXPECT_EQ(f.penIndex(), 2);
  EXPECT_EQ(f.expectedIndex(), 5);
  EXPECT_EQ(b.pen(1).alpha(), 0);
  // Pen 2 through its lift onto the final separator: the letter is done.
  s.touch(b, along({{100, 140}, {150, 140}, {200, 140}, {240, 180}}), false);
  EXPECT_TRUE(f.isDone());
  EXPECT_EQ(f.expectedIndex(), 8);
}

TEST(FreeWriteScene, TheHeldPenReachingTheSeparatorHandsOverAtOnce) {
  Screens s;
  s.res.letter(kCode, kTwoPens);
  auto& f = s.free(utf8Of(kCode), 3500);
  auto& b = *f.board();
  s.touch(b, along({{50, 60}, {100, 60}, {150, 60}, {200, 60}, {200, 20}}), false);
  EXPECT_EQ(f.expectedIndex(), 5);
  s.h.advance(500);
  EXPECT_EQ(f.penIndex(), 2);
  EXPECT_EQ(b.pen(2).alpha(), 1);
}

TEST(FreeWriteScene, TheDisplayModeComesFromThePreferenceStore) {
  struct Case {
    double mode;
    bool numbers, swaps;
  };
  for (const Case c : {Case{DISPLAY_ARROW, false, false}, Case{DISPLAY_NUMBER, true, false},
                       Case{DISPLAY_MIX, true, true}}) {
    Screens s;
    Global().preference->set("displayMode", c.mode);
    s.res.letter(kCode, kTwoPens);
    auto& f = s.free(utf8Of(kCode));
    auto& m = f.board()->marker(1);
    EXPECT_EQ(m.text->isVisible(), c.numbers) << c.mode;
    s.h.advance(3000 + 600);
    EXPECT_EQ(m.text->alpha() < 1, c.swaps) << c.mode;
  }
}

TEST(FreeWriteScene, HomeLeavesForThePracticePicker) {
  Screens s;
  Global().loadingGroup = engine::Group::make();
  Global().loadingGroup->setVisible(false);
  s.res.letter(kCode, kTwoPens);
  s.free(utf8Of(kCode), 1000);
  Global().homeButtonOnRelease();
  EXPECT_TRUE(Global().loadingGroup->isVisible());
  EXPECT_EQ(s.back.count, 0);
  s.h.advance(50);
  ASSERT_EQ(s.back.count, 1);
  EXPECT_EQ(s.back.scene, "selectscene");
  EXPECT_EQ(s.back.effect, "fade");
}
