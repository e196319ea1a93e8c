/*
 * Feeds synthetic touches, taps, keys, device turns and frames to a headless Harness and checks
 * who hears of them and in what order. A touch starts at the frontmost object hit, goes down
 * through the objects beneath and their group until a listener returns true, and reaches the
 * runtime's own listeners if none does. Focus overrides that path for one touch id until it is
 * released, cancelled or its object is removed. The later tests cover frame handlers, child order
 * and anchoring, and posted work. Each test builds its own Harness, so focus, running touches and
 * the virtual clock start fresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "tests/support/box.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Box;
using testing_support::box;
using testing_support::Harness;

namespace {

// Records every touch phase each object sees; "claim" says who returns true.
struct Recorder {
  // Entries read "name:phase" in delivery order, so comparing the whole vector also proves that
  // nobody else was called.
  std::vector<std::string> seen;
  // The listener keeps references to this recorder and to the object, so both must outlive the
  // last event sent.
  void watch(DisplayObject& o, bool claim) {
    o.onTouch([this, &o, claim](TouchEvent& e) {
      seen.push_back(o.name + ":" + touchPhaseName(e.phase));
      return claim;
    });
  }
};

}  // namespace

TEST(Touch, FrontToBackUntilClaimedThenGroupThenGlobal) {
  Harness h;
  auto g = Group::make();
  g->name = "group";
  h.stage().insert(g);
  auto back = box(*g, "back", 100, 100, 100, 100);
  auto front = box(*g, "front", 100, 100, 50, 50);
  auto beside = box(h.stage(), "beside", 400, 400, 10, 10);
  Recorder r;
  r.watch(*back, false);
  r.watch(*front, false);
  r.watch(*g, false);
  r.watch(*beside, true);
  std::vector<std::string> global;
  // Listens on the runtime, not on an object, so it hears a touch after the display objects have
  // all declined it.
  h.rt().addEventListener("touch", [&](Event&) {
    global.push_back("global");
    return false;
  });
  h.touchBegan(100, 100);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"front:began", "back:began", "group:began"}));
  EXPECT_EQ(global.size(), 1u);

  // A claim stops the event: nothing beneath, no global listener.
  r.seen.clear();
  global.clear();
  // Listeners add up on an object, so the declining one has to go before a claiming one is put in
  // its place.
  front->removeEventListeners("touch");
  r.watch(*front, true);
  // The finger must lift before the next touch-down counts as a new touch. The "ended" event is
  // claimed by the new listener too, hence "front:ended" in the log.
  h.touchEnded(100, 100);
  h.touchBegan(110, 110);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"front:ended", "front:began"}));
  EXPECT_TRUE(global.empty());
  // Outside every object: only the global listener.
  h.touchEnded(110, 110);
  r.seen.clear();
  h.touchBegan(700, 20);
  EXPECT_TRUE(r.seen.empty());
  EXPECT_EQ(global.size(), 1u);
}

TEST(Touch, HitRulesForHiddenTransparentAndTestable) {
  struct Row {
    const char* what;
    double alpha;
    bool visible;
    bool hitTestable;
    double parentAlpha;
    bool hit;
  };
  // Alpha blocks a hit at exactly 0, not at 0.01, and hitTestable lifts that block for the
  // object's own alpha. It does not make an invisible object hittable.
  Row rows[] = {
      {"plain", 1, true, false, 1, true},
      {"alpha 0", 0, true, false, 1, false},
      {"alpha 0.01", 0.01, true, false, 1, true},
      {"invisible", 1, false, false, 1, false},
      {"alpha 0 but hit-testable", 0, true, true, 1, true},
      {"invisible even if hit-testable", 1, false, true, 1, false},
      {"parent at alpha 0", 1, true, false, 0, false},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    Harness h;
    auto g = Group::make();
    h.stage().insert(g);
    g->setAlpha(row.parentAlpha);
    auto b = box(*g, "b", 50, 50, 40, 40);
    b->setAlpha(row.alpha);
    b->setVisible(row.visible);
    b->setHitTestable(row.hitTestable);
    bool got = false;
    // The assignment is also the return value, so the listener records the hit and claims the
    // touch at once.
    b->onTouch([&](TouchEvent&) { return got = true; });
    h.touchBegan(50, 50);
    EXPECT_EQ(got, row.hit);
  }
}

TEST(Touch, HitsFollowRotationScaleAndAnchors) {
  Harness h;
  auto g = Group::make();
  h.stage().insert(g);
  g->setPosition(300, 300);
  g->setRotation(90);
  g->setXScale(2);
  // Top-left anchored 100x10 bar: after the group's 90 degree turn and x2 it runs down from (300,300) to (300,500).
  auto bar = box(*g, "bar", 0, 0, 100, 10);
  bar->setAnchor(0, 0);
  int hits = 0;
  bar->onTouch([&](TouchEvent& e) {
    // Counts touch-downs alone, since the matching "ended" reaches this listener as well and would
    // double the number.
    if (e.phase == TouchPhase::Began) ++hits;
    return true;
  });
  h.touchBegan(295, 480);
  h.touchEnded(295, 480);
  EXPECT_EQ(hits, 1);
  // Lies along the bar as it would be without the rotation. A hit here would mean the group's turn
  // was ignored.
  h.touchBegan(400, 310);
  h.touchEnded(400, 310);
  EXPECT_EQ(hits, 1);
  Bounds cb = bar->contentBounds();
  EXPECT_NEAR(cb.xMin, 290, 1e-9);
  EXPECT_NEAR(cb.xMax, 300, 1e-9);
  EXPECT_NEAR(cb.yMax, 500, 1e-9);
  // The inverse of the group's transform: the content point is 5 left of and 100 below the group's
  // origin. The quarter turn makes that 100 along and 5 across, and undoing the x scale of 2 gives
  // (50, 5).
  Point p = bar->contentToLocal(295, 400);
  EXPECT_NEAR(p.x, 50, 1e-9);
  EXPECT_NEAR(p.y, 5, 1e-9);
}

TEST(Touch, FocusKeepsATouchOnOneObjectUntilReleased) {
  Harness h;
  auto a = box(h.stage(), "a", 100, 100, 50, 50);
  auto b = box(h.stage(), "b", 400, 100, 50, 50);
  Recorder r;
  a->onTouch([&](TouchEvent& e) {
    r.seen.push_back(std::string("a:") + touchPhaseName(e.phase));
    // Focus is held per touch id, so taking it here binds this one finger to a, wherever it moves.
    if (e.phase == TouchPhase::Began) h.stage().setFocus(a.get(), e.id);
    if (e.phase == TouchPhase::Ended) h.stage().setFocus(nullptr, e.id);
    return true;
  });
  r.watch(*b, true);
  h.touchBegan(100, 100);
  h.touchMoved(400, 100);  // over b, but a has the focus
  h.touchEnded(400, 100);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"a:began", "a:moved", "a:ended"}));
  r.seen.clear();
  h.touchBegan(400, 100);  // focus released: b gets the next touch
  EXPECT_EQ(r.seen, (std::vector<std::string>{"b:began"}));
  h.touchEnded(400, 100);

  // Removing the focused object frees the touch.
  r.seen.clear();
  h.touchBegan(100, 100);
  // With its focus gone, the running touch is hit-tested again, so b gets a "moved" without ever
  // having had a "began".
  a->removeSelf();
  h.touchMoved(400, 100);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"a:began", "b:moved"}));
}

TEST(Touch, MultitouchOffIgnoresASecondFinger) {
  Harness h;
  auto a = box(h.stage(), "a", 200, 200, 400, 400);
  std::vector<std::int64_t> ids;
  a->onTouch([&](TouchEvent& e) {
    if (e.phase == TouchPhase::Began) ids.push_back(e.id);
    return true;
  });
  h.touchBegan(100, 100, 1);
  h.touchBegan(150, 150, 2);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1}));
  // Finger 1 has to lift before it can begin again. Finger 2 was ignored, so it has nothing to
  // end.
  h.touchEnded(100, 100, 1);
  h.rt().input().setMultitouch(true);
  h.touchBegan(100, 100, 1);
  h.touchBegan(150, 150, 2);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 1, 2}));
}

// Found by a hostile tester: with multitouch off, one lost finger-up made the
// app ignore every later touch.
TEST(Touch, ATouchTheSystemStopsReportingIsCancelledSoNewTouchesCount) {
  Harness h;
  auto a = box(h.stage(), "a", 100, 100, 100, 100);
  auto b = box(h.stage(), "b", 400, 400, 100, 100);
  std::vector<std::string> seen;
  for (auto* o : {a.get(), b.get()}) {
    o->onTouch([&seen, &h, o](TouchEvent& e) {
      seen.push_back(o->name + std::to_string(e.id) + ":" + touchPhaseName(e.phase));
      if (e.phase == TouchPhase::Began) h.stage().setFocus(o, e.id);  // released only on "ended"
      if (e.phase == TouchPhase::Ended) h.stage().setFocus(nullptr, e.id);
      return true;
    });
  }
  // Focus lost (or the app sent to the background) in the middle of a touch.
  h.touchBegan(100, 100, 1);
  // The listeners give up focus on "ended" alone, so the null focus checked below shows that
  // cancelling clears it by itself.
  h.rt().input().cancelTouches();
  h.frame();
  EXPECT_EQ(h.stage().focus(1), nullptr);
  h.touchBegan(400, 400, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"a1:began", "a1:cancelled", "b2:began"}));

  // A new touch-down with the id of a running touch: the old one is over.
  seen.clear();
  // The cancel goes to b, which held the old touch, although the new touch-down is over a. It
  // comes first, so b can tidy up before a begins.
  h.touchBegan(100, 100, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"b2:cancelled", "a2:began"}));

  // A second finger waits while the first is fresh; after kStaleTouchMs of silence it takes over.
  seen.clear();
  // Silence is measured from the last event of the running touch, not from its touch-down. The
  // move restarts the count, so finger 3 first arrives after kStaleTouchMs - 1000 and is ignored.
  // The further 1000 ms bring the silence to the full limit, and its next try cancels finger 2.
  // The ignored finger's own events do not keep finger 2 fresh.
  h.advance(Input::kStaleTouchMs - 1000);
  h.touchMoved(110, 110, 2);  // an event keeps the touch fresh
  h.advance(Input::kStaleTouchMs - 1000);
  h.touchBegan(400, 400, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"a2:moved"}));
  h.touchEnded(400, 400, 3);
  h.advance(1000);
  h.touchBegan(400, 400, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"a2:moved", "a2:cancelled", "b3:began"}));
  h.touchEnded(400, 400, 3);
  h.touchMoved(100, 100, 2);  // the cancelled touch is not followed any more
  EXPECT_EQ(seen.back(), "b3:ended");
}

TEST(Touch, ListenerMayRemoveItsObjectAndStartFieldsAreKept) {
  Harness h;
  auto a = box(h.stage(), "a", 100, 100, 100, 100);
  auto under = box(h.stage(), "under", 100, 100, 100, 100);
  // A newly made box goes in front of its siblings, so without this the touches would reach under
  // before a.
  under->toBack();
  double xs = -1, ys = -1;
  a->onTouch([&](TouchEvent& e) {
    if (e.phase == TouchPhase::Moved) {
      xs = e.xStart;
      ys = e.yStart;
      // Removal happens in the middle of dispatch. The test's own pointer keeps the object alive,
      // and returning false still lets the event go on to under.
      a->removeSelf();
    }
    return false;
  });
  int underSaw = 0;
  under->onTouch([&](TouchEvent&) { return ++underSaw, true; });
  h.touchBegan(90, 95);
  h.touchMoved(120, 130);
  // The start fields hold the touch-down point (90, 95), not the position of the move, (120, 130).
  EXPECT_EQ(xs, 90);
  EXPECT_EQ(ys, 95);
  EXPECT_TRUE(a->isRemoved());
  EXPECT_EQ(underSaw, 2);  // began and moved both went on beneath
  a->removeSelf();         // harmless a second time
}

TEST(Tap, SynthesisedOnReleaseNearTheStartWithTapCounts) {
  Harness h;
  auto a = box(h.stage(), "a", 100, 100, 100, 100);
  std::vector<int> taps;
  a->onTap([&](TapEvent& e) { return taps.push_back(e.numTaps), true; });
  h.tap(100, 100);
  h.tap(102, 101);  // quick second tap: a double tap
  // Long enough to end the run of taps, so the next one counts from 1 again.
  h.advance(1000);
  h.tap(100, 100);
  // Both ends lie inside a, which spans 50 to 150, so it is the 50 units of travel that rule out a
  // tap, not a release outside the object.
  h.drag(80, 80, 130, 80);  // moved too far: no tap
  EXPECT_EQ(taps, (std::vector<int>{1, 2, 1}));
}

TEST(Keys, BackKeyDownAndUpReachGlobalListeners) {
  Harness h;
  std::vector<std::string> keys;
  h.rt().addEventListener("key", [&](Event& e) {
    // The cast relies on events named "key" being KeyEvent objects.
    auto& k = static_cast<KeyEvent&>(e);
    keys.push_back(k.keyName + (k.phase == KeyPhase::Down ? " down" : " up"));
    return true;
  });
  h.key("back");
  EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up"}));
}

// A turn of the device is reported as the shortest turn from the orientation
// before, so a quarter turn across portrait is 90 degrees, never 270.
TEST(Orientation, TheTurnIsTheShortestWayFromTheOrientationBefore) {
  Harness h;
  std::vector<double> deltas;
  h.rt().addEventListener("orientation", [&](Event& e) {
    deltas.push_back(static_cast<OrientationEvent&>(e).delta);
    return true;
  });
  for (const char* o : {"landscapeLeft", "portrait", "landscapeRight", "portraitUpsideDown", "landscapeLeft",
                        "landscapeRight"}) {
    h.rt().input().orientation(o);
    h.rt().runFrame();
  }
  // The first -90 is measured from portrait, the orientation at the start. The last step is a half
  // turn, equally short both ways, and is expected as -180.
  EXPECT_EQ(deltas, (std::vector<double>{-90, 90, 90, 90, 90, -180}));
}

TEST(FrameEvents, OneEventForAllHandlersAndChangesDuringDispatch) {
  Harness h;
  Runtime& rt = h.rt();
  std::vector<std::string> order;
  // Captured by reference because the first handler is written before this id exists. It is filled
  // in before any frame runs.
  ListenerId second = 0;
  double seenBySecond = -1;
  rt.addEnterFrame([&](FrameEvent& e) {
    // Handlers of one frame share a single event object, so what the first writes here the second
    // can read.
    e.fields["remainSecs"] = 42;
    order.push_back("first");
    if (e.frame == 1) {
      // A handler added during dispatch waits for the next frame: "added" is missing from frame 1
      // and first runs in frame 2.
      rt.addEnterFrame([&](FrameEvent&) { order.push_back("added"); });
    }
    // Removal takes effect at once. The second handler is still due in frame 2 but is skipped.
    if (e.frame == 2) rt.removeEnterFrame(second);
  });
  second = rt.addEnterFrame([&](FrameEvent& e) {
    seenBySecond = e.fields["remainSecs"];
    order.push_back("second");
  });
  h.frame();
  h.frame();
  h.frame();
  EXPECT_EQ(seenBySecond, 42);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "added", "first", "added"}));
}

TEST(DisplayTree, AnchorChildrenCentresTheContentAndReparentingKeepsLocalPosition) {
  Harness h;
  auto g = Group::make();
  h.stage().insert(g);
  auto a = box(*g, "a", 0, 0, 100, 100);  // spans -50..50
  a->setAnchor(0, 0);                     // now spans 0..100
  // The content spans 0 to 100, so its centre at 50 is moved onto the group's position: 300 - 50 =
  // 250 and 400 - 50 = 350.
  g->setAnchorChildren(true);
  g->setPosition(300, 400);
  Bounds b = a->contentBounds();
  EXPECT_NEAR(b.xMin, 250, 1e-9);
  EXPECT_NEAR(b.yMin, 350, 1e-9);
  EXPECT_NEAR(g->width(), 100, 1e-9);

  auto other = Group::make();
  h.stage().insert(other);
  other->setPosition(10, 10);
  // Inserting takes the child out of its old group. Its local x stays 0, so on screen its left
  // edge jumps from 250 to 10, the new parent's position.
  other->insert(a);
  EXPECT_EQ(a->parent(), other.get());
  EXPECT_EQ(g->numChildren(), 0u);
  EXPECT_DOUBLE_EQ(a->x(), 0);
  EXPECT_NEAR(a->contentBounds().xMin, 10, 1e-9);

  // Order: toBack / toFront / insertAt.
  auto c = box(*other, "c", 0, 0, 1, 1);
  auto d = box(*other, "d", 0, 0, 1, 1);
  // Index 0 is the back. The children a, c, d become d, a, c, then a, c, d again, and inserting e
  // at 1 gives a, e, c, d.
  d->toBack();
  EXPECT_EQ(other->indexOf(d.get()), 0u);
  d->toFront();
  EXPECT_EQ(other->indexOf(d.get()), 2u);
  auto e = std::make_shared<Box>(1, 1);
  other->insertAt(1, e);
  EXPECT_EQ(other->indexOf(e.get()), 1u);
  // The search goes below direct children: c sits inside other, not on the stage itself.
  EXPECT_EQ(h.stage().findByName("c"), c.get());
}

TEST(DisplayTree, StageRotationTurnsAboutTheContentCentre) {
  Harness h;
  auto a = box(h.stage(), "a", 100, 100, 10, 10);
  h.stage().setRotation(180);
  // A box is anchored at its centre, so local (0, 0) is (100, 100) before the turn. Half a turn
  // about (384, 512) takes it to (668, 924).
  Point p = a->localToContent(0, 0);
  EXPECT_NEAR(p.x, 768 - 100, 1e-9);
  EXPECT_NEAR(p.y, 1024 - 100, 1e-9);
}

TEST(Runtime, PostedWorkRunsLaterInTheFrameNeverInsideTheCall) {
  Harness h;
  Runtime& rt = h.rt();
  std::vector<std::string> order;
  rt.post([&] { order.push_back("posted"); });
  order.push_back("after post");
  // Registered after the post and yet run before it, which shows that posted work waits until the
  // frame handlers are done.
  rt.addEnterFrame([&](FrameEvent&) { order.push_back("frame"); });
  h.frame();
  EXPECT_EQ(order, (std::vector<std::string>{"after post", "frame", "posted"}));
}
