/*
 * Compares drawn pictures with stored PNG goldens and writes the pictures that explain a mismatch.
 * matchesGolden is the main path: it either overwrites the golden and stops, or loads it, has
 * comparePictures count the unalike pixels and, on failure, saves the drawn picture and, when the
 * sizes agree, a diff. Pixels are brought to ARGB8888 before they are counted or encoded, so one
 * 32-bit layout serves the channel arithmetic. No result is kept here between calls; what lasts is
 * the files on disk.
 */
#include "tests/support/golden.h"

#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/backend/canvas.h"

namespace testing_support {

namespace {

// The picture as ARGB8888 (shared when it is so already).
engine::SurfacePtr asArgb(const SDL_Surface& s) {
  // The shared case hands out a pointer whose deleter does nothing, so the result is a mere view:
  // s must outlive it, and writing through it would change the caller's picture.
  if (s.format->format == SDL_PIXELFORMAT_ARGB8888)
    return engine::SurfacePtr(const_cast<SDL_Surface*>(&s), [](SDL_Surface*) {});
  return engine::adoptSurface(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&s), SDL_PIXELFORMAT_ARGB8888, 0));
}

// Takes the largest gap over the four bytes, not their sum: 0xff102030 against 0xff14202f gives 4,
// from red, although blue is off by 1 too. The casts to int come before the subtraction because
// unsigned values would wrap below zero.
int channelDiff(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
  return d;
}

// Only the exact value 1 renews; with the variable unset, 0 or yes the pictures are compared.
bool renewing() {
  const char* u = std::getenv("UPDATE_GOLDEN");
  return u && std::string(u) == "1";
}

std::filesystem::path outPath(const std::string& name, const char* kind) {
  return std::filesystem::path(GOLDEN_OUT_DIR) / (name + "." + kind + ".png");
}

// The golden faded to grey with the unalike pixels red: where to look.
engine::SurfacePtr diffPicture(const SDL_Surface& actual, const SDL_Surface& golden, int channel) {
  // actual is read at the golden's coordinates, so both must have the same size; matchesGolden
  // settles that before it calls.
  auto out = engine::makeSurface(golden.w, golden.h);
  for (int y = 0; y < golden.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < golden.w; ++x) {
      const std::uint32_t g = engine::surfacePixel(&golden, x, y);
      const std::uint32_t a = engine::surfacePixel(&actual, x, y);
      if (channelDiff(a, g) > channel) {
        row[x] = 0xffff0000u;
      } else {
        // Keeps a quarter of the brightness above a base of 191: black becomes 191 and white 191 +
        // 255 / 4 = 254.
        const std::uint32_t grey = 191 + (((g >> 16 & 255) + (g >> 8 & 255) + (g & 255)) / 3) / 4;
        row[x] = 0xff000000u | grey << 16 | grey << 8 | grey;
      }
    }
  }
  return out;
}

struct Rows {
  const png_byte* bytes;  // rows of RGB or RGBA, top first
  int w, h;
  bool opaque;
};

// Kept apart from its callers: libpng reports errors by longjmp.
bool encodePng(std::FILE* f, const Rows& r) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a libpng call below returns here a second time with a nonzero result, and the
  // structs are freed. The jump skips C++ destructors, so this function must hold no object that
  // needs one; the pixel buffer and the file stay with the caller.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(r.w), static_cast<png_uint_32>(r.h), 8,
               r.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screens are flat colours and smooth edges: unfiltered rows deflate about
  // a quarter smaller than libpng's adaptive choice.
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  // Rows lie packed without padding, as writePng fills them: 768 RGB pixels take 2304 bytes.
  const std::size_t stride = static_cast<std::size_t>(r.w) * (r.opaque ? 3 : 4);
  for (int y = 0; y < r.h; ++y) png_write_row(png, r.bytes + static_cast<std::size_t>(y) * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// The allowance is not rounded: 768 x 1024 pixels at 5e-5 allow 39.3, so 39 unalike pixels pass
// and 40 fail. An untouched PictureDiff fails through sameSize, although 0 <= 0 would hold.
bool PictureDiff::within(const GoldenTolerance& tol) const {
  return sameSize && static_cast<double>(unalike) <= tol.fraction * static_cast<double>(total);
}

PictureDiff comparePictures(const SDL_Surface& actual, const SDL_Surface& golden, int channel) {
  PictureDiff d;
  if (actual.w != golden.w || actual.h != golden.h) return d;
  auto a = asArgb(actual), g = asArgb(golden);
  // A failed conversion is reported like a size mismatch, since sameSize is still false.
  if (!a || !g) return d;
  d.sameSize = true;
  d.total = static_cast<long>(a->w) * a->h;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      const int diff = channelDiff(engine::surfacePixel(a.get(), x, y), engine::surfacePixel(g.get(), x, y));
      d.largest = std::max(d.largest, diff);
      // The old value of the counter marks the first unalike pixel; later ones leave firstX and
      // firstY alone.
      if (diff > channel && d.unalike++ == 0) d.firstX = x, d.firstY = y;
    }
  return d;
}

