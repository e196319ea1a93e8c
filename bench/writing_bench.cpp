// Live ink and replay: what the child feels while writing and while a
// drawing is replayed.
//
//   BM_LiveInkPerPoint/N: the cost of one added point of a 400-point stroke,
//     measured over the 50 points from point N on (N 2: the start, N 350:
//     the end): the touch move, the pen's frame (recording, extending the
//     polyline, joints, tail) and the ink layer's pictures brought up to
//     date (the polyline's picture taking the new segment, its texture
//     updated), drawn where nothing shows, so that blending the ink onto
//     the screen is left out. Target: flat, under 0.1 ms a point.
//   BM_InkCompositedPerPoint/N: the same, with the ink layer also blended
//     into a 512 x 512 software canvas (that part grows with the ink's area
//     on screen, not with its points).
//   BM_BoardFramePerPoint/N: the same points with a whole frame of the
//     tracing board at 768 x 1024 (letter, pen, ink, software renderer).
//   BM_LineWholeRaster/400: rasterising a 400-point polyline whole, what
//     every point would cost if the line were drawn again in full.
//   BM_ReplayFrame: one frame of a replay in progress at 768 x 1024 (a
//     step drawing one point, and the frame rendered).
//   BM_ReplayPrepare: animateDrawing of a letter (the drawing built twice at
//     once to fix its size and place).
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target writing_bench && build-rel/bench/writing_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "modules/script/stroke.h"
#include "writing/pen/curve.h"
#include "writing/pen/drawsmooth.h"

using namespace engine;

namespace {

constexpr int kPoints = 400;
constexpr int kWindow = 50;

// A meander over the letter: points 6 units apart (each one recorded),
// rows 40 units apart.
std::vector<Point> meander() {
  std::vector<Point> p;
  double x = 40, y = 40, dir = 1;
  for (int i = 0; i < kPoints + 2; ++i) {
    p.push_back({x, y});
    x += 6 * dir;
    if (x > 460 || x < 40) {
      dir = -dir;
      x += 6 * dir;
      y += 40;
    }
  }
  return p;
}

struct Board {
  std::unique_ptr<Runtime> rt;
  std::shared_ptr<Group> letter, canvas;
  drawsmooth::PenPtr pen;
  std::unique_ptr<SoftwareRenderer> ink;  // the ink layer's own canvas
  std::vector<Point> path = meander();

  enum Mode { Ink, InkComposited, Screen };
  Mode mode;

  explicit Board(Mode m) : mode(m) {
    rt = std::make_unique<Runtime>(RuntimeOptions{.contentWidth = 768, .contentHeight = 1024, .virtualClock = true});
    if (mode == Screen)
      rt->setRenderer(std::make_unique<SoftwareRenderer>(*rt));
    else
      ink = std::make_unique<SoftwareRenderer>(512, 512);
    rt->stage().setBackground(0.2, 0.5, 0.3);
    letter = Group::make();
    auto backdrop = newRect(*letter, 0, 0, 512, 512);
    backdrop->setAnchor(0, 0);
    backdrop->setFillColor(0.95, 0.93, 0.85);
    rt->stage().insert(letter);
    letter->setPosition(128, 256);
    canvas = Group::make();
    letter->insert(canvas);
    pen =
        drawsmooth::newPen({.x = path[0].x, .y = path[0].y, .parent = letter, .canvas = canvas, .lineColor = "2f6fb3"});
    canvas->insert(pen);
    pen->enable();
    touch(TouchPhase::Began, 0);
  }
  void touch(TouchPhase ph, int i) {
    Point s = letter->localToContent(path[i].x, path[i].y);
    rt->input().touch(ph, s.x, s.y);
    rt->advance(rt->frameMs());
  }
  // Point i of the stroke, drawn.
  void point(int i) {
    touch(TouchPhase::Moved, i);
    if (!ink) return;
    // The letter onto the ink canvas, or far off it: the pictures are made all the same.
    double off = mode == Ink ? -1e5 : 0;
    drawObject(ink->canvas(), *pen->lineLayer, Matrix::translate(-128 + off, -256) * canvas->contentMatrix(), 1);
  }
};

void run(benchmark::State& state, Board::Mode mode) {
  const int from = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Board b(mode);
    for (int i = 1; i < from; ++i) b.point(i);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = from; i < from + kWindow; ++i) b.point(i);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / kWindow);
    if (b.pen->points.size() < static_cast<std::size_t>(from + kWindow)) state.SkipWithError("points not recorded");
  }
}

