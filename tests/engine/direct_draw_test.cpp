// A canvas that writes its target's pixels itself (the software renderer's
// frame, captures) must draw exactly what SDL draws: the same bytes for
// tinted, faded, scaled and opaque pictures, over opaque and transparent
// targets, cut by the target's edges and by clips; and a picture changed in
// place (a growing line) stretched again in part only must give what SDL's
// stretch of the whole gives.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/canvas.h"
#include "engine/backend/software_renderer.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "tests/support/harness.h"

using namespace engine;

namespace {

const std::string kChecker = std::string(TESTS_DIR) + "/golden/checker.png";

// Draws g onto a w x h surface, first filled with background (alpha 0: a
// transparent target), through SDL alone or writing pixels directly.
SurfacePtr drawOnce(const Group& g, int w, int h, std::uint32_t background, bool direct) {
  SurfacePtr out = makeSurface(w, h);
  SDL_FillRect(out.get(), nullptr, background);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(out.get());
  auto gpu = std::make_shared<Gpu>(r);
  {
    Canvas canvas(gpu, w, h);
    if (direct) canvas.setDirectTarget(out.get());
    drawObject(canvas, g, Matrix{}, 1.0);
    SDL_RenderPresent(r);
  }
  gpu->release();
  gpu.reset();
  SDL_DestroyRenderer(r);
  return out;
}

int differing(const SDL_Surface* a, const SDL_Surface* b) {
  int n = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) n += surfacePixel(a, x, y) != surfacePixel(b, x, y);
  return n;
}

// Every kind of axis-aligned copy the canvas can take over, each drawn
// twice so that the second draw comes from what the first one kept.
void fill(Group& g, bool scaled) {
  for (int pass = 0; pass < 2; ++pass) {
    const double y0 = pass * 70;
    auto plain = newImage(g, kChecker, -6, y0 + 10);  // off the left edge
    auto tinted = newImage(g, kChecker, 40, y0 + 16);
    tinted->setFillColor(1, 0.6, 0.2);
    auto faded = newImage(g, kChecker, 80, y0 + 16);
    faded->setAlpha(0.37);
    auto both = newImage(g, kChecker, 120, y0 + 16);
    both->setFillColor(0.3, 0.9, 0.5, 0.8);
    auto text = newText(g, {.text = "ผู้ใหญ่", .x = 190, .y = y0 + 20, .font = "Loma", .fontSize = 26});
    text->setFillColor(0.1, 0.2, 0.7);
    auto faint = newText(g, {.text = "น้ำ", .x = 250, .y = y0 + 40, .font = "Loma", .fontSize = 22});
    faint->setAlpha(0.5);
    auto disc = newCircle(g, 40, y0 + 52, 12);
    disc->setFillColor(0.9, 0.2, 0.2, 0.7);
    auto edge = newImage(g, kChecker, 292, y0 + 60);  // off the right and bottom edges
    edge->setFillColor(0.5, 0.5, 1);
    if (scaled)
      for (auto* o : {static_cast<DisplayObject*>(plain.get()), static_cast<DisplayObject*>(tinted.get()),
                      static_cast<DisplayObject*>(faded.get()), static_cast<DisplayObject*>(both.get()),
                      static_cast<DisplayObject*>(edge.get())})
        o->setXScale(1.37), o->setYScale(0.71);
  }
}

TEST(DirectDraw, SameBytesAsSdlOverOpaqueAndTransparentTargets) {
  testing_support::Harness h;
  for (bool scaled : {false, true})
    for (std::uint32_t background : {0xFFF4F0E0u, 0x00000000u, 0x80336699u}) {
      auto g = Group::make();
      fill(*g, scaled);
      SurfacePtr viaSdl = drawOnce(*g, 300, 140, background, false);
      SurfacePtr direct = drawOnce(*g, 300, 140, background, true);
      EXPECT_EQ(0, differing(viaSdl.get(), direct.get()))
          << (scaled ? "scaled" : "1:1") << " over " << std::hex << background;
    }
}

