/*
 * Replaces the sound player with one that makes no sound: each request is appended with the engine
 * clock's time, so a test can check afterwards what was asked for.
 */
#pragma once
// A sound player that records the ids and channels it is asked to play.
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "foundation/hooks/sound.h"

struct SoundRecorder : SoundPlayerService {
  struct Play {
    int id, channel;
    double ms;
  };
  std::vector<Play> plays;
  std::vector<std::pair<int, double>> fades;  // channel, volume
  void play(int id) override { plays.push_back({id, 0, engine::rt().clock().nowMs()}); }
  void playOnChannel(int id, int channel, std::function<void()> onComplete) override {
    plays.push_back({id, channel, engine::rt().clock().nowMs()});
    // Posted right away whatever the sound's length; an empty callback is skipped.
    if (onComplete) engine::rt().post(onComplete);
  }
  // The second argument is not kept, so tests can't check it.
  void fade(int channel, double, double volume) override { fades.emplace_back(channel, volume); }
  int count(int id) const {
    int n = 0;
    for (auto& p : plays) n += p.id == id;
    return n;
  }
  static std::shared_ptr<SoundRecorder> install() {
    auto r = std::make_shared<SoundRecorder>();
    hooks::sound().soundPlayer = r;
    return r;
  }
};
