// Avatar tiles: the cached picture, a download from the picture service with
// its 3500 ms time-out and the late answer discarded, the offline looks, and
// social ids that are not all digits never naming a file.
#include "maps/vwalker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/display/shapes.h"
#include "engine/io/files.h"
#include "engine/net/http.h"
#include "foundation/global.h"
#include "foundation/hooks/net.h"
#include "tests/support/harness.h"
#include "tests/support/loopback_http.h"

namespace fs = std::filesystem;

namespace {

std::string jpegBytes() {
  auto data = engine::io::readFile(engine::io::resourceDir() / "images/leaderboard/facebook-default.jpg");
  return data.value_or("");
}

struct Tiles : ::testing::Test {
  testing_support::Harness h;
  testing_support::LoopbackHttp peer;
  std::unique_ptr<engine::net::Http> http;
  void SetUp() override {
    ResetGlobal();
    Global().player = PlayerRecord{};
    Global().player->avatarIndex = 3;
    http = std::make_unique<engine::net::Http>(h.rt());
    hooks::net().http = http.get();
    engine::net::setHost(vwalker::GRAPH_HOST, peer.url());
  }
  void TearDown() override {
    engine::net::setHost(vwalker::GRAPH_HOST, "");
    ResetGlobal();
  }
  std::shared_ptr<vwalker::Walker> tile(const std::string& id, int type = vwalker::FRIENDS_WALKER) {
    vwalker::WalkerOptions o;
    o.type = type;
    o.facebookId = id;
    auto t = vwalker::New(o);
    h.stage().insert(t);
    return t;
  }
};

}  // namespace

TEST_F(Tiles, OnlyADigitIdNamesACacheFile) {
  EXPECT_EQ(vwalker::cacheFileName("1234"), "1234-s.jpg");
  for (const char* bad : {"", "../1234", "12/34", "12a4", "1234-s", " 1234"})
    EXPECT_FALSE(vwalker::cacheFileName(bad)) << bad;
  // A bad id neither downloads nor reads a file: the offline look at once.
  auto t = tile("../etc");
  t->loadFromCache();
  EXPECT_FALSE(t->isLoaded);
  t->load();
  EXPECT_EQ(peer.requestCount(), 0u);
  EXPECT_EQ(t->imagePath, "images/walkers/anonymous.png");
  EXPECT_TRUE(t->isLoaded);
}

TEST_F(Tiles, ACachedPictureIsUsedAndNeverDownloaded) {
  ASSERT_TRUE(engine::io::writeFileAtomic(engine::io::documentsDir() / "42-s.jpg", jpegBytes()));
  auto t = tile("42");
  t->loadFromCache();
  EXPECT_TRUE(t->isLoaded);
  EXPECT_EQ(t->imagePath, "42-s.jpg");
  t->load();
  h.advance(100);
  EXPECT_EQ(peer.requestCount(), 0u);
}

TEST_F(Tiles, ADownloadFillsTheCacheAndATimeOutFallsBackDiscardingTheLateAnswer) {
  testing_support::Reply pic;
  pic.body = jpegBytes();
  pic.contentType = "image/jpeg";
  peer.on("GET", "/77/picture", pic);
  auto t = tile("77");
  t->load();
  EXPECT_TRUE(t->isLoading);
  EXPECT_TRUE(t->loader && t->loader->isVisible());
  ASSERT_TRUE(h.pollUntil([&] { return t->isLoaded; }));
  EXPECT_EQ(peer.requests().at(0).params.at("type"), "square");
  EXPECT_EQ(t->imagePath, "77-s.jpg");
  EXPECT_TRUE(fs::exists(engine::io::documentsDir() / "77-s.jpg"));
  EXPECT_FALSE(t->isLoading);
  EXPECT_FALSE(t->loader->isVisible());

  // No answer within 3500 ms: the player's tile shows the chosen avatar.
  pic.held = true;
  peer.on("GET", "/88/picture", pic);
  auto me = tile("88", vwalker::PLAYER_WALKER);
  me->load();
  ASSERT_TRUE(h.pollUntil([&] { return peer.requestCount() >= 2; }));
  h.advance(3400);
  EXPECT_FALSE(me->isTimeOut);
  h.advance(200);
  EXPECT_TRUE(me->isTimeOut);
  EXPECT_EQ(me->imagePath, "images/leaderboard/avatars/3.png");
  peer.release();
  h.advance(100);
  h.pollUntil([&] { return http->pendingCount() == 0; }, std::chrono::milliseconds(500));
  h.frame();
  EXPECT_EQ(me->imagePath, "images/leaderboard/avatars/3.png");
}

