// The game as the child meets it, through its entry (shell::GameEntry) on
// the software renderer at each device profile's pixels, in Thai and in
// English (Benchmark/<profile>/<language>: the profiles in the order of
// engine::deviceProfiles(), desktop, phone, tallphone, tablet, ereader,
// android; the language as the game stores it, 1 Thai, 2 English), on the
// virtual clock with the simulated audio backend:
//
//   BM_GameLaterStartToFirstFrame: a later start (the records of an earlier
//     one in place) to its first frame drawn. CPU time of the process.
//     Target: under 0.1 s.
//   BM_GameMenuFrame: one frame of the main menu at rest (its clouds
//     drifting where the sky is plain); 60 such frames a second take 6 % of
//     a core per ms. Target: an idle screen under 1 % of a core.
//   BM_GameMenuArrival: the menu's arrival as a child meets it: the intro
//     ended by a tap on the screen, the logo fading out and the menu fading
//     in (400 ms each), to the menu at rest (the first frame past them that
//     draws nothing). Each frame's CPU time: the mean
//     frame, and the median, p90 and slowest as counters.
//   BM_MinigameFirstFrames: a tap on a minigame's tile in the minigame
//     corner (the game played before: no instruction), its loading, the
//     flip from the corner to the game (300 ms) and the game's first
//     frames, to 1 s after the game's scene is current; game_p90_ms and
//     game_max_ms are of the last 40 frames (the game after the flip).
//
//   cmake --build build-rel -j6 --target shell_bench && build-rel/bench/shell_bench

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "engine/input/input.h"
#include "engine/display/display_object.h"
#include "engine/scene/old_scene_manager.h"
#include "foundation/app_setup.h"
#include "foundation/config.h"
#include "foundation/global.h"
#include "modules/common/tables.h"
#include "frame_times.h"
#include "modules/common/vutils.h"
#include "shell/game_entry.h"
#include "started_game.h"

namespace {

const engine::DeviceProfile& profileOf(const benchmark::State& state) {
  return engine::deviceProfiles().at(static_cast<std::size_t>(state.range(0)));
}

void label(benchmark::State& state) { state.SetLabel(profileOf(state).name + (state.range(1) == 1 ? " th" : " en")); }

std::filesystem::path docsDir() {
  static const std::filesystem::path d = std::filesystem::temp_directory_path() / "shell-bench-docs";
  return d;
}

struct GameApp : StartedGame {
  explicit GameApp(const benchmark::State& state) : StartedGame(profileOf(state), docsDir()) { rt->advance(rt->frameMs()); }
};

// A returning player whose language is chosen, and the records of one start.
void returningPlayer(benchmark::State& state) {
  std::filesystem::remove_all(docsDir());
  std::filesystem::create_directories(docsDir());
  std::ofstream(docsDir() / "settings.json")
      << nlohmann::json{{"language", state.range(1)}, {"version", AppConfig{}.GAME_VERSION}}.dump();
  std::ofstream(docsDir() / "player.json") << R"({"coins": 120, "stars": 7, "ranks": 9, "score": 40})";
  GameApp first(state);
  first.rt->advance(3000);
}

void BM_GameLaterStartToFirstFrame(benchmark::State& state) {
  label(state);
  returningPlayer(state);
  for (auto _ : state) {
    auto app = std::make_unique<GameApp>(state);
    state.PauseTiming();  // the teardown is not start-up
    app.reset();
    state.ResumeTiming();
  }
}

void BM_GameMenuFrame(benchmark::State& state) {
  label(state);
  returningPlayer(state);
  GameApp app(state);
  // The intro ends at 9 s; the logo's and the menu's fades end before 10.5 s.
  // Measured from 9.5 s, a slow profile's few iterations timed the fades.
  app.rt->advance(12000);
  for (auto _ : state) app.rt->advance(app.rt->frameMs());
}

void tap(GameApp& app, double x, double y) {
  app.rt->input().touch(engine::TouchPhase::Began, x, y);
  app.rt->advance(app.rt->frameMs());
  app.rt->input().touch(engine::TouchPhase::Ended, x, y);
}
// A tap in the middle of the object of that name; false when there is none.
bool tapObject(GameApp& app, const std::string& name) {
  engine::DisplayObject* o = app.rt->stage().findByName(name);
  if (!o) return false;
  const auto b = o->contentBounds();
  tap(app, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  return true;
}

void BM_GameMenuArrival(benchmark::State& state) {
  label(state);
  returningPlayer(state);
  bench_frames::FrameTimes frames;
  for (auto _ : state) {
    {
      GameApp app(state);
      app.rt->advance(500);  // the logo falling
      tap(app, 40, 600);     // ends the intro
      // To the menu at rest: past the two fades (800 ms), the first frame
      // that draws nothing.
      auto* renderer = static_cast<engine::SoftwareRenderer*>(app.rt->renderer());
      for (int i = 0; i < 120; ++i) {
        const int drawn = renderer->frames();
        frames.time([&] { app.rt->advance(app.rt->frameMs()); });
        if (i >= 48 && renderer->frames() == drawn) break;
      }
    }
    frames.endIteration(state);
  }
  frames.report(state);
}

void BM_MinigameFirstFrames(benchmark::State& state) {
  label(state);
  returningPlayer(state);
  bench_frames::FrameTimes frames;
  std::vector<double> game;
  for (auto _ : state) {
    {
      GameApp app(state);
      Global().player->isMinigameInstructionShowed = true;  // seen on an earlier day
      app.rt->advance(9500);
      if (!tapObject(app, "menu-minigame")) {
        state.SkipWithError("no minigame corner button");
        break;
      }
      app.rt->advance(2500);
      MinigameRecord r;
      r.id = 1;
      r.isInstructionShowed = true;
      vutils::saveMinigame(r);
      if (!tapObject(app, "tile1")) {
        state.SkipWithError("no tile of the first minigame");
        break;
      }
      // From the tile's press to 60 frames after the game's scene is made
      // current: the loading, the flip from the corner to the game (300 ms)
      // and the game's first frames; the last 40 (after the flip) are also
      // reported alone (game_p90_ms, game_max_ms).
      auto& sb = *Global().storyboard;
      std::vector<double> v;
      int left = -1;
      for (int i = 0; i < 600 && left != 0; ++i) {
        const double t0 = bench_frames::threadCpuMs();
        app.rt->advance(app.rt->frameMs());
        v.push_back(bench_frames::threadCpuMs() - t0);
        if (left < 0 && sb.currentName() == "minigame1") left = 60;
        if (left > 0) --left;
      }
      if (left != 0) {
        state.SkipWithError("the minigame did not open");
        break;
      }
      game.insert(game.end(), v.end() - 40, v.end());
      frames.these = v;
    }
    frames.endIteration(state);
  }
  frames.report(state);
  if (!game.empty()) {
    std::sort(game.begin(), game.end());
    state.counters["game_p90_ms"] = game[game.size() * 9 / 10];
    state.counters["game_max_ms"] = game.back();
  }
}

const std::vector<std::vector<std::int64_t>> kEveryScreen = {{0, 1, 2, 3, 4, 5}, {1, 2}};

}  // namespace

BENCHMARK(BM_GameLaterStartToFirstFrame)
    ->ArgsProduct(kEveryScreen)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameMenuFrame)->ArgsProduct(kEveryScreen)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
const std::vector<std::vector<std::int64_t>> kChildsScreens = {{1, 2, 3}, {1, 2}};
BENCHMARK(BM_GameMenuArrival)->ArgsProduct(kChildsScreens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MinigameFirstFrames)
    ->ArgsProduct(kChildsScreens)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_MAIN();
