#include "engine/backend/software_renderer.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"

namespace engine {

namespace {
Uint8 channel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

void drawStage(Canvas& canvas, const Stage& stage, const Matrix& view) {
  SDL_Renderer* r = canvas.sdl();
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  Point p0 = view.apply(0, 0), p1 = view.apply(stage.contentW(), stage.contentH());
  SDL_Rect area{static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)),
                static_cast<int>(std::lround(p1.x - p0.x)), static_cast<int>(std::lround(p1.y - p0.y))};
  // Letterbox bars are black.
  if (area.x > 0 || area.y > 0 || area.x + area.w < canvas.width() || area.y + area.h < canvas.height()) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }
  SDL_SetRenderDrawColor(r, channel(stage.background.r), channel(stage.background.g), channel(stage.background.b),
                         255);
  SDL_RenderFillRect(r, &area);
  // Nothing is drawn in the letterbox bars.
  if (canvas.pushClip({0, 0, stage.contentW(), stage.contentH(), false}, view) != Canvas::Clip::Empty)
    drawObject(canvas, stage, view, 1.0);
  canvas.popClip();
}

// ---------------------------------------------------------------- software

SoftwareRenderer::SoftwareRenderer(int w, int h) {
  ensureSdl();
  surface_ = makeSurface(std::max(1, w), std::max(1, h));
  sdl_ = SDL_CreateSoftwareRenderer(surface_.get());
  if (!sdl_) std::fprintf(stderr, "SDL_CreateSoftwareRenderer: %s\n", SDL_GetError());
  gpu_ = std::make_shared<Gpu>(sdl_);
  canvas_ = std::make_unique<Canvas>(gpu_, surface_->w, surface_->h);
  canvas_->setDirectTarget(surface_.get());
}

SoftwareRenderer::SoftwareRenderer(const Runtime& rt) : SoftwareRenderer(rt.contentWidth(), rt.contentHeight()) {}

SoftwareRenderer::~SoftwareRenderer() {
  canvas_.reset();
  gpu_->release();
  gpu_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
}

namespace {
struct ItemKey {
  const void* object;
  std::uint32_t ordinal;
  bool operator==(const ItemKey&) const = default;
};
struct ItemKeyHash {
  std::size_t operator()(const ItemKey& k) const {
    return std::hash<const void*>()(k.object) ^ (std::size_t(k.ordinal) * 0x9E3779B97F4A7C15ull);
  }
};

long area(const SDL_Rect& r) { return long(r.w) * r.h; }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Most separate areas drawn in one frame; more are drawn as their union.
constexpr std::size_t kMostAreas = 8;
}  // namespace

std::vector<SDL_Rect> damageBetween(const std::vector<DrawItem>& before, const std::vector<DrawItem>& now, int width,
                                    int height) {
  std::vector<SDL_Rect> boxes;
  auto add = [&](const DrawItem& it) { boxes.push_back({it.box[0], it.box[1], it.box[2], it.box[3]}); };
  std::unordered_map<ItemKey, std::size_t, ItemKeyHash> earlier;
  earlier.reserve(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) earlier.emplace(ItemKey{before[i].object, before[i].ordinal}, i);
  std::vector<bool> matched(before.size(), false);
  // A call kept as it was is left alone only when it still comes after every
  // kept call that came before it: the calls left alone keep their order.
  std::size_t latest = 0;
  bool any = false;
  for (const DrawItem& it : now) {
    auto found = earlier.find(ItemKey{it.object, it.ordinal});
    if (found == earlier.end()) {
      add(it);
      continue;
    }
    const std::size_t i = found->second;
    matched[i] = true;
    if (!it.drawsAs(before[i]) || (any && i < latest)) add(it), add(before[i]);
    if (!any || i > latest) latest = i;
    any = true;
  }
  for (std::size_t i = 0; i < before.size(); ++i)
    if (!matched[i]) add(before[i]);

  // Merge overlapping areas until none overlap; past kMostAreas, all in one.
  std::vector<SDL_Rect> areas;
  for (const SDL_Rect& b : boxes) {
    if (b.w <= 0 || b.h <= 0) continue;
    SDL_Rect r = b;
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t k = 0; k < areas.size(); ++k) {
        // Touching or near areas are drawn as one when that costs little more.
        const SDL_Rect u = unite(areas[k], r);
        if (SDL_HasIntersection(&areas[k], &r) || area(u) <= area(areas[k]) + area(r) + 4096) {
          r = u;
          areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(k));
          merged = true;
          break;
        }
      }
    }
    areas.push_back(r);
    if (areas.size() > kMostAreas) {
      SDL_Rect all = areas[0];
      for (const SDL_Rect& a : areas) all = unite(all, a);
      areas = {all};
    }
  }
  const SDL_Rect target{0, 0, width, height};
  long total = 0;
  for (SDL_Rect& a : areas) {
    SDL_Rect cut;
    if (!SDL_IntersectRect(&a, &target, &cut)) cut = {0, 0, 0, 0};
    a = cut;
    total += area(a);
  }
  std::erase_if(areas, [](const SDL_Rect& a) { return a.w <= 0 || a.h <= 0; });
  // Most of the target: draw it all in one go.
  if (total * 10 > area(target) * 7) areas = {target};
  return areas;
}

