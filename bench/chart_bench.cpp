// The chart as the user feels it, on the software renderer at each device
// profile's pixels, in Thai and in English (Benchmark/<profile>/<language>:
// the profiles in the order of engine::deviceProfiles(), desktop, phone,
// tallphone, tablet, ereader, android; language as the chart stores it, 1
// English, 2 Thai):
// start-up to the first chart frame (entry, settings, ad manager, all four
// charts built, the first frame drawn), one frame of the idle chart (and the
// same frame drawn whole), one frame of a chart scrolling, and the frames of
// a fling: a finger's quick drag over the cards and the chart coasting to
// rest (BM_ChartFlingFrame/<profile>/<language>, phone, tall phone and
// tablet; the CPU time of each frame, its mean, median, p90 and slowest).
//
//   cmake --build build-rel --target chart_bench && build-rel/bench/chart_bench
//
// Targets: start-up under 1 s, frames under 4 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/entry.h"
#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "engine/native/device.h"
#include "engine/scene/scene_manager.h"
#include "engine/widget/scroll_view.h"
#include "foundation/app_setup.h"
#include "frame_times.h"

namespace {

std::filesystem::path docsDir() {
  static std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "chart-bench-docs";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// A later launch: the record has a language, so no dialog is forced.
void writeSettings(int language) {
  std::ofstream(docsDir() / "settings.json")
      << R"({"language":)" << language << R"(,"version":"1.3.5","opened":3})";
}

struct ChartApp {
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<chart::ChartEntry> entry;

  // Of the benchmark's arguments: the profile and the language.
  explicit ChartApp(const benchmark::State& state) {
    const engine::DeviceProfile& p = engine::deviceProfiles().at(static_cast<std::size_t>(state.range(0)));
    engine::setDevice(p);
    RegisterAppWithEngine();  // as the chart program does first
    writeSettings(static_cast<int>(state.range(1)));
    chart::ResetApp();
    rt = std::make_unique<engine::Runtime>(
        engine::RuntimeOptions{.contentWidth = p.pixelWidth, .contentHeight = p.pixelHeight, .virtualClock = true});
    rt->setRenderer(std::make_unique<engine::SoftwareRenderer>(*rt));
    chart::EntryOptions o;
    o.documentsDir = docsDir();
    o.simulatedAudio = true;
    o.onlineTest = [](double, std::function<void()>, std::function<void()> off) { off(); };
    entry = std::make_unique<chart::ChartEntry>(*rt, o);
    entry->start();
    // Straight to the chart: the splash's 2 s are a wait by design, not work.
    entry->scenes().gotoScene("portraitscene");
    rt->advance(rt->frameMs());
  }
  ~ChartApp() {
    entry.reset();
    rt.reset();
  }
  chart::ChartScreen* screen() { return entry->scenes().getSceneAs<chart::ChartScreen>("portraitscene"); }
};

void label(benchmark::State& state) {
  state.SetLabel(engine::deviceProfiles().at(static_cast<std::size_t>(state.range(0))).name +
                 (state.range(1) == 2 ? " th" : " en"));
}

void BM_StartupToFirstChartFrame(benchmark::State& state) {
  label(state);
  for (auto _ : state) {
    auto app = std::make_unique<ChartApp>(state);
    benchmark::DoNotOptimize(app->screen());
    state.PauseTiming();  // the teardown is not start-up
    app.reset();
    state.ResumeTiming();
  }
}

// The stage is marked changed on every frame: the renderer records the
// frame's drawing calls and compares them with the frame before's (and finds
// nothing to draw).
void BM_IdleChartFrame(benchmark::State& state) {
  label(state);
  ChartApp app(state);
  app.rt->advance(1000);
  for (auto _ : state) {
    app.rt->stage().setDirty(true);
    app.rt->advance(app.rt->frameMs());
  }
}

// The same frame drawn whole, as every changed frame was before the renderer
// drew only what changed.
void BM_IdleChartFrameDrawnWhole(benchmark::State& state) {
  label(state);
  ChartApp app(state);
  app.rt->advance(1000);
  static_cast<engine::SoftwareRenderer*>(app.rt->renderer())->setWhole(true);
  for (auto _ : state) {
    app.rt->stage().setDirty(true);
    app.rt->advance(app.rt->frameMs());
  }
}

void BM_ScrollingChartFrame(benchmark::State& state) {
  label(state);
  ChartApp app(state);
  app.rt->advance(1000);
  auto view = app.screen()->grid.currentChart->view;
  double y = 0;
  for (auto _ : state) {
    y -= 7;
    if (y < -2000) y = 0;
    engine::ScrollToOptions o;
    o.y = y;
    o.time = 0;
    view->scrollToPosition(o);
    app.rt->advance(app.rt->frameMs());
  }
}

// A child's fling: the finger down on a card, 6 moves of 4 % of the
// screen's height a frame (up, then down the next time), lifted, and the
// chart coasting until it rests; every frame from the touch to rest is
// timed.
void BM_ChartFlingFrame(benchmark::State& state) {
  label(state);
  ChartApp app(state);
  app.rt->advance(1000);
  auto view = app.screen()->grid.currentChart->view;
  const auto b = app.screen()->grid.currentChart->allCards.at(0)->contentBounds();
  const auto v = view->contentBounds();
  const double x = (b.xMin + b.xMax) / 2, step = 0.04 * app.rt->contentHeight();
  const double y0 = v.yMin + 0.2 * (v.yMax - v.yMin);
  bench_frames::FrameTimes frames;
  int gesture = 0;
  for (auto _ : state) {
    const double dir = gesture++ % 2 == 0 ? -1 : 1;
    const double y = dir < 0 ? y0 + 6 * step : y0;
    auto frame = [&] { app.rt->advance(app.rt->frameMs()); };
    app.rt->input().touch(engine::TouchPhase::Began, x, y);
    frames.time(frame);
    for (int i = 1; i <= 6; ++i) {
      app.rt->input().touch(engine::TouchPhase::Moved, x, y + dir * step * i);
      frames.time(frame);
    }
    app.rt->input().touch(engine::TouchPhase::Ended, x, y + dir * step * 6);
    frames.time(frame);
    double last = view->getContentPosition().y;
    for (int i = 0; i < 600; ++i) {
      frames.time(frame);
      const double now = view->getContentPosition().y;
      if (now == last) break;
      last = now;
    }
    frames.endIteration(state);
  }
  frames.report(state);
}

}  // namespace

const std::vector<std::vector<std::int64_t>> kEveryScreen = {{0, 1, 2, 3, 4, 5}, {1, 2}};
BENCHMARK(BM_StartupToFirstChartFrame)->ArgsProduct(kEveryScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleChartFrame)->ArgsProduct(kEveryScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleChartFrameDrawnWhole)->ArgsProduct(kEveryScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollingChartFrame)->ArgsProduct(kEveryScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartFlingFrame)
    ->ArgsProduct({{1, 2, 3}, {1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);
BENCHMARK_MAIN();
