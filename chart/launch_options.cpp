/*
 * Reads the command line in one left-to-right pass and writes the help text. Each argument is
 * split into a name and a value, the name is checked against the known options, and the value is
 * checked for its option before it goes into the LaunchOptions. Bad input leaves by
 * LaunchOptionsError, so a caller never gets half-read options. The rule that ties options to each
 * other waits until after the loop, since they may come in any order. Device names in the error
 * text and in the help both come from the engine's profile list.
 */
#include "chart/launch_options.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "foundation/app_setup.h"

namespace chart {

namespace {

std::string deviceNames() {
  std::string s;
  for (auto& p : engine::deviceProfiles()) s += (s.empty() ? "" : ", ") + p.name;
  return s;
}

// The whole text as a number of type T, or nothing ("3x", "", " 3" are not numbers).
template <typename T>
std::optional<T> wholeNumber(const std::string& text) {
  T v{};
  const char* end = text.data() + text.size();
  // from_chars skips no leading blanks and stops at the first character that doesn't fit, so "3x"
  // leaves p short of end and is refused. For a double it also reads "inf" and "nan", which the
  // caller has to rule out.
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  return v;
}

}  // namespace

LaunchOptions parseLaunchOptions(const std::vector<std::string>& args) {
  LaunchOptions o;
  bool chartOrDelayGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns at once, past the check after the loop: "--chart 2 --help" gives the help, while
    // "--chart 9 --help" throws before getting here.
    if (a == "-h" || a == "--help") {
      o.help = true;
      return o;
    }
    if (a.rfind("--", 0) != 0) throw LaunchOptionsError("unexpected argument '" + a + "'");
    std::string name = a;
    std::optional<std::string> value;
    // Only the first "=" splits: "--screenshot=a=b.png" names the file "a=b.png". "--screenshot="
    // gives an empty value, not a missing one, so the branches below must cope with empty text.
    if (auto eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
    }
    // Checked before the value is looked for, so a mistyped option is reported as unknown rather
    // than as lacking a value.
    if (name != "--device" && name != "--screenshot" && name != "--screenshot-after" && name != "--chart")
      throw LaunchOptionsError("unknown option '" + name + "'");
    if (!value) {
      // A following option is not a value: "--screenshot --chart 2" lacks the path.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) value = args[++i];
      else throw LaunchOptionsError(name + " needs a value");
    }
    const std::string& v = *value;
    if (name == "--device") {
      auto p = engine::findDeviceProfile(v);
      if (!p) throw LaunchOptionsError("unknown device '" + v + "'; the devices are " + deviceNames());
      o.device = *p;
    } else if (name == "--screenshot") {
      if (v.empty()) throw LaunchOptionsError("--screenshot needs a file name");
      o.screenshot = v;
    } else if (name == "--screenshot-after") {
      auto ms = wholeNumber<double>(v);
      if (!ms || !std::isfinite(*ms) || *ms < 0)
        throw LaunchOptionsError("--screenshot-after takes milliseconds, 0 or more, not '" + v + "'");
      o.screenshotAfterMs = *ms;
      chartOrDelayGiven = true;
    } else {
      auto n = wholeNumber<int>(v);
      if (!n || *n < 1 || *n > 4)
        throw LaunchOptionsError("--chart takes 1 (consonants), 2 (vowels), 3 (tone marks) or 4 (numerals), not '" +
                                 v + "'");
      o.chart = *n;
      chartOrDelayGiven = true;
    }
  }
  // The flag is needed because the fields can't tell: "--screenshot-after 3000" leaves the same
  // number as the default.
  if (chartOrDelayGiven && o.screenshot.empty())
    throw LaunchOptionsError("--chart and --screenshot-after go with --screenshot (a window starts as the app does)");
  return o;
}

std::string launchUsage(const std::string& program) {
  std::string s = "Usage: " + program + " [--device NAME] [--screenshot PATH [--screenshot-after MS] [--chart N]]\n";
  s += "\n"
       "The alphabet chart in a window. The content area is the device profile's pixels,\n"
       "shown letterboxed. Escape is the device back key: press it twice to leave.\n"
       "\n"
       "Options:\n"
       "  --device NAME          the device profile (default desktop):\n";
  for (auto& p : engine::deviceProfiles()) {
    std::string line = "                           " + p.name;
    // Descriptions line up at column 38: a line of 34 characters gets 4 spaces, and one of 38 or
    // more still gets one.
    line.append(line.size() < 38 ? 38 - line.size() : 1, ' ');
    s += line + p.description + "\n";
  }
  s += "  --screenshot PATH      no window: run on the virtual clock, draw with the software\n"
       "                         renderer at the profile's size, write a PNG to PATH and exit\n"
       "  --screenshot-after MS  virtual time from start-up to the picture (default 3000)\n"
       "  --chart N              show chart N for the picture: 1 consonants, 2 vowels,\n"
       "                         3 tone marks, 4 numerals\n"
       "  -h, --help             print this and exit\n"
       "\n";
  const std::string folder(CHART_FOLDER_NAME);
  s += "Settings live in settings.json in the documents directory: $APP_DOCUMENTS_DIR, else\n"
       "$XDG_DATA_HOME/" + folder + ", else ~/.local/share/" + folder + ". Delete the file to start\n"
       "as a new user (the first start asks for the language); its \"language\" is 1 for\n"
       "English, 2 for Thai. A screenshot run uses a fresh scratch directory, removed\n"
       "afterwards, unless $APP_DOCUMENTS_DIR is set: without --chart the picture is a\n"
       "first start (the language choice), with --chart a returning English user's chart.\n";
  return s;
}

}  // namespace chart
