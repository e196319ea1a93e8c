#pragma once
// The app server as the progress module's sync: the player record and a
// minigame's best result, as the module just saved them, are sent while
// the player is connected (a minigame's result is sent whatever the
// connection, as the game always has).

#include <functional>
#include <utility>

#include "progress/progress.h"

namespace online {

class ServerSync : public progress::Sync {
 public:
  // afterPlayerSent runs once a connected player's record is on its way
  // (the game entry re-sorts its friends ranking there).
  explicit ServerSync(std::function<void()> afterPlayerSent = {}) : afterPlayerSent_(std::move(afterPlayerSent)) {}
  // While connected: the record goes to the app server, the server
  // indicator (hooks::maps().loadIndicator) at the bottom right showing the
  // save when asked; onComplete or onError a second after the answer.
  void player(const PlayerRecord& player, const progress::SaveOptions& o) override;
  void minigame(const MinigameRecord& record) override;

 private:
  std::function<void()> afterPlayerSent_;
};

}  // namespace online
