// Pixels: the golden scene, clipping, masks, transforms, captures and the
// cost rules (what redraws and what re-rasterises).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/capture.h"
#include "engine/backend/software_renderer.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

const std::string kGolden = std::string(TESTS_DIR) + "/golden/";

struct Scene {
  Harness h;
  SoftwareRenderer* sw;
  Scene(int w, int h) : h(testing_support::drawingAt(w, h)), sw(static_cast<SoftwareRenderer*>(this->h.rt().renderer())) {}
  Stage& stage() { return h.stage(); }
  void frame() { h.frame(); }
  std::uint32_t px(int x, int y) { return sw->pixel(x, y); }
};

// Channels of an ARGB pixel.
int R(std::uint32_t p) { return (p >> 16) & 255; }
int G(std::uint32_t p) { return (p >> 8) & 255; }
int B(std::uint32_t p) { return p & 255; }
int A(std::uint32_t p) { return p >> 24; }

void buildGoldenScene(Stage& st) {
  st.setBackground(0.96, 0.95, 0.90);

  auto r = newRect(st, 40, 30, 60, 36);
  r->setFillColor(0.9, 0.3, 0.2);
  r->setStrokeColor(0.2, 0.1, 0.1);
  r->setStrokeWidth(3);

  auto rr = newRoundedRect(st, 130, 30, 70, 40, 12);
  rr->setFillGradient({1.0, 0.85, 0.2, 1}, {0.9, 0.4, 0.1, 1});

  auto c = newCircle(st, 205, 34, 18);
  c->setFillColor(0.2, 0.4, 0.9, 0.8);
  c->setStrokeColor(0.05, 0.1, 0.4);
  c->setStrokeWidth(2);

  auto l = newLine(st, 16, 84, 50, 112);
  l->append(84, 82);
  l->append(118, 110);
  l->setStrokeWidth(6);
  l->setStrokeColor(0.1, 0.6, 0.3);

  auto img = newImage(st, kGolden + "checker.png", 150, 96);
  img->setRotation(30);
  auto tinted = newImage(st, kGolden + "checker.png", 190, 96);
  tinted->setFillColor(1, 1, 0.3);
  tinted->setXScale(-1.5);
  auto masked = newImage(st, kGolden + "checker.png", 222, 96);
  masked->setSize(32, 32);
  masked->setMask(Mask::make(kGolden + "disc_mask.png"));
  masked->setMaskX(4);

  // A turned container clips its child to the turned box.
  auto box = newContainer(st, 232, 134, 24, 16);
  box->setRotation(-20);
  newRect(*box, 0, 0, 40, 40)->setFillColor(0.5, 0.1, 0.6);

  TextOptions t;
  t.text = "ผู้ใหญ่ น้ำ ปี่";
  t.font = "Loma";
  t.fontSize = 30;
  t.x = 100;
  t.y = 146;
  auto txt = newText(st, t);
  txt->setFillColor(0.1, 0.1, 0.2);
}

}  // namespace

TEST(Render, GoldenSceneMatchesPixelForPixel) {
  Scene s(256, 176);
  buildGoldenScene(s.stage());
  s.frame();
  // The engine's own drawing: no tolerance at all.
  EXPECT_TRUE(testing_support::matchesGolden(s.sw->surface(), "scene", {.channel = 0, .fraction = 0}));
}

TEST(Render, SameSceneTwiceGivesTheSameBytes) {
  Scene a(256, 176), b(256, 176);
  buildGoldenScene(a.stage());
  a.frame();
  buildGoldenScene(b.stage());
  b.frame();
  SDL_Surface* sa = a.sw->surface();
  SDL_Surface* sb = b.sw->surface();
  ASSERT_EQ(sa->h * sa->pitch, sb->h * sb->pitch);
  EXPECT_EQ(0, std::memcmp(sa->pixels, sb->pixels, static_cast<std::size_t>(sa->h * sa->pitch)));
}