// A picture with every alpha and colour value (soft edges: a letter's
// outline stretched over the screen) over a target of every colour, 1:1 and
// scaled, untinted and tinted: the canvas blends it itself as SDL's blit
// does.
TEST(DirectDraw, SoftEdgedPicturesBlendAsSdlBlends) {
  testing_support::Harness h;
  SurfacePtr soft = makeSurface(256, 256), under = makeSurface(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const std::uint32_t c = std::uint32_t(x) ^ std::uint32_t(y * 7);
      reinterpret_cast<std::uint32_t*>(static_cast<char*>(soft->pixels) + y * soft->pitch)[x] =
          (std::uint32_t(x) << 24) | ((c & 255) << 16) | (std::uint32_t(255 - y) << 8) | std::uint32_t(y);
      reinterpret_cast<std::uint32_t*>(static_cast<char*>(under->pixels) + y * under->pitch)[x] =
          0xFF000000u | (std::uint32_t(y) << 16) | (std::uint32_t(x) << 8) | (c & 255);
    }
  // Tinted and faded as well (a screen fading in): the modulated blend,
  // four pixels at a time and one by one at the rows' ends.
  for (const char* kind : {"1:1", "scaled", "tinted and faded", "tinted and faded, scaled"}) {
    const std::string k = kind;
    const bool scaled = k.find("scaled") != std::string::npos, tinted = k.find("tinted") != std::string::npos;
    auto g = Group::make();
    auto back = Image::make(pictureFromSurface(under));
    back->setPosition(128, 128);
    g->insert(back);
    auto top = Image::make(pictureFromSurface(soft));
    top->setPosition(128, 128);
    if (scaled) top->setSize(251, 259);
    if (tinted) top->setFillColor(0.3, 0.9, 0.55), top->setAlpha(0.61);
    g->insert(top);
    SurfacePtr viaSdl = drawOnce(*g, 256, 256, 0xFF000000u, false);
    SurfacePtr direct = drawOnce(*g, 256, 256, 0xFF000000u, true);
    EXPECT_EQ(0, differing(viaSdl.get(), direct.get())) << kind;
  }
}

// An opaque picture of every colour faded at many alphas (a screen's
// picture in a scene's fade), and a fill as faded, over a target of every
// colour, opaque and half-transparent, in rows of several lengths: the
// canvas's blends, four pixels at a time, are SDL's modulated blit and
// blending fill byte for byte.
TEST(DirectDraw, FadedOpaquePicturesBlendAsSdlBlends) {
  testing_support::Harness h;
  SurfacePtr pic = makeSurface(255, 256), under = makeSurface(256, 256);
  std::mt19937 rng(17);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      if (x < 255) reinterpret_cast<std::uint32_t*>(static_cast<char*>(pic->pixels) + y * pic->pitch)[x] =
          0xFF000000u | (rng() & 0xFFFFFFu);
      reinterpret_cast<std::uint32_t*>(static_cast<char*>(under->pixels) + y * under->pitch)[x] =
          (y < 128 ? 0xFF000000u : 0x80000000u) | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8) | (x ^ y);
    }
  for (int alpha : {1, 37, 128, 200, 254}) {
    for (int width : {255, 7, 1}) {
      auto g = Group::make();
      auto back = Image::make(pictureFromSurface(under));
      back->setPosition(128, 128);
      g->insert(back);
      SDL_Rect piece{0, 0, width, 256};
      SurfacePtr cut = makeSurface(width, 256);
      SDL_SetSurfaceBlendMode(pic.get(), SDL_BLENDMODE_NONE);
      SDL_BlitSurface(pic.get(), &piece, cut.get(), nullptr);
      auto top = Image::make(pictureFromSurface(cut));
      top->setPosition(3 + width / 2.0, 128);
      top->setAlpha(alpha / 255.0);
      g->insert(top);
      // A veil over both (a scene's film, a fill faded with its scene).
      auto veil = newRect(*g, 1, 40 + width, 253, 150);
      veil->setFillColor(0.9, 0.35, 0.05, alpha / 255.0);
      SurfacePtr viaSdl = drawOnce(*g, 256, 256, 0xFF000000u, false);
      SurfacePtr direct = drawOnce(*g, 256, 256, 0xFF000000u, true);
      EXPECT_EQ(0, differing(viaSdl.get(), direct.get())) << "alpha " << alpha << ", rows of " << width;
    }
  }
}

