// GiveReward: the popup's timeline and callbacks, the caps, keepRank, the
// record saved as the count starts, stars only, nothing at all; and the
// friends ranking turned into walker records.

#include "shell/rewards.h"

#include <gtest/gtest.h>

#include "foundation/constants.h"
#include "foundation/records.h"
#include "modules/common/vutils_dialogs.h"
#include "shell_fixture.h"
#include "ui/counter_bars.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/social.h"
#include "foundation/global.h"

using namespace shell_test;

namespace {

struct Rewards : ::testing::Test {
  Game g;
  void SetUp() override {
    g.returningPlayer();
    g.start();
  }
  double now() { return g.h.rt().getTimer(); }
  Coins savedCoins() { return records::loadTable<PlayerRecord>("player.json")->coins; }
  engine::DisplayObject* film() { return g.h.find("rewardFilm"); }
};

}  // namespace

TEST_F(Rewards, TimelineCallbacksAndTheRecordSavedAsTheCountStarts) {
  std::vector<std::pair<std::string, double>> calls;
  RewardRequest r;
  r.coins = 500;
  r.stars = 2;
  const double t0 = now();
  r.onClosing = [&] { calls.emplace_back("closing", now() - t0); };
  r.onClose = [&] {
    calls.emplace_back("close", now() - t0);
    EXPECT_EQ(savedCoins(), 620);  // saved before the count ended
  };
  r.onClosed = [&] { calls.emplace_back("closed", now() - t0); };
  vutils::GiveReward(r);  // through the libraries' hook
  g.h.advance(400);
  ASSERT_TRUE(film());
  EXPECT_TRUE(film()->isVisible());
  EXPECT_TRUE(Global().textBarGroup->isVisible());
  g.h.advance(5000);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].first, "closing");
  EXPECT_NEAR(calls[0].second, 1800, 50);  // 300 ms in, 1500 ms shown
  EXPECT_EQ(calls[1].first, "close");
  EXPECT_NEAR(calls[1].second, 2100 + 600, 120);  // shrunk, then the ten-step count
  EXPECT_EQ(calls[2].first, "closed");
  EXPECT_NEAR(calls[2].second - calls[1].second, 500 + 150, 40);
  EXPECT_EQ(Global().player->coins, 620);
  EXPECT_EQ(Global().player->stars, 9);
  EXPECT_EQ(Global().player->ranks, 11);
  EXPECT_EQ(shell::Shell().coinsGroup->getText(), 620);
  EXPECT_EQ(shell::Shell().starsGroup->value1, 9);
  EXPECT_EQ(shell::Shell().starsGroup->value2, 11);
  EXPECT_FALSE(film());                             // faded out and removed
  EXPECT_FALSE(Global().textBarGroup->isVisible());  // hidden again on the menu
}

TEST_F(Rewards, CapsKeepRankAndKeepFilm) {
  Global().player->coins = MAX_COINS - 10;
  Global().player->stars = MAX_STARS - 1;
  Global().player->ranks = 50;
  RewardRequest r;
  r.coins = 30000;
  r.stars = 10;
  r.keepRank = true;
  r.keepFilm = true;
  bool closed = false;
  r.onClosed = [&] { closed = true; };
  vutils::GiveReward(r);  // through the libraries' hook
  g.h.advance(5000);
  EXPECT_TRUE(closed);
  EXPECT_EQ(Global().player->coins, MAX_COINS);
  EXPECT_EQ(Global().player->stars, MAX_STARS);
  EXPECT_EQ(Global().player->ranks, 50);
  EXPECT_EQ(savedCoins(), MAX_COINS);
  ASSERT_TRUE(film());  // kept for the caller
  EXPECT_TRUE(film()->isVisible());
}

TEST_F(Rewards, AtTheCapTheCoinBarWaitsASecond) {
  Global().player->coins = MAX_COINS;
  shell::Shell().coinsGroup->setText(static_cast<double>(MAX_COINS));
  double closeAt = 0;
  RewardRequest r;
  r.coins = 100;
  const double t0 = now();
  r.onClose = [&] { closeAt = now() - t0; };
  vutils::GiveReward(r);  // through the libraries' hook
  g.h.advance(5000);
  EXPECT_NEAR(closeAt, 2100 + 1000, 120);
}

