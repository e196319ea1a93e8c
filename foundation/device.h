#pragma once
// The device the game runs on and the visible part of its content area,
// filled by device detection and the display set-up at start-up.

#include <string>

// The device table of device detection; every flag false until it runs.
struct Device {
  bool isApple = false;      // an Apple device
  bool isAndroid = false;    // any other device
  bool isGoogle = false;
  bool isKindleFire = false;
  bool isNook = false;
  bool is_iPad = false;      // an Apple tablet
  bool isTall = false;
  bool isSimulator = false;  // running in the desktop simulator
  bool isiPhoneX = false;
  std::string model;
  // Longer side of the display in inches; 0 when the system gives none.
  double displayInches = 0;
};
Device& device();

// The visible rectangle of the letterboxed content area (content px).
struct ContentRect {
  double top = 0, left = 0, bottom = 0, right = 0, width = 0, height = 0;
};
ContentRect& ContentBounds();

// Letterbox margins: half the difference between content and visible size.
struct Bleed {
  double x = 0, y = 0;
};
Bleed& Bleeds();