void BM_LiveInkPerPoint(benchmark::State& state) { run(state, Board::Ink); }
void BM_InkCompositedPerPoint(benchmark::State& state) { run(state, Board::InkComposited); }
void BM_BoardFramePerPoint(benchmark::State& state) { run(state, Board::Screen); }

void BM_LineWholeRaster(benchmark::State& state) {
  Runtime rt(RuntimeOptions{.contentWidth = 512, .contentHeight = 512, .virtualClock = true});
  SoftwareRenderer sw(512, 512);
  auto path = meander();
  auto line = newLine(rt.stage(), path[0].x, path[0].y, path[1].x, path[1].y);
  for (int i = 2; i < state.range(0); ++i) line->append(path[i].x, path[i].y);
  double w = 18;
  for (auto _ : state) {
    w = w == 18 ? 18.5 : 18;
    line->setStrokeWidth(w);  // the next draw rasterises the whole line
    drawObject(sw.canvas(), *line, Matrix{}, 1);
  }
}

// ก as stroke text, smoothed as a pen smooths its path.
Drawing letter() {
  Drawing d;
  for (auto& s :
       GetLinePointsFromString("40,220;40,160;40,102;28,90;33,75;50,60;74,38;110,28;148,42;166,78;168,140;168,220|"))
    d.push_back(drawsmooth::thinPoints(curve::catmullRom(s, 10), 4.5));
  return d;
}

struct ReplayScreen {
  std::unique_ptr<Runtime> rt;
  std::shared_ptr<Group> canvas;
  drawsmooth::AnimateOptions o;
  ReplayScreen() {
    rt = std::make_unique<Runtime>(RuntimeOptions{.contentWidth = 768, .contentHeight = 1024, .virtualClock = true});
    rt->setRenderer(std::make_unique<SoftwareRenderer>(*rt));
    rt->stage().setBackground(0.97, 0.95, 0.88);
    auto frame = newRoundedRect(rt->stage(), 384, 512, 640, 760, 30);
    frame->setFillColor(1, 1, 1);
    canvas = drawsmooth::createDrawCanvas();
    rt->stage().insert(canvas);
    canvas->setPosition(384, 512);
    o.linePoints = letter();
    o.canvas = canvas;
    o.lineColor = "2f6fb3";
    o.limitHeight = 500;
  }
};

void BM_ReplayFrame(benchmark::State& state) {
  ReplayScreen s;
  drawsmooth::resetReplay();
  drawsmooth::animateDrawing(s.o);
  s.rt->advance(60);
  for (auto _ : state) {
    if (!drawsmooth::replay().drawing) {
      state.PauseTiming();
      drawsmooth::reanimate();
      s.rt->advance(20);
      state.ResumeTiming();
    }
    s.rt->advance(s.rt->frameMs());
  }
  drawsmooth::resetReplay();
}

void BM_ReplayPrepare(benchmark::State& state) {
  ReplayScreen s;
  drawsmooth::resetReplay();
  for (auto _ : state) drawsmooth::animateDrawing(s.o);
  drawsmooth::resetReplay();
}

}  // namespace

BENCHMARK(BM_LiveInkPerPoint)
    ->Arg(2)
    ->Arg(kPoints - kWindow)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InkCompositedPerPoint)
    ->Arg(2)
    ->Arg(kPoints - kWindow)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardFramePerPoint)
    ->Arg(2)
    ->Arg(kPoints - kWindow)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineWholeRaster)->Arg(kPoints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayPrepare)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