TEST_F(Rewards, StarsOnlyShowNoFilmNorBars) {
  int closed = 0;
  RewardRequest r;
  r.stars = 3;
  r.onClosed = [&] { ++closed; };
  vutils::GiveReward(r);  // through the libraries' hook
  g.h.advance(400);
  ASSERT_TRUE(film());
  EXPECT_FALSE(film()->isVisible());
  EXPECT_FALSE(Global().textBarGroup->isVisible());
  g.h.advance(5000);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Global().player->stars, 10);
}

TEST_F(Rewards, NothingToGiveShowsNothingButStillCompletes) {
  int close = 0, closed = 0, closing = 0;
  RewardRequest r;
  r.onClosing = [&] { ++closing; };
  r.onClose = [&] { ++close; };
  r.onClosed = [&] { ++closed; };
  vutils::GiveReward(r);  // through the libraries' hook
  EXPECT_EQ(close + closed, 0);  // never inside the call
  g.h.advance(100);
  EXPECT_FALSE(film());
  EXPECT_EQ(closing, 0);
  EXPECT_EQ(close, 1);
  EXPECT_EQ(closed, 1);
}

TEST(Walkers, ColoursLettersAndTheOwnRow) {
  Game g;
  g.returningPlayer();
  g.start();
  Global().player->facebookId = SocialId(std::string("me"));
  std::vector<online::RankEntry> list;
  online::RankEntry mine;
  mine.facebookId = "me";
  mine.location = 3590;
  mine.score = 50;
  list.push_back(mine);
  for (int i = 1; i <= 8; ++i) {
    online::RankEntry e;
    e.facebookId = "f" + std::to_string(i);
    e.location = i == 1 ? 0 : i == 2 ? -7.5 : i <= 4 ? 3600 : 3586;
    e.position = i;
    list.push_back(e);
  }
  shell::UpdateWalkerDict(list);
  auto& dict = hooks::maps().walkerDict;
  std::vector<int> colours;
  for (auto& [code, walkers] : dict)
    for (auto& w : walkers) colours.push_back(w.colorId);
  std::sort(colours.begin(), colours.end());
  EXPECT_EQ(colours, (std::vector<int>{1, 2, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(dict[3585].size(), 2u);  // location 0 and a non-letter stand on the first consonant
  ASSERT_EQ(dict[3600].size(), 2u);  // two friends on one letter, in ranking order
  EXPECT_EQ(dict[3600][0].facebookId, "f3");
  EXPECT_EQ(dict[3600][1].facebookId, "f4");
  EXPECT_EQ(dict.count(3590), 0u);  // the player's own row makes no walker
  EXPECT_EQ(shell::Shell().playerList->size(), 9u);
  // Re-sorted after the player's coins changed, while connected.
  hooks::social().isConnected = true;
  Global().player->coins = 999;
  (*shell::Shell().playerList)[5].score = 100;
  shell::RearrangeFriendsRank();
  EXPECT_EQ((*shell::Shell().playerList)[0].facebookId, "f5");
  EXPECT_EQ((*shell::Shell().playerList)[1].highscore, 999);
}

// Clearing the picture cache deletes "<id>-s.jpg" in the documents directory
// only for ids of digits: a ranking row never names a file elsewhere.
TEST(Walkers, ClearingTheCacheDeletesOnlyPicturesOfDigitIds) {
  Game g;
  g.returningPlayer();
  g.start();
  const auto docs = g.h.documentsDir();
  const auto outside = testing_support::makeTempDir("walkers-outside");
  struct Case {
    std::string id;
    std::filesystem::path file;
    bool deleted;
  } cases[] = {
      {"123", docs / "123-s.jpg", true},
      {"../x", docs.parent_path() / "x-s.jpg", false},
      {(outside / "victim").string(), outside / "victim-s.jpg", false},
      {"abc", docs / "abc-s.jpg", false},
      {"12/../../y", docs.parent_path() / "y-s.jpg", false},
  };
  std::vector<online::RankEntry> list;
  for (const auto& c : cases) {
    std::ofstream(c.file) << "picture";
    online::RankEntry e;
    e.facebookId = c.id;
    list.push_back(e);
  }
  shell::UpdateWalkerDict(list, {.keepList = false, .clearCache = true});
  for (const auto& c : cases) {
    EXPECT_EQ(!std::filesystem::exists(c.file), c.deleted) << c.id;
    std::error_code ec;
    std::filesystem::remove(c.file, ec);
  }
  std::filesystem::remove_all(outside);
}
