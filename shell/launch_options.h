#pragma once
// The game program's command line, the chart's options less --chart:
//
//   game [--device NAME] [--screenshot PATH [--screenshot-after MS]] [--help]
//
// Each option takes its value as the next argument or after "=". Anything
// else is refused: an unknown option, a stray argument, a missing or bad
// value, and --screenshot-after without --screenshot.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/native/device.h"

namespace shell {

struct LaunchOptions {
  engine::DeviceProfile device = engine::defaultDeviceProfile();  // --device NAME; default "desktop"
  std::string screenshot;           // --screenshot PATH: no window, a PNG at PATH
  double screenshotAfterMs = 3000;  // --screenshot-after MS: virtual ms from start-up, >= 0
  bool help = false;
};

struct LaunchOptionsError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

LaunchOptions parseLaunchOptions(const std::vector<std::string>& args);
std::string launchUsage(const std::string& program);

}  // namespace shell
