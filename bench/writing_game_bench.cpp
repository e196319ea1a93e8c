// The writing game while the child drags the pen.
//
//   BM_TracingRulesPerMove: the tracing rules alone for one pen move (the
//     drag tests and the overlap geometry against every checkpoint and score
//     point) on a busy made-up letter (three strokes, 48 checkpoints, 48 score
//     points: more than any Thai letter has), averaged over tracing it whole.
//   BM_GameDragFrame/<profile>/<language>: the writing game's scene as the
//     game opens it ("writewordgame" of the older scene manager, the app's
//     own resources) on the shipped letter ฐ, its every stroke traced; one
//     frame with a pen move in it (touch, tracing rules, live ink, the letter
//     picture, markers and buttons, the software renderer at the profile's
//     pixels), on the tablet (0), the tall phone (1) and the phone (2), in
//     Thai (0) and English (1). The time is the mean move frame; the counters give the
//     min, median and 90th percentile. Target: under 4 ms. Every point the
//     pen records, the first move of a stroke included, is in the ink by the
//     end of its own frame (touch to ink in the same frame), or the
//     benchmark fails.
//   BM_GameStrokeFrame/<profile>/<language>: the same letter through the
//     game's entry (shell::GameEntry, a returning player past the menu's
//     intro, the writing game opened as the menu opens it), every frame of
//     each whole stroke: the finger down (the stroke's start), its moves,
//     the finger lifted (the stroke's end) and the frames until the next
//     stroke; on the phone (1), the tall phone (2) and the tablet (3), in
//     Thai (1) and English (2). The time is the mean frame's CPU time; the
//     counters give the median, p90 and slowest of all of them, and the p90
//     of the start and end frames alone.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target writing_game_bench && build-rel/bench/writing_game_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "foundation/app_setup.h"
#include "foundation/config.h"
#include "frame_times.h"
#include "modules/common/tables.h"
#include "shell/game_entry.h"
#include "started_game.h"
#include "foundation/global.h"
#include "foundation/hooks/writing.h"
#include "foundation/xml_loader.h"
#include "modules/script/letter_data.h"
#include "writing/game/tracing_rules.h"
#include "writing/game/write_board.h"
#include "writing/game/writewordgame.h"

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

struct Profile {
  const char* name;
  int w, h;
};
constexpr Profile kProfiles[] = {{"tablet", 768, 1024}, {"tallphone", 1125, 2436}, {"phone", 640, 1136}};

void BM_GameDragFrame(benchmark::State& state) {
  static const bool registered = (RegisterAppWithEngine(), true);
  (void)registered;
  const Profile& prof = kProfiles[state.range(0)];
  const Language lang = state.range(1) == 0 ? Language::Thai : Language::English;
  state.SetLabel(std::string(prof.name) + (lang == Language::Thai ? " th" : " en"));
  engine::setDevice(*engine::findDeviceProfile(prof.name));
  const auto docs = std::filesystem::temp_directory_path() / "writing-game-bench-docs";
  std::vector<double> frames;
  bool inkLate = false, traced = true;
  for (auto _ : state) {
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    engine::io::setDocumentsDir(docs);
    std::vector<double> these;
    {
      Runtime rt(RuntimeOptions{.contentWidth = prof.w, .contentHeight = prof.h, .virtualClock = true});
      rt.setRenderer(std::make_unique<SoftwareRenderer>(rt));
      ResetGlobal();
      Global().settings.language = lang;
      Global().player = PlayerRecord{};
      auto sb = std::make_shared<OldSceneManager>(rt);
      Global().storyboard = sb;
      writegame::WriteWordGame::registerScene(*sb);
      hooks::writing().writeGameReturn = [](const std::string&, const std::string&, double, const SceneParams&) {};
      nlohmann::json params{{"text", "ฐ"}, {"isRetry", 1}, {"backgroundColor", "33b4ff"}};
      sb->gotoScene(writegame::WriteWordGame::NAME, "", 0, makeParams(std::move(params)));
      rt.advance(3000);  // the board and its guide are up
      auto* g = sb->getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
      if (!g || !g->board()) {
        state.SkipWithError("the writing game did not open its board");
        break;
      }
      const LetterData d = LoadLetterData(0x0E10);
      for (const Stroke& s : writegame::IdealTouches(d, 6)) {
        auto at = [&](const Point& p) { return g->letterGroup()->localToContent(p.x, p.y); };
        rt.input().touch(TouchPhase::Began, at(s[0]).x, at(s[0]).y);
        rt.advance(rt.frameMs());
        const drawsmooth::Pen* pen = nullptr;
        for (const auto& p : g->board()->pens())
          if (p->isFocus) pen = p.get();
        if (!pen) {
          traced = false;
          break;
        }
        for (std::size_t i = 1; i < s.size(); ++i) {
          rt.input().touch(TouchPhase::Moved, at(s[i]).x, at(s[i]).y);
          const auto t0 = std::chrono::steady_clock::now();
          rt.advance(rt.frameMs());
          these.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
          // Touch to ink in the same frame, every point of the stroke.
          if (pen->points.size() > 1 && (!pen->line || pen->line->numPoints() != pen->points.size())) inkLate = true;
        }
        rt.input().touch(TouchPhase::Ended, at(s.back()).x, at(s.back()).y);
        rt.advance(rt.frameMs());
      }
      if (!g->board() || !g->board()->rules().complete()) traced = false;
      sb.reset();
      ResetGlobal();
    }
    double sum = 0;
    for (double t : these) sum += t;
    state.SetIterationTime(these.empty() ? 0 : sum / 1000.0 / static_cast<double>(these.size()));
    frames.insert(frames.end(), these.begin(), these.end());
  }
  if (inkLate) state.SkipWithError("a move reached the ink a frame late");
  if (!traced) state.SkipWithError("the letter was not traced");
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  state.counters["min_ms"] = frames.front();
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
  state.counters["moves"] = static_cast<double>(frames.size()) / static_cast<double>(state.iterations());
}