TEST(Render, AlphaMultipliesDownTheTreeAndInvisibleDrawsNothing) {
  Scene s(40, 20);
  s.stage().setBackground(0, 0, 0);
  auto g = Group::make();
  s.stage().insert(g);
  g->setAlpha(0.5);
  auto r = newRect(*g, 10, 10, 20, 20);
  r->setFillColor(1, 1, 1);
  r->setAlpha(0.5);
  auto hidden = newRect(s.stage(), 35, 10, 10, 20);
  hidden->setVisible(false);
  s.frame();
  EXPECT_NEAR(R(s.px(10, 10)), 64, 1);  // white at 0.25 over black
  EXPECT_EQ(R(s.px(36, 10)), 0);
}

TEST(Render, ContainerClipsDrawingToItsBox) {
  Scene s(100, 100);
  s.stage().setBackground(0, 0, 0);
  auto box = newContainer(s.stage(), 50, 50, 20, 20);
  newRect(*box, 0, 0, 80, 80)->setFillColor(1, 0, 0);
  s.frame();
  EXPECT_EQ(R(s.px(50, 50)), 255);
  EXPECT_EQ(R(s.px(41, 41)), 255);
  EXPECT_EQ(R(s.px(38, 50)), 0);
  EXPECT_EQ(R(s.px(50, 61)), 0);
  // Turned, the box clips along its turned edges: the corner of the upright
  // box is outside the turned one.
  box->setRotation(45);
  s.frame();
  EXPECT_GT(R(s.px(50, 50)), 200);
  EXPECT_EQ(R(s.px(41, 41)), 0);
  EXPECT_GT(R(s.px(50, 37)), 200);  // the turned box's top corner reaches up to y 36
}

TEST(Render, MaskCoverageMultipliesAndFollowsMaskX) {
  Scene s(100, 60);
  s.stage().setBackground(0, 0, 0);
  // A group masked by a disc (32 px, solid within 10 px of its centre).
  auto g = Group::make();
  s.stage().insert(g);
  g->setPosition(30, 30);
  newRect(*g, 20, 0, 100, 60)->setFillColor(0, 1, 0);
  g->setMask(Mask::make(kGolden + "disc_mask.png"));
  s.frame();
  EXPECT_GT(G(s.px(30, 30)), 250);  // centre of the disc
  EXPECT_EQ(G(s.px(17, 17)), 0);    // outside the disc, inside the mask picture
  EXPECT_EQ(G(s.px(60, 30)), 0);    // outside the mask picture
  g->setProperty(engine::Prop::MaskX, 30);
  s.frame();
  EXPECT_EQ(G(s.px(30, 30)), 0);
  EXPECT_GT(G(s.px(60, 30)), 250);
  EXPECT_EQ(g->getProperty(engine::Prop::MaskX).value(), 30);
}

TEST(Render, TintMultipliesImageAndNegativeScaleMirrors) {
  Scene s(60, 40);
  auto img = newImage(s.stage(), kGolden + "checker.png", 20, 20);
  ASSERT_TRUE(img);
  s.frame();
  // Top-left cell of the checker is red, the next cell to the right blue.
  std::uint32_t left = s.px(10, 10), right = s.px(15, 10);
  EXPECT_GT(R(left), 200);
  EXPECT_GT(B(right), 200);
  img->setXScale(-1);
  s.frame();
  // Mirrored about the centre: x 10 now shows what was at x 29 (half alpha
  // column over black) and x 25 what was at x 14.
  EXPECT_GT(B(s.px(25, 10)), 200);
  img->setXScale(1);
  img->setFillColor(0, 1, 1);
  s.frame();
  EXPECT_EQ(R(s.px(10, 10)), 0);
  EXPECT_EQ(G(s.px(10, 10)), 40);
}

