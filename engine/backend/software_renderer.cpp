#include "engine/backend/software_renderer.h"

#include <SDL.h>

#include <algorithm>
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

namespace {
// The content area's pixels on a canvas drawn through view.
SDL_Rect contentArea(const Matrix& view, int contentW, int contentH) {
  const Point p0 = view.apply(0, 0), p1 = view.apply(contentW, contentH);
  return {static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)),
          static_cast<int>(std::lround(p1.x - p0.x)), static_cast<int>(std::lround(p1.y - p0.y))};
}

long area(const SDL_Rect& r) { return long(r.w) * r.h; }

// Draws the frame's calls again in each area (within bounds, when given),
// over the stage's background; the pixels drawn.
// The stage's tree through view, cut to the content area (nothing is drawn
// in the letterbox bars).
void drawContent(Canvas& canvas, const Stage& stage, const Matrix& view) {
  if (canvas.pushClip({0, 0, stage.contentW(), stage.contentH(), false}, view) != Canvas::Clip::Empty)
    drawObject(canvas, stage, view, 1.0);
  canvas.popClip();
}

// The frame's drawing calls, as drawStage would make them, kept in into.
void recordStage(Canvas& canvas, const Stage& stage, const Matrix& view, std::vector<DrawItem>& into) {
  into.clear();
  canvas.record(&into);
  drawContent(canvas, stage, view);
  canvas.record(nullptr);
}

long redrawAreas(Canvas& canvas, const Stage& stage, const std::vector<DrawItem>& calls,
                 const std::vector<SDL_Rect>& areas, const SDL_Rect* bounds = nullptr) {
  SDL_Renderer* r = canvas.sdl();
  long drawn = 0;
  for (const SDL_Rect& d : areas) {
    SDL_Rect a = d;
    if (bounds && !SDL_IntersectRect(&d, bounds, &a)) continue;
    SDL_RenderSetClipRect(r, nullptr);
    if (canvas.directTarget()) {
      // Written straight into the frame (SDL's large fills bypass the cache),
      // and only where no fill or opaque picture over the whole area makes
      // that needless.
      const std::uint32_t clear = 0xFF000000u | (Uint32(channel(stage.background.r)) << 16) |
                                  (Uint32(channel(stage.background.g)) << 8) | channel(stage.background.b);
      canvas.replay(calls, a, &clear);
    } else {
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, channel(stage.background.r), channel(stage.background.g), channel(stage.background.b),
                             255);
      SDL_RenderFillRect(r, &a);
      canvas.replay(calls, a);
    }
    drawn += area(a);
  }
  SDL_RenderSetClipRect(r, nullptr);
  return drawn;
}
}  // namespace

void drawStage(Canvas& canvas, const Stage& stage, const Matrix& view) {
  SDL_Renderer* r = canvas.sdl();
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  const SDL_Rect area = contentArea(view, stage.contentW(), stage.contentH());
  // Letterbox bars are black.
  if (area.x > 0 || area.y > 0 || area.x + area.w < canvas.width() || area.y + area.h < canvas.height()) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
  }
  SDL_SetRenderDrawColor(r, channel(stage.background.r), channel(stage.background.g), channel(stage.background.b),
                         255);
  SDL_RenderFillRect(r, &area);
  drawContent(canvas, stage, view);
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

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Most separate areas drawn in one frame; more are joined two by two.
constexpr std::size_t kMostAreas = 16;
}  // namespace

