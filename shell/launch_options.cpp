/*
 * Reads the command line into a LaunchOptions and builds the help text. Parsing is one pass from
 * left to right over the defaults, so a repeated option keeps its last value, and a bad argument
 * ends it with a LaunchOptionsError that carries the message to print. The rule that joins two
 * options is checked after the loop, so their order is free.
 */
#include "shell/launch_options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "foundation/app_setup.h"

namespace shell {

LaunchOptions parseLaunchOptions(const std::vector<std::string>& args) {
  LaunchOptions o;
  bool delayGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns at once, so what follows --help is not checked, while a bad argument before it still
    // throws.
    if (a == "-h" || a == "--help") {
      o.help = true;
      return o;
    }
    if (a.rfind("--", 0) != 0) throw LaunchOptionsError("unexpected argument '" + a + "'");
    const auto eq = a.find('=');
    const std::string name = a.substr(0, eq);
    std::optional<std::string> value;
    if (eq != std::string::npos) value = a.substr(eq + 1);
    if (name != "--device" && name != "--screenshot" && name != "--screenshot-after")
      throw LaunchOptionsError("unknown option '" + name + "'");
    // The next argument serves as the value unless it begins with two dashes: --screenshot
    // --device fails for want of a value, and a path such as --a.png has to follow an equals sign.
    if (!value && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) value = args[++i];
    if (!value) throw LaunchOptionsError(name + " needs a value");
    if (name == "--device") {
      auto p = engine::findDeviceProfile(*value);
      if (!p) {
        std::string names;
        for (auto& d : engine::deviceProfiles()) names += (names.empty() ? "" : ", ") + d.name;
        throw LaunchOptionsError("unknown device '" + *value + "'; the devices are " + names);
      }
      o.device = *p;
    } else if (name == "--screenshot") {
      if (value->empty()) throw LaunchOptionsError("--screenshot needs a file name");
      o.screenshot = *value;
    } else {
      char* end = nullptr;
      const double ms = std::strtod(value->c_str(), &end);
      // strtod by itself would take " 5", "+5" and "inf", and stop quietly at the m of "5ms". The
      // first-digit test refuses the first three, the end pointer the last, and isfinite an
      // overflow such as 1e999.
      if (value->empty() || end != value->c_str() + value->size() || !std::isfinite(ms) || ms < 0 ||
          !std::isdigit(static_cast<unsigned char>((*value)[0])))
        throw LaunchOptionsError("--screenshot-after takes milliseconds, 0 or more, not '" + *value + "'");
      o.screenshotAfterMs = ms;
      delayGiven = true;
    }
  }
  // A flag, not a comparison with 3000, so the default given by hand is refused too.
  if (delayGiven && o.screenshot.empty())
    throw LaunchOptionsError("--screenshot-after goes with --screenshot (a window starts as the game does)");
  return o;
}

std::string launchUsage(const std::string& program) {
  std::string s = "Usage: " + program + " [--device NAME] [--screenshot PATH [--screenshot-after MS]]\n\n"
                  "The handwriting game in a window. Escape is the device back key.\n\nOptions:\n"
                  "  --device NAME          the device profile (default desktop):\n";
  for (auto& p : engine::deviceProfiles()) s += "                           " + p.name + "  " + p.description + "\n";
  s += "  --screenshot PATH      no window: run on the virtual clock, write a PNG of the screen and exit\n"
       "  --screenshot-after MS  virtual time from start-up to the picture (default 3000)\n"
       "  -h, --help             print this and exit\n\n"
       "Records (settings.json, player.json, the preference store) live in the documents directory:\n"
       "$APP_DOCUMENTS_DIR, else $XDG_DATA_HOME/" +
       std::string(APP_FOLDER_NAME) +
       ". A screenshot run uses a fresh scratch directory, removed\n"
       "afterwards, unless $APP_DOCUMENTS_DIR is set (the picture is then a first start).\n";
  return s;
}

}  // namespace shell
