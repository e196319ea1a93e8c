// The programs at rest, on the real clock: the game's main menu and the
// chart's first chart, through their entries as the programs run them (the
// run loop with SDL's event queue, SDL_mixer on the dummy audio driver, the
// menu's music playing). Two displays:
//  - the dummy video driver, the screen drawn by the software renderer at
//    each profile's pixels (what the tests and screenshots use);
//  - "window": the programs' real window (the window renderer, SDL's X11
//    video driver) on an X server without a screen, Xvfb, started by the
//    bench on a free display unless DISPLAY is set.
// After the screen has settled (the game's intro and fades end before
// 10.5 s; the chart's splash ends at 2 s and its banner comes with the first
// banner poll, 5 s after the chart shows), the CPU the process takes over the
// next 5 s, every thread (the music decoded on the audio thread included; the
// X server's own CPU is not the program's and is not counted), as a share of
// one core, the frames drawn then and the run loop's frames (its wake-ups).
// Target: an idle screen under 1 % of a core.
//
// The "sdl" case is the floor under both: a loop that only waits on SDL's
// event queue (SDL_WaitEventTimeout, 500 ms at a time, then drains it; the
// resting run loop waits until its next due time) under the same drivers. A video driver that
// cannot wait (the dummy one) makes SDL poll its queue every millisecond; the
// X11 driver waits on the display's connection.
//
// Each case runs in a process of its own, a later start of a returning user
// in a scratch documents directory.
//
//   cmake --build build-rel -j4 --target idle_bench && build-rel/bench/idle_bench [window] [game|chart|sdl [PROFILE]]

#include <SDL.h>
#include <fcntl.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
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

// Where the programs show: the dummy driver and the software renderer, or a
// real window on the X server in DISPLAY.
enum class Display { Dummy, Window };

void useDrivers(Display d) {
  ::setenv("SDL_VIDEODRIVER", d == Display::Window ? "x11" : "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// One case, in this process: prints its line.
int runCase(Display display, bool game, const engine::DeviceProfile& p, bool thai) {
  useDrivers(display);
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
    engine::WindowRenderer* win = nullptr;
    std::function<int()> framesDrawn;
    if (display == Display::Window) {
      auto window = std::make_unique<engine::WindowRenderer>(p.pixelWidth, p.pixelHeight,
                                                             engine::WindowOptions{.title = "idle bench"});
      if (!window->ok()) return 1;
      win = window.get();
      framesDrawn = [win] { return win->frames(); };
      rt.setRenderer(std::move(window));
    } else {
      auto renderer = std::make_unique<engine::SoftwareRenderer>(rt);
      engine::SoftwareRenderer* sw = renderer.get();
      framesDrawn = [sw] { return sw->frames(); };
      rt.setRenderer(std::move(renderer));
    }
    engine::SdlEventPump pump(rt, [win](double x, double y) {
      return win ? win->windowToContent(x, y) : engine::Point{x, y};
    });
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
      frames0 = framesDrawn();
      wakes0 = rt.frameNumber();
    });
    rt.timers().performWithDelay(settleMs + kWindowMs, [&] {
      cpu1 = cpuMs();
      frames1 = framesDrawn();
      wakes1 = rt.frameNumber();
      rt.quit();
    });
    rt.run();
    entry.reset();
    rt.setRenderer(nullptr);
  }
  SDL_Quit();
  std::filesystem::remove_all(docs);
  std::printf("%-6s %-6s %-10s %s  %6.1f ms CPU in %.0f s: %5.2f %% of a core; %4d frames drawn, %4d loop frames\n",
              display == Display::Window ? "window" : "dummy", game ? "game" : "chart", p.name.c_str(), thai ? "th" : "en", cpu1 - cpu0, kWindowMs / 1000,
              100 * (cpu1 - cpu0) / kWindowMs, frames1 - frames0, static_cast<int>(wakes1 - wakes0));
  std::fflush(stdout);
  return 0;
}

// The floor: SDL's event queue waited on and nothing else, after the same
// SDL start (video and events) on the same drivers.
int runSdlWait(Display display) {
  useDrivers(display);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  // SDL waits on the display's connection only while it has a window shown.
  SDL_Window* window =
      display == Display::Window ? SDL_CreateWindow("idle bench", 0, 0, 320, 240, SDL_WINDOW_SHOWN) : nullptr;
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
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  std::printf("%-6s sdl    wait only     %6.1f ms CPU in %.0f s: %5.2f %% of a core; %4d waits of 500 ms\n",
              display == Display::Window ? "window" : "dummy", cpu1 - cpu0, kWindowMs / 1000, 100 * (cpu1 - cpu0) / kWindowMs, waits);
  std::fflush(stdout);
  return 0;
}

// An X server without a screen on a display it picks itself (-displayfd),
// for as long as this lives; DISPLAY names it.
class PrivateXServer {
 public:
  PrivateXServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) ::dup2(devnull, 2);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(fds[1]);
    char buf[16] = {};
    const ssize_t n = pid_ > 0 ? ::read(fds[0], buf, sizeof buf - 1) : -1;
    ::close(fds[0]);
    // The server writes its display's number and a newline once it is ready.
    const int number = n > 0 ? std::atoi(buf) : -1;
    if (number >= 0) {
      display_ = ':';
      display_ += std::to_string(number);
      ::setenv("DISPLAY", display_.c_str(), 1);
    }
  }
  ~PrivateXServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Runs one case in a child process; false when it failed.
bool inChild(const std::function<int()>& run) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) _exit(run());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Display display = Display::Dummy;
  if (!args.empty() && args[0] == "window") {
    display = Display::Window;
    args.erase(args.begin());
  }
  const std::string only = !args.empty() ? args[0] : "";
  const std::string onlyProfile = args.size() > 1 ? args[1] : "";
  double load = 0;
  if (getloadavg(&load, 1) == 1) std::printf("load average %.1f\n", load);
  std::unique_ptr<PrivateXServer> xserver;
  if (display == Display::Window) {
    const char* given = std::getenv("DISPLAY");
    if (!given || !*given) {
      xserver = std::make_unique<PrivateXServer>();
      if (xserver->display().empty()) {
        std::printf("window: could not start Xvfb (scripts/install-deps installs it)\n");
        return 1;
      }
    }
    std::printf("window on the X server at DISPLAY=%s\n", std::getenv("DISPLAY"));
  }
  int failed = 0;
  if (only.empty() || only == "sdl") {
    if (!inChild([display] { return runSdlWait(display); })) {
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
        if (!inChild([&] { return runCase(display, game, *p, thai); })) {
          std::printf("%s %s %s: failed\n", game ? "game" : "chart", name, thai ? "th" : "en");
          ++failed;
        }
      }
  }
  return failed ? 1 : 0;
}
