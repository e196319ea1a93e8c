/*
 * Holds a table of built-in device profiles and the process's current one, and does the arithmetic
 * that fits content into a window. The table is built on first use and stays constant; the current
 * profile starts as a copy of its first entry. deviceFromArgs() only returns a profile, so the
 * caller has to hand it to setDevice() before device() reports it.
 */
#include "engine/native/device.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
std::vector<DeviceProfile> makeProfiles() {
  std::vector<DeviceProfile> v;
  auto add = [&](DeviceProfile p) { v.push_back(std::move(p)); };
  // Keep this entry first: defaultDeviceProfile() returns the front of the table.
  add({"desktop", "Linux", "6", "Desktop", "x86_64", true, 768, 1024, "desktop-0000", "TH", "none", 0,
       "desktop simulator, 768x1024 content"});
  add({"phone", "iPhone OS", "12.4", "iPhone", "arm64", false, 640, 1136, "phone-4f1c", "TH", "apple", 4.0,
       "4-inch phone, 640x1136, wide class"});
  add({"tallphone", "iPhone OS", "13.3", "iPhone10,3", "arm64", false, 1125, 2436, "tallphone-9a27", "TH", "apple",
       5.8, "notched tall phone, 1125x2436, wide class"});
  add({"tablet", "iPhone OS", "12.4", "iPad", "arm64", false, 768, 1024, "tablet-2c80", "TH", "apple", 9.7,
       "tablet, 768x1024, tablet class"});
  add({"ereader", "Android", "5.1", "KFTT", "armeabi-v7a", false, 800, 1280, "ereader-77d3", "TH", "amazon", 7.0,
       "wide e-reader tablet, 800x1280, wide e-reader class"});
  add({"android", "Android", "9", "Pixel", "arm64-v8a", false, 720, 1280, "android-c3e5", "TH", "google", 5.0,
       "Android phone, 720x1280, wide class"});
  return v;
}

DeviceProfile& currentProfile() {
  static DeviceProfile p = defaultDeviceProfile();
  return p;
}

std::string knownNames() {
  std::string s;
  for (auto& p : deviceProfiles()) s += (s.empty() ? "" : ", ") + p.name;
  return s;
}
}  // namespace

const std::vector<DeviceProfile>& deviceProfiles() {
  static const std::vector<DeviceProfile> v = makeProfiles();
  return v;
}

std::optional<DeviceProfile> findDeviceProfile(const std::string& name) {
  for (auto& p : deviceProfiles())
    if (p.name == name) return p;
  return std::nullopt;
}

const DeviceProfile& defaultDeviceProfile() { return deviceProfiles().front(); }

DeviceProfile deviceFromArgs(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::optional<std::string> name;
    if (a == "--device") {
      if (i + 1 >= argc) throw std::invalid_argument("--device needs a name: " + knownNames());
      // The next argument is taken as the name whatever it looks like. The first --device decides;
      // later ones are not read.
      name = argv[i + 1];
    } else if (a.rfind("--device=", 0) == 0) {
      // 9 is the length of "--device=". With nothing after it the name is empty, matches no
      // profile and throws below.
      name = a.substr(9);
    }
    if (name) {
      auto p = findDeviceProfile(*name);
      if (!p) throw std::invalid_argument("unknown device '" + *name + "'; known: " + knownNames());
      return *p;
    }
  }
  return defaultDeviceProfile();
}

const DeviceProfile& device() { return currentProfile(); }
// Assigns in place, so references obtained earlier from device() show the new profile.
void setDevice(DeviceProfile p) { currentProfile() = std::move(p); }

ScreenClass screenClassOf(int pixelWidth, int pixelHeight) {
  // 1024/768 is 1.33, tablet; 1280/800 is exactly 1.6, so wide e-reader; 1136/640 is 1.775, wide.
  // A width of 0 gives ratio 0 and counts as tablet.
  double r = pixelWidth > 0 ? static_cast<double>(pixelHeight) / pixelWidth : 0;
  if (r < 1.6) return ScreenClass::Tablet;
  if (r < 1.65) return ScreenClass::WideEReader;
  return ScreenClass::Wide;
}

const char* screenClassName(ScreenClass c) {
  switch (c) {
    case ScreenClass::Tablet: return "tablet";
    case ScreenClass::WideEReader: return "wide e-reader";
    case ScreenClass::Wide: return "wide";
  }
  return "?";
}

Letterbox letterbox(int contentW, int contentH, int windowW, int windowH) {
  Letterbox lb;
  // The default result keeps scale at 1, so windowToContent() does not divide by zero.
  if (contentW <= 0 || contentH <= 0 || windowW <= 0 || windowH <= 0) return lb;
  // 768x1024 in a 1000x800 window: the smaller ratio is 0.78125, giving 600x800 at x 200, y 0.
  lb.scale = std::min(static_cast<double>(windowW) / contentW, static_cast<double>(windowH) / contentH);
  lb.w = std::min(windowW, static_cast<int>(std::lround(contentW * lb.scale)));
  lb.h = std::min(windowH, static_cast<int>(std::lround(contentH * lb.scale)));
  lb.x = (windowW - lb.w) / 2;
  lb.y = (windowH - lb.h) / 2;
  return lb;
}

void fitWindow(int contentW, int contentH, int screenW, int screenH, int& windowW, int& windowH, double usable) {
  // 768x1024 on a 1920x1080 screen with usable 0.9 gives 0.949, a 729x972 window. Rounding down
  // keeps it inside the usable part.
  double s = std::min({1.0, usable * screenW / contentW, usable * screenH / contentH});
  windowW = std::max(1, static_cast<int>(std::floor(contentW * s)));
  windowH = std::max(1, static_cast<int>(std::floor(contentH * s)));
}

}  // namespace engine
