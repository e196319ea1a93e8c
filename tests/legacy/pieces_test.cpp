// The kit's stand-alone pieces: the countdown overlay and time notice, the
// matching board on its own, the bouncing card under gravity, and the scene
// template.

#include <gtest/gtest.h>

#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "legacy/card.h"
#include "legacy/kit_internal.h"
#include "legacy/match_helper.h"
#include "legacy/minigame_helper.h"
#include "legacy/minigame_template.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_minigame.h"
#include "tests/legacy/fixture.h"
#include "tests/support/leftovers.h"

using legacy_test::Kit;

TEST(LegacyCountdown, CountsDownWithOneDecimalBehindAFilmAndCallsReadyOnce) {
  Kit k;
  int taps = 0, ready = 0;
  auto below = engine::Rect::make(768, 1024);
  below->setAnchor(0, 0);
  below->onTouch([&](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Ended) ++taps;
    return true;
  });
  k.h.stage().insert(below);
  auto n = minigame_helper::New();
  n->showReadeyNotify({.timeSec = 5, .onReady = [&] { ++ready; }});
  EXPECT_EQ(n->readyText->text(), "เกมจะเริ่มภายใน 5");
  k.h.frame();
  EXPECT_EQ(n->readyText->text(), "เริ่มเกมภายใน 5.0");
  k.h.advance(2200);
  EXPECT_EQ(n->readyText->text().rfind("เริ่มเกมภายใน 2.", 0), 0u) << n->readyText->text();
  k.h.tap(400, 600);
  EXPECT_EQ(taps, 0) << "the film swallows touches";
  EXPECT_EQ(ready, 0);
  // The box's top edge is 20 px below the top of the visible area.
  auto b = n->readyNotify->child(0)->contentBounds();
  EXPECT_NEAR(b.yMin, 20, 1);
  k.h.advance(3100);
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(n->readyNotify);
  k.h.tap(400, 600);
  EXPECT_EQ(taps, 1);
  k.h.advance(1000);
  EXPECT_EQ(ready, 1);
}

