#include "engine/backend/canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/backend/picture_file.h"
#include "engine/io/files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

void ensureSdl() {
  static bool done = false;
  if (done) return;
  done = true;
  SDL_SetMainReady();
  if (SDL_Init(0) != 0) std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  if (TTF_Init() != 0) std::fprintf(stderr, "TTF_Init: %s\n", SDL_GetError());
}

namespace {
// Zeroed pixel memory. A large picture (a full-screen one) gets its own
// mapping, asked to be backed by huge pages where the system gives them on
// request: its first drawing then takes a handful of page faults instead of
// one per 4 kB (thousands for a tall phone's screen, a third of the start-up
// CPU). Others come from calloc.
struct PixelBlock {
  void* pixels = nullptr;
  void* mapped = nullptr;
  std::size_t mappedBytes = 0;
  std::size_t bytes = 0;    // room for pixels
  bool recycled = false;    // given back to the pool below when freed
};
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kOwnMappingFrom = 2 * kHugePage;

PixelBlock allocatePixels(std::size_t bytes) {
  PixelBlock b;
  b.bytes = bytes;
  if (bytes >= kOwnMappingFrom) {
    const std::size_t len = (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void* m = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m != MAP_FAILED) {
      auto at = (reinterpret_cast<std::uintptr_t>(m) + kHugePage - 1) / kHugePage * kHugePage;
      ::madvise(reinterpret_cast<void*>(at), len - (at - reinterpret_cast<std::uintptr_t>(m)), MADV_HUGEPAGE);
      b.pixels = reinterpret_cast<void*>(at);
      b.mapped = m;
      b.mappedBytes = len;
      return b;
    }
  }
  b.pixels = std::calloc(bytes, 1);
  return b;
}

void freePixels(const PixelBlock& b) {
  if (b.mapped)
    ::munmap(b.mapped, b.mappedBytes);
  else
    std::free(b.pixels);
}

// Pixel memory of pictures that are written whole when made (stretched
// copies) is used again for the next such picture. A picture stretched anew
// on every pen move (a growing line) would otherwise take fresh pages each
// time, and their page faults cost more than the stretch itself. A few
// blocks are kept, and few bytes in all.
constexpr std::size_t kRecycleFrom = std::size_t{256} << 10;
constexpr std::size_t kRecycledBytes = std::size_t{8} << 20;
constexpr std::size_t kRecycledBlocks = 3;
struct Recycled {
  std::mutex mutex;
  std::vector<PixelBlock> blocks;
};
// Never destroyed: a picture freed while the program ends still finds it.
Recycled& recycled() {
  static auto* r = new Recycled;
  return *r;
}

// A block of at least bytes (its old pixels left in it), or a fresh one.
PixelBlock reusedPixels(std::size_t bytes) {
  if (bytes >= kRecycleFrom) {
    std::lock_guard<std::mutex> lock(recycled().mutex);
    auto& blocks = recycled().blocks;
    // The smallest that holds it, not much larger.
    auto best = blocks.end();
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
      if (it->bytes >= bytes && it->bytes <= 2 * bytes && (best == blocks.end() || it->bytes < best->bytes)) best = it;
    if (best != blocks.end()) {
      PixelBlock b = *best;
      blocks.erase(best);
      return b;
    }
  }
  PixelBlock b = allocatePixels(bytes);
  b.recycled = bytes >= kRecycleFrom;
  return b;
}

void releasePixels(const PixelBlock& b) {
  if (!b.recycled) {
    freePixels(b);
    return;
  }
  std::lock_guard<std::mutex> lock(recycled().mutex);
  auto& blocks = recycled().blocks;
  blocks.push_back(b);
  std::size_t kept = 0;
  for (const PixelBlock& k : blocks) kept += k.bytes;
  while (!blocks.empty() && (blocks.size() > kRecycledBlocks || kept > kRecycledBytes)) {
    kept -= blocks.front().bytes;
    freePixels(blocks.front());
    blocks.erase(blocks.begin());
  }
}

SurfacePtr surfaceOn(const PixelBlock& block, int w, int h) {
  if (!block.pixels) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(block.pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    releasePixels(block);
    return nullptr;
  }
  return SurfacePtr(s, [block](SDL_Surface* t) {
    SDL_FreeSurface(t);
    releasePixels(block);
  });
}
}  // namespace

SurfacePtr makeSurface(int w, int h) {
  if (w < 1 || h < 1 || w > std::numeric_limits<int>::max() / 4) return nullptr;
  // The pixels come zeroed from calloc, which takes a large block as fresh
  // pages that are zero already: a full-screen picture is not written over
  // before it is drawn (SDL's own allocation clears it, and it was cleared
  // once more here), nor its pages touched where nothing is drawn.
  return surfaceOn(allocatePixels(std::size_t(w) * 4 * std::size_t(h)), w, h);
}

SurfacePtr makeSurfaceToFill(int w, int h) {
  if (w < 1 || h < 1 || w > std::numeric_limits<int>::max() / 4) return nullptr;
  return surfaceOn(reusedPixels(std::size_t(w) * 4 * std::size_t(h)), w, h);
}

SurfacePtr adoptSurface(SDL_Surface* s) {
  if (!s) return nullptr;
  // A plain colour picture (an opaque PNG) is converted into pixels of our
  // own (see makeSurface) rather than a cleared SDL allocation. One with a
  // palette or a colour key goes through SDL's conversion, which makes that
  // key transparent.
  const Uint32 from = s->format->format;
  if ((from == SDL_PIXELFORMAT_RGB24 || from == SDL_PIXELFORMAT_BGR24) && !SDL_HasColorKey(s)) {
    SurfacePtr out = makeSurface(s->w, s->h);
    const bool ok = out && SDL_ConvertPixels(s->w, s->h, from, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888,
                                             out->pixels, out->pitch) == 0;
    SDL_FreeSurface(s);
    return ok ? out : nullptr;
  }
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!c) return nullptr;
    s = c;
  }
  return SurfacePtr(s, SDL_FreeSurface);
}

void unpremultiply(SDL_Surface* s) {
  if (!s) return;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      std::uint32_t p = row[x];
      std::uint32_t a = p >> 24;
      if (a == 255) continue;
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      std::uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
      g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
      b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

bool saveSurface(SDL_Surface* s, const std::string& path) {
  if (!s) return false;
  std::string ext;
  auto dot = path.rfind('.');
  if (dot != std::string::npos) ext = path.substr(dot + 1);
  for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext == "png") return IMG_SavePNG(s, path.c_str()) == 0;
  if (ext == "jpg" || ext == "jpeg") return IMG_SaveJPG(s, path.c_str(), 90) == 0;
  return false;
}

void fillPixels(SDL_Surface* s, const SDL_Rect& r, std::uint32_t colour) {
  SDL_Rect at;
  const SDL_Rect all{0, 0, s->w, s->h};
  if (!SDL_IntersectRect(&r, &all, &at)) return;
  for (int y = at.y; y < at.y + at.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch) + at.x;
    std::fill(row, row + at.w, colour);
  }
}