TEST(Render, CaptureOfAnObjectIsItsContentBoundsWithTransparency) {
  Scene s(100, 100);
  auto c = newCircle(s.stage(), 50, 50, 10);
  c->setFillColor(1, 0, 0);
  SurfacePtr shot = renderToSurface(*c);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, 20);
  EXPECT_EQ(shot->h, 20);
  EXPECT_EQ(A(surfacePixel(shot.get(), 0, 0)), 0);  // outside the disc
  std::uint32_t mid = surfacePixel(shot.get(), 10, 10);
  EXPECT_EQ(A(mid), 255);
  EXPECT_EQ(R(mid), 255);

  auto img = renderToImage(*c);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width(), 20);

  auto dir = testing_support::makeTempDir("capture");
  EXPECT_TRUE(captureToFile(s.stage(), (dir / "stage.png").string()));
  EXPECT_TRUE(captureToFile(s.stage(), (dir / "stage.JPG").string()));
  EXPECT_FALSE(captureToFile(s.stage(), (dir / "stage.bmp").string()));
  SurfacePtr back = adoptSurface(IMG_Load((dir / "stage.png").string().c_str()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->w, 100);
  EXPECT_GT(R(surfacePixel(back.get(), 50, 50)), 250);
  std::filesystem::remove_all(dir);
}

TEST(Render, UnchangedFramesDoNotRenderAndColourChangesDoNotRerasterise) {
  Scene s(100, 100);
  auto c = newCircle(s.stage(), 50, 50, 10);
  auto t = newText(s.stage(), {.text = "ไก่", .x = 20, .y = 20, .font = "Loma", .fontSize = 20});
  s.frame();
  int frames = s.sw->frames();
  s.h.advance(200);
  EXPECT_EQ(s.sw->frames(), frames) << "nothing changed, nothing drawn";
  // Setters that change nothing do not redraw.
  c->setFillColor(1, 1, 1);
  c->setPosition(50, 50);
  t->setText("ไก่");
  s.frame();
  EXPECT_EQ(s.sw->frames(), frames);

  int cr = c->rasterCount(), tr = t->rasterCount();
  c->setFillColor(0, 1, 0);
  t->setFillColor(1, 0, 0);
  c->translate(5, 0);
  s.frame();
  EXPECT_EQ(s.sw->frames(), frames + 1);
  EXPECT_EQ(c->rasterCount(), cr);
  EXPECT_EQ(t->rasterCount(), tr);
  EXPECT_GT(G(s.px(55, 50)), 250);

  c->setRadius(12);
  t->setText("ไข่");
  s.frame();
  EXPECT_EQ(c->rasterCount(), cr + 1);
  EXPECT_EQ(t->rasterCount(), tr + 1);
}

TEST(Render, ObjectsMayOutliveTheirRenderer) {
  std::shared_ptr<Circle> keep;
  {
    Scene s(50, 50);
    keep = newCircle(s.stage(), 25, 25, 10);
    s.frame();
  }
  // Its texture went with the renderer; drawing with a new one works.
  Scene s2(50, 50);
  s2.stage().insert(keep);
  s2.frame();
  EXPECT_GT(R(s2.px(25, 25)), 250);
}

TEST(Render, WindowRendererLetterboxesAndCapturesTheContentArea) {
  // A 200x100 content area in a 400x400 window: scaled by 2, bars above and below.
  HarnessOptions o;
  o.width = 200;
  o.height = 100;
  auto win = std::make_unique<WindowRenderer>(200, 100, WindowOptions{.title = "test", .width = 400, .height = 400});
  if (!win->ok()) GTEST_SKIP() << "no video driver";
  WindowRenderer* w = win.get();
  o.renderer = std::move(win);
  Harness h(std::move(o));
  h.stage().setBackground(0, 0, 1);
  newRect(h.stage(), 50, 50, 20, 20)->setFillColor(1, 0, 0);
  h.frame();
  Point c = w->windowToContent(100, 100);
  EXPECT_DOUBLE_EQ(c.x, 50);
  EXPECT_DOUBLE_EQ(c.y, 0);
  auto dir = testing_support::makeTempDir("window");
  std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(h.screenshot(path));
  SurfacePtr shot = adoptSurface(IMG_Load(path.c_str()));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, 400);
  EXPECT_EQ(shot->h, 200);
  EXPECT_GT(R(surfacePixel(shot.get(), 100, 100)), 250);  // the rect, scaled
  EXPECT_GT(B(surfacePixel(shot.get(), 10, 10)), 250);    // background
  std::filesystem::remove_all(dir);
}

