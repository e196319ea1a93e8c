#pragma once
// A progress sync for tests: it keeps what the progress module sends, for as
// long as it lives (it is installed on construction and taken out on
// destruction).

#include <functional>
#include <memory>
#include <vector>

#include "progress/progress.h"

namespace testing_support {

struct RecordingSync : progress::Sync {
  std::vector<PlayerRecord> players;
  std::vector<bool> indicators;
  std::vector<MinigameRecord> minigames;
  std::function<void()> onPlayer;  // after each player send
  void player(const PlayerRecord& p, const progress::SaveOptions& o) override {
    players.push_back(p);
    indicators.push_back(o.indicator);
    if (onPlayer) onPlayer();
  }
  void minigame(const MinigameRecord& r) override { minigames.push_back(r); }
};

// A RecordingSync installed while this lives.
struct ScopedSync {
  std::shared_ptr<RecordingSync> sync = std::make_shared<RecordingSync>();
  ScopedSync() { progress::setSync(sync); }
  ~ScopedSync() { progress::setSync(nullptr); }
  RecordingSync* operator->() { return sync.get(); }
};

}  // namespace testing_support
