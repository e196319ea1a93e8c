// The chart app: opens the window (the content area is the device profile's
// pixels, shown letterboxed), runs the chart entry at 60 frames a second.
//
//   chart [--device NAME] [--screenshot PATH] [--screenshot-after MS] [--chart N]
//
// With --screenshot the app runs on the virtual clock, writes a PNG of the
// screen MS (default 3000) after start-up and exits; --chart shows chart N
// (1 consonants .. 4 numerals) first.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "chart/chart_screen.h"
#include "chart/dialogs.h"
#include "chart/entry.h"
#include "engine/scene/scene_manager.h"
#include "engine/backend/sdl_events.h"
#include "engine/backend/software_renderer.h"
#include "engine/core/runtime.h"
#include "engine/io/files.h"
#include "engine/native/device.h"
#include "foundation/app_setup.h"
#include "foundation/config.h"

int main(int argc, char** argv) {
  RegisterAppWithEngine();
  std::string shot;
  double shotAfter = 3000;
  int chartTab = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) shot = argv[++i];
    else if (!std::strcmp(argv[i], "--screenshot-after") && i + 1 < argc) shotAfter = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--chart") && i + 1 < argc) chartTab = std::atoi(argv[++i]);
  }
  engine::DeviceProfile dev;
  try {
    dev = engine::deviceFromArgs(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  LoadConfig(engine::io::resourceDir().string());

  engine::RuntimeOptions ro;
  ro.contentWidth = dev.pixelWidth;
  ro.contentHeight = dev.pixelHeight;
  ro.fps = 60;
  ro.virtualClock = !shot.empty();
  engine::Runtime rt(ro);

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  // A screenshot is drawn by the software renderer at the content size
  // (the profile's pixels), the same from run to run; otherwise a window.
  engine::WindowRenderer* win = nullptr;
  if (shot.empty()) {
    engine::WindowOptions wo;
    wo.title = "Glyphwood Chart";
    auto window = std::make_unique<engine::WindowRenderer>(dev.pixelWidth, dev.pixelHeight, wo);
    if (window->ok()) {
      win = window.get();
      rt.setRenderer(std::move(window));
    } else {
      std::fprintf(stderr, "No window (%s); drawing offscreen\n", SDL_GetError());
    }
  }
  if (!win) rt.setRenderer(std::make_unique<engine::SoftwareRenderer>(rt));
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
    if (!shot.empty()) {
      rt.advance(shotAfter);
      if (chartTab > 0)
        if (auto* screen = entry.scenes().getSceneAs<chart::ChartScreen>("portraitscene")) {
          screen->changeCharts(chartTab);
          if (screen->tabs.row) screen->tabs.row->select(chartTab);
          rt.advance(500);
        }
      rt.runFrame();
      if (!rt.renderer() || !rt.renderer()->saveScreenshot(shot)) {
        std::fprintf(stderr, "Could not write the screenshot %s\n", shot.c_str());
        rc = 1;
      } else {
        std::printf("Screenshot written to %s\n", shot.c_str());
      }
    } else {
      rt.run();
    }
  }
  rt.setRenderer(nullptr);
  SDL_Quit();
  return rc;
}