std::uint32_t surfacePixel(const SDL_Surface* s, int x, int y) {
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// ---------------------------------------------------------------- pictures

namespace {
std::unordered_map<std::string, PicturePtr>& pictureStore() {
  static std::unordered_map<std::string, PicturePtr> store;
  return store;
}
}  // namespace

namespace {
// Files found damaged, by path, with the size and time of change they had:
// decoded and reported once, not on every request, until they change.
struct Damaged {
  std::uintmax_t size;
  std::filesystem::file_time_type changed;
};
std::unordered_map<std::string, Damaged>& damagedStore() {
  static std::unordered_map<std::string, Damaged> store;
  return store;
}
std::optional<Damaged> fileStamp(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  const auto changed = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return Damaged{size, changed};
}
}  // namespace

PicturePtr loadPicture(const std::string& path) {
  auto& store = pictureStore();
  if (auto it = store.find(path); it != store.end()) return it->second;
  auto& damaged = damagedStore();
  if (auto it = damaged.find(path); it != damaged.end()) {
    const auto stamp = fileStamp(path);
    if (stamp && stamp->size == it->second.size && stamp->changed == it->second.changed) return nullptr;
    damaged.erase(it);
  }
  ensureSdl();
  // Missing files are not remembered: they may appear later.
  io::ReadRefusal refusal = io::ReadRefusal::None;
  const auto bytes = io::readRegularFile(path, kMaxPictureFileBytes, &refusal);
  std::string why;
  SurfacePtr s;
  if (bytes) {
    s = decodePicture(*bytes, &why);
  } else if (refusal == io::ReadRefusal::Missing) {
    return nullptr;
  } else {
    why = refusal == io::ReadRefusal::NotPlain   ? "not a plain file"
          : refusal == io::ReadRefusal::TooLarge ? "larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MB"
                                                 : "unreadable";
  }
  if (!s) {
    std::fprintf(stderr, "picture %s: %s; drawn as a missing picture\n", path.c_str(), why.c_str());
    if (const auto stamp = fileStamp(path)) damaged[path] = *stamp;
    return nullptr;
  }
  auto pic = std::make_shared<Picture>();
  pic->surface = s;
  pic->width = s->w;
  pic->height = s->h;
  pic->path = path;
  store[path] = pic;
  return pic;
}

PicturePtr pictureFromSurface(SurfacePtr s) {
  if (!s) return nullptr;
  auto pic = std::make_shared<Picture>();
  pic->width = s->w;
  pic->height = s->h;
  pic->surface = std::move(s);
  return pic;
}

void clearPictureCache() {
  pictureStore().clear();
  damagedStore().clear();
}
std::size_t pictureCacheSize() { return pictureStore().size(); }

// ---------------------------------------------------------------- stretching

namespace {
// SDL's linear stretch, along one axis. Output pixel i of n takes source
// pixels lo and hi of m (relative to the piece), weighted (128 - frac) and
// frac. As SDL: a step of m / n in 16.16 fixed point, the first sample at
// (step + 1) / 2 - 0.5, 7 bits of fraction; samples before the first pixel
// take it whole, those past the last two pixels the last one.
struct Tap {
  int lo, hi, frac;
};
constexpr int kFracBits = 7;
constexpr int kFracOne = 1 << kFracBits;

std::vector<Tap> taps(int m, int n, bool columns) {
  std::vector<Tap> out(static_cast<std::size_t>(n));
  const int step = static_cast<int>((std::uint32_t(m) << 16) / std::uint32_t(n));
  const std::int64_t half = (std::int64_t(step) * 0x8000 + 0x8000) >> 16;
  const int x0 = static_cast<int>(half) - 0x8000;
  // SDL counts the samples before the first pixel and past the last two,
  // and treats that many at each end so.
  int leftPad = 0, rightPad = 0;
  for (int i = 0, fp = x0; i < n; ++i, fp += step) {
    if (fp < 0)
      ++leftPad;
    else if (int(std::uint32_t(fp) >> 16) > m - 2)
      ++rightPad;
  }
  for (int i = 0, fp = x0; i < n; ++i, fp += step) {
    Tap& t = out[static_cast<std::size_t>(i)];
    if (i < leftPad) {
      // Columns read the first two pixels with all weight on the first;
      // rows read the first row twice.
      t = {0, columns ? 1 : 0, 0};
    } else if (i > n - 1 - rightPad) {
      // Columns read the last two with all weight on the last; rows the last row twice.
      t = columns ? Tap{m - 2, m - 1, kFracOne} : Tap{m - 1, m - 1, 0};
    } else {
      const int index = int(std::uint32_t(fp) >> 16);
      t = {index, index + 1, int(std::uint32_t(fp) >> (16 - kFracBits)) & (kFracOne - 1)};
    }
  }
  return out;
}

// The outputs of [0, n) that read a source pixel of [c0, c1) with a weight
// above nothing: [first, last + 1), empty when first >= last + 1.
std::pair<int, int> reach(const std::vector<Tap>& t, int c0, int c1) {
  int first = -1, last = -2;
  for (int i = 0; i < static_cast<int>(t.size()); ++i) {
    const Tap& k = t[static_cast<std::size_t>(i)];
    const bool reads = (k.frac < kFracOne && k.lo >= c0 && k.lo < c1) || (k.frac > 0 && k.hi >= c0 && k.hi < c1);
    if (!reads) continue;
    if (first < 0) first = i;
    last = i;
  }
  return {first < 0 ? 0 : first, last + 1};
}

// Whether SDL stretches with its SSE2 code here: its arithmetic (rows, then
// columns, rounded down once at the end) is the one written below.
bool sdlStretchesWithSse2() {
#if defined(__SSE2__) && defined(__x86_64__)
  static const bool sse2 = SDL_HasSSE2() == SDL_TRUE;
  return sse2;
#else
  return false;
#endif
}

// The first and one past the last pixel of a row that are not 0 (fully
// transparent and black): (n, 0) when there is none.
std::pair<int, int> inkedSpan(const std::uint32_t* row, int n) {
  int first = 0, end = n;
  while (first < n && row[first] == 0) ++first;
  if (first == n) return {n, 0};
  while (row[end - 1] == 0) --end;
  return {first, end};
}
}  // namespace

bool stretchLinear(const SDL_Surface* s, const SDL_Rect& src, SDL_Surface* d, const SDL_Rect& part) {
  if (!d || d->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(d)) return false;
  SDL_Rect out;
  const SDL_Rect whole{0, 0, d->w, d->h};
  if (!SDL_IntersectRect(&part, &whole, &out)) out = {0, 0, 0, 0};
  return stretchLinearPart(s, src, d->w, d->h, out,
                           static_cast<std::uint8_t*>(d->pixels) + out.y * d->pitch + out.x * 4, d->pitch);
}

bool stretchLinearPart(const SDL_Surface* s, const SDL_Rect& src, int w, int h, const SDL_Rect& out, void* pixels,
                       int pitch) {
#if defined(__SSE2__) && defined(__x86_64__)
  if (!s || !sdlStretchesWithSse2() || s->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(s)) return false;
  if (src.w < 2 || src.h < 2 || src.x < 0 || src.y < 0 || src.x + src.w > s->w || src.y + src.h > s->h ||
      src.w > 0x7FFF || src.h > 0x7FFF || w > 0x7FFF || h > 0x7FFF)
    return false;
  if (out.w <= 0 || out.h <= 0) return true;
  if (out.x < 0 || out.y < 0 || out.x + out.w > w || out.y + out.h > h) return false;
  const std::vector<Tap> cols = taps(src.w, w, true), rows = taps(src.h, h, false);
  // Column weights as SDL lays them out: (128 - frac, frac) for each channel.
  struct alignas(16) Weights {
    std::int16_t w[8];
  };
  std::vector<Weights> weights(static_cast<std::size_t>(out.w));
  for (int x = 0; x < out.w; ++x) {
    const auto f = static_cast<std::int16_t>(cols[static_cast<std::size_t>(out.x + x)].frac);
    const auto g = static_cast<std::int16_t>(kFracOne - f);
    weights[static_cast<std::size_t>(x)] = {{g, f, g, f, g, f, g, f}};
  }
  const auto* base = static_cast<const std::uint8_t*>(s->pixels) + src.y * s->pitch + src.x * 4;
  auto rowAt = [&](int r) { return reinterpret_cast<const std::uint32_t*>(base + r * s->pitch); };
  // What each source row has that is not 0, found once.
  std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(src.h), {-1, -1});
  auto spanOf = [&](int r) {
    auto& sp = spans[static_cast<std::size_t>(r)];
    if (sp.first < 0) sp = inkedSpan(rowAt(r), src.w);
    return sp;
  };
  const __m128i zero = _mm_setzero_si128();
  for (int y = out.y; y < out.y + out.h; ++y) {
    const Tap& ty = rows[static_cast<std::size_t>(y)];
    const std::uint32_t *r0 = rowAt(ty.lo), *r1 = rowAt(ty.hi);
    // The buffer holds the part only: output column x is dp[x - out.x].
    auto* dp = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + (y - out.y) * pitch);
    // The columns that read anything but 0 in either row; 0 elsewhere.
    const auto [a0, b0] = spanOf(ty.lo);
    const auto [a1, b1] = spanOf(ty.hi);
    const int a = std::min(a0, a1), b = std::max(b0, b1);
    int x0 = out.x, x1 = out.x;
    if (a < b) {
      const auto first = std::partition_point(cols.begin() + out.x, cols.begin() + out.x + out.w,
                                              [&](const Tap& t) { return t.hi < a; });
      const auto end = std::partition_point(first, cols.begin() + out.x + out.w,
                                            [&](const Tap& t) { return t.lo < b; });
      x0 = static_cast<int>(first - cols.begin()), x1 = static_cast<int>(end - cols.begin());
    }
    std::fill(dp, dp + (x0 - out.x), 0u);
    std::fill(dp + (x1 - out.x), dp + out.w, 0u);
    const __m128i wt = _mm_set1_epi16(short(kFracOne - ty.frac)), wb = _mm_set1_epi16(short(ty.frac));
    for (int x = x0; x < x1; ++x) {
      // A column reads two neighbouring pixels of each row.
      const int lo = cols[static_cast<std::size_t>(x)].lo;
      const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + lo));
      const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + lo));
      if (_mm_cvtsi128_si64(_mm_or_si128(top, bottom)) == 0) {
        dp[x - out.x] = 0;
        continue;
      }
      // Rows first (at most 255 * 128 a channel), then columns, and the sum
      // shifted down by 14 bits once, as SDL's SSE2 code does.
      const __m128i k = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), wt),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wb));
      const __m128i pairs = _mm_unpacklo_epi16(k, _mm_srli_si128(k, 8));
      const __m128i wx = _mm_load_si128(reinterpret_cast<const __m128i*>(weights[static_cast<std::size_t>(x - out.x)].w));
      __m128i v = _mm_srli_epi32(_mm_madd_epi16(pairs, wx), 2 * kFracBits);
      v = _mm_packs_epi32(v, v);
      v = _mm_packus_epi16(v, v);
      dp[x - out.x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
    }
  }
  return true;
