/*
 * Works out levels, rewards and bonuses from the player record in Global() and writes experience
 * gains back to it. addExp carries a gain through as many levels as it fills, with getExpForLevel
 * as the need of each, and saves the record. payLevelReward reads the level from that record, so
 * it pays for a new level only when called after addExp.
 */
#include "online/rpgconsole.h"

#include <algorithm>
#include <cmath>

#include "foundation/checked_number.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/level.h"
#include "foundation/hooks/log.h"
#include "modules/common/numbers.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_dialogs.h"

namespace online {

namespace {
// Without a player record the rules answer as for level 1: coin bonus 1, discount floor(0.5) = 0.
double playerLevel() { return Global().player ? Global().player->level : 1; }
}  // namespace

double RPGConsole::getExpForLevel(double level) {
  return std::ceil(GROWTH_RATE * (level + std::log(level)));
}

LevelReward RPGConsole::getRewardForLevel(double level) const {
  LevelReward r;
  if (level >= kTopLevel) {
    r = {100000, 20};
  } else {
    r.coins = countOf<Coins>(level * COINS_RATE);
    // Level 9 gives floor(0.9) * 2 = 0, raised to 1 star; level 25 gives 2 * 2 = 4.
    r.stars = countOf<Stars>(std::max(1.0, std::floor(level / 10) * 2));
  }
  if (isDoubleReward) r.coins = r.coins * 2, r.stars = r.stars * 2;
  return r;
}

bool RPGConsole::isLevelMaxed() const { return playerLevel() > 98; }

double RPGConsole::getCoinBonus() const { return isLevelMaxed() ? 100 : playerLevel(); }

double RPGConsole::getDiscountBonus() const { return isLevelMaxed() ? 50 : std::floor(playerLevel() / 2); }

void RPGConsole::printExpTable() const {
  for (int l = 1; l <= kTopLevel; ++l) dbg(std::to_string(l) + "/" + NumberText(getExpForLevel(l)));
}

ExpResult RPGConsole::addExp(double gain) {
  auto& p = Global().player;
  ExpResult r;
  if (!p) return r;
  r.level = p->level;
  r.exp = p->exp;
  // The negated test refuses NaN as well. The result then holds the present level and experience
  // with gained 0, and nothing is saved.
  if (r.level > 98 || !(gain > 0)) return r;
  double g = gain;
  r.gained = gain;
  for (;;) {
    const double missing = getExpForLevel(r.level) - r.exp;
    // Strictly greater, so a gain that fills the level exactly moves on: at level 1 with 10 of 30,
    // a gain of 20 leads to level 2 with 0, and the next pass adds the remaining 0 and stops.
    if (missing > g) {
      r.exp += g;
      break;
    }
    r.levelUp = true;
    if (r.level < 98) {
      g -= missing;
      r.level += 1;
      r.exp = 0;
      continue;
    }
    // Level 98 filled: the top level, with the need of 98 as a full bar;
    // the gain counted is what filled level 98, the rest is dropped.
    r.gained = missing;
    r.level = kTopLevel;
    r.exp = getExpForLevel(98);
    r.maxLevel = true;
    break;
  }
  p->level = r.level;
  p->exp = r.exp;
  vutils::savePlayer(*p);
  return r;
}

void RPGConsole::payLevelReward(std::function<void()> onClosed) {
  const LevelReward r = getRewardForLevel(playerLevel());
  vutils::GiveReward({.coins = r.coins, .stars = r.stars, .onClosed = std::move(onClosed)});
}

RPGConsole& rpgConsole() {
  static RPGConsole c;
  return c;
}

void InstallLevelHooks() {
  hooks::level().getCoinBonus = [] { return rpgConsole().getCoinBonus(); };
}

}  // namespace online