namespace {
SDL_Rect rectOf(const int r[4]) { return {r[0], r[1], r[2], r[3]}; }
bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Of a call and its match in the frame before, clipped both by clip: the
// same pixels moved by (dx, dy). A picture drawn scaled must be stretched
// whole in both: shown whole inside its clip, or running off the target
// (cut by its clip alone, it is stretched in part, with other rounding).
bool movedWith(const DrawItem& now, const DrawItem& before, const SDL_Rect& clip, int dx, int dy,
               const SDL_Rect& target) {
  if (!now.clipped || !sameRect(rectOf(now.clip), clip) || !now.drawsAs(before, dx, dy)) return false;
  const auto stretchedWhole = [&](const DrawItem& it) {
    return contains(clip, rectOf(it.raw)) || !contains(target, rectOf(it.raw));
  };
  return !now.scaled() || (stretchedWhole(now) && stretchedWhole(before));
}

// The calls of a frame before those drawn inside clip (the moved pixels lie
// over them) that reach it. They must be fills over the whole clip, so that
// what lies under the moved pixels is one plain colour everywhere in it.
bool plainUnder(const std::vector<DrawItem>& items, const SDL_Rect& clip, std::vector<std::size_t>& under) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    const SDL_Rect box = rectOf(it.box);
    const bool plain = it.kind == DrawItem::Kind::Fill && it.aligned && contains(box, clip);
    if (it.clipped && contains(clip, rectOf(it.clip)) && !plain) return true;
    if (!SDL_HasIntersection(&box, &clip)) continue;
    if (!plain) return false;
    under.push_back(i);
  }
  return true;
}

// Merges areas into at most kMostAreas: each time the two whose union
// wastes the fewest pixels (very many scattered ones: all into one).
void fewer(std::vector<SDL_Rect>& areas) {
  if (areas.size() > 4 * kMostAreas) {
    SDL_Rect all = areas[0];
    for (const SDL_Rect& a : areas) all = unite(all, a);
    areas = {all};
  }
  while (areas.size() > kMostAreas) {
    std::size_t bi = 0, bj = 1;
    long best = -1;
    for (std::size_t i = 0; i < areas.size(); ++i)
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        const long waste = area(unite(areas[i], areas[j])) - area(areas[i]) - area(areas[j]);
        if (best < 0 || waste < best) best = waste, bi = i, bj = j;
      }
    areas[bi] = unite(areas[bi], areas[bj]);
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}
}  // namespace

void shiftPixels(SDL_Surface* s, const PixelShift& shift) {
  const SDL_Rect clip{shift.clip[0], shift.clip[1], shift.clip[2], shift.clip[3]};
  const SDL_Rect moved{clip.x + shift.dx, clip.y + shift.dy, clip.w, clip.h};
  SDL_Rect to;
  if (!s || !shift.any() || !SDL_IntersectRect(&clip, &moved, &to)) return;
  auto* px = static_cast<Uint8*>(s->pixels);
  const std::size_t row = std::size_t(to.w) * 4;
  // Rows in the order that reads each before it is written over.
  for (int k = 0; k < to.h; ++k) {
    const int y = shift.dy > 0 ? to.y + to.h - 1 - k : to.y + k;
    std::memmove(px + y * s->pitch + to.x * 4, px + (y - shift.dy) * s->pitch + (to.x - shift.dx) * 4, row);
  }
}

