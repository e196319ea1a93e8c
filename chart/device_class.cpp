/*
 * Turns pixel size and model name into plain flag structs, holding no state between calls. The
 * class comes from the engine's kind alone, while the device flags combine the model prefix with
 * the height to width ratio.
 */
#include "chart/device_class.h"

namespace chart {

namespace {
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
}  // namespace

double screenRatio(int pixelWidth, int pixelHeight) {
  return pixelWidth > 0 ? static_cast<double>(pixelHeight) / pixelWidth : 0.0;
}

ScreenClass screenClassFor(int pixelWidth, int pixelHeight) {
  ScreenClass c;
  c.kind = engine::screenClassOf(pixelWidth, pixelHeight);
  switch (c.kind) {
    case engine::ScreenClass::Tablet:
      c.ImgSuffix = "@ipad";
      c.IsIpad = true;
      break;
    case engine::ScreenClass::WideEReader:
      // A wide e-reader also counts as a wide screen, so test IsKindleHD first where the two
      // differ.
      c.IsWideScreen = true;
      c.IsKindleHD = true;
      break;
    case engine::ScreenClass::Wide:
      c.IsWideScreen = true;
      break;
  }
  return c;
}

DeviceFlags detectDevice(const std::string& model, int pixelWidth, int pixelHeight, bool simulator) {
  DeviceFlags d;
  d.model = model;
  d.isSimulator = simulator;
  double r = screenRatio(pixelWidth, pixelHeight);
  d.isTall = r > 1.5;
  // 1125 x 2436 gives 2.1653, inside this narrow band, so isTall is set too.
  d.isiPhoneX = r > 2.165 && r < 2.166;
  if (startsWith(model, "iP")) {
    d.isApple = true;
    d.is_iPad = startsWith(model, "iPad");
  } else {
    d.isAndroid = true;
    d.isGoogle = true;
    // isGoogle stays set just for Android models matching neither this test nor the Nook one.
    if (model == "Kindle Fire" || model == "WFJWI" || startsWith(model, "KF")) {
      d.isKindleFire = true;
      d.isGoogle = false;
    }
    if (startsWith(model, "Nook") || startsWith(model, "BNRV")) {
      d.isNook = true;
      d.isGoogle = false;
    }
  }
  return d;
}

}  // namespace chart