// A screen faded over the frame just cleared (a scene's fade: a fill and
// an opaque picture over the whole screen, then smaller things): the
// software renderer, which blends the first with the background's colour
// without writing it first, gives SDL's pixels of the clear and each blend.
TEST(DirectDraw, AScreenFadedOverTheClearedFrameIsSdlsBlend) {
  constexpr int kW = 203, kH = 150;
  testing_support::Harness h(testing_support::drawingAt(kW, kH, std::make_unique<SoftwareRenderer>(kW, kH)));
  h.stage().setBackground(51 / 255.0, 128 / 255.0, 179 / 255.0);
  SurfacePtr pic = makeSurface(90, 70);
  std::mt19937 rng(5);
  for (int y = 0; y < pic->h; ++y)
    for (int x = 0; x < pic->w; ++x)
      reinterpret_cast<std::uint32_t*>(static_cast<char*>(pic->pixels) + y * pic->pitch)[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
  for (bool veiled : {false, true})
    for (int alpha : {40, 128, 255}) {
      auto g = Group::make();
      if (veiled) {
        auto veil = newRect(*g, -3, -2, kW + 6, kH + 4);
        veil->setAnchor(0, 0);
        veil->setFillColor(0.95, 0.8, 0.3, 0.45);
      }
      auto screen = Image::make(pictureFromSurface(pic));
      screen->setAnchor(0, 0);
      screen->setPosition(-11, -3);
      screen->setSize(kW + 25, kH + 8);  // stretched past the sides
      g->insert(screen);
      newText(*g, {.text = "ผู้ใหญ่", .x = 100, .y = 70, .font = "Loma", .fontSize = 26});
      g->setAlpha(alpha / 255.0);
      h.stage().insert(g);
      h.frame();
      SurfacePtr drawn = h.picture();
      g->removeSelf();
      SurfacePtr viaSdl = drawOnce(*g, kW, kH, 0xFF3380B3u, false);
      EXPECT_EQ(0, differing(viaSdl.get(), drawn.get())) << (veiled ? "veiled, " : "") << "alpha " << alpha;
    }
}

// A clip (the box 75..225 x 40..100) cuts through pictures, texts and
// shapes, unscaled and scaled (SDL stretches only the visible part of a
// scaled picture cut by a clip, with its own rounding).
TEST(DirectDraw, ClipsCutPicturesAsSdlDoes) {
  testing_support::Harness h;
  for (bool scaled : {false, true}) {
    auto g = Group::make();
    auto box = newContainer(*g, 150, 70, 150, 60);
    auto inner = Group::make();
    inner->setPosition(-150, -70);
    box->insert(inner);
    fill(*inner, scaled);
    if (scaled)
      // Scaled pictures and texts across each edge of the box.
      for (int i = 0; i < 7; ++i) {
        auto top = newImage(*inner, kChecker, 80 + i * 21, 40 + i % 3);
        top->setSize(19 + 3 * i, 15 + 2 * i);
        auto bottom = newImage(*inner, kChecker, 80 + i * 21, 99 - i % 3);
        bottom->setSize(23 + 2 * i, 27 - i);
        auto side = newText(*inner, {.text = "high", .x = i % 2 ? 75.0 : 225.0, .y = 45.0 + i * 8, .font = "Loma",
                                     .fontSize = 14});
        side->setFillColor(1, 1, 1);
        side->setXScale(0.83), side->setYScale(0.83);
      }
    SurfacePtr viaSdl = drawOnce(*g, 300, 140, 0xFFFFFFFFu, false);
    SurfacePtr direct = drawOnce(*g, 300, 140, 0xFFFFFFFFu, true);
    int worst = 0, drawn = 0;
    for (int y = 0; y < 140; ++y)
      for (int x = 0; x < 300; ++x) {
        std::uint32_t a = surfacePixel(viaSdl.get(), x, y), b = surfacePixel(direct.get(), x, y);
        const bool inside = x >= 75 && x < 225 && y >= 40 && y < 100;
        if (!inside) {
          EXPECT_EQ(0xFFFFFFFFu, b) << x << "," << y;
        }
        drawn += b != 0xFFFFFFFFu;
        for (int sh = 0; sh < 32; sh += 8)
          worst = std::max(worst, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
      }
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(worst, 0) << (scaled ? "scaled" : "1:1");
  }
}

// A picture that an animation scales keeps only its latest sizes, and is
// drawn from memory without a renderer texture, scaled or 1:1.
TEST(DirectDraw, ScaledPicturesKeepTheirLatestSizesOnly) {
  testing_support::Harness h;
  auto g = Group::make();
  auto img = newImage(*g, kChecker, 100, 100);
  SurfacePtr out = makeSurface(200, 200);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(out.get());
  auto gpu = std::make_shared<Gpu>(r);
  {
    Canvas canvas(gpu, 200, 200);
    canvas.setDirectTarget(out.get());
    auto frame = [&](int w, int hgt) {
      img->setSize(w, hgt);
      SDL_FillRect(out.get(), nullptr, 0xFFFFFFFFu);
      drawObject(canvas, *g, Matrix{}, 1.0);
      SDL_RenderPresent(r);
    };
    for (int i = 0; i < 12; ++i) frame(20 + 13 * i, 18 + 11 * i);
    frame(163, 139);  // the last size again, from what was kept
    ASSERT_EQ(gpu->pictures.size(), 1u);
    const Texture& tex = *gpu->pictures.begin()->second.texture;
    EXPECT_EQ(tex.stretched.size(), 2u);
    EXPECT_EQ(tex.stretched.back().dw, 163);
    EXPECT_EQ(tex.stretched.back().dh, 139);
    EXPECT_FALSE(tex.made());
    SurfacePtr viaSdl = drawOnce(*g, 200, 200, 0xFFFFFFFFu, false);
    EXPECT_EQ(0, differing(viaSdl.get(), out.get()));
    // 1:1 and untinted: blitted from the picture as SDL would blit its own copy.
    img->setSize(tex.width(), tex.height());
    viaSdl = drawOnce(*g, 200, 200, 0xFFFFFFFFu, false);
    frame(tex.width(), tex.height());
    EXPECT_EQ(0, differing(viaSdl.get(), out.get()));
    EXPECT_FALSE(tex.made());
  }
  gpu->release();
  gpu.reset();
  SDL_DestroyRenderer(r);
}

// Rows of a and b (same size) that differ.
int unlikeRows(const SDL_Surface* a, const SDL_Surface* b) {
  int n = 0;
  for (int y = 0; y < a->h; ++y)
    n += std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                     static_cast<const char*>(b->pixels) + y * b->pitch, std::size_t(a->w) * 4) != 0;
  return n;
}

// SDL's own stretch of src of s onto the whole of a fresh w x h picture.
SurfacePtr sdlStretch(SDL_Surface* s, SDL_Rect src, int w, int h) {
  SurfacePtr out = makeSurface(w, h);
  EXPECT_EQ(0, SDL_SoftStretchLinear(s, &src, out.get(), nullptr));
  return out;
}

SurfacePtr copyOf(const SDL_Surface* s) {
  SurfacePtr c = makeSurface(s->w, s->h);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(static_cast<char*>(c->pixels) + y * c->pitch, static_cast<const char*>(s->pixels) + y * s->pitch,
                std::size_t(s->w) * 4);
  return c;
}

// The stretch written here for the canvas's kept copies is SDL's, byte for
// byte: stretched whole, over many sizes (shrunk to 0.99 as the ink is,
// shrunk much, enlarged, one side kept), of pictures with transparent runs
// and rows; and stretched again only where a changed rectangle of the
// source reaches, it equals SDL's whole stretch of the changed picture. The
// rectangle's pixels turn from transparent to opaque white and back, as ink
// does, and lie across the piece's edge in some cases. The reach is also
// shown to be no smaller than it must: a stretch again one row or column
// short on any side leaves unlike pixels.
TEST(DirectDraw, StretchedInPartIsSdlsWholeStretch) {
  testing_support::Harness h;
  struct Case {
    int sw, sh, dw, dh;
    SDL_Rect changed;  // in the piece's coordinates
  };
  const Case cases[] = {
      {535, 534, 530, 529, {200, 310, 60, 45}},   // the ink on the tall phone
      {698, 817, 691, 809, {0, 700, 120, 117}},   // along the left and bottom edges
      {301, 352, 249, 241, {150, 10, 30, 30}},
      {90, 90, 15, 15, {40, 40, 9, 9}},           // shrunk much
      {57, 67, 131, 154, {20, 30, 11, 7}},        // enlarged
      {64, 200, 64, 181, {10, 90, 20, 20}},       // one side kept
      {2, 40, 7, 33, {1, 10, 1, 5}},              // as narrow as it goes
      {120, 100, 119, 99, {100, 80, 40, 40}},     // across the right and bottom edges
  };
  std::mt19937 rng(43);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) + "x" +
                 std::to_string(c.dh));
    // A piece inside a larger picture, with transparent runs and rows.
    SurfacePtr pic = makeSurface(c.sw + 9, c.sh + 5);
    const SDL_Rect piece{5, 3, c.sw, c.sh};
    for (int y = 0; y < pic->h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(pic->pixels) + y * pic->pitch);
      for (int x = 0; x < pic->w; ++x) row[x] = (y % 7 == 3 || (x / 13 + y / 11) % 3 == 0) ? 0 : rng();
    }
    SurfacePtr whole = makeSurface(c.dw, c.dh);
    ASSERT_TRUE(stretchLinear(pic.get(), piece, whole.get(), {0, 0, c.dw, c.dh}));
    SurfacePtr bySdl = sdlStretch(pic.get(), piece, c.dw, c.dh);
    EXPECT_EQ(0, unlikeRows(bySdl.get(), whole.get())) << "stretched whole";
    // A part alone, into a picture of its size (no picture of the whole
    // stretch): the pixels of the whole there.
    {
      const SDL_Rect part{c.dw / 3, c.dh / 4, std::max(1, c.dw / 2), std::max(1, c.dh / 2)};
      SurfacePtr alone = makeSurface(part.w, part.h);
      ASSERT_TRUE(stretchLinearPart(pic.get(), piece, c.dw, c.dh, part, alone->pixels, alone->pitch));
      int unlike = 0;
      for (int y = 0; y < part.h; ++y)
        unlike += std::memcmp(static_cast<const char*>(alone->pixels) + y * alone->pitch,
                              static_cast<const char*>(bySdl->pixels) + (part.y + y) * bySdl->pitch + part.x * 4,
                              std::size_t(part.w) * 4) != 0;
      EXPECT_EQ(0, unlike) << "a part alone";
    }
    for (std::uint32_t ink : {0xFFFFFFFFu, 0x00000000u}) {
      // The changed rectangle, in the picture's coordinates, cut by it.
      SDL_Rect changed{piece.x + c.changed.x, piece.y + c.changed.y, c.changed.w, c.changed.h};
      const SDL_Rect all{0, 0, pic->w, pic->h};
      SDL_IntersectRect(&changed, &all, &changed);
      for (int y = changed.y; y < changed.y + changed.h; ++y)
        for (int x = changed.x; x < changed.x + changed.w; ++x)
          reinterpret_cast<std::uint32_t*>(static_cast<char*>(pic->pixels) + y * pic->pitch)[x] = ink;
      const SDL_Rect reach = stretchReach(piece, c.dw, c.dh, changed);
      ASSERT_GT(reach.w, 0);
      ASSERT_GT(reach.h, 0);
      SurfacePtr before = copyOf(whole.get());
      ASSERT_TRUE(stretchLinear(pic.get(), piece, whole.get(), reach));
      bySdl = sdlStretch(pic.get(), piece, c.dw, c.dh);
      EXPECT_EQ(0, unlikeRows(bySdl.get(), whole.get())) << "stretched in part, ink " << std::hex << ink;
      // One row or column short on any side is not enough.
      const SDL_Rect shorter[] = {{reach.x + 1, reach.y, reach.w - 1, reach.h},
                                  {reach.x, reach.y + 1, reach.w, reach.h - 1},
                                  {reach.x, reach.y, reach.w - 1, reach.h},
                                  {reach.x, reach.y, reach.w, reach.h - 1}};
      for (const SDL_Rect& r : shorter) {
        if (r.w <= 0 || r.h <= 0) continue;
        SurfacePtr part = copyOf(before.get());
        ASSERT_TRUE(stretchLinear(pic.get(), piece, part.get(), r));
        EXPECT_GT(unlikeRows(bySdl.get(), part.get()), 0) << "short at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
      }
      whole = copyOf(bySdl.get());
    }
  }
  // A change outside the piece reaches nothing of it.
  EXPECT_EQ(0, stretchReach({10, 10, 50, 50}, 40, 40, {70, 10, 5, 5}).w);
}

