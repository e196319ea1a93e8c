#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/physics/physics.h"
#include "tests/support/box.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace engine::physics;
using testing_support::Harness;

namespace {

BodyOptions sensor(Shape shape = Shape::Circle) {
  BodyOptions o;
  o.isSensor = true;
  o.shape = shape;
  return o;
}

struct Fixture {
  Harness h;
  World world{h.rt()};
  std::vector<std::string> log;
  Fixture() {
    world.setGravity(0, 0);
    world.start();
    world.setGlobalCollisionListener([this](CollisionEvent& e) {
      log.push_back(std::string("global ") + collisionPhaseName(e.phase) + " " + e.object1->name + "+" + e.object2->name);
    });
  }
  void listen(const DisplayObject* o) {
    world.addCollisionListener(o, [this](CollisionEvent& e) {
      log.push_back(e.target->name + " " + collisionPhaseName(e.phase) + " " + e.other->name);
    });
  }
  // Moves obj in steps of dx per frame, n frames.
  void slide(DisplayObject& obj, double dx, int n) {
    for (int i = 0; i < n; ++i) {
      obj.translate(dx, 0);
      h.frame();
    }
  }
  std::size_t count(const std::string& s) const { return std::count(log.begin(), log.end(), s); }
};

}  // namespace

TEST(Physics, SensorMovedAcrossACheckpointBeginsAndEndsOnce) {
  Fixture f;
  auto pen = testing_support::box(f.h.stage(), "pen", 100, 300, 12, 12);
  auto cp = testing_support::box(f.h.stage(), "cp", 300, 300, 30, 30);
  ASSERT_TRUE(f.world.addBody(pen, sensor()));
  ASSERT_TRUE(f.world.addBody(cp, sensor()));
  f.listen(pen.get());
  f.listen(cp.get());
  f.h.frame();
  EXPECT_TRUE(f.log.empty());
  // Radii 6 + 15: overlap while |dx| < 21, i.e. the pen between x 279 and 321.
  f.slide(*pen, 5, 36);  // 100 -> 280
  ASSERT_EQ(f.count("pen began cp"), 1u);
  EXPECT_EQ(f.count("cp began pen"), 1u);
  EXPECT_EQ(f.count("global began pen+cp") + f.count("global began cp+pen"), 1u);
  // Standing still inside keeps it begun: sensors never fall asleep.
  for (int i = 0; i < 240; ++i) f.h.frame();
  EXPECT_EQ(f.count("pen ended cp"), 0u);
  f.slide(*pen, 5, 10);  // 280 -> 330
  EXPECT_EQ(f.count("pen ended cp"), 1u);
  EXPECT_EQ(f.count("cp ended pen"), 1u);
  EXPECT_EQ(f.log.size(), 6u);
  // Per-body listeners hear an event before the global one.
  EXPECT_EQ(f.log[2].rfind("global began", 0), 0u);
}

// settle reports, at once and with no time passing, what a body moved
// since the last step now meets or has left; a stopped or paused world
// reports nothing.
TEST(Physics, SettleReportsTheOverlapsOfWhereTheBodiesStandNow) {
  Fixture f;
  auto pen = testing_support::box(f.h.stage(), "pen", 100, 300, 12, 12);
  auto cp = testing_support::box(f.h.stage(), "cp", 300, 300, 30, 30);
  auto ball = testing_support::box(f.h.stage(), "ball", 500, 100, 10, 10);
  ASSERT_TRUE(f.world.addBody(pen, sensor()));
  ASSERT_TRUE(f.world.addBody(cp, sensor()));
  ASSERT_TRUE(f.world.addBody(ball));  // a dynamic body: does not move in a settle
  f.world.setGravity(0, 9.8);
  f.listen(pen.get());
  f.h.frame();
  const double ballY = ball->y();
  pen->setPosition(300, 300);  // a leap onto the checkpoint, no frame yet
  f.world.settle();
  EXPECT_EQ(f.count("pen began cp"), 1u);
  EXPECT_EQ(ball->y(), ballY);
  f.h.frame();
  EXPECT_EQ(f.count("pen began cp"), 1u);  // not again at the frame
  pen->setPosition(100, 300);
  f.world.pause();
  f.world.settle();
  EXPECT_EQ(f.count("pen ended cp"), 0u);
  f.world.resume();
  f.world.settle();
  EXPECT_EQ(f.count("pen ended cp"), 1u);
  pen->setPosition(300, 300);
  f.world.stop();
  f.world.settle();
  EXPECT_EQ(f.count("pen began cp"), 1u);
}

