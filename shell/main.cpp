// The handwriting game: opens the window (the content area is the device
// profile's pixels, shown letterboxed) and runs the game entry at 60 frames
// a second until the game leaves. The options are in shell/launch_options.h.
//
// With --screenshot the game runs on the virtual clock, writes a PNG of the
// screen MS (default 3000) after start-up and exits, in a scratch documents
// directory (removed afterwards) unless $APP_DOCUMENTS_DIR names one.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl_events.h"
#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/io/files.h"
#include "engine/native/native.h"
#include "foundation/app_setup.h"
#include "foundation/config.h"
#include "shell/game_entry.h"
#include "shell/launch_options.h"

namespace {

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

int noDisplay(const std::string& program, const std::string& why) {
  std::fprintf(stderr,
               "%s: no display found (%s), so there is no window to open.\n"
               "For a picture of the game instead: %s --screenshot shot.png [--device NAME]\n"
               "(scripts/run-game does that by itself when there is no display).\n",
               program.c_str(), why.c_str(), program.c_str());
  return 1;
}

}  // namespace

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
  const bool screenshot = !opts.screenshot.empty();
  if (screenshot) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  } else if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    return noDisplay(program, "neither DISPLAY nor WAYLAND_DISPLAY is set");
  }

  RegisterAppWithEngine();
  std::filesystem::path scratch;
  if (screenshot && !envSet("APP_DOCUMENTS_DIR")) {
    std::string pattern = (engine::io::temporaryDir() / "game-screenshot-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::fprintf(stderr, "%s: could not make a scratch documents directory\n", program.c_str());
      return 1;
    }
    scratch = pattern;
    engine::io::setDocumentsDir(scratch);
  }
  const engine::DeviceProfile& dev = opts.device;
  LoadConfig(engine::io::resourceDir().string());

  engine::RuntimeOptions ro;
  ro.contentWidth = dev.pixelWidth;
  ro.contentHeight = dev.pixelHeight;
  ro.fps = 60;
  ro.virtualClock = screenshot;
  int rc = 0;
  {
    engine::Runtime rt(ro);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
      return screenshot ? 1 : noDisplay(program, std::string("SDL: ") + SDL_GetError());
    }
    engine::WindowRenderer* win = nullptr;
    if (screenshot) {
      rt.setRenderer(std::make_unique<engine::SoftwareRenderer>(rt));
    } else {
      const char* driver = SDL_GetCurrentVideoDriver();
      if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        SDL_Quit();
        return noDisplay(program, std::string("SDL's video driver is '") + driver + "'");
      }
      engine::WindowOptions wo;
      wo.title = "Glyphwood Writing Game";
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
    engine::Native::of(rt).setLaunchesBrowser(!screenshot);
    {
      shell::GameEntryOptions eo;
      eo.device = dev;
      shell::GameEntry entry(rt, eo);
      entry.start();
      if (screenshot) {
        rt.advance(opts.screenshotAfterMs);
        rt.runFrame();
        if (!rt.renderer() || !rt.renderer()->saveScreenshot(opts.screenshot)) {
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
  }
  SDL_Quit();
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return rc;
}
