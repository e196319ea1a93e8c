#pragma once
// The older tracing screens on the headless harness: a physics world of zero
// gravity, the preference store in the test's documents directory (seeded
// as the game entry's first start does), the older scene manager with both
// screens registered, the return hook recorded, and a resource directory
// that adds the fixture letters written by the test to the app's own.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/global.h"
#include "foundation/hooks/writing.h"
#include "tests/support/harness.h"
#include "writing/pen/drawsmooth.h"
#include "writing/tracing/free_write_scene.h"
#include "writing/tracing/mtouch.h"
#include "writing/tracing/write_scene.h"
#include "writing/game/writewordgame.h"

namespace oldscreens {

namespace fs = std::filesystem;

// The app's resources with a data/ of its own, so a test can add letters.
struct Resources {
  fs::path dir = testing_support::makeTempDir("old-screens-res");
  fs::path before = engine::io::resourceDir();
  Resources() {
    fs::create_directories(dir / "data");
    for (const auto& e : fs::directory_iterator(before))
      if (e.path().filename() != "data") fs::create_directory_symlink(e.path(), dir / e.path().filename());
    for (const auto& e : fs::directory_iterator(before / "data"))
      fs::create_symlink(e.path(), dir / "data" / e.path().filename());
    engine::io::setResourceDir(dir);
  }
  ~Resources() {
    engine::io::setResourceDir(before);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void letter(long code, const std::string& body) {
    std::ofstream(dir / "data" / (std::to_string(code) + ".xml"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<letter id=\"" << code << "\" label=\"x\">" << body
        << "</letter>\n";
  }
};

struct Returned {
  std::string scene, effect;
  nlohmann::json params;
  int count = 0;
};

struct Screens {
  Resources res;
  testing_support::Harness h;
  std::shared_ptr<engine::physics::World> world;
  std::shared_ptr<engine::OldSceneManager> sb;
  Returned back;

  explicit Screens(testing_support::HarnessOptions o = {}, Language lang = Language::Thai) : h(std::move(o)) {
    ResetGlobal();
    mtouch::unload();
    drawsmooth::resetReplay();
    Global().language = lang;
    Global().settings.language = lang;
    world = std::make_shared<engine::physics::World>(h.rt());
    world->setGravity(0, 0);
    world->start();
    Global().physics = world;
    Global().preference = std::make_shared<engine::prefs::Store>(h.documentsDir() / "preferences.sqlite3");
    Global().preference->setMany({{"fxVolume", 80.0}, {"bgmVolume", 80.0}, {"displayMode", 3.0}});
    sb = std::make_shared<engine::OldSceneManager>(h.rt());
    Global().storyboard = sb;
    writescene::WriteScene::registerScene(*sb);
    freewrite::FreeWriteScene::registerScene(*sb);
    hooks::writing().writeGameReturn = [this](const std::string& s, const std::string& effect, double,
                                      const engine::SceneParams& p) {
      back.scene = s, back.effect = effect, back.params = engine::paramsOf(p), ++back.count;
    };
  }
  ~Screens() {
    hooks::writing().writeGameReturn = {};
    drawsmooth::resetReplay();
    mtouch::unload();
    world->stop();
    ResetGlobal();
  }

  // The scored screen as the game entry opens it (ChangeToWriteScene's name),
  // shown and past its 500 ms start, with the guide run through.
  writescene::WriteScene& scored(const std::string& label, double settle = 9000) {
    auto* s = sb->loadSceneAs<writescene::WriteScene>(writescene::WriteScene::CHANGE_NAME);
    s->prepare(label);
    sb->gotoScene(writescene::WriteScene::CHANGE_NAME, "", 0, engine::makeParams({{"label", label}}));
    h.advance(settle);
    return *s;
  }
  freewrite::FreeWriteScene& free(const std::string& label, double settle = 0) {
    auto* s = sb->loadSceneAs<freewrite::FreeWriteScene>(freewrite::FreeWriteScene::NAME);
    s->prepare(label);
    sb->gotoScene(freewrite::FreeWriteScene::NAME, "", 0, engine::makeParams({{"label", label}}));
    h.advance(settle);
    return *s;
  }

  engine::Point at(oldboard::Board& b, double x, double y) { return b.letterGroup->localToContent(x, y); }
  // One touch of the pen along letter points (pressed at the first, released
  // at the last unless `release` is off), a frame per point.
  void touch(oldboard::Board& b, const std::vector<engine::Point>& pts, bool release = true) {
    auto p0 = at(b, pts[0].x, pts[0].y);
    h.touchBegan(p0.x, p0.y);
    for (std::size_t i = 1; i < pts.size(); ++i) {
      auto p = at(b, pts[i].x, pts[i].y);
      h.touchMoved(p.x, p.y);
    }
    if (release) {
      auto p = at(b, pts.back().x, pts.back().y);
      h.touchEnded(p.x, p.y);
    }
  }
};

// The UTF-8 text of a code point (the label of a fixture letter).
inline std::string utf8Of(long cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6)), s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xE0 | (cp >> 12)), s += char(0x80 | ((cp >> 6) & 0x3F)), s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

// Points at most `step` apart along a polyline, shifted `offset` to the left
// of the direction of travel.
inline std::vector<engine::Point> along(const std::vector<engine::Point>& way, double step = 4, double offset = 0) {
  std::vector<engine::Point> out{way.front()};
  for (std::size_t k = 1; k < way.size(); ++k) {
    const engine::Point a = way[k - 1], b = way[k];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
    const double nx = len > 0 ? -(b.y - a.y) / len : 0, ny = len > 0 ? (b.x - a.x) / len : 0;
    for (int j = 1; j <= n; ++j)
      out.push_back({a.x + (b.x - a.x) * j / n + nx * offset, a.y + (b.y - a.y) * j / n + ny * offset});
  }
  return out;
}

// Each pen's way: its start, then each entry of its stroke (separators left
// out), with the score point of that ordinal just before it.
inline std::vector<std::vector<engine::Point>> strokeWays(oldboard::Board& b, bool withScores = true) {
  std::vector<std::vector<engine::Point>> ways;
  int pen = 1, ordinal = 0;
  ways.push_back({{b.pen(1).startX, b.pen(1).startY}});
  for (int i = 1; i <= b.count(); ++i) {
    if (b.type(i) == writing::MarkerKind::Break) {
      if (i < b.count() && pen < int(b.pens.size())) ways.push_back({{b.pen(++pen).startX, b.pen(pen).startY}});
      continue;
    }
    ++ordinal;
    if (withScores && ordinal <= int(b.scores.size()))
      ways.back().push_back({b.scores[std::size_t(ordinal - 1)]->x(), b.scores[std::size_t(ordinal - 1)]->y()});
    ways.back().push_back(b.entry(i));
  }
  return ways;
}

// The raw row of a key in the preference store's SQLite file, looked up with
// a bound parameter; "" when absent.
inline std::string storedRow(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW)
        out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "=" +
              reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace oldscreens
