/*
 * Logs the player in and out of the social connection and fetches the global rank. Both ways go
 * through setLoggedIn, which keeps the hook's flag and the player's equal, and save the profile
 * after it, so the saved state is the new one.
 */
#include "shell/social_connection.h"

#include "engine/core/runtime.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "engine/services/social.h"
#include "foundation/global.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/writing.h"
#include "online/server_helper.h"
#include "shell/rewards.h"
#include "ui/server_indicator.h"
#include "ui/vscoreboard.h"

namespace shell {

namespace {
void setLoggedIn(bool on) {
  hooks::social().isConnected = on;
  if (Global().player) Global().player->isLoggedIn = on;
}
}  // namespace

void Connect(ConnectOptions o) {
  online::ConnectOptions co;
  co.onComplete = [o](const std::vector<online::RankEntry>& friends) {
    UpdateWalkerDict(friends, {.keepList = false, .clearCache = true});
    setLoggedIn(true);
    if (o.onComplete) o.onComplete();
    SaveProfile();
    RefreshPlayerRank(true);
  };
  // A timeout counts as an error and leaves the player logged out; a cancel changes neither the
  // flags nor the profile.
  co.onError = co.onTimeOut = [o] {
    setLoggedIn(false);
    SaveProfile();
    if (o.onError) o.onError();
  };
  co.onCancel = [o] {
    if (o.onCancel) o.onCancel();
  };
  co.askParent = false;  // the caller's business (above)
  online::server().facebookConnect(std::move(co));
}

void Disconnect(std::function<void()> onComplete) {
  // The logout's answer is ignored and the local state cleared at once, so onComplete does not
  // wait for the service.
  if (auto* social = online::server().social) social->logout([](const engine::services::SocialEvent&) {});
  hooks::maps().walkerDict.clear();
  setLoggedIn(false);
  SaveProfile();
  if (onComplete) onComplete();
}

void RefreshPlayerRank(bool showOnBoard) {
  online::server().getRank(
      "global", {.onComplete = [showOnBoard](const online::ServerEvent& e) {
        const auto position = online::ReplyNumber(*e.data, "position", 1, 1e15);
        // Without a position from 1 to 1e15 the former rank stays.
        if (!position) return;
        // The maps and the writing game read the rank from Global().
        hooks::writing().currentRank = *position;
        if (auto board = Scoreboard(); board && showOnBoard) board->setRank(static_cast<long>(*position));
      }});
}

}  // namespace shell