namespace {

constexpr std::size_t kNone = ~std::size_t(0);

// For each call drawn now, the index of the same call (object and ordinal)
// in the frame before, or kNone.
std::vector<std::size_t> matchCalls(const std::vector<DrawItem>& before, const std::vector<DrawItem>& now) {
  std::unordered_map<ItemKey, std::size_t, ItemKeyHash> earlier;
  earlier.reserve(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) earlier.emplace(ItemKey{before[i].object, before[i].ordinal}, i);
  std::vector<std::size_t> match(now.size(), kNone);
  for (std::size_t j = 0; j < now.size(); ++j)
    if (auto found = earlier.find(ItemKey{now[j].object, now[j].ordinal}); found != earlier.end())
      match[j] = found->second;
  return match;
}

// The pixels moved in one clip, and the calls drawn by that move (none moved: dx = dy = 0).
struct Move {
  SDL_Rect clip{0, 0, 0, 0};
  int dx = 0, dy = 0;
  std::vector<bool> moved;
  bool shifted() const { return dx != 0 || dy != 0; }
};

// A clip whose calls moved together: the move most of its calls made.
Move chooseMove(const std::vector<DrawItem>& before, const std::vector<DrawItem>& now,
                const std::vector<std::size_t>& match, int width, int height, PixelShift* shift) {
  Move m;
  m.moved.assign(now.size(), false);
  if (!shift) return m;
  *shift = {};
  struct Vote {
    SDL_Rect clip;
    int dx, dy, n;
  };
  std::vector<Vote> votes;
  for (std::size_t j = 0; j < now.size(); ++j) {
    if (match[j] == kNone || !now[j].clipped || !now[j].aligned) continue;
    const DrawItem &a = now[j], &b = before[match[j]];
    const int mx = a.raw[0] - b.raw[0], my = a.raw[1] - b.raw[1];
    if ((mx == 0 && my == 0) || a.raw[2] != b.raw[2] || a.raw[3] != b.raw[3]) continue;
    const SDL_Rect c = rectOf(a.clip);
    auto v = std::find_if(votes.begin(), votes.end(),
                          [&](const Vote& o) { return o.dx == mx && o.dy == my && sameRect(o.clip, c); });
    if (v == votes.end()) votes.push_back({c, mx, my, 1});
    else ++v->n;
  }
  const auto best = std::max_element(votes.begin(), votes.end(), [](const Vote& a, const Vote& b) { return a.n < b.n; });
  // Worth it for a clip of some size whose calls mostly moved.
  if (best == votes.end() || best->n < 4 || area(best->clip) * 8 < long(width) * height ||
      std::abs(best->dx) >= best->clip.w || std::abs(best->dy) >= best->clip.h)
    return m;
  m.clip = best->clip, m.dx = best->dx, m.dy = best->dy;
  // The moved calls, kept only while they keep their order.
  std::size_t latest = 0;
  bool any = false;
  for (std::size_t j = 0; j < now.size(); ++j) {
    if (match[j] == kNone || !movedWith(now[j], before[match[j]], m.clip, m.dx, m.dy, {0, 0, width, height})) continue;
    const std::size_t i = match[j];
    if (any && i < latest) continue;
    m.moved[j] = true;
    latest = i;
    any = true;
  }
  std::vector<std::size_t> underNow, underBefore;
  bool plain = any && plainUnder(now, m.clip, underNow) && plainUnder(before, m.clip, underBefore) &&
               underNow.size() == underBefore.size();
  for (std::size_t k = 0; plain && k < underNow.size(); ++k)
    plain = match[underNow[k]] == underBefore[k] && now[underNow[k]].drawsAs(before[underBefore[k]]);
  if (plain) {
    shift->clip[0] = m.clip.x, shift->clip[1] = m.clip.y, shift->clip[2] = m.clip.w, shift->clip[3] = m.clip.h;
    shift->dx = m.dx, shift->dy = m.dy;
    // The plain fills under it are left as they are.
    for (std::size_t k : underNow) m.moved[k] = true;
  } else {
    std::fill(m.moved.begin(), m.moved.end(), false);
    m.dx = m.dy = 0;
  }
  return m;
}

// The boxes to draw again: the calls that changed, came or went, and with
// pixels moved, what the move left behind.
std::vector<SDL_Rect> changedBoxes(const std::vector<DrawItem>& before, const std::vector<DrawItem>& now,
                                   const std::vector<std::size_t>& match, const Move& m) {
  std::vector<SDL_Rect> boxes;
  auto add = [&](const DrawItem& it) { boxes.push_back({it.box[0], it.box[1], it.box[2], it.box[3]}); };
  const SDL_Rect clip = m.clip;
  const int dx = m.dx, dy = m.dy;
  const bool shifted = m.shifted();
  // With pixels moved, a call inside the clip that did not move with them is
  // drawn at its place, and where the move took its old pixels.
  auto addMovedAway = [&](const DrawItem& old) {
    SDL_Rect b = rectOf(old.box), cut;
    b.x += dx, b.y += dy;
    if (SDL_IntersectRect(&b, &clip, &cut)) boxes.push_back(cut);
  };

  // A call kept as it was is left alone only when it still comes after every
  // kept call that came before it: the calls left alone keep their order.
  std::size_t latest = 0;
  bool any = false;
  for (std::size_t j = 0; j < now.size(); ++j) {
    if (m.moved[j]) continue;
    const DrawItem& it = now[j];
    if (shifted) {
      const SDL_Rect box = rectOf(it.box);
      if (SDL_HasIntersection(&box, &clip)) add(it);
      if (match[j] != kNone) addMovedAway(before[match[j]]);
    }
    if (match[j] == kNone) {
      add(it);
      continue;
    }
    const std::size_t i = match[j];
    SDL_Rect reach;
    if (any && i < latest) {
      add(it), add(before[i]);
    } else if (!it.drawsAs(before[i])) {
      // A picture changed in place in part (a line grown by a segment):
      // only what the changed pixels reach is drawn again.
      if (!it.changedInPlace(before[i], reach))
        add(it), add(before[i]);
      else if (reach.w > 0)
        boxes.push_back(reach);
    }
    if (!any || i > latest) latest = i;
    any = true;
  }
  std::vector<bool> matched(before.size(), false);
  for (std::size_t j = 0; j < now.size(); ++j)
    if (match[j] != kNone) matched[match[j]] = true;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (!matched[i]) {
      add(before[i]);
      if (shifted) addMovedAway(before[i]);
    }
  if (shifted) {
    // The strips of the clip the move uncovers.
    if (dy > 0) boxes.push_back({clip.x, clip.y, clip.w, dy});
    if (dy < 0) boxes.push_back({clip.x, clip.y + clip.h + dy, clip.w, -dy});
    if (dx > 0) boxes.push_back({clip.x, clip.y, dx, clip.h});
    if (dx < 0) boxes.push_back({clip.x + clip.w + dx, clip.y, -dx, clip.h});
  }
  return boxes;
}

// Merge areas while that costs little; then past kMostAreas, fewer. Cut to
// the target; most of the target is drawn all in one go (moving nothing).
std::vector<SDL_Rect> mergeAreas(const std::vector<SDL_Rect>& boxes, int width, int height, PixelShift* shift) {
  std::vector<SDL_Rect> areas;
  for (const SDL_Rect& b : boxes) {
    if (b.w <= 0 || b.h <= 0) continue;
    SDL_Rect r = b;
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t k = 0; k < areas.size(); ++k) {
        // Areas are drawn as one when that costs little more (overlapping
        // ones that are not come out the same drawn twice where they meet).
        const SDL_Rect u = unite(areas[k], r);
        if (area(u) <= area(areas[k]) + area(r) + 4096) {
          r = u;
          areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(k));
          merged = true;
          break;
        }
      }
    }
    areas.push_back(r);
  }
  fewer(areas);
  const SDL_Rect target{0, 0, width, height};
  long total = 0;
  for (SDL_Rect& a : areas) {
    SDL_Rect cut;
    if (!SDL_IntersectRect(&a, &target, &cut)) cut = {0, 0, 0, 0};
    a = cut;
    total += area(a);
  }
  std::erase_if(areas, [](const SDL_Rect& a) { return a.w <= 0 || a.h <= 0; });
  if (total * 10 > area(target) * 7) {
    areas = {target};
    if (shift) *shift = {};
  }
  return areas;
}

}  // namespace

