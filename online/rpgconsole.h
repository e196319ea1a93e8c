#pragma once
// RPGConsole: the level rules of the player. A level runs from 1 to 99 (a
// level above 98 is maxed) and the player record's `exp` is the experience
// gathered inside the current level.
//
//   need(L)     ceil(GROWTH_RATE * (L + ln L))         30 at level 1, 3078 at 98
//   reward(L)   L * COINS_RATE coins, max(1, floor(L / 10) * 2) stars;
//               level 99 and above: 100000 coins, 20 stars; doubled while
//               isDoubleReward is set (a posted level-up screen)
//   coin bonus  the level in per cent; 100 once maxed
//   discount    floor(level / 2) per cent; 50 once maxed
//
// Levels and experience that come from outside (a record file, a server
// reply) are only read through the record's ranges; the rules here assume a
// level of 1 to 99 and an experience of 0 or more.

#include <functional>
#include "foundation/hooks/level.h"
#include "foundation/values.h"

namespace online {

struct LevelReward {
  Coins coins{};
  Stars stars{};
};

// The outcome of adding experience (the values already saved).
struct ExpResult {
  double level = 1, exp = 0;
  double gained = 0;        // the experience counted: the gain, or at the top level what filled level 98
  bool levelUp = false;     // at least one level gained
  bool maxLevel = false;    // the top level was reached by this gain
};

class RPGConsole {
 public:
  static constexpr int kTopLevel = 99;

  static double getExpForLevel(double level);
  // The reward of that level; isDoubleReward doubles it.
  LevelReward getRewardForLevel(double level) const;
  bool isLevelMaxed() const;
  double getCoinBonus() const;
  double getDiscountBonus() const;
  // One line per level from 1 to 99, "level/need", to the debug log.
  void printExpTable() const;

  // The new level and experience for a gain (nothing for a gain of 0 or
  // less, or for a maxed player); written into the player record and saved.
  ExpResult addExp(double gain);
  // Pays the reward of the player's level through GiveReward (the stars
  // also count as earned ones).
  void payLevelReward(std::function<void()> onClosed = {});

  bool isDoubleReward = false;
  std::function<void()> onLevelUp;
};

RPGConsole& rpgConsole();

// Makes the foundation's GetCoinBonus ask the level rules (hooks::level().getCoinBonus).
void InstallLevelHooks();

}  // namespace online
