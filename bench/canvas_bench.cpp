// The software canvas's own drawing of pictures, against SDL's: a screen of
// tinted texts (mostly transparent pictures) and of faded pictures drawn
// scaled, at 768x1024, with the canvas writing the frame's pixels itself
// (direct) and with every copy going through SDL (through_sdl).
//
//   cmake --build build-rel --target canvas_bench && build-rel/bench/canvas_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "foundation/app_setup.h"
#include "foundation/constants.h"

using namespace engine;

namespace {

struct Screen {
  std::unique_ptr<Runtime> rt;
  SoftwareRenderer* sw = nullptr;

  explicit Screen(bool pictures) {
    RegisterAppWithEngine();
    rt = std::make_unique<Runtime>(RuntimeOptions{.contentWidth = 768, .contentHeight = 1024, .virtualClock = true});
    auto r = std::make_unique<SoftwareRenderer>(*rt);
    sw = r.get();
    rt->setRenderer(std::move(r));
    Stage& st = rt->stage();
    st.setBackground(1, 1, 1);
    const std::string picture = std::string(APP_SOURCE_DIR) + "/tests/golden/checker.png";
    // 6 x 8 cells of 128 x 128.
    for (int i = 0; i < 48; ++i) {
      double x = 64 + (i % 6) * 128, y = 64 + (i / 6) * 128;
      if (pictures) {
        auto img = newImage(st, picture, x, y);
        img->setSize(110, 96);
        img->setAlpha(0.125);
      } else {
        auto t = newText(st, {.text = "ก", .x = x, .y = y, .font = std::string(PRIMARY_FONT), .fontSize = 110});
        t->setFillColor(0.2, 0.2, 0.25);
      }
    }
  }
};

void run(benchmark::State& state, bool pictures, bool direct) {
  Screen s(pictures);
  if (!direct) s.sw->canvas().setDirectTarget(nullptr);
  for (auto _ : state) s.sw->render(s.rt->stage());
}

void BM_TintedTexts(benchmark::State& state, bool direct) { run(state, false, direct); }
void BM_FadedScaledPictures(benchmark::State& state, bool direct) { run(state, true, direct); }

}  // namespace

BENCHMARK_CAPTURE(BM_TintedTexts, direct, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TintedTexts, through_sdl, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FadedScaledPictures, direct, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FadedScaledPictures, through_sdl, false)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
