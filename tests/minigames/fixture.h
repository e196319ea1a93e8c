#pragma once
// The minigame corner on the virtual clock: a fresh documents directory, a
// sound player that records what it plays (each effect lasts 500 ms), the
// older scene manager with the menu, a "menuscene" stand-in, and game 1
// played by a scripted kind that the test drives.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/global.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "minigames/game.h"
#include "minigames/game_scene.h"
#include "minigames/minigame_menu.h"
#include "modules/common/tables.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_minigame.h"
#include "tests/support/harness.h"

namespace minitest {

struct Play {
  int id = 0, channel = 0;
  double at = 0;
};

class RecordingSound : public SoundPlayerService {
 public:
  std::vector<Play> plays;
  std::map<int, double> busyUntil;  // channel -> end ms
  void play(int id) override { playOnChannel(id, 0, {}); }
  void playOnChannel(int id, int channel, std::function<void()> done) override {
    const double now = engine::rt().clock().nowMs();
    plays.push_back({id, channel, now});
    busyUntil[channel] = now + 500;
    const auto token = ++token_[channel];
    engine::rt().timers().performWithDelay(500, [this, channel, token, done] {
      if (token_[channel] != token) return;
      busyUntil.erase(channel);
      if (done) done();
    });
  }
  void stopChannel(int channel) override {
    ++token_[channel];
    busyUntil.erase(channel);
  }
  bool isChannelPlaying(int channel) const override { return busyUntil.count(channel) != 0; }
  int count(int id) const {
    int n = 0;
    for (auto& p : plays) n += p.id == id;
    return n;
  }
  int countSince(int id, double since) const {
    int n = 0;
    for (auto& p : plays) n += p.id == id && p.at >= since;
    return n;
  }

 private:
  std::map<int, unsigned> token_;
};

// The kind of the tests: no board; the test answers through the base.
class ScriptedKind : public minigames::Game {
 public:
  static inline std::function<void(minigames::GameOptions&)> tune;
  static inline int made = 0;
  ScriptedKind() { ++made; }

 protected:
  minigames::GameOptions prepare(const minigames::GameOptions& o) override {
    auto opts = o;
    if (tune) tune(opts);
    return opts;
  }
};

struct Stand : engine::OldScene {
  static inline int entered = 0;
  void enterScene(engine::OldSceneEvent&) override { ++entered; }
};

struct Corner {
  testing_support::Harness h;
  std::shared_ptr<engine::OldSceneManager> sb;
  std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>();
  std::vector<std::string> logged;
  explicit Corner(testing_support::HarnessOptions o = {}, Language lang = Language::Thai) : h(std::move(o)) {
    ResetGlobal();
    auto& g = Global();
    g.settings.language = lang;
    g.language = lang;
    g.player = PlayerRecord{};
    g.player->isMinigameInstructionShowed = true;
    hooks::sound().soundPlayer = sound;
    hooks::log().flurryLog = [this](const std::string& n) { logged.push_back(n); };
    sb = std::make_shared<engine::OldSceneManager>(h.rt());
    g.storyboard = sb;
    g.backBtnGroup = engine::Group::make();
    g.loadingGroup = engine::Group::make();
    g.textBarGroup = engine::Group::make();
    hooks::bars().helpButton = engine::Group::make();
    for (auto& grp : {g.backBtnGroup, g.loadingGroup, g.textBarGroup}) h.stage().insert(grp);
    g.backBtnGroup->insert(hooks::bars().helpButton);
    minigames::kinds()["Sequencing"] = [] { return std::make_shared<ScriptedKind>(); };
    minigames::registerMinigameScenes(*sb);
    minigames::registerMinigameMenu(*sb);
    sb->addScene("menuscene", [] { return std::make_shared<Stand>(); });
    Stand::entered = 0;
    ScriptedKind::made = 0;
    vutils::clearMinigameCaches();
  }
  ~Corner() {
    ScriptedKind::tune = {};
    minigames::kinds().clear();
    ResetGlobal();
  }
  // The record of game id marked as played before, so no instruction shows.
  void playedBefore(int id) {
    MinigameRecord r;
    r.id = id;
    r.isInstructionShowed = true;
    vutils::saveMinigame(r);
  }
  minigames::MinigameMenu& openMenu(int pageIndex = 1) {
    sb->gotoScene("minigame-scene", "", 0, engine::makeParams(nlohmann::json{{"pageIndex", pageIndex}}));
    h.advance(1500);
    return *sb->getSceneAs<minigames::MinigameMenu>("minigame-scene");
  }
  minigames::Game* game(int id = 1) {
    auto* s = sb->getSceneAs<minigames::GameScene>("minigame" + std::to_string(id));
    return s ? s->game() : nullptr;
  }
  // Game id from the menu, played before (no instruction), through the
  // countdown: play has begun on return.
  template <class Kind>
  Kind& play(int id) {
    playedBefore(id);
    openMenu();
    ChangeToMiniGameScene(id);
    h.advance(33 + 300 + 50 + 3100);
    auto* k = dynamic_cast<Kind*>(game(id));
    EXPECT_TRUE(k);
    return *k;
  }
  static engine::Point centre(const engine::DisplayObject& o) {
    auto b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  void backKey() {
    if (Global().onDeviceBackBtn) Global().onDeviceBackBtn();
    h.frame();
  }
};

// The screens a kind's play is drawn on: the three screens in Thai and the
// phone in English, each with the random source seeded alike. fn gets the
// harness options, the language and the tag of the golden's name
// ("phone-th").
inline void forPlayShots(const std::function<void(testing_support::HarnessOptions, Language, const std::string&)>& fn) {
  const std::pair<testing_support::PictureScreen, Language> shots[] = {
      {testing_support::kPictureScreens[0], Language::Thai},
      {testing_support::kPictureScreens[1], Language::Thai},
      {testing_support::kPictureScreens[2], Language::Thai},
      {testing_support::kPictureScreens[0], Language::English}};
  for (const auto& [screen, lang] : shots) {
    AppRandom().seed(7);
    fn(testing_support::drawingAt(screen.w, screen.h), lang,
       std::string(screen.name) + (lang == Language::Thai ? "-th" : "-en"));
  }
}

}  // namespace minitest
