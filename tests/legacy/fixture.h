#pragma once
// The legacy kit on the virtual clock: a harness (with pixels when asked),
// a fresh Global with a player, a storyboard holding the kit's scenes, the
// game's zero-gravity physics world, and a sound player that records what
// it is asked to play (each effect "ends" 300 ms later).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/native/device.h"
#include "engine/physics/physics.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"
#include "legacy/kit.h"
#include "legacy/builders.h"
#include "legacy/minigame.h"
#include "modules/common/tables.h"
#include "tests/support/harness.h"

namespace legacy_test {

struct Recorder : SoundPlayerService {
  struct Play {
    int id, channel;
    double at;
  };
  std::vector<Play> plays;
  std::map<int, int> playing;  // channel -> id
  std::map<int, std::uint64_t> gen;
  void play(int id) override { playOnChannel(id, EFX_CHANNEL, {}); }
  void playOnChannel(int id, int channel, std::function<void()> done) override {
    plays.push_back({id, channel, engine::rt().clock().nowMs()});
    playing[channel] = id;
    auto g = ++gen[channel];
    engine::rt().timers().performWithDelay(300, [this, channel, g, done] {
      if (gen[channel] != g) return;
      playing[channel] = 0;
      if (done) done();
    });
  }
  void stopChannel(int channel) override {
    ++gen[channel];
    playing[channel] = 0;
  }
  bool isChannelPlaying(int channel) const override {
    auto it = playing.find(channel);
    return it != playing.end() && it->second != 0;
  }
  int count(int id) const {
    int n = 0;
    for (auto& p : plays) n += p.id == id;
    return n;
  }
  // The index of the first play of id at or after from, or -1.
  int first(int id, std::size_t from = 0) const {
    for (std::size_t i = from; i < plays.size(); ++i)
      if (plays[i].id == id) return static_cast<int>(i);
    return -1;
  }
};

struct Kit {
  testing_support::Harness h;
  std::shared_ptr<engine::OldSceneManager> sb;
  std::shared_ptr<engine::physics::World> world;
  std::shared_ptr<Recorder> sound = std::make_shared<Recorder>();
  engine::DeviceProfile oldDevice = engine::device();

  explicit Kit(testing_support::HarnessOptions o = {}, Language lang = Language::Thai) : h(prepare(o)) {
    ResetGlobal();
    legacy::ResetMinigame();
    AppRandom().seed(11);
    auto& g = Global();
    g.language = lang;
    g.settings.language = lang;
    g.player = PlayerRecord{};
    hooks::sound().soundPlayer = sound;
    sb = std::make_shared<engine::OldSceneManager>(h.rt());
    g.storyboard = sb;
    world = std::make_shared<engine::physics::World>(h.rt());
    world->start();
    g.physics = world;
    legacy::registerLegacyScenes(*sb);
  }
  ~Kit() {
    legacy::ResetMinigame();
    ResetGlobal();
    engine::setDevice(oldDevice);
  }
  static testing_support::HarnessOptions prepare(testing_support::HarnessOptions& o) {
    auto d = engine::device();
    d.pixelWidth = o.width, d.pixelHeight = o.height;
    engine::setDevice(d);
    return std::move(o);
  }
  legacy::Minigame& m() { return legacy::minigame(); }
  void start(const std::string& game) {
    ASSERT_TRUE(legacy::startLegacyGame(game));
    h.advance(50);
  }
  // Runs frames until done holds (at most limitMs); true when it holds.
  bool until(const std::function<bool()>& done, double limitMs = 60000) { return h.runFramesUntil(done, limitMs); }
  // The content point of an object's origin.
  static engine::Point at(const engine::DisplayObject& o) { return o.localToContent(0, 0); }
  void dragTo(const engine::DisplayObject& from, double x, double y) {
    auto p = at(from);
    h.drag(p.x, p.y, x, y, 10, 300);
  }
  void tapOn(const engine::DisplayObject& o) {
    auto p = at(o);
    h.tap(p.x, p.y);
  }
  bool bandShown() {
    return m().timeUpGroup && m().timeUpGroup->isVisible() && m().timeUpGroup->yScale() > 0.99;
  }
  bool frameShown() { return m().scoreframe && m().scoreframe->isVisible() && m().okButton && m().okButton->alpha() > 0.99; }
};

}  // namespace legacy_test
