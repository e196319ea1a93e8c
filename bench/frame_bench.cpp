// One frame of a busy screen: 500 mixed objects at 768x1024 drawn by the
// software renderer, when one object moves and when nothing changed.
//
//   cmake --build build --target frame_bench && build/bench/frame_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "foundation/app_setup.h"
#include "foundation/constants.h"

using namespace engine;

namespace {

// Builds a fixed scene of groups, shapes, texts and pictures on a virtual-clock runtime with the
// software renderer, then times single frames of it. The constructor does all the set-up and draws
// the first frame, so the timed loops start from a screen already drawn. One benchmark shifts an
// object before each frame, the other runs frames with no change between them. Each builds its own
// scene, so neither sees the other's movements.
struct Screen {
  std::unique_ptr<Runtime> rt;
  // Declared after the runtime, so these references are released before it is destroyed. Each
  // group comes just before its 24 children: groups sit at 0, 25, 50 and so on.
  std::vector<std::shared_ptr<DisplayObject>> objects;

  Screen() {
    RegisterAppWithEngine();
    rt = std::make_unique<Runtime>(RuntimeOptions{.contentWidth = 768, .contentHeight = 1024, .virtualClock = true});
    rt->setRenderer(std::make_unique<SoftwareRenderer>(*rt));
    Stage& st = rt->stage();
    st.setBackground(1, 1, 1);
    const std::string picture = std::string(APP_SOURCE_DIR) + "/tests/golden/checker.png";
    const char* words[] = {"ไก่", "ไข่", "ผู้ใหญ่", "น้ำ", "ปี่", "ช้าง", "Score 120"};
    // 20 groups of 24 objects plus the groups themselves: 500 objects.
    for (int g = 0; g < 20; ++g) {
      auto grp = Group::make();
      st.insert(grp);
      objects.push_back(grp);
      // Four columns by five rows: the last group (g = 19) is at 580, 820 and its furthest child
      // at 720, 940, still inside 768x1024.
      grp->setPosition(40 + (g % 4) * 180, 60 + (g / 4) * 190);
      for (int i = 0; i < 24; ++i) {
        double x = (i % 6) * 28, y = (i / 6) * 40;
        std::shared_ptr<DisplayObject> o;
        switch (i % 6) {
          case 0: {
            auto r = newRect(*grp, x, y, 26, 18);
            r->setFillColor(0.9, 0.4, 0.2);
            o = r;
            break;
          }
          case 1: {
            auto r = newRoundedRect(*grp, x, y, 26, 22, 6);
            r->setFillColor(0.2, 0.6, 0.9);
            r->setStrokeColor(0.1, 0.2, 0.4);
            r->setStrokeWidth(2);
            o = r;
            break;
          }
          case 2: {
            auto c = newCircle(*grp, x, y, 11);
            c->setFillColor(0.3, 0.8, 0.3, 0.8);
            o = c;
            break;
          }
          case 3: o = newImage(*grp, picture, x, y); break;
          case 4: {
            auto t = newText(*grp, words[(g + i) % 7], x, y, std::string(PRIMARY_FONT), 18);
            t->setFillColor(0.1, 0.1, 0.1);
            o = t;
            break;
          }
          default: {
            auto img = newImage(*grp, picture, x, y);
            // Here i is 5, 11, 17 or 23, giving 75, 165, 255 and 345 degrees, so no picture is
            // axis-aligned.
            img->setRotation(15.0 * i);
            img->setAlpha(0.7);
            o = img;
            break;
          }
        }
        objects.push_back(o);
      }
    }
    rt->runFrame();  // rasterise everything once
  }
};

void BM_FrameOneObjectMoves(benchmark::State& state) {
  Screen s;
  std::size_t k = 0;
  double dx = 1;
  for (auto _ : state) {
    // Index 0 is skipped. Steps of 7 over the other 499 (a prime) reach every one before
    // repeating: 1, 8, 15 and so on. Some picks are groups, which carry their children along.
    auto& o = s.objects[1 + (k++ * 7) % (s.objects.size() - 1)];
    o->translate(dx, 0);
    // As 499 is odd, an object's next turn has the opposite sign and undoes its shift, so the
    // scene does not drift however many iterations run.
    dx = -dx;
    s.rt->runFrame();
  }
  state.counters["objects"] = static_cast<double>(s.objects.size());
}
BENCHMARK(BM_FrameOneObjectMoves)->Unit(benchmark::kMillisecond);

void BM_FrameNothingChanged(benchmark::State& state) {
  Screen s;
  for (auto _ : state) s.rt->runFrame();
  state.counters["objects"] = static_cast<double>(s.objects.size());
}
BENCHMARK(BM_FrameNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