void SoftwareRenderer::render(Stage& stage) {
  if (!sdl_) return;
  Canvas& canvas = *canvas_;
  const int w = canvas.width(), h = canvas.height();
  // The calls of the frame, as drawStage would make them.
  now_.clear();
  canvas.record(&now_);
  if (canvas.pushClip({0, 0, stage.contentW(), stage.contentH(), false}, Matrix{}) != Canvas::Clip::Empty)
    drawObject(canvas, stage, Matrix{}, 1.0);
  canvas.popClip();
  canvas.record(nullptr);

  std::vector<SDL_Rect> areas;
  if (whole_ || !drawn_ || stage.background != background_)
    areas = {SDL_Rect{0, 0, w, h}};
  else
    areas = damageBetween(before_, now_, w, h);
  background_ = stage.background;
  std::swap(before_, now_);
  now_.clear();  // lets go of the textures only the frame before drew
  if (areas.empty()) return;

  SDL_Renderer* r = canvas.sdl();
  drawnPixels_ = 0;
  for (const SDL_Rect& a : areas) {
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, channel(stage.background.r), channel(stage.background.g), channel(stage.background.b),
                           255);
    SDL_RenderFillRect(r, &a);
    canvas.replay(before_, a);
    drawnPixels_ += area(a);
  }
  SDL_RenderSetClipRect(r, nullptr);
  SDL_RenderPresent(sdl_);
  drawn_ = true;
  ++frames_;
}

bool SoftwareRenderer::saveScreenshot(const std::string& path) { return saveSurface(surface_.get(), path); }

// ---------------------------------------------------------------- window

WindowRenderer::WindowRenderer(int cw, int ch, const WindowOptions& opts) : cw_(cw), ch_(ch) {
  ensureSdl();
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    return;
  }
  const char* drv = SDL_GetCurrentVideoDriver();
  // The offscreen driver's default GL renderer is slow and differs from the
  // software renderer's pixels; pin software there.
  // Its window surface would otherwise go through a GL texture too.
  if (drv && std::strcmp(drv, "offscreen") == 0) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  int w = opts.width, h = opts.height;
  if (w <= 0 || h <= 0) {
    w = cw, h = ch;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      double k = std::min({1.0, usable.w * 0.9 / cw, usable.h * 0.9 / ch});
      w = static_cast<int>(cw * k), h = static_cast<int>(ch * k);
    }
  }
  Uint32 flags = SDL_WINDOW_SHOWN | (opts.resizable ? SDL_WINDOW_RESIZABLE : 0);
  window_ = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    return;
  }
  sdl_ = SDL_CreateRenderer(window_, -1, 0);
  if (!sdl_) {
    std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
    return;
  }
  gpu_ = std::make_shared<Gpu>(sdl_);
}

WindowRenderer::~WindowRenderer() {
  if (gpu_) gpu_->release();
  gpu_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
}

Matrix WindowRenderer::view() const {
  int ow = cw_, oh = ch_;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  double k = std::min(double(ow) / cw_, double(oh) / ch_);
  double ox = std::floor((ow - cw_ * k) / 2), oy = std::floor((oh - ch_ * k) / 2);
  return {k, 0, 0, k, ox, oy};
}

Point WindowRenderer::windowToContent(double x, double y) const {
  // Window coordinates may differ from output pixels on high-density displays.
  double px = x, py = y;
  if (window_ && sdl_) {
    int ww, wh, ow, oh;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &ow, &oh);
    if (ww > 0 && wh > 0) px = x * ow / ww, py = y * oh / wh;
  }
  return view().inverse().apply(px, py);
}

void WindowRenderer::render(Stage& stage) {
  if (!sdl_) return;
  last_ = &stage;
  int ow, oh;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  Canvas canvas(gpu_, ow, oh);
  drawStage(canvas, stage, view());
  SDL_RenderPresent(sdl_);
}

bool WindowRenderer::saveScreenshot(const std::string& path) {
  if (!sdl_ || !last_) return false;
  // The presented buffer cannot be read back everywhere: draw the frame
  // again and read it before presenting.
  int ow, oh;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  Canvas canvas(gpu_, ow, oh);
  Matrix v = view();
  drawStage(canvas, *last_, v);
  Point p0 = v.apply(0, 0), p1 = v.apply(cw_, ch_);
  SDL_Rect area{static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)),
                static_cast<int>(std::lround(p1.x - p0.x)), static_cast<int>(std::lround(p1.y - p0.y))};
  SurfacePtr shot = makeSurface(area.w, area.h);
  bool ok = shot && SDL_RenderReadPixels(sdl_, &area, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  SDL_RenderPresent(sdl_);
  return ok && saveSurface(shot.get(), path);
}

}  // namespace engine
