#pragma once
// A sound player that records plays and stops per channel, with the time.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"

struct ChannelRecorder : SoundPlayerService {
  struct Call {
    int soundId;  // 0 for a stop
    int channel;
    double ms;
  };
  std::vector<Call> calls;
  void play(int soundId) override { calls.push_back({soundId, 0, now()}); }
  void playOnChannel(int soundId, int channel, std::function<void()>) override {
    calls.push_back({soundId, channel, now()});
  }
  void stopChannel(int channel) override { calls.push_back({0, channel, now()}); }
  int plays(int id) const {
    int n = 0;
    for (auto& c : calls) n += c.soundId == id;
    return n;
  }
  int stops(int channel) const {
    int n = 0;
    for (auto& c : calls) n += c.soundId == 0 && c.channel == channel;
    return n;
  }
  static double now() { return engine::rt().clock().nowMs(); }
  // Installs a fresh recorder as the shared sound player (after ResetGlobal).
  static std::shared_ptr<ChannelRecorder> install() {
    ResetGlobal();
    auto r = std::make_shared<ChannelRecorder>();
    hooks::sound().soundPlayer = r;
    return r;
  }
};
