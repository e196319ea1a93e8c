// The chart app: opens the window (the content area is the device profile's
// pixels, shown letterboxed), runs the chart entry at 60 frames a second.
// The options are in chart/launch_options.h (`chart --help` lists them).
//
// With --screenshot the app runs on the virtual clock, writes a PNG of the
// screen MS (default 3000) after start-up and exits. Such a run keeps its
// records in a scratch documents directory, removed afterwards, unless
// $APP_DOCUMENTS_DIR names one: a picture must not count as the user's launch
// nor save a language for them.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/dialogs.h"
#include "chart/entry.h"
#include "chart/launch_options.h"
#include "chart/settings.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"
#include "foundation/app_setup.h"
#include "foundation/program_window.h"

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "chart";
  chart::LaunchOptions opts;
  try {
    opts = chart::parseLaunchOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const chart::LaunchOptionsError& e) {
    std::fprintf(stderr, "%s: %s\nThe options: %s --help\n", program.c_str(), e.what(), program.c_str());
    return 2;
  }
  if (opts.help) {
    std::fputs(chart::launchUsage(program).c_str(), stdout);
    return 0;
  }
  ProgramWindow w;
  w.program = program;
  w.title = "Glyphwood Chart";
  w.what = "app";
  w.screenshotArgs = "[--device NAME] [--chart N]";
  w.runScript = "scripts/run-chart";
  w.scratchPrefix = "chart-screenshot";
  w.folder = std::string(CHART_FOLDER_NAME);
  w.device = opts.device;
  w.screenshot = opts.screenshot;
  w.screenshotAfterMs = opts.screenshotAfterMs;
  if (opts.chart > 0) {
    // The chart is on screen only past the first start (the language
    // choice) and past the launch that asks for a rating: a returning
    // English user's record.
    w.seedScratch = [](const std::filesystem::path& scratch) {
      chart::ChartSettings s;
      s.language = chart::ENGLISH;
      s.version = chart::ChartConfig{}.GAME_VERSION;
      s.opened = 2;
      (void)chart::SettingsFile(scratch / "settings.json").write(s);
    };
  }
  // The runner owns the entry and lets it go before the runtime.
  chart::ChartEntry* entry = nullptr;
  w.start = [&](engine::Runtime& rt, bool) -> std::shared_ptr<void> {
    // Its settings from the days it shared the game's folder, once.
    MoveChartRecordsToItsFolder();
    chart::EntryOptions eo;
    eo.device = opts.device;
    auto made = std::make_shared<chart::ChartEntry>(rt, eo);
    entry = made.get();
    made->start();
    return made;
  };
  // A second chart on the same settings ends with status 3 once its message is closed.
  w.refusal = [&] { return entry && entry->refusedAsSecond() ? 3 : 0; };
  w.beforeScreenshot = [&](engine::Runtime& rt) {
    if (opts.chart <= 0) return 0;
    auto* screen = entry->scenes().getSceneAs<chart::ChartScreen>("portraitscene");
    if (!screen) {
      std::fprintf(stderr,
                   "%s: --chart %d: the chart is not on screen %g ms after start-up (a first start shows the "
                   "language choice, which a settings.json with a language skips; the splash screen lasts 2 s)\n",
                   program.c_str(), opts.chart, opts.screenshotAfterMs);
      return 1;
    }
    screen->changeCharts(opts.chart);
    if (screen->tabs.row) screen->tabs.row->select(opts.chart);
    rt.advance(500);
    return 0;
  };
  return RunProgramWindow(w);
}