std::filesystem::path goldenPath(const std::string& name) {
  return std::filesystem::path(TESTS_DIR) / "golden" / (name + ".png");
}

namespace {
engine::SurfacePtr loadGolden(const std::string& name) {
  engine::ensureSdl();
  return engine::adoptSurface(IMG_Load(goldenPath(name).c_str()));
}
}  // namespace

PictureDiff compareWithGolden(const SDL_Surface& actual, const std::string& name, const GoldenTolerance& tol) {
  auto golden = loadGolden(name);
  if (!golden) return {};
  return comparePictures(actual, *golden, tol.channel);
}

::testing::AssertionResult matchesGolden(const SDL_Surface* actual, const std::string& name,
                                         const GoldenTolerance& tol) {
  if (!actual) return ::testing::AssertionFailure() << "no picture drawn for the golden " << name;
  const auto golden = goldenPath(name);
  // Renewing comes before any loading, so a golden that does not exist yet is created the same way
  // as a changed one is replaced.
  if (renewing()) {
    std::filesystem::create_directories(golden.parent_path());
    if (!writePng(*actual, golden)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess() << "renewed " << golden;
  }
  // Without a golden, d keeps its defaults and cannot be within the tolerance, which leads to the
  // failure messages below.
  auto want = loadGolden(name);
  PictureDiff d;
  if (want) d = comparePictures(*actual, *want, tol.channel);
  if (d.within(tol)) return ::testing::AssertionSuccess();

  const auto actualOut = outPath(name, "actual");
  std::filesystem::create_directories(actualOut.parent_path());
  writePng(*actual, actualOut);
  auto fail = ::testing::AssertionFailure();
  // Must stay ahead of the size test: sameSize is false here too, and that message reads want.
  if (!want) {
    return fail << "no golden picture " << golden << "; the drawn one is " << actualOut
                << " (look at it, then UPDATE_GOLDEN=1 makes it the golden)";
  }
  if (!d.sameSize) {
    return fail << name << ": drawn " << actual->w << "x" << actual->h << ", golden " << want->w << "x"
                << want->h << "; the drawn one is " << actualOut;
  }
  const auto diffOut = outPath(name, "diff");
  writePng(*diffPicture(*asArgb(*actual), *want, tol.channel), diffOut);
  return fail << name << ": " << d.unalike << " of " << d.total << " pixels differ by more than "
              << tol.channel << " (at most " << static_cast<long>(tol.fraction * static_cast<double>(d.total))
              << " may), first at (" << d.firstX << "," << d.firstY << "), largest difference " << d.largest
              << ".\n  drawn:  " << actualOut << "\n  diff:   " << diffOut << "\n  golden: " << golden
              << "\n  A wanted change: look at the drawn picture, then renew with UPDATE_GOLDEN=1.";
}

bool writePng(const SDL_Surface& s, const std::filesystem::path& path) {
  auto argb = asArgb(s);
  if (!argb) return false;
  const int w = argb->w, h = argb->h;
  bool opaque = true;
  // One pixel that is not opaque settles it: the break leaves the row and the loop condition ends
  // the rest.
  for (int y = 0; y < h && opaque; ++y)
    for (int x = 0; x < w; ++x)
      if ((engine::surfacePixel(argb.get(), x, y) >> 24) != 255) {
        opaque = false;
        break;
      }
  const int channels = opaque ? 3 : 4;
  std::vector<png_byte> bytes(static_cast<std::size_t>(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = engine::surfacePixel(argb.get(), x, y);
      // With width 768 and 3 channels, pixel (5, 2) starts at byte (2 * 768 + 5) * 3 = 4623.
      png_byte* o = &bytes[(static_cast<std::size_t>(y) * w + x) * channels];
      o[0] = static_cast<png_byte>(p >> 16), o[1] = static_cast<png_byte>(p >> 8), o[2] = static_cast<png_byte>(p);
      if (!opaque) o[3] = static_cast<png_byte>(p >> 24);
    }

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = encodePng(f, {bytes.data(), w, h, opaque});
  // fclose stands first so that the file is closed even when encoding failed. Its result counts
  // because buffered bytes may reach the file only now.
  return std::fclose(f) == 0 && ok;
}

}  // namespace testing_support
