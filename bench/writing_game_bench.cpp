// The writing game while the child drags the pen, on a busy letter (three
// strokes, 48 checkpoints, 48 score points: more than any Thai letter has).
//
//   BM_TracingRulesPerMove: the tracing rules alone for one pen move (the
//     drag tests and the overlap geometry against every checkpoint and score
//     point), averaged over tracing the whole letter.
//   BM_GameDragFrame: one whole frame of the board at 768 x 1024 with a pen
//     move in it (touch, rules, live ink, the software renderer). Target:
//     under 4 ms. Every point the pen records is in the ink by the end of
//     its own frame (touch to ink in the same frame), or the benchmark fails.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target writing_game_bench && build-rel/bench/writing_game_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "foundation/xml_loader.h"
#include "writing/tracing_rules.h"
#include "writing/write_board.h"

using namespace engine;

namespace {

// Three strokes, each a meander of 16 checkpoints 30 units apart, a score
// point 8 before each.
LetterData busyLetter() {
  std::string xml = "<letter id=\"3600\">";
  std::string sensors, scores;
  for (int s = 0; s < 3; ++s) {
    const double y0 = 40 + s * 140.0;
    xml += "<pencil x=\"20\" y=\"" + std::to_string(y0) + "\"/>";
    for (int i = 1; i <= 16; ++i) {
      const double x = 20 + 30.0 * i, y = y0 + ((i / 4) % 2 ? 60 : 0);
      sensors += "<sensor x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"" +
                 (i == 16 ? " type=\"lift\"" : "") + "/>";
      scores += "<score x=\"" + std::to_string(x - 8) + "\" y=\"" + std::to_string(y) + "\"/>";
    }
  }
  xml += sensors + scores + "</letter>";
  return LetterDataFromTable(xmlLoader::parseXML(xml));
}

void BM_TracingRulesPerMove(benchmark::State& state) {
  const LetterData d = busyLetter();
  const auto touches = writegame::IdealTouches(d, 4);
  std::size_t moves = 0;
  for (const Stroke& s : touches) moves += s.size();
  for (auto _ : state) {
    auto r = writegame::TraceLetter(d, touches);
    if (!r.complete) state.SkipWithError("the letter was not completed");
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * moves));
}

void BM_GameDragFrame(benchmark::State& state) {
  const LetterData d = busyLetter();
  const auto path = writegame::IdealTouches(d, 6)[0];
  for (auto _ : state) {
    Runtime rt(RuntimeOptions{.contentWidth = 768, .contentHeight = 1024, .virtualClock = true});
    rt.setRenderer(std::make_unique<SoftwareRenderer>(rt));
    auto letter = Group::make();
    auto area = newRect(*letter, 0, 0, 560, 500);
    area->setAnchor(0, 0);
    area->setFillColor(0.95, 0.93, 0.85);
    rt.stage().insert(letter);
    letter->setPosition(100, 200);
    letter->setXScale(1.2), letter->setYScale(1.2);
    auto layer = Group::make();
    letter->insert(layer);
    writegame::WriteVisit visit;
    writegame::WriteBoard::Options o;
    o.letter = letter;
    o.canvas = layer;
    o.letterMode = false;
    auto board = writegame::WriteBoard::make(d, o, visit);
    board->start();
    auto at = [&](std::size_t i) { return letter->localToContent(path[i].x, path[i].y); };
    rt.input().touch(TouchPhase::Began, at(0).x, at(0).y);
    rt.advance(rt.frameMs());
    // Touch to ink in the same frame: at the end of each frame with a move,
    // every point the pen has recorded is in the live ink.
    bool inkLate = false;
    const auto& pen = board->pens()[0];
    auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 1; i < path.size(); ++i) {
      rt.input().touch(TouchPhase::Moved, at(i).x, at(i).y);
      rt.advance(rt.frameMs());
      if (pen->points.size() > 2 && (!pen->line || pen->line->numPoints() != pen->points.size())) inkLate = true;
    }
    auto t1 = std::chrono::steady_clock::now();
    if (inkLate) state.SkipWithError("a move reached the ink a frame late");
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / static_cast<double>(path.size() - 1));
    if (board->rules().errors() != 0 || board->model().pens[0].nextCheckPoint)
      state.SkipWithError("the stroke was not traced");
  }
}

}  // namespace

BENCHMARK(BM_TracingRulesPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameDragFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