#else
  (void)s, (void)src, (void)w, (void)h, (void)out, (void)pixels, (void)pitch;
  return false;
#endif
}

SDL_Rect stretchReach(const SDL_Rect& src, int w, int h, const SDL_Rect& changed) {
  SDL_Rect cut;
  if (w < 1 || h < 1 || src.w < 1 || src.h < 1 || !SDL_IntersectRect(&src, &changed, &cut)) return {0, 0, 0, 0};
  if (src.w < 2 || src.h < 2) return {0, 0, w, h};
  const auto [x0, x1] = reach(taps(src.w, w, true), cut.x - src.x, cut.x + cut.w - src.x);
  const auto [y0, y1] = reach(taps(src.h, h, false), cut.y - src.y, cut.y + cut.h - src.y);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------- textures

Texture::Texture(const std::shared_ptr<Gpu>& gpu, SDL_Texture* t, int w, int h)
    : gpu_(gpu), owner_(gpu.get()), tex_(t), w_(w), h_(h) {}

Texture::Texture(const std::shared_ptr<Gpu>& gpu, SurfacePtr picture)
    : pixels(std::move(picture)), gpu_(gpu), owner_(gpu.get()), tex_(nullptr), w_(pixels->w), h_(pixels->h) {}

SDL_Texture* Texture::sdl() const {
  if (!tex_ && pixels && !gpu_.expired()) {
    tex_ = SDL_CreateTextureFromSurface(owner_->renderer, pixels.get());
    if (tex_) {
      SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex_, SDL_ScaleModeLinear);
    }
  }
  return tex_;
}

Texture::~Texture() {
  // A texture whose renderer is gone was freed with it.
  if (tex_ && !gpu_.expired()) SDL_DestroyTexture(tex_);
}

bool Texture::belongsTo(const Gpu* g) const { return g == owner_ && !gpu_.expired(); }

void Texture::pixelsChanged(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  changes_.push_back({++revision_, {x, y, w, h}});
  constexpr std::size_t kChangesNoted = 8;
  if (changes_.size() > kChangesNoted) changes_.erase(changes_.begin());
  const SDL_Rect changed{x, y, w, h};
  // A copy not drawn since the change before is most likely drawn no more
  // (a line's piece grows with it): given up rather than kept stale.
  auto mark = [&](Stretched& e) {
    if (!e.used) return false;
    e.used = false;
    const SDL_Rect piece{e.x, e.y, e.w, e.h};
    SDL_Rect cut;
    if (!SDL_IntersectRect(&piece, &changed, &cut)) return true;
    SDL_Rect stale{e.stale[0], e.stale[1], e.stale[2], e.stale[3]};
    if (stale.w > 0) SDL_UnionRect(&stale, &cut, &cut);
    e.stale[0] = cut.x, e.stale[1] = cut.y, e.stale[2] = cut.w, e.stale[3] = cut.h;
    return true;
  };
  for (auto it = stretched.begin(); it != stretched.end();)
    if (mark(*it)) {
      ++it;
    } else {
      stretchedPixels -= long(it->dw) * it->dh;
      it = stretched.erase(it);
    }
  if (large && !mark(*large)) large.reset();
}

bool Texture::changedSince(std::uint64_t since, int out[4]) const {
  out[0] = out[1] = out[2] = out[3] = 0;
  if (since > revision_) return false;
  if (since == revision_) return true;
  if (changes_.empty() || changes_.front().revision > since + 1) return false;
  SDL_Rect all{0, 0, 0, 0};
  for (const Change& c : changes_) {
    if (c.revision <= since) continue;
    const SDL_Rect r{c.box[0], c.box[1], c.box[2], c.box[3]};
    if (all.w > 0)
      SDL_UnionRect(&all, &r, &all);
    else
      all = r;
  }
  out[0] = all.x, out[1] = all.y, out[2] = all.w, out[3] = all.h;
  return true;
}

double matrixScale(const Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

double rasterScale(const Matrix& world) {
  double s = matrixScale(world);
  if (!(s > 0)) return 1;
  double q = std::round(std::log2(s) * 4) / 4;
  return std::exp2(std::clamp(q, -4.0, 4.0));
}

// ---------------------------------------------------------------- canvas

namespace {
// True when the surface has no alpha channel or every pixel's alpha is 255.
bool isOpaque(SDL_Surface* s) {
  if (!s->format->Amask) return true;
  if (s->format->BytesPerPixel != 4) return false;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  const Uint32 amask = s->format->Amask;
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & amask) != amask) {
        opaque = false;
        break;
      }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return opaque;
}
}  // namespace

Canvas::Canvas(std::shared_ptr<Gpu> gpu, int width, int height) : gpu_(std::move(gpu)), w_(width), h_(height) {}

std::shared_ptr<Texture> Canvas::upload(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(sdl(), s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  auto tex = std::make_shared<Texture>(gpu_, t, s->w, s->h);
  tex->opaque = isOpaque(s);
  return tex;
}

std::shared_ptr<Texture> Canvas::upload(const SurfacePtr& s) {
  if (!s) return nullptr;
  auto tex = std::make_shared<Texture>(gpu_, s);
  tex->opaque = isOpaque(s.get());
  return tex;
}

Texture* Canvas::pictureTexture(const PicturePtr& pic) {
  if (!pic) return nullptr;
  auto& map = gpu_->pictures;
  auto it = map.find(pic.get());
  if (it != map.end()) {
    if (it->second.picture.lock() == pic) return it->second.texture.get();
    map.erase(it);  // a new picture at the address of a dead one
  }
  if (map.size() > 64) {
    // Forget textures of pictures nobody holds any more (captures).
    std::erase_if(map, [](const auto& kv) { return kv.second.picture.expired(); });
  }
  auto tex = upload(pic->surface);
  if (!tex) return nullptr;
  Texture* raw = tex.get();
  map[pic.get()] = {pic, std::move(tex)};
  return raw;
}

Texture* Canvas::rasterTexture(Raster& r) {
  if (!r.surface) return nullptr;
  if (!r.texture || !r.texture->belongsTo(gpu_.get())) r.texture = upload(r.surface);
  return r.texture.get();
}

bool Canvas::isAxisAligned(const Matrix& m) { return m.b == 0 && m.c == 0; }

namespace {
Uint8 channel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// x * y / 255 rounded down, for every pair of channel values.
const std::array<std::array<Uint8, 256>, 256>& productTable() {
  static const auto table = [] {
    std::array<std::array<Uint8, 256>, 256> t{};
    for (int x = 0; x < 256; ++x)
      for (int y = 0; y < 256; ++y) t[x][y] = static_cast<Uint8>(x * y / 255);
    return t;
  }();
  return table;
}

// What SDL's blending fill writes in r (inside d) with colour c: the colour
// premultiplied once (c * a / 255), then over each pixel q of the target
// that + q * (255 - a) / 255, its alpha a + qa * (255 - a) / 255, each
// product rounded down; four pixels at a time.
Uint32 blendFillPixel(Uint32 q, SDL_Color c) {
  const Uint32 inva = 255u - c.a;
  const Uint32 a = (((q >> 24) & 255) * inva) / 255 + c.a, r = (((q >> 16) & 255) * inva) / 255 + c.r * c.a / 255;
  const Uint32 g = (((q >> 8) & 255) * inva) / 255 + c.g * c.a / 255, b = ((q & 255) * inva) / 255 + c.b * c.a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

void blendFill(SDL_Surface* d, const SDL_Rect& r, SDL_Color c) {
  const Uint32 inva = 255u - c.a;
  const Uint32 pr = c.r * Uint32(c.a) / 255, pg = c.g * Uint32(c.a) / 255, pb = c.b * Uint32(c.a) / 255;
  for (int y = r.y; y < r.y + r.h; ++y) {
    auto* dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(d->pixels) + y * d->pitch) + r.x;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), by255 = _mm_set1_epi16(short(0x8081)), k = _mm_set1_epi16(short(inva));
    const __m128i pre = _mm_set_epi16(short(c.a), short(pr), short(pg), short(pb), short(c.a), short(pr), short(pg),
                                      short(pb));
    const auto under = [&](__m128i d16) {
      // t / 255 rounded down: the high half of t * 0x8081, shifted down by 7.
      return _mm_add_epi16(pre, _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(d16, k), by255), 7));
    };
    for (; i + 4 <= r.w; i += 4) {
      __m128i* at = reinterpret_cast<__m128i*>(dp + i);
      const __m128i dv = _mm_loadu_si128(at);
      _mm_storeu_si128(at, _mm_packus_epi16(under(_mm_unpacklo_epi8(dv, zero)), under(_mm_unpackhi_epi8(dv, zero))));
    }
#endif
    for (; i < r.w; ++i) dp[i] = blendFillPixel(dp[i], c);
  }
}

