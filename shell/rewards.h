#pragma once
// Saving, rewards and the friends ranking.
//
// SaveProfile and SaveSettings write a record whole and at once. GiveReward
// pays coins and stars: the reward popup's badges, the film and the counting
// bars, the player record saved as the count starts (so a reward stays even
// when the app is left during the count). UpdateWalkerDict turns a friends
// ranking into walker records by letter, which the letter map places.

#include <map>
#include <memory>
#include <vector>

#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/maps.h"
#include "shell/shell_state.h"

namespace shell {

void SaveProfileNow();
void SaveSettingsNow();

// Coins to at most MAX_COINS, stars and (unless keepRank) rank points to at
// most MAX_STARS; the difference past a cap is lost. With neither amount
// nothing shows, and onClose and onClosed still come on a later frame.
void GiveReward(const RewardRequest& r);

struct WalkerOptions {
  bool keepList = false;    // playerList is left as it is
  bool clearCache = false;  // the ranked players' square profile pictures are deleted
};
// Rebuilds hooks::maps().walkerDict from the list (the player's own row makes no
// walker): friends get the colours 2, 3 .. 7, 1, 2 .. in list order. Only a
// social id of digits names a cached picture; other ids delete nothing.
void UpdateWalkerDict(const std::vector<online::RankEntry>& list, WalkerOptions o = {});
// While connected: the player's own row takes the player's coins and rank
// points, the list is sorted by score (highest first) and the walkers rebuilt.
void RearrangeFriendsRank();
// The player's social id as the ranking rows carry it ("" when none).
std::string PlayerSocialId();

}  // namespace shell
