// The level rules as tables: the need of a level, the rewards, the bonuses
// and the adding of experience.
#include "foundation/hooks/dialogs.h"
#include "progress/progress.h"
#include "online/rpgconsole.h"

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/level.h"
#include "modules/common/vutils.h"
#include "tests/support/harness.h"

using online::RPGConsole;
using online::rpgConsole;

namespace {

// Pins the level rules to literal numbers: what a level costs, what it pays and which bonuses it
// gives, then the adding of experience on top of them. The tests share the global player and the
// one rpgConsole(), so the fixture resets both before and after a test. at() puts the player on a
// level, the test calls the console, and the outcome is read from the return value, the player or
// the saved player file.
struct Levels : ::testing::Test {
  testing_support::Harness h;
  void SetUp() override {
    ResetGlobal();
    Global().player = PlayerRecord{};
    // The game entry's GiveReward, without its popup.
    hooks::dialogs().giveReward = progress::PayReward;
    rpgConsole().isDoubleReward = false;
  }
  void TearDown() override {
    rpgConsole().isDoubleReward = false;
    ResetGlobal();
  }
  void at(double level, double exp = 0) { Global().player->level = level, Global().player->exp = exp; }
};

TEST_F(Levels, TheNeedOfEachLevel) {
  const std::pair<int, double> rows[] = {{1, 30},    {2, 81},    {3, 123},   {9, 336},   {10, 370}, {11, 402},
                                         {20, 690}, {50, 1618}, {97, 3048}, {98, 3078}, {99, 3108}};
  for (auto [l, need] : rows) EXPECT_EQ(RPGConsole::getExpForLevel(l), need) << l;
  double all = 0;
  // The sum stops at 98 because 99 is the top level: 156211 is the experience that takes a player
  // from level 1 to 99.
  for (int l = 1; l <= 98; ++l) all += RPGConsole::getExpForLevel(l);
  EXPECT_EQ(all, 156211);
}

TEST_F(Levels, RewardsAndBonuses) {
  struct Row {
    int level;
    double coins, stars;
  } rows[] = {{1, 1000, 1},   {9, 9000, 1},   {10, 10000, 2}, {19, 19000, 2},   {20, 20000, 4},
              {50, 50000, 10}, {98, 98000, 18}, {99, 100000, 20}, {100, 100000, 20}};
  // The rows fit 1000 coins a level and two stars for each full ten levels, with one star below
  // level 10: 98 gives 98000 and 18. Level 99 leaves that line with 100000 and 20, and 100 pays
  // the same.
  for (const auto& r : rows) {
    auto got = rpgConsole().getRewardForLevel(r.level);
    EXPECT_EQ(got.coins, r.coins) << r.level;
    EXPECT_EQ(got.stars, r.stars) << r.level;
  }
  rpgConsole().isDoubleReward = true;
  EXPECT_EQ(rpgConsole().getRewardForLevel(10).coins, 20000);
  EXPECT_EQ(rpgConsole().getRewardForLevel(10).stars, 4);
  rpgConsole().isDoubleReward = false;
  struct Bonus {
    double level, coin, discount;
    bool maxed;
  } bonuses[] = {{1, 1, 0, false}, {2, 2, 1, false}, {98, 98, 49, false}, {99, 100, 50, true}};
  // The discount is half the level rounded down, so 1 gives 0 and 98 gives 49; at 99 both bonuses
  // step up to the round 100 and 50.
  for (const auto& b : bonuses) {
    at(b.level);
    EXPECT_EQ(rpgConsole().getCoinBonus(), b.coin) << b.level;
    EXPECT_EQ(rpgConsole().getDiscountBonus(), b.discount) << b.level;
    EXPECT_EQ(rpgConsole().isLevelMaxed(), b.maxed) << b.level;
  }
  online::InstallLevelHooks();
  at(42);
  EXPECT_EQ(GetCoinBonus(), 42);
}

TEST_F(Levels, AddingExperience) {
  struct Case {
    double level, exp, gain;
    double newLevel, newExp, counted;
    bool levelUp, top;
  } cases[] = {
      {1, 0, 30, 2, 0, 30, true, false},          {1, 0, 40, 2, 10, 40, true, false},
      {1, 0, 200, 3, 89, 200, true, false},       {1, 5, 10, 1, 15, 10, false, false},
      {98, 3000, 500, 99, 3078, 78, true, true},  {97, 3000, 10000, 99, 3078, 3078, true, true},
      {99, 3078, 5000, 99, 3078, 0, false, false}, {5, 7, 0, 5, 7, 0, false, false},
      {5, 7, -20, 5, 7, 0, false, false},
  };
  // What is left over carries on: 200 from level 1 pays 30, then 81, and leaves 89 on level 3. At
  // level 99 the experience stays at 3078, the need of level 98, and a further gain counts as 0.
  for (const auto& c : cases) {
    at(c.level, c.exp);
    // Without this a file written by the row before would pass for a save made by this one.
    engine::io::removeFile(engine::io::documentsDir() / "player.json");
    auto r = rpgConsole().addExp(c.gain);
    const std::string what = std::to_string(c.level) + "/" + std::to_string(c.exp) + " +" + std::to_string(c.gain);
    EXPECT_EQ(r.level, c.newLevel) << what;
    EXPECT_EQ(r.exp, c.newExp) << what;
    EXPECT_EQ(r.gained, c.counted) << what;
    EXPECT_EQ(r.levelUp, c.levelUp) << what;
    EXPECT_EQ(r.maxLevel, c.top) << what;
    EXPECT_EQ(Global().player->level, c.newLevel) << what;
    auto file = vutils::loadPlayer();
    EXPECT_EQ(file.has_value(), c.gain > 0 && c.level < 99) << what;  // saved at once when it changed
    if (file) {
      EXPECT_EQ(file->level, c.newLevel) << what;
    }
  }
}

TEST_F(Levels, TheLevelRewardIsPaidUpToTheCaps) {
  at(10);
  Global().player->coins = MAX_COINS - 10;
  Global().player->stars = 5;
  Global().player->ranks = 9998;
  rpgConsole().isDoubleReward = true;
  // Level 10 doubled pays 20000 coins and 4 stars. The coins stop at the cap, the stars go from 5
  // to 9, and the same 4 would take ranks from 9998 to 10002, past its cap.
  rpgConsole().payLevelReward();
  EXPECT_EQ(Global().player->coins, MAX_COINS);
  EXPECT_EQ(Global().player->stars, 9);
  EXPECT_EQ(Global().player->ranks, MAX_STARS);  // level stars count as earned ones
}

}  // namespace