// Blends the src rectangle of s onto d at (dx, dy), inside clip, modulated
// by mod, with the arithmetic of SDL's modulated blending blit (so that the
// pixels are the same byte for byte), but passing over transparent pixels,
// which leave the target as it is. Text and shape pictures are mostly those.
// under, when given: every pixel of the target inside clip is that colour
// (an area just cleared, not written yet): it is not read, and every pixel
// of clip is written (s then covers it and is opaque).
void blendModulated(const SDL_Surface* s, const SDL_Rect& src, SDL_Surface* d, int dx, int dy, const SDL_Rect& clip,
                    SDL_Color mod, const Uint32* under = nullptr) {
  int x0 = std::max(dx, clip.x), y0 = std::max(dy, clip.y);
  int x1 = std::min(dx + src.w, clip.x + clip.w), y1 = std::min(dy + src.h, clip.y + clip.h);
  if (x1 <= x0 || y1 <= y0) return;
  const auto& mul = productTable();
  const Uint8 *mr = mul[mod.r].data(), *mg = mul[mod.g].data(), *mb = mul[mod.b].data(), *ma = mul[mod.a].data();
  Uint32 lastOpaque = 0, lastDrawn = 0;  // an opaque pixel and what it gave
#if defined(__SSE2__)
  // Four pixels at a time, the same arithmetic in 16-bit lanes: each
  // channel c over q is c * a / 255 + q * (255 - a) / 255 with the pixel's
  // alpha a = its own times the modulation's / 255 and c its colour times
  // the tint's / 255 (255 in the alpha lane), each product rounded down as
  // the table does (the high half of t * 0x8081, shifted down by 7, is
  // t / 255 for every t of 16 bits). A pixel that ends transparent leaves
  // the target so, as skipping it does.
  const __m128i zero = _mm_setzero_si128(), full16 = _mm_set1_epi16(255), by255 = _mm_set1_epi16(short(0x8081));
  const __m128i tint = _mm_set_epi16(255, mod.r, mod.g, mod.b, 255, mod.r, mod.g, mod.b);
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i modA = _mm_set1_epi16(short(mod.a)), modK = _mm_set1_epi16(short(255 - mod.a));
  const __m128i opaque = _mm_set1_epi32(255);
  const bool untinted = mod.r == 255 && mod.g == 255 && mod.b == 255;
  const auto div255 = [&](__m128i t) { return _mm_srli_epi16(_mm_mulhi_epu16(t, by255), 7); };
  const __m128i plain = _mm_set1_epi32(int(under ? *under : 0u));
  // What a plain target gives a faded opaque pixel: the same for every one.
  const __m128i plainPart = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(plain, zero), modK));
  // Opaque and untinted (a faded picture's inside): the alpha is the modulation's.
  const auto faded = [&](__m128i s16, __m128i d16) {
    return _mm_add_epi16(div255(_mm_mullo_epi16(s16, modA)), div255(_mm_mullo_epi16(d16, modK)));
  };
  const auto half = [&](__m128i s16, __m128i d16) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    a = div255(_mm_mullo_epi16(a, modA));
    const __m128i c = div255(_mm_mullo_epi16(_mm_or_si128(s16, alphaLanes), tint));
    return _mm_add_epi16(div255(_mm_mullo_epi16(c, a)), div255(_mm_mullo_epi16(d16, _mm_sub_epi16(full16, a))));
  };
  const auto blend4 = [&](__m128i sv, __m128i dv) {
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                            half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)));
  };
#endif
  for (int y = y0; y < y1; ++y) {
    const auto* sp = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                     (src.y + y - dy) * s->pitch) + (src.x + x0 - dx);
    auto* dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(d->pixels) + y * d->pitch);
    for (int x = x0; x < x1; ++x) {
#if defined(__SSE2__)
      // Four transparent pixels (a line's picture is mostly those) are passed over.
      for (; x + 4 <= x1; x += 4, sp += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp));
        const __m128i alpha = _mm_srli_epi32(sv, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        __m128i* at = reinterpret_cast<__m128i*>(dp + x);
        const __m128i dv = under ? plain : _mm_loadu_si128(at);
        if (under && untinted && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF)
          _mm_storeu_si128(at, _mm_packus_epi16(_mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), modA)),
                                                              plainPart),
                                                _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), modA)),
                                                              plainPart)));
        else if (untinted && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF)
          _mm_storeu_si128(at, _mm_packus_epi16(faded(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                                faded(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero))));
        else
          _mm_storeu_si128(at, blend4(sv, dv));
      }
      if (x >= x1) break;
      if (x + 4 <= x1) {
        // Four pixels at a time, the table's arithmetic in 16-bit lanes:
        // x * y / 255 rounded down is (t + (t >> 8) + 1) >> 8 of t = x * y
        // for all channel values. With the modulated colour c and alpha a,
        // c * a / 255 + q * (255 - a) / 255 per colour and a + qa * (255 -
        // a) / 255 for the alpha, which also leaves the target as it was
        // where a is 0 and gives the colour where it is 255.
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
        const __m128i modv = _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
        const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
        const auto div255 = [&](__m128i t) {
          return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), one), 8);
        };
        const auto blend = [&](__m128i sp16, __m128i dp16) {
          const __m128i m = div255(_mm_mullo_epi16(sp16, modv));
          const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xFF), 0xFF);
          const __m128i c = _mm_or_si128(_mm_andnot_si128(alphaLanes, m), alphaLanes);
          return _mm_add_epi16(div255(_mm_mullo_epi16(c, a)), div255(_mm_mullo_epi16(dp16, _mm_sub_epi16(full, a))));
        };
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + x));
        const __m128i lo = blend(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + x), _mm_packus_epi16(lo, hi));
        x += 3, sp += 4;
        continue;
      }
#endif
      const Uint32 p = *sp++;
      if (p < 0x01000000u) continue;  // transparent
      const Uint32 a = ma[p >> 24];
      if (a == 0) continue;
      if (a == 255 && p == lastOpaque) {  // the inside of a stroke: one colour
        dp[x] = lastDrawn;
        continue;
      }
      Uint32 r = mr[(p >> 16) & 255], g = mg[(p >> 8) & 255], b = mb[p & 255];
      if (a == 255) {
        lastOpaque = p;
        dp[x] = lastDrawn = 0xFF000000u | (r << 16) | (g << 8) | b;
        continue;
      }
      const Uint8 *pa = mul[a].data(), *pk = mul[255 - a].data();
      const Uint32 q = under ? *under : dp[x];
      r = pa[r] + pk[(q >> 16) & 255];
      g = pa[g] + pk[(q >> 8) & 255];
      b = pa[b] + pk[q & 255];
      dp[x] = ((a + pk[q >> 24]) << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

// Blends the src rectangle of s onto d at (dx, dy), inside clip, with the
// arithmetic of SDL's blending blit of a picture with its own alpha and no
// modulation (each product rounded down to 256ths: colour
// (s * a >> 8) + (d * (255 - a) >> 8), alpha (255 * a >> 8) + (da * (255 - a) >> 8);
// a transparent pixel leaves the target, an opaque one is copied), byte for
// byte, but passing over transparent runs fast. Pictures with soft edges
// (a letter's outline stretched over the screen) are mostly those.
void blendPlain(const SDL_Surface* s, const SDL_Rect& src, SDL_Surface* d, int dx, int dy, const SDL_Rect& clip) {
  int x0 = std::max(dx, clip.x), y0 = std::max(dy, clip.y);
  int x1 = std::min(dx + src.w, clip.x + clip.w), y1 = std::min(dy + src.h, clip.y + clip.h);
  if (x1 <= x0 || y1 <= y0) return;
  for (int y = y0; y < y1; ++y) {
    const auto* sp = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                     (src.y + y - dy) * s->pitch) + (src.x + x0 - dx);
    auto* dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(d->pixels) + y * d->pitch) + x0;
    const int n = x1 - x0;
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, the same arithmetic in 16-bit lanes.
    const __m128i zero = _mm_setzero_si128(), alphaBits = _mm_set1_epi32(int(0xFF000000u)),
                  full = _mm_set1_epi32(255), lanes255 = _mm_set1_epi32(0x00FF00FF);
    for (; i + 4 <= n; i += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + i));
      const __m128i alpha = _mm_srli_epi32(sv, 24);
      const __m128i none = _mm_cmpeq_epi32(alpha, zero), whole = _mm_cmpeq_epi32(alpha, full);
      const int noneBits = _mm_movemask_epi8(none), wholeBits = _mm_movemask_epi8(whole);
      if (noneBits == 0xFFFF) continue;
      if (wholeBits == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), sv);
        continue;
      }
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + i));
      // The target's alpha takes 255 * a >> 8 from the picture's side.
      const __m128i s1 = _mm_or_si128(sv, alphaBits);
      const __m128i a16 = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
      const __m128i k16 = _mm_sub_epi16(lanes255, a16);
      const __m128i aLo = _mm_unpacklo_epi32(a16, a16), aHi = _mm_unpackhi_epi32(a16, a16);
      const __m128i kLo = _mm_unpacklo_epi32(k16, k16), kHi = _mm_unpackhi_epi32(k16, k16);
      const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s1, zero), aLo), 8),
                                       _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), kLo), 8));
      const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s1, zero), aHi), 8),
                                       _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), kHi), 8));
      __m128i out = _mm_packus_epi16(lo, hi);
      // Transparent pixels keep the target, opaque ones are the picture's.
      out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(none, whole), out),
                         _mm_or_si128(_mm_and_si128(none, dv), _mm_and_si128(whole, sv)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), out);
    }
