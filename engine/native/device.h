#pragma once
// The device profile: what the platform reports about the device the app
// runs on. On a desktop the profile is chosen with `--device NAME`, so every
// screen class can be tried: the content area equals the profile's pixels,
// and the window shows it scaled to fit the desktop screen, letterboxed.

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DeviceProfile {
  std::string name;             // the --device name
  std::string platformName;     // "iPhone OS", "Android", "Mac OS X", "Win", "Linux"
  std::string platformVersion;  // "12.4", "9", ...
  std::string model;            // "iPhone", "iPad", "KFTT", ...
  std::string architecture;     // "arm64", "x86_64", ...
  bool isSimulator = false;
  int pixelWidth = 768;
  int pixelHeight = 1024;
  std::string deviceId;       // stable per device
  std::string localeCountry;  // ISO 3166 code, "TH"
  std::string storeName;      // "apple", "google", "amazon", "none"
  double screenInches = 0;    // diagonal; 0 when unknown
  std::string description;    // one line for people

  std::string environment() const { return isSimulator ? "simulator" : "device"; }
  double ratio() const { return pixelWidth > 0 ? static_cast<double>(pixelHeight) / pixelWidth : 0; }
};

// The built-in profiles: "phone" (640x1136), "tallphone" (notched, 1125x2436),
// "tablet" (768x1024), "ereader" (wide e-reader, 800x1280), "android"
// (720x1280) and "desktop" (the default, 768x1024, a simulator).
const std::vector<DeviceProfile>& deviceProfiles();
std::optional<DeviceProfile> findDeviceProfile(const std::string& name);
const DeviceProfile& defaultDeviceProfile();

// Reads `--device NAME` or `--device=NAME` from the command line; the
// default profile without one. Throws std::invalid_argument naming the known
// profiles for an unknown name or a missing value.
DeviceProfile deviceFromArgs(int argc, const char* const* argv);

// The profile the process runs with (the default until set).
const DeviceProfile& device();
void setDevice(DeviceProfile p);

// The screen classes, by pixel height / width: below 1.6 the tablet class,
// below 1.65 the wide e-reader class, else the wide class.
enum class ScreenClass { Tablet, WideEReader, Wide };
ScreenClass screenClassOf(int pixelWidth, int pixelHeight);
const char* screenClassName(ScreenClass c);

// How content of one size is shown in a window of another: scaled alike in
// both directions so all of it stays visible, centred, bars on two sides.
struct Letterbox {
  double scale = 1;
  int x = 0, y = 0;  // top-left of the content in the window
  int w = 0, h = 0;  // the content's size in the window
};
Letterbox letterbox(int contentW, int contentH, int windowW, int windowH);
// Window point -> content point through a letterbox.
inline void windowToContent(const Letterbox& lb, double wx, double wy, double& cx, double& cy) {
  cx = (wx - lb.x) / lb.scale;
  cy = (wy - lb.y) / lb.scale;
}

// The window size for content on a desktop screen: the largest size of the
// content's shape that fits in `usable` (a fraction) of the screen, never
// larger than the content itself.
void fitWindow(int contentW, int contentH, int screenW, int screenH, int& windowW, int& windowH,
               double usable = 0.9);

}  // namespace engine