TEST(Physics, APairAlreadyOverlappingWhenAddedReportsNothingUntilItPartsAndMeetsAgain) {
  Fixture f;
  auto pen = testing_support::box(f.h.stage(), "pen", 300, 300, 12, 12);
  ASSERT_TRUE(f.world.addBody(pen, sensor()));
  f.h.frame();
  auto cp = testing_support::box(f.h.stage(), "cp", 305, 300, 30, 30);  // lands on the pen
  ASSERT_TRUE(f.world.addBody(cp, sensor(Shape::Box)));
  f.listen(pen.get());
  for (int i = 0; i < 30; ++i) f.h.frame();
  EXPECT_TRUE(f.log.empty());
  f.slide(*pen, 10, 6);  // parts: no "ended" either, it never began
  EXPECT_TRUE(f.log.empty());
  f.slide(*pen, -10, 6);  // meets again
  EXPECT_EQ(f.count("pen began cp"), 1u);
  f.slide(*pen, 10, 6);
  EXPECT_EQ(f.count("pen ended cp"), 1u);
}

TEST(Physics, RemovingBodiesInsideAHandlerIsSafeAndDropsTheirLaterEvents) {
  Fixture f;
  auto pen = testing_support::box(f.h.stage(), "pen", 100, 300, 12, 12);
  auto a = testing_support::box(f.h.stage(), "a", 200, 300, 30, 30);
  auto b = testing_support::box(f.h.stage(), "b", 200, 300, 30, 30);  // same place: both begin in one step
  f.world.addBody(pen, sensor());
  f.world.addBody(a, sensor());
  f.world.addBody(b, sensor());
  // a removes its own body and display object on "began"; b removes the pen.
  f.world.addCollisionListener(a.get(), [&](CollisionEvent& e) {
    f.log.push_back(std::string("a ") + collisionPhaseName(e.phase));
    f.world.removeBody(a.get());
    a->removeSelf();
  });
  f.world.addCollisionListener(b.get(), [&](CollisionEvent& e) {
    f.log.push_back(std::string("b ") + collisionPhaseName(e.phase));
    if (e.phase == CollisionPhase::Began) f.world.removeBody(e.other);
  });
  f.h.frame();
  f.slide(*pen, 10, 12);
  EXPECT_EQ(f.count("a began"), 1u);
  EXPECT_FALSE(f.world.hasBody(a.get()));
  // The pen went in b's handler (or a's pairing came first): at most one of b's began, never an "ended".
  EXPECT_LE(f.count("b began"), 1u);
  EXPECT_EQ(f.count("a ended") + f.count("b ended"), 0u);
  // a removed itself in its own handler: the global listener never hears of that pair.
  EXPECT_EQ(f.count("global began pen+a") + f.count("global began a+pen"), 0u);
  // A body whose display object is removed goes at the next step.
  auto c = testing_support::box(f.h.stage(), "c", 500, 500, 20, 20);
  f.world.addBody(c, sensor());
  f.h.frame();
  c->removeSelf();
  f.h.frame();
  EXPECT_FALSE(f.world.hasBody(c.get()));
}