#endif
    for (; i < n; ++i) {
      const Uint32 p = sp[i];
      const Uint32 a = p >> 24;
      if (a == 0) continue;
      if (a == 255) {
        dp[i] = p;
        continue;
      }
      const Uint32 q = dp[i], k = 255 - a;
      const Uint32 r = ((((p >> 16) & 255) * a) >> 8) + ((((q >> 16) & 255) * k) >> 8);
      const Uint32 g = ((((p >> 8) & 255) * a) >> 8) + ((((q >> 8) & 255) * k) >> 8);
      const Uint32 b = (((p & 255) * a) >> 8) + (((q & 255) * k) >> 8);
      const Uint32 al = ((255 * a) >> 8) + (((q >> 24) * k) >> 8);
      dp[i] = (al << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

// Most pieces kept stretched per texture, and their pixels in all.
constexpr std::size_t kMaxStretched = 64;
constexpr long kMaxStretchedPixels = 4 << 20;
// Pixels of the large pieces kept, of all textures together (a tall phone's
// screen is 2.7 million).
constexpr long kMaxLargePixels = 4 << 20;
// Most sizes kept of one piece.
constexpr long kMaxSizesPerPiece = 2;
}  // namespace

namespace {
// Stretches src of the picture onto the whole of out, as SDL does.
bool stretchWhole(SDL_Surface* picture, const SDL_Rect& src, SDL_Surface* out) {
  if (stretchLinear(picture, src, out, SDL_Rect{0, 0, out->w, out->h})) return true;
  SDL_Rect sr = src;
  return SDL_SoftStretchLinear(picture, &sr, out, nullptr) == 0;
}

// A kept copy about to be drawn: the pixels of the piece changed since it
// was stretched are stretched again, and only what they reach.
bool refresh(Texture& tex, Texture::Stretched& e) {
  e.used = true;
  if (e.stale[2] <= 0) return true;
  const SDL_Rect piece{e.x, e.y, e.w, e.h};
  const SDL_Rect reach = stretchReach(piece, e.dw, e.dh, {e.stale[0], e.stale[1], e.stale[2], e.stale[3]});
  e.stale[0] = e.stale[1] = e.stale[2] = e.stale[3] = 0;
  return reach.w <= 0 || stretchLinear(tex.pixels.get(), piece, e.surface.get(), reach) ||
         stretchWhole(tex.pixels.get(), piece, e.surface.get());
}
}  // namespace

SDL_Surface* Canvas::stretchedCopy(Texture& tex, const SDL_Rect& src, int w, int h, SurfacePtr& uncached, bool cut) {
  for (auto& e : tex.stretched)
    if (e.x == src.x && e.y == src.y && e.w == src.w && e.h == src.h && e.dw == w && e.dh == h)
      return refresh(tex, e) ? e.surface.get() : nullptr;
  const long px = long(w) * h;
  if (px > kMaxStretchedPixels / 4) return largeCopy(tex, src, w, h, uncached);
  // A piece drawn at ever new sizes is being scaled by an animation: only
  // its latest sizes are kept.
  // Of the parts a clip cuts only the latest (a picture scrolled under its
  // clip is cut anew on every frame).
  const auto samePiece = [&](const Texture::Stretched& e) {
    return cut ? e.cut : !e.cut && e.x == src.x && e.y == src.y && e.w == src.w && e.h == src.h;
  };
  if (std::count_if(tex.stretched.begin(), tex.stretched.end(), samePiece) >= (cut ? 1 : kMaxSizesPerPiece)) {
    const auto oldest = std::find_if(tex.stretched.begin(), tex.stretched.end(), samePiece);
    tex.stretchedPixels -= long(oldest->dw) * oldest->dh;
    tex.stretched.erase(oldest);
  }
  if (tex.stretched.size() >= kMaxStretched || tex.stretchedPixels + px > kMaxStretchedPixels) {
    tex.stretched.clear();
    tex.stretchedPixels = 0;
  }
  SurfacePtr out = makeSurfaceToFill(w, h);
  if (!out || !stretchWhole(tex.pixels.get(), src, out.get())) return nullptr;
  tex.stretched.push_back({src.x, src.y, src.w, src.h, w, h, out, cut});
  tex.stretchedPixels += px;
  return out.get();
}

// A piece too large for the texture's list: one kept per texture, the
// least recently drawn given up when they pass kMaxLargePixels in all.
SDL_Surface* Canvas::largeCopy(Texture& tex, const SDL_Rect& src, int w, int h, SurfacePtr& uncached) {
  auto& holders = gpu_->large;
  std::erase_if(holders, [&](const std::weak_ptr<Texture>& t) {
    auto held = t.lock();
    return !held || !held->large || held.get() == &tex;
  });
  Texture::Stretched* e = tex.large.get();
  if (e && e->x == src.x && e->y == src.y && e->w == src.w && e->h == src.h && e->dw == w && e->dh == h &&
      refresh(tex, *e)) {
    holders.push_back(tex.weak_from_this());
    return e->surface.get();
  }
  tex.large.reset();
  const long px = long(w) * h;
  // Too large to keep. Drawn whole, SDL stretches it as here; but where
  // only a part is redrawn, SDL would stretch the part under the clip, with
  // other rounding: it is stretched whole for this draw.
  if (px > kMaxLargePixels && !damage_) return nullptr;
  SurfacePtr out = makeSurfaceToFill(w, h);
  if (!out || !stretchWhole(tex.pixels.get(), src, out.get())) return nullptr;
  if (px > kMaxLargePixels) {
    uncached = std::move(out);
    return uncached.get();
  }
  long kept = px;
  for (const auto& t : holders) kept += t.lock()->large->dw * long(t.lock()->large->dh);
  while (kept > kMaxLargePixels && !holders.empty()) {
    auto oldest = holders.front().lock();
    kept -= oldest->large->dw * long(oldest->large->dh);
    oldest->large.reset();
    holders.erase(holders.begin());
  }
  tex.large = std::make_shared<Texture::Stretched>(Texture::Stretched{src.x, src.y, src.w, src.h, w, h, out});
  holders.push_back(tex.weak_from_this());
  return out.get();
}

// A picture stretched over much of the screen and not kept so, redrawn in
// a small part only (what a slide uncovers, the place a button moved from):
// only that part of it is stretched, and nothing is kept, so the stretch
// kept of another picture drawn whole stays. On return (x, y) is where the
// part lands. Null: stretched as a whole.
SDL_Surface* Canvas::largePart(Texture& tex, const SDL_Rect& src, int& x, int& y, int w, int h, const SDL_Rect& out,
                               SurfacePtr& part) {
  const long px = long(w) * h;
  if (!damage_ || px <= kMaxStretchedPixels / 4) return nullptr;
  if (const Texture::Stretched* e = tex.large.get();
      e && e->x == src.x && e->y == src.y && e->w == src.w && e->h == src.h && e->dw == w && e->dh == h)
    return nullptr;
  const SDL_Rect box{x, y, w, h};
  SDL_Rect area;
  if (!SDL_IntersectRect(&out, &box, &area) || long(area.w) * area.h * 2 > px) return nullptr;
  part = makeSurfaceToFill(area.w, area.h);
  if (!part || !stretchLinearPart(tex.pixels.get(), src, w, h, {area.x - x, area.y - y, area.w, area.h},
                                  part->pixels, part->pitch))
    return nullptr;
  x = area.x, y = area.y;
  return part.get();
}

// The part of src of the picture drawn stretched to (x, y, w, h) that shows
// inside clip, stretched to its size on the target, with SDL's rounding.
// On return src holds the part's place on the target. Null: nothing shows.
SDL_Surface* Canvas::cutByClip(Texture& tex, SDL_Rect& src, int x, int y, int w, int h, const SDL_Rect& clip,
                               SurfacePtr& out) {
  const double kw = double(w) / src.w, kh = double(h) / src.h;
  double sx0 = src.x, sy0 = src.y, sx1 = src.x + src.w, sy1 = src.y + src.h;
  double dx0 = x - clip.x, dy0 = y - clip.y, dx1 = x + w - clip.x, dy1 = y + h - clip.y;
  if (dx0 < 0) sx0 -= dx0 / kw, dx0 = 0;
  if (dx1 > clip.w) sx1 -= (dx1 - clip.w) / kw, dx1 = clip.w;
  if (dy0 < 0) sy0 -= dy0 / kh, dy0 = 0;
  if (dy1 > clip.h) sy1 -= (dy1 - clip.h) / kh, dy1 = clip.h;
  dx0 += clip.x, dx1 += clip.x, dy0 += clip.y, dy1 += clip.y;
  auto rounded = [](double v) { return static_cast<int>(SDL_round(v)); };
  SDL_Rect fs{rounded(sx0), rounded(sy0), rounded(sx1 - sx0), rounded(sy1 - sy0)};
  SDL_Rect fd{rounded(dx0), rounded(dy0), rounded(dx1 - dx0), rounded(dy1 - dy0)};
  const SDL_Rect whole{0, 0, tex.pixels->w, tex.pixels->h};
  if (!SDL_IntersectRect(&whole, &fs, &fs) || !SDL_IntersectRect(&clip, &fd, &fd)) return nullptr;
  // The same piece at the same size is the same stretch: kept as any other.
  SDL_Surface* cut = stretchedCopy(tex, fs, fd.w, fd.h, out, true);
  if (cut) src = {fd.x, fd.y, fd.w, fd.h};
  return cut;
}

// Draws what SDL's software renderer would draw for the copy, writing the
// target's pixels itself where that is faster: modulated blends (SDL's blit
// for those goes through every pixel), and scaled pictures, stretched once
// and kept instead of stretched into a fresh picture on every draw, and
// plain copies, blitted from the picture without a renderer's copy of it.
// False: nothing was drawn, SDL is to do it.
bool Canvas::drawDirect(Texture& tex, const SDL_Rect* src, int x, int y, int w, int h, const SDL_Color& mod) {
  if (!direct_ || !tex.pixels || direct_->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      tex.pixels->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(direct_) || SDL_MUSTLOCK(tex.pixels.get()))
    return false;
  SDL_Rect sr = src ? *src : SDL_Rect{0, 0, tex.width(), tex.height()};
  if (sr.w <= 0 || sr.h <= 0) return true;
  const bool blend = !(tex.opaque && mod.a == 255);
  const bool modulated = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
  const bool scaled = sr.w != w || sr.h != h;
  // A plain 1:1 copy is the blit SDL's renderer would make from its own
  // copy of the picture: made here from the picture itself, no such copy is
  // needed (one more full-screen picture for a background). A piece reaching
  // past the picture SDL would stretch; it is left to SDL.
  if (!scaled && (sr.x < 0 || sr.y < 0 || sr.x + sr.w > tex.pixels->w || sr.y + sr.h > tex.pixels->h)) return false;
  SDL_Rect clip{0, 0, w_, h_};
  if (!clips_.empty()) {
    const ClipRect& c = clips_.back();
    if (c.w <= 0 || c.h <= 0) return true;
    clip = {c.x, c.y, c.w, c.h};
  }
  // What is cut is decided by the call's own clip; a redrawn area only
  // limits the pixels written.
  SDL_Rect out = clip;
  if (damage_) {
    const SDL_Rect area{damageRect_.x, damageRect_.y, damageRect_.w, damageRect_.h};
    if (!SDL_IntersectRect(&clip, &area, &out)) return true;
  }
  SDL_Surface* from = tex.pixels.get();
  SurfacePtr cut;
  if (scaled) {
    const bool onTarget = x >= 0 && y >= 0 && x + w <= direct_->w && y + h <= direct_->h;
    const bool clipped = x < clip.x || y < clip.y || x + w > clip.x + clip.w || y + h > clip.y + clip.h;
    if (onTarget && clipped) {
      // SDL stretches a picture running off its target whole and then cuts
      // it, but one cut by a clip alone it stretches visible part only; the
      // part is found here as SDL finds it.
      from = cutByClip(tex, sr, x, y, w, h, clip, cut);
      if (!from) return true;
      x = sr.x, y = sr.y;
      sr = {0, 0, from->w, from->h};
    } else if (SDL_Surface* part = largePart(tex, sr, x, y, w, h, out, cut)) {
      from = part;
      sr = {0, 0, part->w, part->h};
    } else {
      from = stretchedCopy(tex, sr, w, h, cut);
      if (!from) return false;
      sr = {0, 0, w, h};
    }
  }
  // Over an area still plain (only cleared): an opaque untinted picture
  // that covers it is blended with the plain colour, or copied over it.
  if (pending_) {
    const SDL_Rect drawn{x, y, sr.w, sr.h}, area{damageRect_.x, damageRect_.y, damageRect_.w, damageRect_.h};
    const bool covers = tex.opaque && mod.r == 255 && mod.g == 255 && mod.b == 255 && coversArea(drawn) &&
                        out.x == area.x && out.y == area.y && out.w == area.w && out.h == area.h;
    if (covers && blend) {
      pending_ = false;
      SDL_RenderFlush(sdl());
      blendModulated(from, sr, direct_, x, y, out, mod, &pendingColour_);
      return true;
    }
    if (covers) pending_ = false;  // copied over it whole
    else writePending();
  }
  SDL_RenderFlush(sdl());
  if (blend && modulated) {
    blendModulated(from, sr, direct_, x, y, out, mod);
    return true;
  }
  if (blend) {
    blendPlain(from, sr, direct_, x, y, out);
    return true;
  }
  // What SDL does after stretching into its own picture: the same blit.
  SDL_SetSurfaceColorMod(from, mod.r, mod.g, mod.b);
  SDL_SetSurfaceAlphaMod(from, mod.a);
  SDL_SetSurfaceBlendMode(from, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_Rect savedClip;
  SDL_GetClipRect(direct_, &savedClip);
  SDL_SetClipRect(direct_, &out);
  SDL_Rect dst{x, y, sr.w, sr.h};
  SDL_BlitSurface(from, &sr, direct_, &dst);
  SDL_SetClipRect(direct_, &savedClip);
  return true;
}

namespace {
// Where an upright picture lands: snapped to whole pixels, keeping the size,
// so 1:1 pictures stay sharp.
SDL_FRect snappedBox(const Bounds& q, const Matrix& world) {
  Point p0 = world.apply(q.xMin, q.yMin);
  double w = (q.xMax - q.xMin) * world.a, h = (q.yMax - q.yMin) * world.d;
  return {static_cast<float>(std::floor(p0.x + 0.5)), static_cast<float>(std::floor(p0.y + 0.5)),
          static_cast<float>(std::round(w)), static_cast<float>(std::round(h))};
}

// The pixels a turned box may reach, with a pixel to spare around.
SDL_Rect turnedBox(const Bounds& q, const Matrix& world) {
  Bounds b = world.transformBox(q.xMin, q.yMin, q.xMax, q.yMax);
  int x0 = static_cast<int>(std::floor(b.xMin)) - 1, y0 = static_cast<int>(std::floor(b.yMin)) - 1;
  int x1 = static_cast<int>(std::ceil(b.xMax)) + 1, y1 = static_cast<int>(std::ceil(b.yMax)) + 1;
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

namespace {
SDL_Rect rectOf4(const int r[4]) { return {r[0], r[1], r[2], r[3]}; }

// Two pictures of the same pixels (a masked object's picture is made anew
// on every frame that draws it, mostly the same).
bool samePixels(const Texture* a, const Texture* b) {
  if (a == b) return true;
  if (!a || !b || !a->pixels || !b->pixels) return false;
  const SDL_Surface *s = a->pixels.get(), *t = b->pixels.get();
  if (s->w != t->w || s->h != t->h || s->format->format != t->format->format) return false;
  if (long(s->w) * s->h > (1 << 20)) return false;  // not worth the look
  const std::size_t row = std::size_t(s->w) * s->format->BytesPerPixel;
  for (int y = 0; y < s->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                    static_cast<const Uint8*>(t->pixels) + y * t->pitch, row) != 0)
      return false;
  return true;
}
}  // namespace

bool DrawItem::drawsAs(const DrawItem& o, int dx, int dy) const {
  if (kind != o.kind || aligned != o.aligned || hasSrc != o.hasSrc || clipped != o.clipped || object != o.object ||
      version != o.version || ((dx || dy) && !aligned))
    return false;
  // The same clip and the place before it cut: the same pixels reached.
  const int shift[4] = {dx, dy, 0, 0};
  for (int i = 0; i < 4; ++i)
    if (raw[i] != o.raw[i] + shift[i] || colour[i] != o.colour[i] || (hasSrc && src[i] != o.src[i]) ||
        (clipped && clip[i] != o.clip[i]))
      return false;
  if (!aligned && !(q.xMin == o.q.xMin && q.yMin == o.q.yMin && q.xMax == o.q.xMax && q.yMax == o.q.yMax &&
                    world.a == o.world.a && world.b == o.world.b && world.c == o.world.c && world.d == o.world.d &&
                    world.tx == o.world.tx && world.ty == o.world.ty))
    return false;
  if (texture && texture == o.texture && revision != o.revision) return false;  // its pixels changed in place
  return samePixels(texture.get(), o.texture.get());
}

bool DrawItem::changedInPlace(const DrawItem& o, SDL_Rect& out) const {
  out = {0, 0, 0, 0};
  if (kind != Kind::Copy || !aligned || !o.aligned || !texture || texture != o.texture || object != o.object ||
      revision == o.revision || hasSrc != o.hasSrc || clipped != o.clipped)
    return false;
  for (int i = 0; i < 4; ++i)
    if (raw[i] != o.raw[i] || box[i] != o.box[i] || colour[i] != o.colour[i] || (hasSrc && src[i] != o.src[i]) ||
        (clipped && clip[i] != o.clip[i]))
      return false;
  const SDL_Rect at = rectOf4(raw), drawn = rectOf4(box);
  // A scaled picture cut by its clip is stretched in part, with other
  // rounding: only one that shows whole inside it (or runs off the target,
  // which SDL stretches whole) is known here.
  if (clipped && !(at.x >= clip[0] && at.y >= clip[1] && at.x + at.w <= clip[0] + clip[2] &&
                   at.y + at.h <= clip[1] + clip[3]))
    return false;
  int changed[4];
  if (!texture->changedSince(o.revision, changed)) return false;
  const SDL_Rect piece = hasSrc ? rectOf4(src) : SDL_Rect{0, 0, texture->width(), texture->height()};
  SDL_Rect r = rectOf4(changed), cut;
  if (r.w <= 0 || !SDL_IntersectRect(&piece, &r, &cut)) return true;
  if (piece.w == at.w && piece.h == at.h) {
    r = {at.x + cut.x - piece.x, at.y + cut.y - piece.y, cut.w, cut.h};
  } else {
    r = stretchReach(piece, at.w, at.h, cut);
    r.x += at.x, r.y += at.y;
  }
  if (r.w <= 0 || !SDL_IntersectRect(&r, &drawn, &out)) out = {0, 0, 0, 0};
  return true;
}

bool DrawItem::scaled() const {
  if (kind != Kind::Copy) return false;
  const int w = hasSrc ? src[2] : (texture ? texture->width() : 0);
  const int h = hasSrc ? src[3] : (texture ? texture->height() : 0);
  return !aligned || raw[2] != w || raw[3] != h;
}

DrawItem& Canvas::recordItem(DrawItem::Kind kind, const Bounds& q, const Matrix& world, const SDL_Color& c) {
  DrawItem& it = record_->emplace_back();
  it.kind = kind;
  it.object = drawer_.object;
  it.version = drawer_.version;
  it.ordinal = ordinals_[drawer_.object]++;
  it.q = q;
  it.world = world;
  it.colour[0] = c.r, it.colour[1] = c.g, it.colour[2] = c.b, it.colour[3] = c.a;
  if (!clips_.empty()) {
    const ClipRect& k = clips_.back();
    it.clipped = true;
    it.clip[0] = k.x, it.clip[1] = k.y, it.clip[2] = k.w, it.clip[3] = k.h;
  }
  return it;
}

namespace {
// Cuts the item's box by its clip and the target; false: it reaches nothing.
bool settleBox(DrawItem& it, SDL_Rect box, int w, int h) {
  it.raw[0] = box.x, it.raw[1] = box.y, it.raw[2] = box.w, it.raw[3] = box.h;
  SDL_Rect limit{0, 0, w, h};
  if (it.clipped) {
    const SDL_Rect c{it.clip[0], it.clip[1], it.clip[2], it.clip[3]};
    if (c.w <= 0 || c.h <= 0 || !SDL_IntersectRect(&limit, &c, &limit)) return false;
  }
  SDL_Rect out;
  if (!SDL_IntersectRect(&box, &limit, &out)) return false;
  it.box[0] = out.x, it.box[1] = out.y, it.box[2] = out.w, it.box[3] = out.h;
  return true;
}
}  // namespace

void Canvas::drawTexture(Texture& tex, const SDL_Rect* src, const Bounds& q, const Matrix& world, const Color& mod) {
  Uint8 cr = channel(mod.r), cg = channel(mod.g), cb = channel(mod.b), ca = channel(mod.a);
  if (ca == 0) return;
  const bool aligned = isAxisAligned(world) && world.a > 0 && world.d > 0;
  if (record_) {
    SDL_Rect box;
    if (aligned) {
      const SDL_FRect d = snappedBox(q, world);
      if (d.w <= 0 || d.h <= 0) return;
      box = {static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
    } else {
      box = turnedBox(q, world);
    }
    DrawItem& it = recordItem(DrawItem::Kind::Copy, q, world, {cr, cg, cb, ca});
    it.aligned = aligned;
    it.texture = tex.shared_from_this();
    it.revision = tex.revision();
    if (src) it.hasSrc = true, it.src[0] = src->x, it.src[1] = src->y, it.src[2] = src->w, it.src[3] = src->h;
    if (!settleBox(it, box, w_, h_)) record_->pop_back();
    return;
  }
  if (aligned) {
    const SDL_FRect dst = snappedBox(q, world);
    if (dst.w <= 0 || dst.h <= 0) return;
    if (drawDirect(tex, src, static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                   static_cast<int>(dst.h), SDL_Color{cr, cg, cb, ca}))
      return;
    writePending();
    SDL_Texture* t = tex.sdl();
    if (!t) return;
    SDL_SetTextureColorMod(t, cr, cg, cb);
    SDL_SetTextureAlphaMod(t, ca);
    // An opaque picture at full alpha gives the same pixels unblended, much faster.
    SDL_SetTextureBlendMode(t, tex.opaque && ca == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(sdl(), t, src, &dst);
    return;
  }
  writePending();
  double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (src) {
    u0 = double(src->x) / tex.width();
    v0 = double(src->y) / tex.height();
    u1 = double(src->x + src->w) / tex.width();
    v1 = double(src->y + src->h) / tex.height();
  }
  SDL_Texture* t = tex.sdl();
  if (!t) return;
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);  // turned edges are anti-aliased by blending
  SDL_Color c{cr, cg, cb, ca};
  Point p[4] = {world.apply(q.xMin, q.yMin), world.apply(q.xMax, q.yMin), world.apply(q.xMax, q.yMax),
                world.apply(q.xMin, q.yMax)};
  double uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = {{static_cast<float>(p[i].x), static_cast<float>(p[i].y)},
            c,
            {static_cast<float>(uv[i][0]), static_cast<float>(uv[i][1])}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(sdl(), t, v, 4, idx, 6);
}

void Canvas::drawRaster(Raster& r, const Matrix& world, const Color& mod) {
  Texture* t = rasterTexture(r);
  if (!t) return;
  Bounds q{r.ox, r.oy, r.ox + t->width() / r.scale, r.oy + t->height() / r.scale, false};
  drawTexture(*t, nullptr, q, world, mod);
}

void Canvas::fillRect(const Bounds& q, const Matrix& world, const Color& c) {
  Uint8 cr = channel(c.r), cg = channel(c.g), cb = channel(c.b), ca = channel(c.a);
  if (ca == 0 || q.empty) return;
  const bool aligned = isAxisAligned(world);
  if (record_) {
    SDL_Rect box;
    if (aligned) {
      Point p0 = world.apply(q.xMin, q.yMin), p1 = world.apply(q.xMax, q.yMax);
      double x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
      double y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
      if (x1 <= x0 || y1 <= y0) return;
      box = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    } else {
      box = turnedBox(q, world);
    }
    DrawItem& it = recordItem(DrawItem::Kind::Fill, q, world, {cr, cg, cb, ca});
    it.aligned = aligned;
    if (!settleBox(it, box, w_, h_)) record_->pop_back();
    return;
  }
  if (aligned) {
    // An opaque fill gives the same pixels unblended, at a fraction of the cost.
    SDL_SetRenderDrawBlendMode(sdl(), ca == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl(), cr, cg, cb, ca);
    Point p0 = world.apply(q.xMin, q.yMin), p1 = world.apply(q.xMax, q.yMax);
    double x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
    double y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
    if (x1 <= x0 || y1 <= y0) return;
    if (direct_ && direct_->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(direct_) &&
        std::abs(x0) < 1e8 && std::abs(x1) < 1e8 && std::abs(y0) < 1e8 && std::abs(y1) < 1e8) {
      // What SDL's fill writes, inside the clip and the area drawn.
      ClipRect c = clips_.empty() ? ClipRect{0, 0, w_, h_} : clips_.back();
      if (damage_) {
        const int cx0 = std::max(c.x, damageRect_.x), cy0 = std::max(c.y, damageRect_.y);
        c = {cx0, cy0, std::min(c.x + c.w, damageRect_.x + damageRect_.w) - cx0,
             std::min(c.y + c.h, damageRect_.y + damageRect_.h) - cy0};
      }
      const SDL_Rect box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                         static_cast<int>(y1 - y0)};
      const SDL_Rect limit{std::max(c.x, 0), std::max(c.y, 0), std::min(c.x + c.w, direct_->w) - std::max(c.x, 0),
                           std::min(c.y + c.h, direct_->h) - std::max(c.y, 0)};
      SDL_Rect at;
      SDL_RenderFlush(sdl());
      if (limit.w > 0 && limit.h > 0 && SDL_IntersectRect(&box, &limit, &at)) {
        if (pending_ && coversArea(at)) {
          // Over the plain area: another plain colour, as the fill would make it.
          if (ca == 255) {
            pendingColour_ = 0xFF000000u | (Uint32(cr) << 16) | (Uint32(cg) << 8) | cb;
          } else {
            pendingColour_ = blendFillPixel(pendingColour_, {cr, cg, cb, ca});
          }
          return;
        }
        writePending();
        if (ca == 255)
          fillPixels(direct_, at, (Uint32(255) << 24) | (Uint32(cr) << 16) | (Uint32(cg) << 8) | cb);
        else
          blendFill(direct_, at, {cr, cg, cb, ca});
      }
      return;
    }
    writePending();
    SDL_FRect rc{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                 static_cast<float>(y1 - y0)};
    SDL_RenderFillRectF(sdl(), &rc);
    return;
  }
  writePending();
  SDL_SetRenderDrawBlendMode(sdl(), SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl(), cr, cg, cb, ca);
  SDL_Color col{cr, cg, cb, ca};
  Point p[4] = {world.apply(q.xMin, q.yMin), world.apply(q.xMax, q.yMin), world.apply(q.xMax, q.yMax),
                world.apply(q.xMin, q.yMax)};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{static_cast<float>(p[i].x), static_cast<float>(p[i].y)}, col, {0, 0}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(sdl(), nullptr, v, 4, idx, 6);
}

void Canvas::applyClip() {
  if (record_) return;  // nothing is drawn while recording
  if (clips_.empty() && !damage_) {
    SDL_RenderSetClipRect(sdl(), nullptr);
    return;
  }
  ClipRect c = clips_.empty() ? ClipRect{0, 0, w_, h_} : clips_.back();
  if (damage_) {
    const int x0 = std::max(c.x, damageRect_.x), y0 = std::max(c.y, damageRect_.y);
    const int x1 = std::min(c.x + c.w, damageRect_.x + damageRect_.w);
    const int y1 = std::min(c.y + c.h, damageRect_.y + damageRect_.h);
    c = {x0, y0, x1 - x0, y1 - y0};
  }
  SDL_Rect r{c.x, c.y, std::max(c.w, 1), std::max(c.h, 1)};
  // SDL has no empty clip: an empty one is moved off the target.
  if (c.w <= 0 || c.h <= 0) r = {-10, -10, 1, 1};
  SDL_RenderSetClipRect(sdl(), &r);
}

Canvas::Clip Canvas::pushClip(const Bounds& box, const Matrix& world) {
  if (!isAxisAligned(world)) return Clip::Turned;
  Point p0 = world.apply(box.xMin, box.yMin), p1 = world.apply(box.xMax, box.yMax);
  int x0 = static_cast<int>(std::lround(std::min(p0.x, p1.x))), x1 = static_cast<int>(std::lround(std::max(p0.x, p1.x)));
  int y0 = static_cast<int>(std::lround(std::min(p0.y, p1.y))), y1 = static_cast<int>(std::lround(std::max(p0.y, p1.y)));
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_), y1 = std::min(y1, h_);
  if (!clips_.empty()) {
    const ClipRect& t = clips_.back();
    x0 = std::max(x0, t.x), y0 = std::max(y0, t.y);
    x1 = std::min(x1, t.x + t.w), y1 = std::min(y1, t.y + t.h);
  }
  clips_.push_back({x0, y0, x1 - x0, y1 - y0});
  applyClip();
  return clips_.back().w > 0 && clips_.back().h > 0 ? Clip::Applied : Clip::Empty;
}

void Canvas::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

SurfacePtr Canvas::renderLayer(const Bounds& box, double sx, double sy,
                               const std::function<void(const Matrix&)>& content) {
  int lw = static_cast<int>(std::ceil((box.xMax - box.xMin) * sx - 1e-6));
  int lh = static_cast<int>(std::ceil((box.yMax - box.yMin) * sy - 1e-6));
  if (lw < 1 || lh < 1 || lw > 8192 || lh > 8192) return nullptr;
  SDL_Texture* target = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, lw, lh);
  if (!target) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(sdl());
  auto savedClips = std::move(clips_);
  clips_.clear();
  SDL_Surface* savedDirect = direct_;
  direct_ = nullptr;  // the layer is a texture, out of reach
  std::vector<DrawItem>* savedRecord = record_;
  record_ = nullptr;  // the layer's picture is made now, while recording too
  int savedW = w_, savedH = h_;
  SDL_SetRenderTarget(sdl(), target);
  SDL_RenderSetClipRect(sdl(), nullptr);
  SDL_SetRenderDrawBlendMode(sdl(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl(), 0, 0, 0, 0);
  SDL_RenderClear(sdl());
  w_ = lw, h_ = lh;
  Matrix toLayer{sx, 0, 0, sy, -box.xMin * sx, -box.yMin * sy};
  content(toLayer);
  SurfacePtr out = makeSurface(lw, lh);
  if (out) SDL_RenderReadPixels(sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch);
  SDL_SetRenderTarget(sdl(), previous);
  SDL_DestroyTexture(target);
  w_ = savedW, h_ = savedH;
  direct_ = savedDirect;
  record_ = savedRecord;
  clips_ = std::move(savedClips);
  applyClip();
  // Blending into a transparent target leaves premultiplied colours.
  unpremultiply(out.get());
  return out;
}

void Canvas::writePending() {
  if (!pending_) return;
  pending_ = false;
  SDL_RenderFlush(sdl());
  fillPixels(direct_, {damageRect_.x, damageRect_.y, damageRect_.w, damageRect_.h}, pendingColour_);
}

bool Canvas::coversArea(const SDL_Rect& r) const {
  return r.x <= damageRect_.x && r.y <= damageRect_.y && r.x + r.w >= damageRect_.x + damageRect_.w &&
         r.y + r.h >= damageRect_.y + damageRect_.h;
}

void Canvas::replay(const std::vector<DrawItem>& items, const SDL_Rect& area, const std::uint32_t* clear) {
  std::vector<DrawItem>* savedRecord = record_;
  record_ = nullptr;
  auto savedClips = std::move(clips_);
  damage_ = true;
  damageRect_ = {area.x, area.y, area.w, area.h};
  if (clear && direct_) {
    pending_ = true;
    pendingColour_ = 0xFF000000u | *clear;
  }
  for (const DrawItem& it : items) {
    const SDL_Rect box{it.box[0], it.box[1], it.box[2], it.box[3]};
    if (!SDL_HasIntersection(&box, &area)) continue;
    clips_.clear();
    if (it.clipped) clips_.push_back({it.clip[0], it.clip[1], it.clip[2], it.clip[3]});
    applyClip();
    const Color c{it.colour[0] / 255.0, it.colour[1] / 255.0, it.colour[2] / 255.0, it.colour[3] / 255.0};
    if (it.kind == DrawItem::Kind::Fill) {
      fillRect(it.q, it.world, c);
    } else {
      const SDL_Rect src{it.src[0], it.src[1], it.src[2], it.src[3]};
      drawTexture(*it.texture, it.hasSrc ? &src : nullptr, it.q, it.world, c);
    }
  }
  writePending();
  damage_ = false;
  clips_ = std::move(savedClips);
  record_ = savedRecord;
  applyClip();
}

}  // namespace engine
