#pragma once
// Screen class and device detection, settled once before anything else runs.
//
// The screen class follows r = pixel height / pixel width, tested from the
// top with strict bounds: r < 1.6 tablet ("@ipad"), r < 1.65 wide e-reader,
// else wide. The device flags follow the ratio and the model name.

#include <string>

#include "engine/native/device.h"

namespace chart {

// The kind comes from the engine's device profile (engine::screenClassOf);
// the chart adds the globals the game entry's screens read.
struct ScreenClass {
  engine::ScreenClass kind = engine::ScreenClass::Wide;
  std::string ImgSuffix;     // "@ipad" on the tablet class, else ""
  bool IsIpad = false;
  bool IsWideScreen = false;
  bool IsKindleHD = false;
};
ScreenClass screenClassFor(int pixelWidth, int pixelHeight);

struct DeviceFlags {
  std::string model;
  bool isSimulator = false;
  bool isTall = false;     // ratio > 1.5
  bool isiPhoneX = false;  // 2.165 < ratio < 2.166
  bool isApple = false;    // the model name begins with "iP"
  bool is_iPad = false;
  bool isAndroid = false;
  bool isGoogle = false;
  bool isKindleFire = false;
  bool isNook = false;
};
DeviceFlags detectDevice(const std::string& model, int pixelWidth, int pixelHeight, bool simulator);

// pixel height / pixel width; 0 for a zero width.
double screenRatio(int pixelWidth, int pixelHeight);

}  // namespace chart
