// The chart app: opens the window (the content area is the device profile's
// pixels, shown letterboxed), runs the chart entry at 60 frames a second.
// The options are in chart/launch_options.h (`chart --help` lists them).
//
// With --screenshot the app runs on the virtual clock, writes a PNG of the
// screen MS (default 3000) after start-up and exits. Such a run keeps its
// records in a scratch documents directory, removed afterwards, unless
// $APP_DOCUMENTS_DIR names one: a picture must not count as the user's launch
// nor save a language for them.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_app.h"
#include "chart/chart_screen.h"
#include "chart/dialogs.h"
#include "chart/entry.h"
#include "chart/launch_options.h"
#include "chart/settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/backend/sdl_events.h"
#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "foundation/app_setup.h"
#include "foundation/config.h"

namespace {

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL falls back to its offscreen driver when it finds no display: a window
// there is seen by nobody and the app would run until killed.
bool windowlessDriver(const char* driver) {
  return driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
}

int noDisplay(const std::string& program, const std::string& why) {
  std::fprintf(stderr,
               "%s: no display found (%s), so there is no window to open.\n"
               "For a picture of the app instead: %s --screenshot shot.png [--device NAME] [--chart N]\n"
               "(scripts/run-chart does that by itself when there is no display).\n",
               program.c_str(), why.c_str(), program.c_str());
  return 1;
}

// A fresh directory under the temporary one, removed with everything in it
// when this goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (engine::io::temporaryDir() / "chart-screenshot-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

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
  const bool screenshot = !opts.screenshot.empty();
  if (screenshot) {
    // A picture needs neither a screen nor a sound card; a driver the user chose stays.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  } else if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    return noDisplay(program, "neither DISPLAY nor WAYLAND_DISPLAY is set");
  }

  RegisterAppWithEngine();
  std::unique_ptr<ScratchDir> scratch;
  if (screenshot && !envSet("APP_DOCUMENTS_DIR")) {
    scratch = std::make_unique<ScratchDir>();
    if (scratch->path().empty()) {
      std::fprintf(stderr, "%s: could not make a scratch documents directory under %s\n", program.c_str(),
                   engine::io::temporaryDir().c_str());
      return 1;
    }
    engine::io::setDocumentsDir(scratch->path());
    if (opts.chart > 0) {
      // The chart is on screen only past the first start (the language
      // choice) and past the launch that asks for a rating: a returning
      // English user's record.
      chart::ChartSettings s;
      s.language = chart::ENGLISH;
      s.version = chart::ChartConfig{}.GAME_VERSION;
      s.opened = 2;
      (void)chart::SettingsFile(scratch->path() / "settings.json").write(s);
    }
  }
  const engine::DeviceProfile& dev = opts.device;
  LoadConfig(engine::io::resourceDir().string());

  engine::RuntimeOptions ro;
  ro.contentWidth = dev.pixelWidth;
  ro.contentHeight = dev.pixelHeight;
  ro.fps = 60;
  ro.virtualClock = screenshot;
  engine::Runtime rt(ro);

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (!screenshot) return noDisplay(program, std::string("SDL: ") + SDL_GetError());
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  // A screenshot is drawn by the software renderer at the content size
  // (the profile's pixels), the same from run to run; otherwise a window.
  engine::WindowRenderer* win = nullptr;
  if (screenshot) {
    rt.setRenderer(std::make_unique<engine::SoftwareRenderer>(rt));
  } else {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (windowlessDriver(driver)) {
      SDL_Quit();
      return noDisplay(program, std::string("SDL's video driver is '") + driver + "'");
    }
    engine::WindowOptions wo;
    wo.title = "Glyphwood Chart";
    auto window = std::make_unique<engine::WindowRenderer>(dev.pixelWidth, dev.pixelHeight, wo);
    if (!window->ok()) {
      std::fprintf(stderr, "%s: could not open a window (%s)\n", program.c_str(), SDL_GetError());
      window.reset();
      SDL_Quit();
      return 1;
    }
    win = window.get();
    rt.setRenderer(std::move(window));
  }
  engine::SdlEventPump pump(rt, [win](double wx, double wy) {
    return win ? win->windowToContent(wx, wy) : engine::Point{wx, wy};
  });
  rt.setEventPump([&pump] { pump.pump(); });

  int rc = 0;
  {
    chart::EntryOptions eo;
    eo.device = dev;
    chart::ChartEntry entry(rt, eo);
    entry.start();
    if (screenshot) {
      rt.advance(opts.screenshotAfterMs);
      if (opts.chart > 0) {
        if (auto* screen = entry.scenes().getSceneAs<chart::ChartScreen>("portraitscene")) {
          screen->changeCharts(opts.chart);
          if (screen->tabs.row) screen->tabs.row->select(opts.chart);
          rt.advance(500);
        } else {
          std::fprintf(stderr,
                       "%s: --chart %d: the chart is not on screen %g ms after start-up (a first start shows the "
                       "language choice, which a settings.json with a language skips; the splash screen lasts 2 s)\n",
                       program.c_str(), opts.chart, opts.screenshotAfterMs);
          rc = 1;
        }
      }
      rt.runFrame();
      if (rc != 0) {
        // No picture of the wrong screen.
      } else if (!rt.renderer() || !rt.renderer()->saveScreenshot(opts.screenshot)) {
        std::fprintf(stderr, "%s: could not write the screenshot %s\n", program.c_str(), opts.screenshot.c_str());
        rc = 1;
      } else {
        std::printf("Screenshot written to %s\n", opts.screenshot.c_str());
      }
    } else {
      rt.run();
    }
  }
  rt.setRenderer(nullptr);
  SDL_Quit();
  return rc;
}
