#pragma once
// The player's social connection and the saves to the app server.
//
// The shell talks to the app server through its client (online::server());
// a call that cannot reach it fails quietly on a later frame (Connect ends
// in onError, RefreshPlayerRank changes nothing), so
// the game goes on offline.

#include <functional>
#include <optional>
#include <vector>

#include "shell/shell_state.h"
#include "foundation/hooks/maps.h"

namespace shell {

struct ConnectOptions {
  std::function<void()> onComplete, onError, onCancel;
};
// The social login, the save of the player, then the friends ranking.
// Connected: walkers rebuilt (profile pictures cleared), isConnected and
// isLoggedIn set. Otherwise both cleared. Saved either way, and the rank
// asked for (shown on the score board); a cancelled login changes nothing.
// Connect itself asks no parental gate: a connection the player starts (the
// join dialog, the settings panel) has passed one already, and the start's
// reconnect of an account an adult connected before asks none.
void Connect(ConnectOptions o = {});
void Disconnect(std::function<void()> onComplete = {});

// The player's record goes to the app server through progress::Save (the
// sync online::ServerSync, installed by InstallOnlinePlay, re-sorts the
// friends after each send).
void RefreshPlayerRank(bool showOnBoard);

}  // namespace shell
