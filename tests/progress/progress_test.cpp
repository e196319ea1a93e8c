// The progress module: the counted values' types, the best-result rules,
// payouts within their caps, and what the sync is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <type_traits>

#include "engine/io/files.h"
#include "foundation/checked_number.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "modules/common/vutils.h"
#include "progress/progress.h"
#include "tests/support/harness.h"
#include "tests/support/progress_sync.h"

namespace {

namespace fs = std::filesystem;

// Coins, stars and score points do not stand for each other, in either
// direction, nor does a floating number for any of them; within one type
// the arithmetic the game does holds.
static_assert(!std::is_convertible_v<Coins, Stars> && !std::is_convertible_v<Stars, Coins>);
static_assert(!std::is_convertible_v<Coins, Score> && !std::is_convertible_v<Score, Coins>);
static_assert(!std::is_convertible_v<Stars, Score> && !std::is_convertible_v<Score, Stars>);
static_assert(!std::is_convertible_v<double, Coins> && !std::is_convertible_v<Coins, double>);
static_assert(!std::is_convertible_v<Stars, std::int64_t> && !std::is_convertible_v<GameId, int>);
static_assert(!std::is_convertible_v<int, GameId>);
static_assert(!std::is_assignable_v<Stars&, Coins> && !std::is_assignable_v<Coins&, Score>);
static_assert(Coins{3} + Coins{4} == Coins{7} && Coins{7} - Coins{4} == Coins{3});
static_assert(Stars{3} * 2 == Stars{6} && Stars{5} < Stars{6} && -Score{2} == Score{-2});
static_assert(Coins{12}.clamped(0, 10) == Coins{10} && Coins{-1}.clamped(0, 10) == Coins{0});
static_assert(static_cast<double>(Score{9951}) == 9951.0);

struct Amounts {
  Coins coins{};
  Stars stars{}, ranks{};
};
PlayerRecord playerWith(Amounts a) {
  PlayerRecord p;
  p.coins = a.coins, p.stars = a.stars, p.ranks = a.ranks;
  return p;
}

struct ProgressTest : ::testing::Test {
  fs::path docs = testing_support::makeTempDir("progress-docs");
  testing_support::ScopedSync sync;
  void SetUp() override {
    ResetGlobal();
    engine::io::setDocumentsDir(docs);
  }
  void TearDown() override {
    ResetGlobal();
    engine::io::setDocumentsDir({});
    fs::remove_all(docs);
  }
};

TEST_F(ProgressTest, BestResultRulesWithTheirTies) {
  struct Case {
    const char* what;
    double storedAcc, storedSpeed, acc, speed, score;
    bool keepsDrawing, keepsTime;
    double newScore;
  } cases[] = {
      {"lower accuracy changes nothing", 80, 3000, 79, 1000, 150, false, false, 100},
      {"higher accuracy takes all", 80, 3000, 90, 9000, 150, true, true, 150},
      {"higher accuracy, slower and a lower score keeps the score", 80, 3000, 90, 9000, 60, true, true, 100},
      {"equal and faster takes all", 80, 3000, 80, 2000, 150, true, true, 150},
      {"equal and slower keeps the time", 80, 3000, 80, 4000, 150, true, false, 100},
      {"equal and as fast keeps the time", 80, 3000, 80, 3000, 150, true, false, 100},
      {"stored speed 0 takes the time", 80, 0, 80, 5000, 150, true, true, 150},
  };
  for (const auto& c : cases) {
    LetterRecord r;
    r.accurate = c.storedAcc;
    r.speed = c.storedSpeed;
    r.score = 100;
    r.drawPoints = "old";
    const auto u = progress::UpdateLetterResult(r, c.acc, c.speed, countOf<Score>(c.score), "new");
    EXPECT_EQ(u.taken, c.keepsDrawing) << c.what;
    EXPECT_EQ(u.newBest, c.keepsTime) << c.what;
    EXPECT_EQ(r.drawPoints == "new", c.keepsDrawing) << c.what;
    EXPECT_EQ(r.accurate, c.keepsDrawing ? c.acc : c.storedAcc) << c.what;
    EXPECT_EQ(r.speed, c.keepsTime ? c.speed : c.storedSpeed) << c.what;
    EXPECT_EQ(r.score, countOf<Score>(c.newScore)) << c.what;
    EXPECT_EQ(u.scoreGain, countOf<Score>(c.newScore - 100)) << c.what;
  }
  MinigameRecord m;
  m.accurate = 80;
  m.speed = 3000;
  EXPECT_TRUE(progress::IsBetterMinigameResult(m, 81, 9000));
  EXPECT_TRUE(progress::IsBetterMinigameResult(m, 80, 2999));
  EXPECT_FALSE(progress::IsBetterMinigameResult(m, 80, 3000));
  EXPECT_FALSE(progress::IsBetterMinigameResult(m, 79, 1));
}

TEST_F(ProgressTest, PayoutsStopAtTheirCapsAndAtZero) {
  PlayerRecord p;
  p.stars = MAX_STARS - 1;
  p.ranks = MAX_STARS - 100;
  p.coins = MAX_COINS;
  Global().player = p;
  auto r = progress::pay({.stars = 5});
  EXPECT_EQ(r.before.stars, MAX_STARS - 1);
  EXPECT_EQ(r.after.stars, MAX_STARS);
  EXPECT_EQ(Global().player->stars, MAX_STARS);
  EXPECT_EQ(Global().player->ranks, MAX_STARS - 95);
  fs::remove(docs / "player.json");
  progress::pay({.coins = 1});
  EXPECT_EQ(Global().player->coins, MAX_COINS);
  EXPECT_TRUE(fs::exists(docs / "player.json"));  // rewritten all the same
  // Without a player in Global the file's record is paid.
  ResetGlobal();
  progress::pay({.coins = 10});
  EXPECT_EQ(vutils::loadPlayer()->coins, MAX_COINS);

  // Taking away stops at 0; a gift keeps the earned total.
  Global().player = playerWith({.coins = 10, .stars = 3, .ranks = 2});
  progress::pay({.coins = -11, .stars = -5});
  EXPECT_EQ(progress::totals(), (progress::Totals{.coins = 0, .stars = 0, .ranks = 0}));
  progress::pay({.coins = 5, .stars = 4, .ranks = progress::RankRule::Keep});
  EXPECT_EQ(progress::totals(), (progress::Totals{.coins = 5, .stars = 4, .ranks = 0}));
  // A minigame's stars count the earned total from the spendable stars while it is 0.
  progress::pay({.stars = 5, .ranks = progress::RankRule::AddFromStarsWhenNone});
  EXPECT_EQ(progress::totals(), (progress::Totals{.coins = 5, .stars = 9, .ranks = 9}));
  progress::pay({.stars = 5, .ranks = progress::RankRule::AddFromStarsWhenNone});
  EXPECT_EQ(progress::totals().ranks, 14);
  // A preview changes nothing.
  EXPECT_EQ(progress::preview({.coins = 7}).after.coins, 12);
  EXPECT_EQ(progress::totals().coins, 5);
  EXPECT_EQ(vutils::loadPlayer()->coins, 5);  // saved so
  EXPECT_TRUE(sync->minigames.empty());
}

// The reward without a popup: paid, onCredited inside the save, the
// callbacks on the next frame.
TEST_F(ProgressTest, ARewardWithoutAPopupIsPaidAndSaved) {
  testing_support::HarnessOptions o;
  o.documentsDir = docs;
  testing_support::Harness h(std::move(o));
  Global().player = playerWith({.coins = 5, .stars = 4});
  Global().player->isWaitForReward = true;
  int closed = 0;
  progress::PayReward({.coins = -6, .stars = 2, .keepRank = true, .onClosed = [&] { ++closed; },
                       .onCredited = [] { Global().player->isWaitForReward = false; }});
  EXPECT_EQ(closed, 0);
  h.frame();
  EXPECT_EQ(closed, 1);
  const auto saved = vutils::loadPlayer();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->coins, 0);
  EXPECT_EQ(saved->stars, 6);
  EXPECT_EQ(saved->ranks, 0);
  EXPECT_FALSE(saved->isWaitForReward);
}

