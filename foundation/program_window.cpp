#include "foundation/program_window.h"

#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "engine/backend/sdl_events.h"
#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/io/files.h"
#include "engine/native/termination.h"
#include "foundation/app_setup.h"
#include "foundation/config.h"

namespace {

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL falls back to its offscreen driver when it finds no display: a window
// there is seen by nobody and the program would run until killed.
bool windowlessDriver(const char* driver) {
  return driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
}

int noDisplay(const ProgramWindow& p, const std::string& why) {
  std::fprintf(stderr,
               "%s: no display found (%s), so there is no window to open.\n"
               "For a picture of the %s instead: %s --screenshot shot.png %s\n"
               "(%s does that by itself when there is no display).\n",
               p.program.c_str(), why.c_str(), p.what.c_str(), p.program.c_str(), p.screenshotArgs.c_str(),
               p.runScript.c_str());
  return 1;
}

// A fresh directory under the temporary one, removed with everything in it
// when this goes.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix) {
    std::string pattern = (engine::io::temporaryDir() / (prefix + "-XXXXXX")).string();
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

int RunProgramWindow(const ProgramWindow& p) {
  // SIGTERM and Ctrl-C end the program at any moment, a start-up included;
  // SDL's own handlers (which only queue a quit event) stay out.
  engine::installTerminationHandlers();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const bool screenshot = !p.screenshot.empty();
  if (screenshot) {
    // A picture needs neither a screen nor a sound card; a driver the user chose stays.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  } else if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    return noDisplay(p, "neither DISPLAY nor WAYLAND_DISPLAY is set");
  }

  RegisterAppWithEngine(p.folder);
  std::unique_ptr<ScratchDir> scratch;
  if (screenshot && !envSet("APP_DOCUMENTS_DIR")) {
    scratch = std::make_unique<ScratchDir>(p.scratchPrefix);
    if (scratch->path().empty()) {
      std::fprintf(stderr, "%s: could not make a scratch documents directory under %s\n", p.program.c_str(),
                   engine::io::temporaryDir().c_str());
      return 1;
    }
    engine::io::setDocumentsDir(scratch->path());
    if (p.seedScratch) p.seedScratch(scratch->path());
  }
  LoadConfig(engine::io::resourceDir().string());

  engine::RuntimeOptions ro;
  ro.contentWidth = p.device.pixelWidth;
  ro.contentHeight = p.device.pixelHeight;
  ro.fps = 60;
  ro.virtualClock = screenshot;
  int rc = 0;
  {
    engine::Runtime rt(ro);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (!screenshot) return noDisplay(p, std::string("SDL: ") + SDL_GetError());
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
        return noDisplay(p, std::string("SDL's video driver is '") + driver + "'");
      }
      engine::WindowOptions wo;
      wo.title = p.title;
      auto window = std::make_unique<engine::WindowRenderer>(p.device.pixelWidth, p.device.pixelHeight, wo);
      if (!window->ok()) {
        std::fprintf(stderr, "%s: could not open a window (%s)\n", p.program.c_str(), SDL_GetError());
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
    {
      auto entry = p.start(rt, screenshot);
      if (screenshot) {
        // A tenth of a second at a time, so that a termination signal ends the run.
        const double until = rt.clock().nowMs() + p.screenshotAfterMs;
        while (!engine::terminationSignal() && rt.clock().nowMs() < until)
          rt.advance(std::min(100.0, until - rt.clock().nowMs()));
        if (p.refusal) rc = p.refusal();
        if (!engine::terminationSignal() && rc == 0 && p.beforeScreenshot) rc = p.beforeScreenshot(rt);
        if (!engine::terminationSignal()) rt.runFrame();
        if (engine::terminationSignal()) {
          rc = 128 + engine::terminationSignal();  // no picture of a run cut short
        } else if (rc != 0) {
          // No picture of the wrong screen.
        } else if (!rt.renderer() || !rt.renderer()->saveScreenshot(p.screenshot)) {
          std::fprintf(stderr, "%s: could not write the screenshot %s\n", p.program.c_str(), p.screenshot.c_str());
          rc = 1;
        } else {
          std::printf("Screenshot written to %s\n", p.screenshot.c_str());
        }
      } else {
        rt.run();
        if (p.refusal) rc = p.refusal();
        if (engine::terminationSignal()) rc = 128 + engine::terminationSignal();
      }
    }
    rt.setRenderer(nullptr);
  }
  SDL_Quit();
  return rc;
}
