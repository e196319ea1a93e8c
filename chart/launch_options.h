#pragma once
// The chart program's command line:
//
//   chart [--device NAME] [--screenshot PATH [--screenshot-after MS] [--chart N]] [--help]
//
// Each option takes its value as the next argument or after "=" ("--device=phone").
// Anything else is refused: an unknown option, a stray argument, a missing or
// bad value, and the two screenshot options without --screenshot (a window
// would ignore them). The last of a repeated option counts.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/native/device.h"

namespace chart {

struct LaunchOptions {
  engine::DeviceProfile device = engine::defaultDeviceProfile();  // --device NAME; default "desktop"
  std::string screenshot;         // --screenshot PATH: no window, a PNG at PATH; empty: a window
  double screenshotAfterMs = 3000;  // --screenshot-after MS: virtual ms from start-up to the picture, >= 0
  int chart = 0;                  // --chart N: chart N shown for the picture, 1 consonants .. 4 numerals; 0: none asked
  bool help = false;              // -h, --help: print launchUsage() and exit; nothing else is read
};

// What is wrong with a command line, in words for the person who typed it.
struct LaunchOptionsError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// Reads args (the arguments after the program name). Throws LaunchOptionsError.
LaunchOptions parseLaunchOptions(const std::vector<std::string>& args);

// The --help text: every option, the device profiles, where the settings live.
std::string launchUsage(const std::string& program);

}  // namespace chart
