// The programs at rest, on the real clock: the game's main menu and the
// chart's first chart, through their entries as the programs run them (the
// run loop with SDL's event queue on the dummy video driver, SDL_mixer on
// the dummy audio driver, the menu's music playing), drawn by the software
// renderer at each profile's pixels. After the screen has settled (the
// game's intro and fades end before 10.5 s; the chart's splash ends at 2 s
// and its banner comes with the first banner poll, 5 s after the chart
// shows), the CPU the process takes over the next 5 s, every thread (the
// music decoded on the audio thread included), as a share of one core, the
// frames drawn then and the run loop's frames (its wake-ups). Target: an idle
// screen under 1 % of a core.
//
// The "sdl" case is the floor under both: a loop that only waits on SDL's
// event queue (SDL_WaitEventTimeout, 500 ms at a time, as the resting run
// loop does, then drains it) under the same drivers. A video driver that cannot wait (the
// dummy one) makes SDL poll its queue every millisecond.
//
// Each case runs in a process of its own, a later start of a returning user
// in a scratch documents directory.
//
//   cmake --build build-rel -j4 --target idle_bench && build-rel/bench/idle_bench [game|chart|sdl [PROFILE]]

#include <SDL.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_app.h"
#include "chart/entry.h"
#include "engine/backend/sdl_events.h"
#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "engine/time/timers.h"
#include "foundation/app_setup.h"
#include "foundation/config.h"
#include "shell/game_entry.h"

namespace {

constexpr double kWindowMs = 5000;

double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// One case, in this process: prints its line.
int runCase(bool game, const engine::DeviceProfile& p, bool thai) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  char dir[] = "/tmp/idle-bench-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  const std::filesystem::path docs = dir;
  {
    std::ofstream settings(docs / "settings.json");
    if (game)  // the game numbers 1 Thai, 2 English
      settings << R"({"language":)" << (thai ? 1 : 2) << R"(,"version":"1.3.5"})";
    else  // the chart 2 Thai, 1 English; past the launch that asks for a rating
      settings << R"({"language":)" << (thai ? 2 : 1) << R"(,"version":"1.3.5","opened":2})";
  }
  RegisterAppWithEngine(game ? APP_FOLDER_NAME : CHART_FOLDER_NAME);
  engine::io::setDocumentsDir(docs);
  LoadConfig(engine::io::resourceDir().string());
  engine::RuntimeOptions ro;
  ro.contentWidth = p.pixelWidth;
  ro.contentHeight = p.pixelHeight;
  ro.fps = 60;
  double cpu0 = 0, cpu1 = 0;
  int frames0 = 0, frames1 = 0;
  std::uint64_t wakes0 = 0, wakes1 = 0;
  {
    engine::Runtime rt(ro);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    auto renderer = std::make_unique<engine::SoftwareRenderer>(rt);
    engine::SoftwareRenderer* sw = renderer.get();
    rt.setRenderer(std::move(renderer));
    engine::SdlEventPump pump(rt, [](double x, double y) { return engine::Point{x, y}; });
    rt.setEventPump([&pump] { pump.pump(); });
    std::shared_ptr<void> entry;
    if (game) {
      shell::GameEntryOptions o;
      o.device = p;
      auto e = std::make_shared<shell::GameEntry>(rt, o);
      e->start();
      entry = e;
    } else {
      chart::EntryOptions o;
      o.device = p;
      auto e = std::make_shared<chart::ChartEntry>(rt, o);
      e->start();
      entry = e;
    }
    const double settleMs = game ? 12000 : 10000;
    rt.timers().performWithDelay(settleMs, [&] {
      cpu0 = cpuMs();
      frames0 = sw->frames();
      wakes0 = rt.frameNumber();
    });
    rt.timers().performWithDelay(settleMs + kWindowMs, [&] {
      cpu1 = cpuMs();
      frames1 = sw->frames();
      wakes1 = rt.frameNumber();
      rt.quit();
    });
    rt.run();
    entry.reset();
    rt.setRenderer(nullptr);
  }
  SDL_Quit();
  std::filesystem::remove_all(docs);
  std::printf("%-6s %-10s %s  %6.1f ms CPU in %.0f s: %5.2f %% of a core; %4d frames drawn, %4d loop frames\n",
              game ? "game" : "chart", p.name.c_str(), thai ? "th" : "en", cpu1 - cpu0, kWindowMs / 1000,
              100 * (cpu1 - cpu0) / kWindowMs, frames1 - frames0, static_cast<int>(wakes1 - wakes0));
  std::fflush(stdout);
  return 0;
}

// The floor: SDL's event queue waited on and nothing else, after the same
// SDL start (video and events) on the same drivers.
int runSdlWait() {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  // Each wait is followed by draining the queue, as the run loop's pump does
  // (events left queued would make every poll walk them).
  auto waitAndDrain = [] {
    SDL_WaitEventTimeout(nullptr, 500);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  };
  const Uint64 start = SDL_GetTicks64();
  while (SDL_GetTicks64() - start < 1000) waitAndDrain();
  const double cpu0 = cpuMs();
  int waits = 0;
  while (SDL_GetTicks64() - start < 1000 + kWindowMs) {
    waitAndDrain();
    ++waits;
  }
  const double cpu1 = cpuMs();
  SDL_Quit();
  std::printf("sdl    wait only     %6.1f ms CPU in %.0f s: %5.2f %% of a core; %4d waits of 500 ms\n", cpu1 - cpu0,
              kWindowMs / 1000, 100 * (cpu1 - cpu0) / kWindowMs, waits);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const std::string onlyProfile = argc > 2 ? argv[2] : "";
  double load = 0;
  if (getloadavg(&load, 1) == 1) std::printf("load average %.1f\n", load);
  int failed = 0;
  if (only.empty() || only == "sdl") {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) _exit(runSdlWait());
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::printf("sdl: failed\n");
      ++failed;
    }
    if (only == "sdl") return failed ? 1 : 0;
  }
  for (bool game : {true, false}) {
    if (!only.empty() && only != (game ? "game" : "chart")) continue;
    for (const char* name : {"phone", "tallphone", "tablet"})
      for (bool thai : {true, false}) {
        if (!onlyProfile.empty() && onlyProfile != name) continue;
        const auto p = engine::findDeviceProfile(name);
        if (!p) return 2;
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) _exit(runCase(game, *p, thai));
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
          std::printf("%s %s %s: failed\n", game ? "game" : "chart", name, thai ? "th" : "en");
          ++failed;
        }
      }
  }
  return failed ? 1 : 0;
}
