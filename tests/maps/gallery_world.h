#pragma once
// The gallery and the drawing book on the older scene manager, with the
// simulated audio behind the sound player and the speech module, a fresh
// documents directory and the app's resources, on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "foundation/global.h"
#include "foundation/hooks/sound.h"
#include "foundation/sound_player.h"
#include "maps/bookscene.h"
#include "maps/galleryscene.h"
#include "modules/common/tables.h"
#include "modules/script/thai_tts.h"
#include "modules/common/utils.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"
#include "writing/pen/drawsmooth.h"

namespace gallery_world {

// The menu the screens lead back to.
struct MenuStandIn : engine::OldScene {};

// A drawing as large as a letter written on the board: one stroke of n
// points down the middle and one across.
inline std::string strokeText(int n = 40) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "200," + std::to_string(40 + 300 * i / n) + (i + 1 < n ? ";" : "|");
  for (int i = 0; i < n; ++i) s += std::to_string(80 + 240 * i / n) + ",180" + (i + 1 < n ? ";" : "|");
  return s;
}

struct World {
  testing_support::Harness h;
  std::shared_ptr<engine::OldSceneManager> sb;
  std::unique_ptr<engine::audio::Audio> audio;
  explicit World(testing_support::HarnessOptions o = {}, Language lang = Language::Thai) : h(std::move(o)) {
    ResetGlobal();
    maps::GalleryScene::resetRunMemory();
    drawsmooth::resetReplay();
    utils::resetBackgroundColorMemory();
    AppRandom().seed(1);
    Global().settings.language = lang;
    Global().language = lang;
    Global().settings.bgmVolume = 0.8;
    Global().player = PlayerRecord{};
    audio = std::make_unique<engine::audio::Audio>(h.rt(), engine::audio::Audio::simulated(h.rt()));
    hooks::sound().soundPlayer = std::make_shared<SoundPlayer>(*audio);
    thai_tts::thaiTTS().setAudio(audio.get());
    sb = std::make_shared<engine::OldSceneManager>(h.rt());
    Global().storyboard = sb;
    maps::GalleryScene::registerScene(*sb);
    maps::BookScene::registerScene(*sb);
    sb->addScene("menuscene", [] { return std::make_shared<MenuStandIn>(); });
  }
  ~World() {
    sb.reset();
    thai_tts::thaiTTS().setAudio(nullptr);
    ResetGlobal();
    drawsmooth::resetReplay();
  }
  void record(const std::string& id, double accurate, bool withDrawing = true) {
    LetterRecord r;
    r.accurate = accurate;
    if (withDrawing) r.drawPoints = strokeText();
    ASSERT_TRUE(records::saveTable(r, id + ".json"));
  }
  maps::GalleryScene& openGallery() {
    sb->gotoScene(maps::GalleryScene::NAME, "fade", 300);
    h.advance(400);
    auto* g = sb->getSceneAs<maps::GalleryScene>(maps::GalleryScene::NAME);
    EXPECT_TRUE(g);
    return *g;
  }
  maps::BookScene& openBook() {
    sb->gotoScene(maps::BookScene::NAME, "fade", 300);
    h.advance(400);
    auto* b = sb->getSceneAs<maps::BookScene>(maps::BookScene::NAME);
    EXPECT_TRUE(b);
    return *b;
  }
  engine::audio::SimBackend& sim() { return *audio->sim(); }
  // Plays of files whose path ends with the text.
  int playsOf(const std::string& tail) {
    int n = 0;
    for (const auto& p : sim().plays())
      if (p.file.size() >= tail.size() && p.file.compare(p.file.size() - tail.size(), tail.size(), tail) == 0) ++n;
    return n;
  }
  bool playing(const std::string& tail) {
    for (const auto& p : sim().plays())
      if (!p.endMs && p.file.size() >= tail.size() &&
          p.file.compare(p.file.size() - tail.size(), tail.size(), tail) == 0)
        return true;
    return false;
  }
  engine::Point centreOf(const engine::DisplayObject& o) { return o.localToContent(0, 0); }
  void tapOn(const engine::DisplayObject& o) {
    auto c = centreOf(o);
    h.tap(c.x, c.y);
  }
  // A sideways swipe over an object: "left" moves the finger left.
  void swipeOver(const engine::DisplayObject& o, const std::string& dir) {
    auto c = centreOf(o);
    const double dx = dir == "left" ? -80 : dir == "right" ? 80 : 0, dy = dir == "up" ? -80 : dir == "down" ? 80 : 0;
    h.drag(c.x, c.y, c.x + dx, c.y + dy, 6, 100);
  }
};

}  // namespace gallery_world