TEST(Physics, ADynamicBodyFallsOntoAStaticFloorAndRests) {
  Harness h;
  World world(h.rt());
  world.setGravity(0, 9.8);
  world.start();
  auto floor = testing_support::box(h.stage(), "floor", 384, 600, 600, 20);  // top at y 590
  auto box = testing_support::box(h.stage(), "box", 384, 100, 40, 40);
  box->setRotation(0);
  BodyOptions st;
  st.type = BodyType::Static;
  ASSERT_TRUE(world.addBody(floor, st));
  BodyOptions dyn;
  dyn.density = 1;
  dyn.friction = 0.5;
  ASSERT_TRUE(world.addBody(box, dyn));
  int landedFrame = -1;
  world.addCollisionListener(box.get(), [&](CollisionEvent& e) {
    if (e.phase == CollisionPhase::Began && landedFrame < 0) landedFrame = static_cast<int>(h.rt().frameNumber());
  });
  h.advance(200);
  EXPECT_GT(box->y(), 100) << "gravity pulls down the screen";
  h.advance(3000);
  EXPECT_GT(landedFrame, 0);
  EXPECT_NEAR(box->y(), 570, 1.5);  // resting on the floor's top
  EXPECT_NEAR(box->x(), 384, 0.5);
  EXPECT_NEAR(box->rotation(), 0, 0.5);
  auto [vx, vy] = world.linearVelocity(box.get());
  EXPECT_NEAR(vy, 0, 1);
  EXPECT_NEAR(floor->y(), 600, 1e-9);  // static bodies do not move
  // stop() removes every body; the box no longer falls.
  world.stop();
  EXPECT_EQ(world.bodyCount(), 0u);
}

TEST(Physics, BodiesInAGroupsSpaceMeetByItsUnitsWhateverItsZoomAndTurn) {
  Fixture f;
  auto letter = Group::make();
  letter->name = "letter";
  f.h.stage().insert(letter);
  letter->setPosition(200, 200);
  letter->setRotation(90);
  letter->setXScale(0.5), letter->setYScale(0.5);
  auto circle = [&](const std::string& n, double x) {
    auto c = testing_support::box(*letter, n, x, 0, 24, 24);
    BodyOptions o = sensor();
    o.radius = 12;  // letter units
    o.space = letter;
    EXPECT_TRUE(f.world.addBody(c, o));
    return c;
  };
  auto pen = circle("pen", 0);
  auto cp = circle("cp", 30);  // 15 px apart on screen, 30 units in the letter: radii 12 + 12 do not meet
  f.listen(pen.get());
  f.h.frame();
  f.h.frame();
  EXPECT_TRUE(f.log.empty());
  pen->setX(8);  // 22 units apart
  f.h.frame();
  EXPECT_EQ(f.count("pen began cp"), 1u);
  letter->setXScale(3), letter->setYScale(3);  // a zoom changes no overlap
  f.h.frame();
  EXPECT_EQ(f.count("pen ended cp"), 0u);

  // A body of content space at the same place on screen never meets them.
  Point at = letter->localToContent(30, 0);
  auto outside = testing_support::box(f.h.stage(), "outside", at.x, at.y, 24, 24);
  ASSERT_TRUE(f.world.addBody(outside, sensor()));
  f.listen(outside.get());
  f.h.frame();
  f.h.frame();
  EXPECT_EQ(f.count("outside began cp"), 0u);

  // The space going takes its bodies with it.
  letter->removeSelf();
  letter.reset();
  f.h.frame();
  EXPECT_EQ(f.world.bodyCount(), 1u);
}

TEST(Physics, AWorldWithoutBodiesOrPausedLetsTheLoopRest) {
  Harness h;
  World world(h.rt());
  world.start();
  h.frame();
  EXPECT_TRUE(h.rt().restUntil());
  auto box = testing_support::box(h.stage(), "box", 384, 100, 40, 40);
  ASSERT_TRUE(world.addBody(box, BodyOptions{}));
  h.frame();
  EXPECT_FALSE(h.rt().restUntil());
  world.pause();
  EXPECT_TRUE(h.rt().restUntil());
  world.resume();
  EXPECT_FALSE(h.rt().restUntil());
  // A removed object's body goes with the next step, and the world is idle again.
  box->removeSelf();
  h.frame();
  h.frame();
  EXPECT_EQ(world.bodyCount(), 0u);
  EXPECT_TRUE(h.rt().restUntil());
}
