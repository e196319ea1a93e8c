/*
 * Hands each request to its installed hook, or else schedules the request's callbacks itself.
 */
#include "foundation/hooks/maps.h"

#include "engine/core/runtime.h"
#include "foundation/global.h"
#include "foundation/hooks/call.h"

void ShowAddExpDialog(const AddExpRequest& req) {
  auto& g = Global();
  if (hooks::maps().showAddExpDialog) return hooks::maps().showAddExpDialog(req);
  // Skipped when a hook is installed, which then handles the experience itself.
  if (g.player) g.player->exp += req.exp;
  // Captures a copy, since req may be gone by then.
  engine::later([req] {
    if (req.onShown) req.onShown();
    if (req.onClosing) req.onClosing();
    if (req.onClosed) req.onClosed();
  });
}

void CountRewardBars(const RewardCountRequest& req) {
  if (hooks::maps().countRewardBars) return hooks::maps().countRewardBars(req);
  engine::later(req.onCoinsCounted);
}
