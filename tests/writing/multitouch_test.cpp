// The multitouch tracker: touch points on groups made after loading, the
// "multitouch" events with the group's current points, on a device and in
// the simulator (points stay; a single tap takes one away).

#include "writing/tracing/multitouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/native/device.h"
#include "tests/support/harness.h"

using testing_support::Harness;

namespace {
// Order matters in this fixture: the device profile is set before the tracker loads, and the group
// is made after loading, since a group made earlier is not tracked. The destructor body unloads
// the tracker and puts the default profile back while the harness member is still alive.
struct Tracking {
  Harness h;
  std::shared_ptr<engine::Group> group;
  std::vector<std::string> log;  // phase and number of points
  int beneath = 0;
  explicit Tracking(const char* profile) {
    engine::setDevice(*engine::findDeviceProfile(profile));
    h.rt().input().setMultitouch(true);
    auto under = engine::newRect(h.stage(), 384, 512, 768, 1024);
    // The comma counts the touch and then returns true, so beneath stays 0 only while nothing
    // falls through the group.
    under->onTouch([this](engine::TouchEvent&) { return ++beneath, true; });
    multitouch::load();
    group = engine::Group::make();
    h.stage().insert(group);
    // Centred on (384, 512), this covers x 84 to 684 and y 212 to 812, so each touch made through
    // the fixture starts and ends on the group.
    engine::newRect(*group, 384, 512, 600, 600);
    group->addEventListener("multitouch", [this](engine::Event& e) {
      auto& m = static_cast<multitouch::MultitouchEvent&>(e);
      std::string line = engine::touchPhaseName(m.phase);
      line += " " + std::to_string(m.list.size());
      log.push_back(line);
      return true;
    });
  }
  ~Tracking() {
    multitouch::unload();
    engine::setDevice(engine::defaultDeviceProfile());
  }
};
}  // namespace

TEST(Multitouch, TwoFingersOnADeviceBeganMovedAndEnded) {
  Tracking t("phone");
  t.h.touchBegan(300, 400, 1);
  t.h.touchBegan(400, 400, 2);
  t.h.touchMoved(320, 420, 1);
  t.h.touchMoved(380, 380, 2);
  auto pts = multitouch::get(t.group.get());
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0]->x(), 320) << "a point follows its finger";
  EXPECT_EQ(pts[1]->id, 2);
  EXPECT_DOUBLE_EQ(pts[0]->alpha(), 0) << "unseen on a device, yet touchable";
  t.h.touchEnded(320, 420, 1);
  t.h.touchEnded(380, 380, 2);
  // The number is what is left after the change: lifting finger 1 logs "ended 1" because finger 2
  // is still down.
  EXPECT_EQ(t.log, (std::vector<std::string>{"began 1", "began 2", "moved 2", "moved 2", "ended 1", "ended 0"}));
  EXPECT_EQ(t.h.find("touchPoint"), nullptr);
  EXPECT_EQ(t.beneath, 0) << "the tracked group takes every touch";
}

TEST(Multitouch, InTheSimulatorPointsStayAndASingleTapTakesOneAway) {
  Tracking t("desktop");
  t.h.drag(300, 400, 340, 440);
  ASSERT_EQ(multitouch::get(t.group.get()).size(), 1u);
  auto p = multitouch::get(t.group.get())[0];
  EXPECT_DOUBLE_EQ(p->alpha(), 0.5);
  EXPECT_EQ(t.log.back(), "moved 1") << "letting go leaves the point";
  // This starts exactly where the first drag left the point, so it picks that point up; the count
  // of 1 below shows no second one was made.
  t.h.drag(340, 440, 200, 300);  // pressed again: dragged
  EXPECT_EQ(p->x(), 200);
  EXPECT_EQ(multitouch::get(t.group.get()).size(), 1u);
  t.h.tap(200, 300);
  EXPECT_EQ(t.log.back(), "ended 0");
  EXPECT_TRUE(p->isRemoved());
}

// Works without the fixture because it needs one group from before loading, and so unloads and
// restores the profile itself.
TEST(Multitouch, OnlyGroupsMadeAfterLoadingAreTrackedAndPointsGoWhereAsked) {
  Harness h;
  engine::setDevice(*engine::findDeviceProfile("phone"));
  h.rt().input().setMultitouch(true);
  auto before = engine::Group::make();
  h.stage().insert(before);
  engine::newRect(*before, 100, 100, 100, 100);
  int beforeHeard = 0;
  before->onTouch([&](engine::TouchEvent&) { return ++beforeHeard, true; });
  multitouch::load();
  auto layer = engine::Group::make();
  h.stage().insert(layer);
  // Points are now inserted into this layer, while get() still finds them by the group that was
  // touched.
  multitouch::setTrackGroup(layer);
  auto after = engine::Group::make();
  h.stage().insert(after);
  engine::newRect(*after, 500, 500, 100, 100);
  // The two squares span 50 to 150 and 450 to 550, so each touch can hit just one group.
  h.touchBegan(100, 100, 1);
  EXPECT_EQ(beforeHeard, 1);
  EXPECT_EQ(h.find("touchPoint"), nullptr);
  h.touchBegan(500, 500, 2);
  auto pts = multitouch::get(after.get());
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0]->parent(), layer.get());
  multitouch::unload();
  engine::setDevice(engine::defaultDeviceProfile());
}
