/*
 * Checks device profiles and the per-runtime native services. The profile tests need no runtime:
 * they look a device up by name or command line, then check the arithmetic that classifies its
 * screen, sizes a window for it and maps window points back to content. The service tests each
 * build a Harness and reach the services through Native::of with its runtime, so URLs, flags and
 * back-key handlers recorded there belong to that harness alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/native/device.h"
#include "engine/native/native.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

TEST(DeviceProfile, ScreenClassesOfTheProfiles) {
  struct Case {
    const char* name;
    int w, h;
    ScreenClass cls;
  };
  const Case cases[] = {
      {"phone", 640, 1136, ScreenClass::Wide},       {"tallphone", 1125, 2436, ScreenClass::Wide},
      {"tablet", 768, 1024, ScreenClass::Tablet},    {"ereader", 800, 1280, ScreenClass::WideEReader},
      {"desktop", 768, 1024, ScreenClass::Tablet},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = findDeviceProfile(c.name);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->pixelWidth, c.w);
    EXPECT_EQ(p->pixelHeight, c.h);
    EXPECT_EQ(screenClassOf(p->pixelWidth, p->pixelHeight), c.cls);
    EXPECT_FALSE(p->platformName.empty());
    EXPECT_FALSE(p->model.empty());
    EXPECT_FALSE(p->deviceId.empty());
  }
  // The notched phone's ratio lies in the narrow band that marks it.
  double r = findDeviceProfile("tallphone")->ratio();
  // 2436 / 1125 is about 2.1653, height over width.
  EXPECT_TRUE(r > 2.165 && r < 2.166);
  // Class bounds are strict: 1.6 is the e-reader class, 1.65 the wide class.
  EXPECT_EQ(screenClassOf(1000, 1600), ScreenClass::WideEReader);
  EXPECT_EQ(screenClassOf(1000, 1650), ScreenClass::Wide);
  // A ratio of 1.599 falls just short of 1.6, so one pixel of height changes the class.
  EXPECT_EQ(screenClassOf(1000, 1599), ScreenClass::Tablet);
}

TEST(DeviceProfile, ChosenOnTheCommandLine) {
  const char* a1[] = {"chart", "--device", "tablet"};
  EXPECT_EQ(deviceFromArgs(3, a1).name, "tablet");
  const char* a2[] = {"chart", "--device=ereader", "--other"};
  EXPECT_EQ(deviceFromArgs(3, a2).model, "KFTT");
  const char* a3[] = {"chart"};
  EXPECT_EQ(deviceFromArgs(1, a3).name, "desktop");
  EXPECT_TRUE(deviceFromArgs(1, a3).isSimulator);
  const char* bad[] = {"chart", "--device", "toaster"};
  EXPECT_THROW(deviceFromArgs(3, bad), std::invalid_argument);
  const char* missing[] = {"chart", "--device"};
  // The count of 2 ends the arguments at the flag, so no device name follows it.
  EXPECT_THROW(deviceFromArgs(2, missing), std::invalid_argument);
}

TEST(DeviceProfile, LetterboxAndWindowFit) {
  // A tall phone on a landscape desktop: the window keeps the content's shape.
  int ww = 0, wh = 0;
  fitWindow(1125, 2436, 1920, 1080, ww, wh);
  EXPECT_EQ(wh, 972);
  // At 972 high the exact width is about 448.9; the tolerance allows for a whole-pixel width.
  EXPECT_NEAR(static_cast<double>(ww) / wh, 1125.0 / 2436, 0.002);
  // Small content is never blown up.
  fitWindow(640, 1136, 3840, 2160, ww, wh);
  EXPECT_EQ(ww, 640);
  EXPECT_EQ(wh, 1136);
  // A 768x1024 content in a 1000x1000 window: bars left and right.
  Letterbox lb = letterbox(768, 1024, 1000, 1000);
  EXPECT_DOUBLE_EQ(lb.scale, 1000.0 / 1024);
  EXPECT_EQ(lb.h, 1000);
  // 768 * 1000 / 1024 = 750, which leaves 250 pixels, 125 for each bar.
  EXPECT_EQ(lb.w, 750);
  EXPECT_EQ(lb.x, 125);
  EXPECT_EQ(lb.y, 0);
  double cx, cy;
  // The window's centre must map to the content's centre: (500 - 125) / 0.9765625 = 384 and 500 /
  // 0.9765625 = 512.
  windowToContent(lb, 125 + 375, 500, cx, cy);
  EXPECT_NEAR(cx, 384, 1e-9);
  EXPECT_NEAR(cy, 512, 1e-9);
}

TEST(NativeServices, OpenUrlIdleStatusExit) {
  Harness h;
  Native& n = Native::of(h.rt());
  EXPECT_EQ(&n, &Native::of(h.rt()));
  EXPECT_TRUE(n.openURL("market://details?id=org.example.chart"));
  EXPECT_FALSE(n.openURL(""));
  // The refused empty URL leaves no entry in the record.
  EXPECT_EQ(n.openedURLs(), std::vector<std::string>{"market://details?id=org.example.chart"});
  n.setIdleTimer(false);
  EXPECT_FALSE(n.idleTimer());
  n.setStatusBarHidden(true);
  EXPECT_TRUE(n.statusBarHidden());
  EXPECT_FALSE(n.exitRequested());
  n.requestExit();
  EXPECT_TRUE(n.exitRequested());
  EXPECT_TRUE(h.rt().quitRequested());
}

TEST(NativeServices, FreshServicesForEachRuntime) {
  for (int i = 0; i < 2; ++i) {
    Harness h;
    // The second pass would find the first pass's URL here if services outlived their runtime.
    EXPECT_TRUE(Native::of(h.rt()).openedURLs().empty());
    Native::of(h.rt()).openURL("https://example.org/" + std::to_string(i));
  }
}

TEST(NativeServices, BackKeyGoesToModalThenMostRecentHandler) {
  Harness h;
  Native& n = Native::of(h.rt());
  std::vector<std::string> seen;
  // Builds a handler that logs its name on key release and returns claim. The name and claim are
  // captured by value because these parameters end when onUp returns; seen is shared by reference.
  auto onUp = [&](const char* who, bool claim) {
    return [&seen, who, claim](KeyEvent& e) {
      if (e.phase != KeyPhase::Up) return false;
      seen.push_back(who);
      return claim;
    };
  };
  n.pushBackHandler(onUp("app", true));
  auto screen = n.pushBackHandler(onUp("screen", false));
  auto alert = n.pushBackHandler(onUp("alert", true), true);
  n.pushBackHandler(onUp("late", false));  // ordinary, but pushed after the modal one
  h.key("back");
  EXPECT_EQ(seen, (std::vector<std::string>{"alert"}));
  n.removeBackHandler(alert);
  seen.clear();
  h.key("back");
  // Newest first: "late" and "screen" return false and pass the key on, then "app" claims it.
  EXPECT_EQ(seen, (std::vector<std::string>{"late", "screen", "app"}));
  n.removeBackHandler(screen);
  seen.clear();
  h.key("escape");  // not the back key
  EXPECT_TRUE(seen.empty());
}