TEST(LegacyCountdown, ASecondOverlayEndsTheFirstWithoutItsReady) {
  Kit k;
  int first = 0, second = 0;
  auto n = minigame_helper::New();
  n->showReadeyNotify({.timeSec = 3, .onReady = [&] { ++first; }});
  k.h.advance(1000);
  n->showReadeyNotify({.timeSec = 3, .onReady = [&] { ++second; }});
  k.h.advance(3100);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(LegacyCountdown, TimeNoticesReplaceEachOtherAndFade) {
  Kit k;
  auto n = minigame_helper::New();
  auto group = engine::Group::make();
  k.h.stage().insert(group);
  n->showTimeNotify(*group, 0, 100, 100);
  ASSERT_TRUE(n->timeNotifyGroup);
  ASSERT_EQ(n->timeNotifyGroup->numChildren(), 2u);
  EXPECT_EQ(n->timeNotifyGroup->child(1)->name, "plus5") << "sign 0 shows the plus picture";
  auto first = n->timeNotifyGroup;
  k.h.advance(500);
  n->showTimeNotify(*group, -1, 200, 200);
  EXPECT_TRUE(first->isRemoved());
  auto second = n->timeNotifyGroup;
  k.h.advance(900);
  EXPECT_EQ(second->alpha(), 1);
  k.h.advance(400);
  EXPECT_TRUE(second->isRemoved());
  EXPECT_FALSE(n->timeNotifyGroup);
}

namespace {
struct Board {
  Kit k;
  std::shared_ptr<match_helper::Board> board;
  std::vector<std::string> events;
  Board() {
    match_helper::BoardOptions o;
    o.choiceTextShiftY = 4;
    o.onMatchSuccess = [this](match_helper::BoardEvent& e) { events.push_back("success " + e.choice->name); };
    o.onMatchFail = [this](match_helper::BoardEvent& e) {
      events.push_back(std::string("fail ") + (e.hittingPair ? e.hittingPair->key : "-"));
    };
    o.onMatchCancel = [this](match_helper::BoardEvent&) { events.push_back("cancel"); };
    board = match_helper::New(o);
    board->startGame();
  }
  engine::Point centreOf(const engine::DisplayObject& o) {
    auto b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  // Drags tile i (by its middle) to a point.
  void drag(std::size_t i, engine::Point to) {
    auto from = centreOf(*board->choices[i]);
    auto& t = *board->choices[i];
    // The sensor sits on the tile's top edge until the first shuffle: aim it.
    const double dy = t.sensor->y() - t.y();
    k.h.drag(from.x, from.y, to.x, to.y - dy - (from.y - t.y()), 8, 200);
    k.h.advance(50);
  }
};
}  // namespace

TEST(LegacyBoard, ATileOnItsOwnPictureMatchesOnAnotherMissesAndElsewhereCancels) {
  Board f;
  ASSERT_EQ(f.board->choices.size(), 4u);
  ASSERT_EQ(f.board->pairs.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(f.board->choices[i]->pair.lock(), f.board->pairs[i]);
  f.drag(0, f.board->pairs[0]->localToContent(0, 0));
  f.board->choices[0]->restore(false);
  {
    // Along the row to the next column, then up onto that column's picture:
    // nothing is left after the picture is reached.
    auto& t = *f.board->choices[1];
    auto from = f.centreOf(t);
    const double grab = from.y - t.y();
    auto to = f.board->pairs[2]->localToContent(0, 0);
    f.k.h.touchBegan(from.x, from.y);
    for (int s = 1; s <= 8; ++s) f.k.h.touchMoved(from.x + (to.x - from.x) * s / 8, from.y);
    for (int s = 1; s <= 12; ++s) f.k.h.touchMoved(to.x, from.y + (to.y - grab - from.y) * s / 12);
    f.k.h.touchEnded(to.x, to.y - grab);
    f.k.h.advance(50);
    f.board->choices[1]->restore(false);
  }
  f.drag(2, {30, 30});
  EXPECT_EQ(f.events, (std::vector<std::string>{"success board-tile-1", "fail 003", "cancel"}));
  // The board moves nothing back itself.
  EXPECT_LT(f.board->choices[2]->y(), 200);
}

TEST(LegacyBoard, ATileOverItsPictureAndThenAnotherTileLosesTheMatch) {
  Board f;
  auto& t0 = *f.board->choices[0];
  auto& t1 = *f.board->choices[1];
  const double dy = t0.sensor->y() - t0.y();
  auto pic = f.board->pairs[0]->localToContent(0, 0);
  auto from = f.centreOf(t0);
  const double grabDy = from.y - t0.y();
  // Onto the picture, then on to the neighbour tile's sensor while still over the picture.
  f.k.h.touchBegan(from.x, from.y);
  for (int s = 1; s <= 8; ++s)
    f.k.h.touchMoved(from.x + (pic.x - from.x) * s / 8, from.y + (pic.y - dy - grabDy - from.y) * s / 8);
  EXPECT_TRUE(f.board->mathSuccess);
  t1.setPosition(t0.x() + 10, t0.y());
  t1.sensor->setPosition(t0.sensor->x() + 10, t0.sensor->y());
  f.k.h.frame(), f.k.h.frame();
  EXPECT_FALSE(f.board->mathSuccess);
  f.k.h.touchEnded(pic.x, pic.y - dy - grabDy);
  EXPECT_EQ(f.events, (std::vector<std::string>{"fail 001"}));
}

TEST(LegacyBoard, ShuffleMovesTheTilesNotThePicturesAndCentresTheSensors) {
  Board f;
  std::vector<double> pictureX;
  for (auto& p : f.board->pairs) pictureX.push_back(p->x());
  for (auto& t : f.board->choices) EXPECT_NEAR(t->sensor->y(), t->y(), 1e-9) << "on the top edge before a shuffle";
  auto before = f.board->choices;
  AppRandom().seed(3);
  f.board->shuffle();
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f.board->pairs[i]->x(), pictureX[i]);
    EXPECT_EQ(before[i]->pair.lock(), f.board->pairs[i]) << "the pairs stay";
    auto& t = *f.board->choices[i];
    EXPECT_NEAR(t.sensor->y(), t.y() + t.image->height() / 2, 1e-9);
  }
  f.board->free();
  EXPECT_TRUE(f.board->choices.empty());
  EXPECT_TRUE(before[0]->isRemoved());
}

TEST(LegacyCard, ADroppedCardFallsUnderGravityRestsAndGetsItsSensorOnce) {
  Kit k;  // the game's own world has no gravity
  auto ground = engine::Rect::make(768, 20);
  ground->setPosition(384, 900);
  k.h.stage().insert(ground);
  auto fall = card::FallWorld();
  fall->addBody(ground, {.type = engine::physics::BodyType::Static});
  int stops = 0;
  auto c = card::New(nullptr, "ก", {.onBounceStop = [&] { ++stops; }});
  c->letterStr = "ก";
  c->move(384, 300);
  c->activateFallMonitor();
  c->addPhysicBody();
  k.h.advance(500);
  EXPECT_GT(c->body->y(), 330) << "it falls";
  // The fall monitor brings the text and the sensor along every frame (from
  // the last physics step, so at most one frame's fall behind).
  EXPECT_GT(c->text->y(), 300 - 7 + 25);
  EXPECT_NEAR(c->text->y(), c->body->y() - 7, 5);
  EXPECT_NEAR(c->sensor->y(), c->body->y() - 2, 5);
  ASSERT_TRUE(k.until([&] { return stops > 0; }, 20000));
  k.h.advance(2000);
  EXPECT_EQ(stops, 1);
  EXPECT_NEAR(c->body->y(), 900 - 10 - c->body->height() / 2, 3);
  EXPECT_TRUE(k.world->hasBody(c->sensor.get())) << "its sensor is back in the game's world";
  EXPECT_FALSE(fall->hasBody(c->body.get()));
  // A new sensor replaces the old one and takes the letter as key.
  auto old = c->sensor;
  c->addSensor();
  EXPECT_TRUE(old->isRemoved());
  EXPECT_EQ(c->sensor->key, "ก");
  EXPECT_NEAR(c->sensor->y(), c->body->y() - 2, 1e-9);
}

// The bounce monitor started a second time while the first one runs takes
// its place: when the card comes to rest only the second one's stop runs,
// once, and no monitor is left running.
TEST(LegacyCard, ABounceMonitorStartedTwiceRunsOnce) {
  Kit k;
  auto ground = engine::Rect::make(768, 20);
  ground->setPosition(384, 900);
  k.h.stage().insert(ground);
  auto fall = card::FallWorld();
  fall->addBody(ground, {.type = engine::physics::BodyType::Static});
  auto c = card::New(nullptr, "ก");
  c->move(384, 300);
  c->activateFallMonitor();
  c->addPhysicBody();
  testing_support::Span monitors;
  int first = 0, second = 0;
  c->activeBounceMonitor([&] { ++first; });
  k.h.advance(150);
  c->activeBounceMonitor([&] { ++second; });
  monitors.close();
  ASSERT_TRUE(k.until([&] { return first + second > 0; }, 20000));
  k.h.advance(2000);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(monitors.stillRunning(k.h.rt()), "");
}

TEST(LegacyTemplate, TheFirstVisitShowsTheHelpAndAThreeSecondClockTimesOut) {
  Kit k;
  auto* t = dynamic_cast<legacy::MinigameTemplate*>(k.sb->loadScene("legacy-template"));
  ASSERT_TRUE(t);
  t->prepare();
  k.sb->gotoScene("legacy-template");
  k.h.advance(100);
  auto rec = vutils::loadMinigame(9);
  ASSERT_TRUE(rec);
  EXPECT_TRUE(rec->isInstructionShowed);
  // The help shows; the game starts 1000 ms after it is closed.
  ASSERT_TRUE(t->instructionDialog);
  k.h.advance(2000);
  EXPECT_EQ(t->starts, 0);
  t->instructionDialog->close();
  ASSERT_TRUE(k.until([&] { return t->starts == 1; }, 5000));
  EXPECT_EQ(t->starts, 1);
  k.h.frame();
  EXPECT_GE(k.sound->count(TICK_SOUND), 1) << "3 s left: the tick from the first frame";
  ASSERT_TRUE(k.until([&] { return t->timeUpGroup && t->timeUpGroup->isVisible(); }, 6000));
  const int colour = *t->colorIndex;
  t->retry();
  EXPECT_EQ(t->background->colorIndex, colour) << "a retry keeps the colour";
  k.h.advance(1100);
  EXPECT_EQ(t->starts, 2);
}
