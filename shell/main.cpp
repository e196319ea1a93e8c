// The handwriting game: opens the window (the content area is the device
// profile's pixels, shown letterboxed) and runs the game entry at 60 frames
// a second until the game leaves. The options are in shell/launch_options.h.
//
// With --screenshot the game runs on the virtual clock, writes a PNG of the
// screen MS (default 3000) after start-up and exits, in a scratch documents
// directory (removed afterwards) unless $APP_DOCUMENTS_DIR names one.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/native/native.h"
#include "foundation/program_window.h"
#include "shell/game_entry.h"
#include "shell/launch_options.h"

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "game";
  shell::LaunchOptions opts;
  try {
    opts = shell::parseLaunchOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const shell::LaunchOptionsError& e) {
    std::fprintf(stderr, "%s: %s\nThe options: %s --help\n", program.c_str(), e.what(), program.c_str());
    return 2;
  }
  if (opts.help) {
    std::fputs(shell::launchUsage(program).c_str(), stdout);
    return 0;
  }
  ProgramWindow w;
  w.program = program;
  w.title = "Glyphwood Writing Game";
  w.what = "game";
  w.screenshotArgs = "[--device NAME]";
  w.runScript = "scripts/run-game";
  w.scratchPrefix = "game-screenshot";
  w.device = opts.device;
  w.screenshot = opts.screenshot;
  w.screenshotAfterMs = opts.screenshotAfterMs;
  shell::GameEntry* entry = nullptr;  // owned by the runner until the run ends
  w.start = [&](engine::Runtime& rt, bool screenshot) -> std::shared_ptr<void> {
    engine::Native::of(rt).setLaunchesBrowser(!screenshot);
    shell::GameEntryOptions eo;
    eo.device = opts.device;
    auto made = std::make_shared<shell::GameEntry>(rt, eo);
    entry = made.get();
    made->start();
    return made;
  };
  // A second game on the same records ends with status 3 once its message is closed.
  w.refusal = [&] { return entry && entry->refusedAsSecond() ? 3 : 0; };
  return RunProgramWindow(w);
}
