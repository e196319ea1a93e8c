// The window frame of each device profile: the content area (the profile's
// pixels) drawn by the software renderer, scaled into a desktop window and
// letterboxed; each frame is compared with the golden
// tests/golden/engine/window-<profile>.png.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/backend/canvas.h"
#include "engine/backend/software_renderer.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/native/alert.h"
#include "engine/native/device.h"
#include "engine/scene/scene_manager.h"
#include "engine/widget/button.h"
#include "engine/widget/slider.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

constexpr std::uint32_t kBars = 0xff202020;

// A screen of the chart's kind laid out in fractions of the content size.
class DemoScene : public Scene {
 public:
  explicit DemoScene(const DeviceProfile& p) : p_(p) {}
  void create(SceneEvent& e) override {
    const double W = p_.pixelWidth, H = p_.pixelHeight;
    auto bg = Rect::make(W, H);
    bg->setAnchor(0, 0);
    bg->setFillColor(0.93, 0.95, 0.98);
    e.view->insert(bg);
    auto bar = Rect::make(W, H * 0.08);
    bar->setAnchor(0, 0);
    bar->setFillColor(0.95, 0.45, 0.3);
    e.view->insert(bar);
    auto title = Text::make("ก ข ค  " + p_.name, "Loma", H * 0.035);
    title->setFillColor(1, 1, 1);
    title->setPosition(W / 2, H * 0.04);
    e.view->insert(title);
    auto info = Text::make(std::to_string(p_.pixelWidth) + " x " + std::to_string(p_.pixelHeight) + ", " +
                               screenClassName(screenClassOf(p_.pixelWidth, p_.pixelHeight)) + " class",
                           "Loma", H * 0.025);
    info->setFillColor(0.2, 0.2, 0.2);
    info->setPosition(W / 2, H * 0.14);
    e.view->insert(info);
    // Nine-slice cards from a small sheet.
    SurfacePtr s = makeSurface(18, 18);
    SDL_FillRect(s.get(), nullptr, 0xffb0b0b0);
    SDL_Rect inner{3, 3, 12, 12};
    SDL_FillRect(s.get(), &inner, 0xffffffff);
    SheetOptions so;
    so.frameWidth = so.frameHeight = 6;
    auto sheet = ImageSheet::make(pictureFromSurface(s), so);
    for (int i = 0; i < 6; ++i) {
      ButtonOptions bo;
      bo.sheet = sheet;
      bo.width = W * 0.4;
      bo.height = H * 0.12;
      bo.x = W * (i % 2 ? 0.72 : 0.28);
      bo.y = H * (0.27 + 0.14 * (i / 2));
      bo.label = std::string(i % 2 ? "ง" : "จ") + " " + std::to_string(i + 1);
      bo.font = "Loma";
      bo.fontSize = H * 0.04;
      e.view->insert(Button::make(bo));
    }
    SliderOptions sl;
    sl.width = W * 0.6;
    sl.left = W * 0.2;
    sl.top = H * 0.7;
    sl.value = 70;
    auto slider = Slider::make(sl);
    e.view->insert(slider);
  }

 private:
  DeviceProfile p_;
};

// The content scaled into a window of winW x winH with bars, as the window
// renderer shows it.
SurfacePtr windowFrame(SDL_Surface* content, int winW, int winH, Letterbox& lb) {
  SurfacePtr frame = makeSurface(winW, winH);
  SDL_FillRect(frame.get(), nullptr, kBars);
  lb = letterbox(content->w, content->h, winW, winH);
  SDL_Rect dst{lb.x, lb.y, lb.w, lb.h};
  SDL_SetSurfaceBlendMode(content, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(content, nullptr, frame.get(), &dst);
  return frame;
}

}  // namespace

TEST(WindowFrame, EachScreenClassLetterboxedInADesktopWindow) {
  // A desktop window of 16:10; portrait content gets bars left and right.
  const int winW = 960, winH = 600;
  for (const char* name : {"phone", "tallphone", "tablet", "ereader", "desktop"}) {
    SCOPED_TRACE(name);
    DeviceProfile p = *findDeviceProfile(name);
    testing_support::HarnessOptions ho;
    ho.width = p.pixelWidth;
    ho.height = p.pixelHeight;
    ho.renderer = std::make_unique<SoftwareRenderer>(p.pixelWidth, p.pixelHeight);
    auto* sw = static_cast<SoftwareRenderer*>(ho.renderer.get());
    Harness h(std::move(ho));
    SceneManager scenes(h.rt());
    scenes.addScene("demo", [p] { return std::make_shared<DemoScene>(p); });
    scenes.gotoScene("demo");
    Alerts::of(h.rt()).show("แจ้งเตือน", "The alert stands on the top layer.", {"Cancel", "OK"});
    h.frame();
    ASSERT_NE(sw->surface(), nullptr);

    Letterbox lb;
    SurfacePtr frame = windowFrame(sw->surface(), winW, winH, lb);
    // The whole content shows, scaled alike in both directions, centred.
    EXPECT_EQ(lb.h, winH);
    EXPECT_NEAR(static_cast<double>(lb.w) / lb.h, static_cast<double>(p.pixelWidth) / p.pixelHeight, 0.01);
    EXPECT_NEAR(lb.x, (winW - lb.w) / 2, 1);
    EXPECT_EQ(surfacePixel(frame.get(), 2, winH / 2), kBars);
    EXPECT_EQ(surfacePixel(frame.get(), winW - 3, winH / 2), kBars);
    EXPECT_NE(surfacePixel(frame.get(), lb.x + 2, lb.y + 2), kBars);   // the title bar's corner
    EXPECT_NE(surfacePixel(frame.get(), lb.x + lb.w - 3, winH - 3), kBars);

    // The fitted window on a 1920x1080 desktop keeps the content's shape.
    int fw = 0, fh = 0;
    fitWindow(p.pixelWidth, p.pixelHeight, 1920, 1080, fw, fh);
    EXPECT_LE(fh, 972);
    EXPECT_NEAR(static_cast<double>(fw) / fh, static_cast<double>(p.pixelWidth) / p.pixelHeight, 0.01);
    EXPECT_TRUE(testing_support::matchesGolden(frame.get(), std::string("engine/window-") + name));
  }
}
