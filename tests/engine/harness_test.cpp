// What the headless harness tells a driver of random events: the objects
// that take touches now, the modal showing, and a way past a quit request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/display/shapes.h"
#include "engine/native/alert.h"
#include "engine/native/native.h"
#include "tests/support/box.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::box;
using testing_support::Harness;

namespace {
std::vector<std::string> names(const std::vector<testing_support::TouchTarget>& ts) {
  std::vector<std::string> out;
  for (const auto& t : ts) out.push_back(t.object->name);
  return out;
}
}  // namespace

TEST(Harness, TouchTargetsAreTheObjectsATouchReachesFirst) {
  Harness h;
  // An opaque screen background that takes swipes: a target, never a modal.
  auto bg = Rect::make(768, 1024);
  bg->setPosition(384, 512);
  bg->name = "background";
  h.stage().insert(bg);
  std::vector<std::string> touched;
  auto listen = [&](DisplayObject& o) {
    o.onTouch([&touched, &o](TouchEvent& e) {
      if (e.phase == TouchPhase::Began) touched.push_back(o.name);
      return true;
    });
  };
  listen(*bg);
  auto a = box(h.stage(), "a", 100, 100, 100, 100);
  listen(*a);
  box(h.stage(), "label over a", 100, 100, 40, 40);  // no listener: touches pass through it
  auto hidden = box(h.stage(), "under cover", 400, 400, 50, 50);
  listen(*hidden);
  auto cover = box(h.stage(), "cover", 400, 400, 120, 120);
  listen(*cover);
  auto tapOnly = box(h.stage(), "tap only", 600, 800, 60, 60);
  tapOnly->onTap([&](TapEvent&) { return touched.push_back("tap only"), true; });
  auto half = box(h.stage(), "half off screen", 0, 600, 100, 100);
  listen(*half);
  auto offScreen = box(h.stage(), "off screen", -500, 100, 50, 50);
  listen(*offScreen);
  auto invisible = box(h.stage(), "invisible", 600, 100, 50, 50);
  listen(*invisible);
  invisible->setVisible(false);

  auto targets = h.touchTargets();
  EXPECT_EQ(names(targets), (std::vector<std::string>{"half off screen", "tap only", "cover", "a", "background"}));
  EXPECT_EQ(h.modal(), nullptr);
  // Each point given reaches its object.
  for (const auto& t : targets) {
    touched.clear();
    h.tap(t.x, t.y);
    EXPECT_EQ(std::count(touched.begin(), touched.end(), t.object->name), 1) << t.object->name;
    EXPECT_GE(t.x, 0);  // inside the content area
  }
}

TEST(Harness, AModalFilmHidesWhatIsBehindItAndNamesItsDialog) {
  Harness h;
  auto a = box(h.stage(), "a", 100, 100, 100, 100);
  a->onTouch([](TouchEvent&) { return true; });
  auto& alerts = Alerts::of(h.rt());
  AlertHandle al = alerts.show("Leave?", "", {"Yes", "No"});
  h.frame();
  ASSERT_NE(h.modal(), nullptr);
  EXPECT_EQ(h.modal()->name, "alert.box");
  auto ts = names(h.touchTargets());
  EXPECT_EQ(std::count(ts.begin(), ts.end(), "a"), 0);
  EXPECT_EQ(std::count(ts.begin(), ts.end(), "alert.film"), 1);
  EXPECT_EQ(std::count_if(ts.begin(), ts.end(), [](const std::string& n) { return n.rfind("alert.button", 0) == 0; }),
            2);
  alerts.cancel(al);
  h.frame();
  EXPECT_EQ(h.modal(), nullptr);
  EXPECT_EQ(names(h.touchTargets()), (std::vector<std::string>{"a"}));

  // A transparent sheet that swallows every touch is a modal too (the app looks frozen).
  auto sheet = Rect::make(768, 1024);
  sheet->setPosition(384, 512);
  sheet->setAlpha(0);
  sheet->setHitTestable(true);
  sheet->name = "overlay";
  sheet->onTouch([](TouchEvent&) { return true; });
  h.stage().insert(sheet);
  ASSERT_NE(h.modal(), nullptr);
  EXPECT_EQ(h.modal()->name, "overlay");
}

TEST(Harness, AQuitRequestCanBeForgotten) {
  Harness h;
  Native::of(h.rt()).requestExit();
  EXPECT_TRUE(h.rt().quitRequested());
  h.clearQuitRequest();
  EXPECT_FALSE(h.rt().quitRequested());
  EXPECT_FALSE(Native::of(h.rt()).exitRequested());
  const auto frame = h.rt().frameNumber();
  h.advance(100);
  EXPECT_GT(h.rt().frameNumber(), frame);
}
