// The letter map as the child meets it, through the game's entry
// (shell::GameEntry) on the software renderer at the pixels of the phone,
// the tall phone and the tablet, in Thai and in English
// (Benchmark/<profile>/<language>: the profile's place in
// engine::deviceProfiles(), 1 phone, 2 tallphone, 3 tablet; the language as
// the game stores it, 1 Thai, 2 English), on the virtual clock with the
// simulated audio backend, with touches given to the runtime's input as the
// window gives them:
//
//   BM_MapEntryFrames: the menu at rest, a tap on its play button, and every
//     frame up to the map at rest (the menu's fade out, the map's fade in,
//     the frames after its entry). An iteration is one such entry; back on
//     the menu (the back key, untimed) for the next.
//   BM_MapSwipeFrames: on the map at rest, a finger pressed on the picture,
//     moved up (or down) and lifted, and every frame up to the next map at
//     rest (the copy of the map left, the slide to the next one). An
//     iteration is one swipe, up from map 1 and down from map 2 in turn;
//     one that leaves the map where it was ends the benchmark with an error.
//
// Each frame's CPU time of the process is taken apart: the counters give
// their mean, their p90 and their largest (ms), and the frames an
// iteration runs. Target: p90 under 4 ms on every profile.
//
//   cmake --build build-rel -j6 --target shell_map_bench && build-rel/bench/shell_map_bench

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/app_setup.h"
#include "foundation/config.h"
#include "foundation/global.h"
#include "maps/mapscene.h"
#include "modules/common/tables.h"
#include "shell/game_entry.h"
#include "started_game.h"

namespace {

const engine::DeviceProfile& profileOf(const benchmark::State& state) {
  return engine::deviceProfiles().at(static_cast<std::size_t>(state.range(0)));
}

std::filesystem::path docsDir() {
  static const std::filesystem::path d = std::filesystem::temp_directory_path() / "shell-map-bench-docs";
  return d;
}

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Writes the records of a returning player in the language of the bench's
// second argument; the profile of its first.
const engine::DeviceProfile& returningPlayer(const benchmark::State& state) {
  std::filesystem::remove_all(docsDir());
  std::filesystem::create_directories(docsDir());
  std::ofstream(docsDir() / "settings.json")
      << nlohmann::json{{"language", state.range(1)}, {"version", AppConfig{}.GAME_VERSION}}.dump();
  std::ofstream(docsDir() / "player.json") << R"({"coins": 120, "stars": 7, "ranks": 9, "score": 40})";
  return profileOf(state);
}

// A returning player (language chosen, a few stars) on the menu at rest.
struct Game : StartedGame {
  std::vector<double> frameMs;  // CPU time of each timed frame

  explicit Game(const benchmark::State& state) : StartedGame(returningPlayer(state), docsDir()) {
    // The intro ends at 9 s, the logo's and the menu's fades before 10.5 s.
    rt->advance(12000);
  }

  engine::OldSceneManager& sb() { return *Global().storyboard; }
  void frame() { rt->advance(rt->frameMs()); }
  void timedFrame() {
    const double t0 = cpuMs();
    frame();
    frameMs.push_back(cpuMs() - t0);
  }
  void touch(engine::TouchPhase phase, double x, double y) { rt->input().touch(phase, x, y, 0); }
  // Timed frames until scene is shown at rest, and settle frames after
  // (the copy of the map left is let go 33 ms after the entry).
  bool timedUntilShown(const std::string& scene, int settle) {
    for (int i = 0; i < 600; ++i) {
      timedFrame();
      if (sb().currentName() == scene && !sb().isChanging()) {
        for (int k = 0; k < settle; ++k) timedFrame();
        return true;
      }
    }
    return false;
  }
  void untimedUntilShown(const std::string& scene) {
    for (int i = 0; i < 600 && !(sb().currentName() == scene && !sb().isChanging()); ++i) frame();
    rt->advance(1500);
  }
  void tapCentreOf(const std::string& name, bool timed) {
    engine::DisplayObject* o = rt->stage().findByName(name);
    if (!o) return;
    const auto b = o->contentBounds();
    const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    touch(engine::TouchPhase::Began, x, y);
    timed ? timedFrame() : frame();
    touch(engine::TouchPhase::Ended, x, y);
    timed ? timedFrame() : frame();
  }
};

void report(benchmark::State& state, std::vector<double> ms, std::int64_t iterations) {
  state.SetLabel(profileOf(state).name + (state.range(1) == 1 ? " th" : " en"));
  if (ms.empty()) {
    state.SkipWithError("no frame was timed");
    return;
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  state.counters["mean_ms"] = sum / double(ms.size());
  state.counters["p90_ms"] = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
  state.counters["max_ms"] = ms.back();
  state.counters["frames"] = double(ms.size()) / double(std::max<std::int64_t>(1, iterations));
}

void BM_MapEntryFrames(benchmark::State& state) {
  Game g(state);
  for (auto _ : state) {
    g.tapCentreOf("menu-play", true);
    if (!g.timedUntilShown("mapscene", 6)) {
      state.SkipWithError("the map was not reached");
      return;
    }
    state.PauseTiming();
    g.rt->advance(1500);
    g.rt->input().key("back", engine::KeyPhase::Down);
    g.rt->input().key("back", engine::KeyPhase::Up);
    g.untimedUntilShown("menuscene");
    state.ResumeTiming();
  }
  report(state, g.frameMs, state.iterations());
}

void BM_MapSwipeFrames(benchmark::State& state) {
  Game g(state);
  g.tapCentreOf("menu-play", false);
  g.untimedUntilShown("mapscene");
  const engine::DeviceProfile& p = profileOf(state);
  // A finger moves 1 % of the screen's height a frame (11 px on the phone,
  // 24 on the tall phone), as a quick swipe does.
  const double x = p.pixelWidth * 0.2, y = p.pixelHeight * 0.6, step = p.pixelHeight * 0.01;
  bool up = true;
  int expected = 2;
  for (auto _ : state) {
    // A finger on the picture, moved up (the next map) or down, lifted.
    const double dir = up ? -1 : 1;
    g.touch(engine::TouchPhase::Began, x, y);
    g.timedFrame();
    for (int i = 1; i <= 4; ++i) {
      g.touch(engine::TouchPhase::Moved, x, y + dir * step * i);
      g.timedFrame();
    }
    g.touch(engine::TouchPhase::Ended, x, y + dir * step * 4);
    g.timedFrame();
    // The copy of the map left stands in, then the next map slides in.
    for (int i = 0; i < 60 && g.sb().currentName() == "mapscene"; ++i) g.timedFrame();
    if (!g.timedUntilShown("mapscene", 6)) {
      state.SkipWithError("the next map was not reached");
      return;
    }
    // Every swipe reaches its map: no frames of a map at rest are timed.
    auto* map = g.sb().getSceneAs<maps::MapScene>(maps::MapScene::NAME);
    if (!map || map->mapIndex() != expected) {
      state.SkipWithError("the swipe did not change the map");
      return;
    }
    state.PauseTiming();
    g.rt->advance(1000);
    up = !up;
    expected = up ? 2 : 1;
    state.ResumeTiming();
  }
  report(state, g.frameMs, state.iterations());
}

const std::vector<std::vector<std::int64_t>> kScreens = {{1, 2, 3}, {1, 2}};

}  // namespace

BENCHMARK(BM_MapEntryFrames)->ArgsProduct(kScreens)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapSwipeFrames)->ArgsProduct(kScreens)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