std::vector<SDL_Rect> damageBetween(const std::vector<DrawItem>& before, const std::vector<DrawItem>& now, int width,
                                    int height, PixelShift* shift) {
  const std::vector<std::size_t> match = matchCalls(before, now);
  const Move m = chooseMove(before, now, match, width, height, shift);
  return mergeAreas(changedBoxes(before, now, match, m), width, height, shift);
}

void SoftwareRenderer::render(Stage& stage) {
  if (!sdl_) return;
  Canvas& canvas = *canvas_;
  const int w = canvas.width(), h = canvas.height();
  recordStage(canvas, stage, Matrix{}, now_);

  std::vector<SDL_Rect> areas;
  PixelShift shift;
  if (whole_ || !drawn_ || stage.background != background_)
    areas = {SDL_Rect{0, 0, w, h}};
  else
    areas = damageBetween(before_, now_, w, h, &shift);
  background_ = stage.background;
  std::swap(before_, now_);
  now_.clear();  // lets go of the textures only the frame before drew
  if (areas.empty()) return;

  SDL_Renderer* r = canvas.sdl();
  drawnPixels_ = movedPixels_ = 0;
  if (shift.any()) {
    // What only moved is moved; the rest is drawn over it.
    SDL_RenderFlush(r);
    shiftPixels(surface_.get(), shift);
    movedPixels_ = long(shift.clip[2] - std::abs(shift.dx)) * (shift.clip[3] - std::abs(shift.dy));
    ++shifted_;
  }
  drawnPixels_ += redrawAreas(canvas, stage, before_, areas);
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
  SDL_RendererInfo info;
  inPart_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
            (info.flags & SDL_RENDERER_TARGETTEXTURE);
  SDL_AddEventWatch(&WindowRenderer::watchResets, this);
}

