#pragma once
// A sound player that records the ids it is asked to play, with the time.

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"

struct SoundRecorder : SoundPlayerService {
  std::vector<std::pair<int, double>> plays;  // sound id, ms
  void play(int soundId) override { plays.emplace_back(soundId, engine::rt().clock().nowMs()); }
  int count(int id) const {
    int n = 0;
    for (auto& p : plays) n += p.first == id;
    return n;
  }
  // Installs a fresh recorder as the shared sound player.
  static std::shared_ptr<SoundRecorder> install() {
    ResetGlobal();
    auto r = std::make_shared<SoundRecorder>();
    hooks::sound().soundPlayer = r;
    return r;
  }
};