void BM_GameStrokeFrame(benchmark::State& state) {
  const engine::DeviceProfile& p = engine::deviceProfiles().at(static_cast<std::size_t>(state.range(0)));
  state.SetLabel(p.name + (state.range(1) == 1 ? " th" : " en"));
  const auto docs = std::filesystem::temp_directory_path() / "writing-game-bench-entry-docs";
  bench_frames::FrameTimes frames;
  std::vector<double> ends;
  bool traced = true;
  for (auto _ : state) {
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);
    std::ofstream(docs / "settings.json")
        << nlohmann::json{{"language", state.range(1)}, {"version", AppConfig{}.GAME_VERSION}}.dump();
    {
      StartedGame app(p, docs);
      Runtime& rt = *app.rt;
      rt.advance(9500);
      auto& sb = *Global().storyboard;
      sb.gotoScene(writegame::WriteWordGame::NAME, "", 0, makeParams(nlohmann::json{{"text", "ฐ"}}));
      rt.advance(3000);  // the board and its guide are up
      auto* g = sb.getSceneAs<writegame::WriteWordGame>(writegame::WriteWordGame::NAME);
      if (!g || !g->board()) {
        state.SkipWithError("the writing game did not open its board");
        break;
      }
      auto frame = [&] { rt.advance(rt.frameMs()); };
      for (const Stroke& s : writegame::IdealTouches(LoadLetterData(0x0E10), 6)) {
        auto at = [&](const Point& q) { return g->letterGroup()->localToContent(q.x, q.y); };
        rt.input().touch(TouchPhase::Began, at(s[0]).x, at(s[0]).y);
        frames.time(frame);
        ends.push_back(frames.these.back());
        for (std::size_t i = 1; i < s.size(); ++i) {
          rt.input().touch(TouchPhase::Moved, at(s[i]).x, at(s[i]).y);
          frames.time(frame);
        }
        rt.input().touch(TouchPhase::Ended, at(s.back()).x, at(s.back()).y);
        frames.time(frame);
        ends.push_back(frames.these.back());
        for (int i = 0; i < 3; ++i) frames.time(frame);  // before the next stroke
      }
      if (!g->board() || !g->board()->rules().complete()) traced = false;
    }
    frames.endIteration(state);
  }
  if (!traced) state.SkipWithError("the letter was not traced");
  frames.report(state);
  if (!ends.empty()) {
    std::sort(ends.begin(), ends.end());
    state.counters["ends_p90_ms"] = ends[ends.size() * 9 / 10];
    state.counters["ends_max_ms"] = ends.back();
  }
}

}  // namespace

BENCHMARK(BM_TracingRulesPerMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameDragFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_GameStrokeFrame)
    ->ArgsProduct({{1, 2, 3}, {1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_MAIN();