int WindowRenderer::watchResets(void* self, SDL_Event* e) {
  if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET)
    static_cast<WindowRenderer*>(self)->lost_ = true;
  return 0;
}

WindowRenderer::~WindowRenderer() {
  if (sdl_) SDL_DelEventWatch(&WindowRenderer::watchResets, this);
  before_.clear();
  now_.clear();
  canvas_.reset();
  if (frame_) SDL_DestroyTexture(frame_);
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

bool WindowRenderer::keepFrame(int w, int h) {
  if (!inPart_) return false;
  if (frame_ && w == frameW_ && h == frameH_ && !lost_) return true;
  before_.clear();
  now_.clear();
  canvas_.reset();
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = nullptr;
  drawn_ = lost_ = false;
  frame_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, w), std::max(1, h));
  if (!frame_) return false;
  SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
  frameW_ = w, frameH_ = h;
  canvas_ = std::make_unique<Canvas>(gpu_, w, h);
  return true;
}

void WindowRenderer::render(Stage& stage) {
  if (!sdl_) return;
  last_ = &stage;
  int ow, oh;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  const Matrix v = view();
  if (!keepFrame(ow, oh)) {
    Canvas canvas(gpu_, ow, oh);
    drawStage(canvas, stage, v);
    drawnPixels_ = long(ow) * oh;
    SDL_RenderPresent(sdl_);
    ++frames_;
    return;
  }
  Canvas& canvas = *canvas_;
  recordStage(canvas, stage, v, now_);

  const bool whole = whole_ || !drawn_ || stage.background != background_;
  std::vector<SDL_Rect> areas;
  if (!whole) areas = damageBetween(before_, now_, ow, oh);
  background_ = stage.background;
  std::swap(before_, now_);
  now_.clear();  // lets go of the textures only the frame before drew

  // Only the content area is drawn: the letterbox bars stay black.
  const SDL_Rect content = contentArea(v, stage.contentW(), stage.contentH());
  SDL_SetRenderTarget(sdl_, frame_);
  if (whole) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    areas = {content};
  }
  drawnPixels_ = redrawAreas(canvas, stage, before_, areas, &content);
  drawn_ = true;
  // The whole frame is shown each time: what was presented before is gone.
  SDL_SetRenderTarget(sdl_, nullptr);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_RenderCopy(sdl_, frame_, nullptr, nullptr);
  SDL_RenderPresent(sdl_);
  ++frames_;
}

bool WindowRenderer::saveScreenshot(const std::string& path) {
  if (!sdl_ || !last_) return false;
  int ow, oh;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  const Matrix v = view();
  const SDL_Rect area = contentArea(v, cw_, ch_);
  SurfacePtr shot = makeSurface(area.w, area.h);
  if (!shot) return false;
  bool ok;
  if (frame_ && drawn_ && ow == frameW_ && oh == frameH_) {
    // The frame shown, read from its texture.
    SDL_SetRenderTarget(sdl_, frame_);
    ok = SDL_RenderReadPixels(sdl_, &area, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    SDL_SetRenderTarget(sdl_, nullptr);
  } else {
    // The presented buffer cannot be read back everywhere: draw the frame
    // again and read it before presenting.
    Canvas canvas(gpu_, ow, oh);
    drawStage(canvas, *last_, v);
    ok = SDL_RenderReadPixels(sdl_, &area, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    SDL_RenderPresent(sdl_);
  }
  return ok && saveSurface(shot.get(), path);
}

}  // namespace engine