TEST_F(Tiles, PilesStackSixPixelsApartAndBlinkToMovesATileOnTop) {
  vwalker::Pile a, b;
  a.xAvatar = 100, a.yAvatar = 200, b.xAvatar = 300, b.yAvatar = 400;
  a.walkersGroup = std::make_shared<engine::Group>();
  b.walkersGroup = std::make_shared<engine::Group>();
  auto t1 = tile("1"), t2 = tile("2"), me = tile("3", vwalker::PLAYER_WALKER);
  t1->setEgg(&a), t2->setEgg(&a), me->setEgg(&a, 1);
  ASSERT_EQ(a.walkers.size(), 3u);
  EXPECT_EQ(a.walkers[0], me);
  EXPECT_EQ(me->x(), 100);
  EXPECT_EQ(t1->x(), 94);
  EXPECT_EQ(t2->y(), 188);
  bool done = false;
  me->blinkTo(&b, {.noEffect = false, .onComplete = [&] { done = true; }});
  EXPECT_EQ(a.walkers.size(), 2u);
  EXPECT_EQ(t1->x(), 100);  // the old pile restacked
  EXPECT_EQ(b.walkers[0], me);
  EXPECT_EQ(me->x(), 300);
  h.advance(900);
  EXPECT_FALSE(done);
  EXPECT_TRUE(me->disabled);  // no presses during the pop
  h.advance(200);
  EXPECT_TRUE(done);
  EXPECT_FALSE(me->disabled);
  // Already there: at once.
  bool again = false;
  me->blinkTo(&b, {.noEffect = false, .onComplete = [&] { again = true; }});
  EXPECT_TRUE(again);
}

// The map scene can go (and its eggs with their piles) while a pile is out or
// fanning out: the home button and the back key are given back, and no
// timer of the fan runs on the freed pile.
TEST_F(Tiles, APileThatGoesWhileOutGivesBackTheHomeButtonAndTheBackKey) {
  for (double outFor : {100.0, 2000.0}) {  // still fanning out; out
    int homes = 0, backs = 0;
    Global().homeButtonOnRelease = [&] { ++homes; };
    Global().onDeviceBackBtn = [&] { ++backs; };
    auto pile = std::make_unique<vwalker::Pile>();
    pile->walkersGroup = std::make_shared<engine::Group>();
    h.stage().insert(pile->walkersGroup);
    auto t1 = tile("1"), t2 = tile("2");
    t1->setEgg(pile.get()), t2->setEgg(pile.get());
    t1->touch();
    h.advance(outFor);
    ASSERT_TRUE(pile->expanding || pile->expanded) << outFor;
    t1->removeSelf(), t2->removeSelf();
    pile->walkersGroup->removeSelf();
    pile.reset();
    h.advance(1000);
    Global().homeButtonOnRelease();
    Global().onDeviceBackBtn();
    EXPECT_EQ(homes, 1) << outFor;
    EXPECT_EQ(backs, 1) << outFor;
  }
}

// Moving onto a pile pops the whole pile from 0.3 about its centre, which
// stays where it is; fanned out, the pile counts as expanded T + 33 ms after
// its panels began to slide (T + 33 ms after the fan), and each panel comes
// out of a masked group that lets no touch through: a press on it is a
// press on its tile, which folds the pile.
TEST_F(Tiles, APilePopsAboutItsCentreAndItsPanelsComeFromBehindItsTiles) {
  vwalker::Pile a, b;
  a.xAvatar = 100, a.yAvatar = 200, b.xAvatar = 300, b.yAvatar = 400;
  for (auto* p : {&a, &b}) {
    p->walkersGroup = std::make_shared<engine::Group>();
    h.stage().insert(p->walkersGroup);
  }
  auto t1 = tile("1"), t2 = tile("2"), me = tile("3", vwalker::PLAYER_WALKER);
  t1->setEgg(&b), t2->setEgg(&b), me->setEgg(&a, 1);
  me->blinkTo(&b, {});
  auto& g = *b.walkersGroup;
  auto centre = [&g] {
    const auto c = g.childrenBounds();
    return g.localToContent((c.xMin + c.xMax) / 2, (c.yMin + c.yMax) / 2);
  };
  EXPECT_NEAR(g.xScale(), 0.3, 1e-9);
  const auto at = centre();
  h.advance(1100);
  EXPECT_NEAR(g.xScale(), 1, 1e-9);
  EXPECT_NEAR(centre().x, at.x, 1e-6);
  EXPECT_NEAR(centre().y, at.y, 1e-6);

  // Three tiles: T = 450 ms.
  int below = 0;
  auto floor = engine::Rect::make(2000, 2000);
  floor->setPosition(0, 0);
  floor->onTouch([&below](engine::TouchEvent&) { return ++below, true; });
  h.stage().insert(floor);
  floor->toBack();
  me->touch();
  h.advance(450 + 33 + 33 + 20);
  EXPECT_FALSE(b.expanded) << "still T + 33 ms after the panels began";
  h.advance(450);
  ASSERT_TRUE(b.expanded);
  auto* clip = h.find("walkerInfoClip");
  ASSERT_TRUE(clip && clip->maskState());
  auto* panel = h.find("walkerInfo");
  ASSERT_TRUE(panel);
  const auto pb = panel->contentBounds();
  h.tap((pb.xMin + pb.xMax) / 2, (pb.yMin + pb.yMax) / 2);
  EXPECT_EQ(below, 0);
  EXPECT_TRUE(b.expanding) << "the press folds the pile";
  h.advance(2000);
  EXPECT_FALSE(b.expanded);
}
