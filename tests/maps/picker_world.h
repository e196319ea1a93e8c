#pragma once
// The practice pickers and the memorize cards on the older scene manager,
// with a stand-in main menu, a fresh player and the app's resources, on the
// virtual clock; the sound player and the speech module on the simulated
// audio, so the music channel's volume can be read at any moment.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "foundation/global.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/sound_player.h"
#include "maps/chantscene.h"
#include "maps/selectscene.h"
#include "maps/trainscene.h"
#include "modules/common/tables.h"
#include "modules/script/thai_tts.h"
#include "tests/support/harness.h"

namespace picker_world {

struct MenuStandIn : engine::OldScene {};

struct World {
  testing_support::Harness h;
  std::shared_ptr<engine::OldSceneManager> sb;
  std::unique_ptr<engine::audio::Audio> audio;
  std::vector<nlohmann::json> writes;  // what ChangeToWriteWordScene was given

  explicit World(testing_support::HarnessOptions o = {}, Language lang = Language::Thai) : h(std::move(o)) {
    ResetGlobal();
    AppRandom().seed(5);
    Global().settings.language = lang;
    Global().language = lang;
    Global().settings.bgmVolume = 0.8;
    Global().player = PlayerRecord{};
    sb = std::make_shared<engine::OldSceneManager>(h.rt());
    Global().storyboard = sb;
    audio = std::make_unique<engine::audio::Audio>(h.rt(), engine::audio::Audio::simulated(h.rt()));
    hooks::sound().soundPlayer = std::make_shared<SoundPlayer>(*audio);
    thai_tts::thaiTTS().setAudio(audio.get());
    maps::TrainScene::registerScene(*sb);
    maps::SelectScene::registerScene(*sb);
    prepareChant = maps::ChantScene::registerScene(*sb);
    sb->addScene(std::string(MENU_SCENE), [] { return std::make_shared<MenuStandIn>(); });
    hooks::scenes().changeToWriteWordScene = [this](engine::SceneParams p) { writes.push_back(engine::paramsOf(p)); };
  }
  ~World() {
    thai_tts::thaiTTS().cancel();
    thai_tts::thaiTTS().setAudio(nullptr);
    sb.reset();
    ResetGlobal();
  }
  std::function<void(engine::OldScene&, const nlohmann::json&)> prepareChant;

  template <class S>
  S& open(const char* name, nlohmann::json params = nlohmann::json::object()) {
    sb->gotoScene(name, "fade", 300, engine::makeParams(std::move(params)));
    h.advance(400);
    return *sb->getSceneAs<S>(name);
  }
  maps::ChantScene& openChant() {
    auto* c = sb->loadSceneAs<maps::ChantScene>(maps::ChantScene::NAME);
    prepareChant(*c, nlohmann::json::object());
    sb->gotoScene(maps::ChantScene::NAME, "fade", 300);
    h.advance(400);
    return *c;
  }
  double music() const { return audio->getVolume(BGM_CHANNEL); }
  void tapCentre(const engine::DisplayObject& o) {
    const auto b = o.contentBounds();
    h.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  }
};

inline testing_support::HarnessOptions size(int w, int h) {
  testing_support::HarnessOptions o;
  o.width = w, o.height = h;
  return o;
}

}  // namespace picker_world