// A minigame's outcome: the better one is kept and saved, and the sync is
// sent the best record, whether this outcome was better or not.
TEST_F(ProgressTest, AMinigameOutcomeKeepsTheBestAndSendsIt) {
  struct Case {
    double accurate, speedMs;
    bool newBest;
    double wantAccurate, wantSpeed;
  } cases[] = {
      {60, 9000, true, 60, 9000},   // the first result
      {60, 9500, false, 60, 9000},  // as accurate, slower
      {60, 8000, true, 60, 8000},   // as accurate, faster
      {55, 1000, false, 60, 8000},  // less accurate
      {90, 20000, true, 90, 20000},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(++n);
    const auto r = progress::recordMinigame({.game = GameId(4), .accurate = c.accurate, .speedMs = c.speedMs});
    EXPECT_EQ(r.newBest, c.newBest);
    const auto onDisk = vutils::loadMinigame(4);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->accurate, c.wantAccurate);
    EXPECT_EQ(onDisk->speed, c.wantSpeed);
    ASSERT_EQ(sync->minigames.size(), static_cast<size_t>(n));
    EXPECT_EQ(sync->minigames.back().id, 4);
    EXPECT_EQ(sync->minigames.back().accurate, c.wantAccurate);
    EXPECT_EQ(sync->minigames.back().speed, c.wantSpeed);
  }
}