// A line drawn scaled (its picture made at a quarter power of two and drawn
// at 0.99 of it, as the ink is on the tall phone) grows point by point
// through the software renderer. Once its box stops growing, a frame draws
// only what the new segment reaches, from the kept stretched copy stretched
// again there; every frame is what SDL draws of the whole line, drawn at once.
TEST(DirectDraw, ALineGrownInPartIsDrawnAsSdlDrawsItWhole) {
  constexpr int kW = 320, kH = 300;
  testing_support::Harness h(testing_support::drawingAt(kW, kH, std::make_unique<SoftwareRenderer>(kW, kH)));
  auto* renderer = static_cast<SoftwareRenderer*>(h.rt().renderer());
  Stage& st = h.stage();
  st.setBackground(1, 1, 1);
  auto g = Group::make();
  g->setPosition(7.3, 5.6);
  g->setXScale(0.99), g->setYScale(0.99);
  st.insert(g);
  // Round the frame first (the box grows), then to and fro inside it.
  std::vector<Point> pts = {{20, 20}, {280, 24}, {284, 270}, {24, 266}, {22, 30}};
  for (int i = 0; i < 24; ++i) pts.push_back({60.0 + (i % 2) * 170 + i, 50.0 + i * 8.5});
  auto line = newLine(*g, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
  line->setStrokeWidth(17);
  line->setStrokeColor(0.1, 0.3, 0.8);
  h.frame();
  int small = 0;
  for (std::size_t n = 2; n < pts.size(); ++n) {
    line->append(pts[n].x, pts[n].y);
    h.frame();
    // The whole line at once, through SDL alone.
    auto ref = Group::make();
    auto inner = Group::make();
    inner->setPosition(7.3, 5.6);
    inner->setXScale(0.99), inner->setYScale(0.99);
    ref->insert(inner);
    auto whole = newLine(*inner, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
    whole->setStrokeWidth(17);
    whole->setStrokeColor(0.1, 0.3, 0.8);
    for (std::size_t k = 2; k <= n; ++k) whole->append(pts[k].x, pts[k].y);
    SurfacePtr viaSdl = drawOnce(*ref, kW, kH, 0xFFFFFFFFu, false);
    ASSERT_EQ(0, differing(viaSdl.get(), renderer->surface())) << "point " << n;
    if (n > 5) small += renderer->lastDrawnPixels() * 8 < long(kW) * kH;
  }
  EXPECT_EQ(line->rasterCount(), 1);
  // The moves inside the box each drew what their segment reached only.
  EXPECT_GE(small, 20);
}

// A picture stretched over much of a large screen is kept stretched too
// (the texture's list keeps smaller pieces only), and one larger still is
// stretched for each draw; both draw what SDL draws, the first again from
// what was kept.
TEST(DirectDraw, LargeStretchedPicturesAsSdlDrawsThem) {
  testing_support::Harness h;
  struct Case {
    double w, h;
    bool kept;
  };
  for (const Case c : {Case{1290, 990, true}, Case{2300, 1900, false}}) {
    auto g = Group::make();
    auto img = newImage(*g, kChecker, 630, 490);  // a little off the top left
    img->setSize(c.w, c.h);
    img->setFillColor(0.9, 0.7, 1, 0.8);
    SurfacePtr viaSdl = drawOnce(*g, 1300, 1000, 0xFFF4F0E0u, false);
    SurfacePtr out = makeSurface(1300, 1000);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out.get());
    auto gpu = std::make_shared<Gpu>(r);
    {
      Canvas canvas(gpu, 1300, 1000);
      canvas.setDirectTarget(out.get());
      for (int pass = 0; pass < 2; ++pass) {
        SDL_FillRect(out.get(), nullptr, 0xFFF4F0E0u);
        drawObject(canvas, *g, Matrix{}, 1.0);
        SDL_RenderPresent(r);
        EXPECT_EQ(0, differing(viaSdl.get(), out.get())) << c.w << "x" << c.h << " pass " << pass;
      }
      ASSERT_EQ(gpu->pictures.size(), 1u);
      const Texture& tex = *gpu->pictures.begin()->second.texture;
      EXPECT_EQ(tex.large != nullptr, c.kept) << c.w << "x" << c.h;
      EXPECT_EQ(gpu->large.size(), c.kept ? 1u : 0u);
    }
    gpu->release();
    gpu.reset();
    SDL_DestroyRenderer(r);
  }
}

}  // namespace
