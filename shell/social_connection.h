#pragma once
// The player's social connection and the saves to the app server.
//
// The shell reaches the app server through AppServerPort, which the entry
// fills from the app-server client; a call the port does not offer fails
// quietly on a later frame (Connect ends in onError, Save in nothing,
// RefreshPlayerRank changes nothing), so the game goes on offline.

#include <functional>
#include <optional>
#include <vector>

#include "shell/shell_state.h"
#include "foundation/hooks/maps.h"

namespace shell {

struct AppServerPort {
  // Social login, save of the player, then the friends ranking: complete
  // with the list (or with none), fail, or the login cancelled.
  std::function<void(std::function<void(std::optional<std::vector<online::RankEntry>>)> onComplete,
                     std::function<void()> onError, std::function<void()> onCancel)>
      facebookConnect;
  // Sends the player record; true when the server took it.
  std::function<void(std::function<void(bool ok)>)> save;
  // The player's place in the global ranking, or nothing.
  std::function<void(std::function<void(std::optional<double>)>)> getRank;
  // Logs the player out of the social network.
  std::function<void()> logout;
};
AppServerPort& AppServer();

struct ConnectOptions {
  std::function<void()> onComplete, onError, onCancel;
};
// Connected: walkers rebuilt (profile pictures cleared), isConnected and
// isLoggedIn set. Otherwise both cleared. Saved either way, and the rank
// asked for (shown on the score board); a cancelled login changes nothing.
void Connect(ConnectOptions o = {});
void Disconnect(std::function<void()> onComplete = {});

struct SaveOptions {
  bool indicator = false;  // the server indicator shows the save at the bottom right
  std::function<void()> onComplete, onError;
};
// Only while connected: sends the player record, then re-sorts the friends.
void Save(SaveOptions o = {});
void RefreshPlayerRank(bool showOnBoard);

}  // namespace shell