// A traced letter: the better result saved with the player's score, stars
// and last letter in one step; a first share pays one star, once.
TEST_F(ProgressTest, ATracedLetterPaysItsStarsAndScoreOnce) {
  Global().player = playerWith({.stars = 10, .ranks = 10});
  Global().player->score = Score{100};
  auto r = progress::recordLetter({.letter = 3585, .accurate = 85, .speedMs = 4000, .score = 9000, .drawPoints = "a"});
  EXPECT_TRUE(r.update.newBest);
  EXPECT_EQ(r.starsGain, 3);  // 0 -> 3 stars
  EXPECT_EQ(r.update.scoreGain, 9000);
  EXPECT_EQ(progress::totals(), (progress::Totals{.coins = 0, .stars = 13, .ranks = 13}));
  EXPECT_EQ(progress::totalScore(), 9100);
  // Worse: nothing more.
  r = progress::recordLetter({.letter = 3585, .accurate = 40, .speedMs = 1000, .score = 9900, .drawPoints = "b"});
  EXPECT_FALSE(r.update.taken);
  EXPECT_EQ(r.starsGain, 0);
  EXPECT_EQ(r.previousBest, 9000);
  const auto player = vutils::loadPlayer();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->stars, 13);
  EXPECT_EQ(player->score, Score{9100});
  EXPECT_EQ(player->writingId, 3585);
  EXPECT_EQ(vutils::loadLetter(3585)->drawPoints, "a");

  EXPECT_TRUE(progress::rewardShare(3585));
  EXPECT_FALSE(progress::rewardShare(3585));
  EXPECT_FALSE(progress::rewardShare(3586));  // no record
  EXPECT_EQ(vutils::loadPlayer()->stars, 14);
  EXPECT_TRUE(vutils::loadLetter(3585)->isShared.value_or(false));
}

// Save hands the sync the player record as it is; without a sync nothing is sent.
TEST_F(ProgressTest, SaveSendsThePlayerAsItIs) {
  Global().player = playerWith({.coins = 42});
  progress::Save({.indicator = true});
  ASSERT_EQ(sync->players.size(), 1u);
  EXPECT_EQ(sync->players[0].coins, 42);
  EXPECT_TRUE(sync->indicators[0]);
  progress::setSync(nullptr);
  progress::Save();
  EXPECT_EQ(sync->players.size(), 1u);
  progress::setSync(sync.sync);
}

}  // namespace
