/*
 * Answers coin bonus and event rank from the hooks, or from local defaults.
 */
#include "foundation/hooks/level.h"

#include "foundation/global.h"

#include "engine/core/runtime.h"

double GetCoinBonus() {
  if (hooks::level().getCoinBonus) return hooks::level().getCoinBonus();
  const auto& p = Global().player;
  if (!p) return 0;
  // Level 98 gives 98, but level 99 already gives 100.
  return p->level > 98 ? 100 : p->level;
}

void GetEventRank(std::function<void(std::optional<double>)> onDone) {
  if (hooks::level().getEventRank) return hooks::level().getEventRank(std::move(onDone));
  if (!onDone) return;
  if (engine::Runtime::hasCurrent()) {
    // The empty position tells the caller the query failed.
    engine::rt().post([onDone] { onDone(std::nullopt); });
  }
}