TEST(Render, WindowFramesDrawnInPartEqualWholeFrames) {
  // A 200x100 content area in a 300x400 window (scaled by 1.5, bars above
  // and below): one window draws only what changed, the other every pixel.
  // In part on an accelerated renderer (tests/support/with_xvfb.sh runs this
  // on X11's GL renderer and says so with APP_EXPECT_WINDOW_IN_PART), whole
  // on SDL's software one (the dummy driver).
  struct Side {
    std::unique_ptr<Harness> h;
    WindowRenderer* w = nullptr;
    std::shared_ptr<Rect> bar, box;
    std::shared_ptr<Circle> ball;
    std::shared_ptr<Text> label;
    std::shared_ptr<Line> ink;
  };
  auto make = [](bool whole) {
    Side s;
    HarnessOptions o;
    o.width = 200;
    o.height = 100;
    auto win =
        std::make_unique<WindowRenderer>(200, 100, WindowOptions{.title = "test", .width = 300, .height = 400});
    if (!win->ok()) return s;
    win->setWhole(whole);
    s.w = win.get();
    o.renderer = std::move(win);
    s.h = std::make_unique<Harness>(std::move(o));
    Stage& st = s.h->stage();
    st.setBackground(0.9, 0.9, 0.8);
    s.bar = newRect(st, 100, 90, 200, 20);
    s.bar->setFillColor(0.2, 0.4, 0.9);
    s.box = newRect(st, 30, 30, 24, 24);
    s.box->setFillColor(1, 0, 0);
    s.ball = newCircle(st, 60, 50, 13);
    s.ball->setFillColor(0, 0.6, 0.1);
    s.label = newText(st, {.text = "ABC", .x = 150, .y = 40, .fontSize = 18});
    s.label->setFillColor(0, 0, 0);
    // Ink drawn scaled (the window's 1.5): grown in place, then past its box.
    s.ink = newLine(st, 20, 20, 60, 20);
    s.ink->setStrokeWidth(7);
    s.ink->setStrokeColor(0.1, 0.3, 0.8);
    s.ink->append(60, 60);
    s.ink->append(20, 60);
    return s;
  };
  Side part = make(false), whole = make(true);
  if (!part.w || !whole.w) GTEST_SKIP() << "no video driver";
  const char* expect = std::getenv("APP_EXPECT_WINDOW_IN_PART");
  const bool inPart = part.w->drawsInPart();
  if (expect && *expect == '1') {
    ASSERT_TRUE(inPart) << "the window on " << SDL_GetCurrentVideoDriver() << " draws every frame whole";
  }
  auto dir = testing_support::makeTempDir("window-part");
  auto shot = [&](Side& s, const std::string& name) {
    const std::string path = (dir / (name + ".png")).string();
    EXPECT_TRUE(s.h->screenshot(path));
    return adoptSurface(IMG_Load(path.c_str()));
  };
  const std::vector<std::function<void(Side&)>> steps = {
      [](Side&) {},
      [](Side& s) { s.ball->translate(7.3, -2.6); },
      [](Side& s) { s.box->setFillColor(0.5, 0, 0.5); },
      [](Side& s) { s.label->setText("ABD"); },
      [](Side& s) { s.box->removeSelf(); },
      [](Side& s) { s.ball->translate(-30.5, 21.25); },
      [](Side& s) { newRect(s.h->stage(), 190, 5, 30, 30)->setFillColor(0, 0, 0); },  // cut by the edge
      [](Side& s) { s.ink->append(20, 30); },  // inside the ink's box
      [](Side& s) { s.ink->append(40, 40); },
      [](Side& s) { s.ink->append(90, 75); },  // past it
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    for (Side* s : {&part, &whole}) {
      steps[i](*s);
      s->h->frame();
    }
    SurfacePtr a = shot(part, "part"), b = shot(whole, "whole");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->w, 300);
    ASSERT_EQ(a->h, 150);
    int differing = 0;
    for (int y = 0; y < a->h; ++y)
      for (int x = 0; x < a->w; ++x) differing += surfacePixel(a.get(), x, y) != surfacePixel(b.get(), x, y);
    EXPECT_EQ(differing, 0);
    if (i > 0 && inPart) {
      EXPECT_LT(part.w->lastDrawnPixels(), whole.w->lastDrawnPixels() / 2);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(Render, AnchoredGroupDrawsWhereItsHitsAre) {
  Scene s(100, 100);
  s.stage().setBackground(0, 0, 0);
  auto g = Group::make();
  s.stage().insert(g);
  auto r = newRect(*g, 0, 0, 20, 20);
  r->setAnchor(0, 0);  // content spans 0..20 before anchoring
  r->setFillColor(1, 1, 1);
  g->setAnchorChildren(true);
  g->setPosition(50, 50);  // content now spans 40..60
  s.frame();
  EXPECT_EQ(R(s.px(45, 45)), 255);
  EXPECT_EQ(R(s.px(55, 55)), 255);
  EXPECT_EQ(R(s.px(65, 65)), 0);
  Bounds b = r->contentBounds();
  EXPECT_NEAR(b.xMin, 40, 1e-9);
}

TEST(Render, LineDrawnPointByPointEqualsTheWholeLineAndNeverRasterisesAgain) {
  // A spiral out from the middle: every side of the picture has to grow.
  std::vector<Point> pts;
  for (int i = 0; i < 120; ++i) {
    double a = i * 0.21, r = 4 + i * 0.7;
    pts.push_back({80 + r * std::cos(a), 80 + r * std::sin(a)});
  }
  auto build = [&](Stage& st, std::size_t n) {
    auto l = newLine(st, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
    l->setStrokeWidth(9);
    l->setStrokeColor(0.1, 0.3, 0.8);
    for (std::size_t i = 2; i < n; ++i) l->append(pts[i].x, pts[i].y);
    return l;
  };
  for (bool direct : {true, false}) {  // the canvas's own blending, and SDL's through the texture
    Scene grown(160, 160), whole(160, 160);
    if (!direct) grown.sw->canvas().setDirectTarget(nullptr), whole.sw->canvas().setDirectTarget(nullptr);
    auto l = build(grown.stage(), 2);
    grown.frame();
    for (std::size_t i = 2; i < pts.size(); ++i) {
      l->append(pts[i].x, pts[i].y);
      grown.frame();
    }
    EXPECT_EQ(l->rasterCount(), 1) << "each point adds its segment to the picture";
    build(whole.stage(), pts.size());
    whole.frame();
    SDL_Surface *a = grown.sw->surface(), *b = whole.sw->surface();
    int diff = 0;
    for (int y = 0; y < a->h; ++y)
      for (int x = 0; x < a->w; ++x) diff += surfacePixel(a, x, y) != surfacePixel(b, x, y);
    EXPECT_EQ(diff, 0) << (direct ? "direct" : "through SDL");
    EXPECT_GT(B(grown.px(80, 80)), 150);  // the ink is there
  }
}

TEST(Render, LineUnderANewZoomIsRasterisedAgain) {
  Scene s(100, 100);
  auto g = Group::make();
  s.stage().insert(g);
  auto l = newLine(*g, 10, 10, 40, 40);
  l->setStrokeWidth(6);
  s.frame();
  l->append(60, 20);
  s.frame();
  EXPECT_EQ(l->rasterCount(), 1);
  g->setXScale(1.5), g->setYScale(1.5);
  s.frame();
  EXPECT_EQ(l->rasterCount(), 2);
  EXPECT_GT(R(s.px(90, 30)), 200);  // (60, 20) at 1.5
}
