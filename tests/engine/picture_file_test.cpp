// Pictures read from files: every picture the programs ship decodes to the
// pixels SDL_image gives it; a damaged one (cut at any length, a byte
// changed) is refused with a reason, never hangs; a header claiming more
// pixels than a picture may have is refused before any pixel memory; and a
// damaged file is reported once, not on every request, until it changes.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/backend/canvas.h"
#include "engine/backend/picture_file.h"
#include "tests/support/harness.h"

namespace fs = std::filesystem;

namespace {

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string chunk(const std::string& type, const std::string& data) {
  const std::string td = type + data;
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(td.data()), static_cast<uInt>(td.size())));
  return be32(static_cast<std::uint32_t>(data.size())) + td + be32(crc);
}
// An RGBA PNG claiming w x h pixels over rows rows of data.
std::string png(std::uint32_t w, std::uint32_t h, std::uint32_t rows) {
  std::string raw;
  for (std::uint32_t y = 0; y < rows; ++y) {
    raw += '\0';
    for (std::uint32_t x = 0; x < w; ++x) raw += std::string{char(x), char(y), char(x + y), '\xff'};
  }
  uLongf len = compressBound(static_cast<uLong>(raw.size()));
  std::string z(len, '\0');
  compress(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
  z.resize(len);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(w) + be32(h) + std::string{8, 6, 0, 0, 0}) +
         chunk("IDAT", z) + chunk("IEND", "");
}

}  // namespace

TEST(PictureFile, EveryShippedPictureDecodesToTheSamePixelsAsSdlImage) {
  engine::ensureSdl();
  int compared = 0;
  for (auto& e : fs::recursive_directory_iterator(APP_ASSETS_DIR)) {
    const auto ext = e.path().extension();
    if (ext != ".png" && ext != ".jpg") continue;
    SCOPED_TRACE(e.path().string());
    std::string why;
    auto mine = engine::decodePicture(fileBytes(e.path()), &why);
    ASSERT_TRUE(mine) << why;
    auto theirs = engine::adoptSurface(IMG_Load(e.path().c_str()));
    ASSERT_TRUE(theirs);
    ASSERT_EQ(mine->w, theirs->w);
    ASSERT_EQ(mine->h, theirs->h);
    int unlike = 0;
    for (int y = 0; y < mine->h; ++y)
      for (int x = 0; x < mine->w; ++x) {
        const auto a = engine::surfacePixel(mine.get(), x, y), b = engine::surfacePixel(theirs.get(), x, y);
        // Fully transparent pixels may differ in their (unseen) colour.
        if (a != b && ((a >> 24) != 0 || (b >> 24) != 0)) ++unlike;
      }
    EXPECT_EQ(unlike, 0);
    ++compared;
  }
  EXPECT_GT(compared, 500);
}

TEST(PictureFile, ADamagedPictureIsRefusedWithAReason) {
  const std::string good = png(16, 8, 8);
  std::string why;
  ASSERT_TRUE(engine::decodePicture(good, &why)) << why;
  for (std::size_t n = 0; n < good.size(); ++n) {
    why.clear();
    EXPECT_FALSE(engine::decodePicture(good.substr(0, n), &why)) << n;
    EXPECT_FALSE(why.empty()) << n;
  }
  // A byte changed anywhere: refused (a checksum, a header out of place) or,
  // where libpng goes on, a whole picture of the size the header gives.
  for (std::size_t at = 8; at < good.size(); ++at) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x5A);
    why.clear();
    auto s = engine::decodePicture(bad, &why);
    if (s) {
      EXPECT_GE(s->w, 1) << at;
    } else {
      EXPECT_FALSE(why.empty()) << at;
    }
  }
  for (const char* bytes : {"", "GIF89a", "\xff\xd8\xff\xe0"}) EXPECT_FALSE(engine::decodePicture(bytes, &why)) << bytes;
  // A JPEG cut short: libjpeg would fill the rest with grey; refused.
  const std::string jpeg = fileBytes(fs::path(APP_ASSETS_DIR) / "images/facebook/default_me.jpg");
  ASSERT_TRUE(engine::decodePicture(jpeg, &why)) << why;
  for (std::size_t n = 0; n < jpeg.size(); n += 37) {
    why.clear();
    EXPECT_FALSE(engine::decodePicture(jpeg.substr(0, n), &why)) << n;
    EXPECT_FALSE(why.empty()) << n;
  }
}

TEST(PictureFile, APictureLargerThanAnyShippedIsRefusedByItsHeader) {
  struct Case {
    std::uint32_t w, h;
    bool refusedByHeader;
  } cases[] = {{20000, 20000, true}, {4097, 1, true}, {1, 4097, true}, {4096, 4096, false}, {4096, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // One row of data only: a refusal by the header takes no pixel memory.
    const std::string bytes = png(c.w, c.h, c.h <= 2 ? c.h : 1);
    engine::PictureSize size;
    ASSERT_TRUE(engine::readPictureSize(bytes, size));
    EXPECT_EQ(size.width, static_cast<int>(c.w));
    EXPECT_EQ(size.height, static_cast<int>(c.h));
    std::string why;
    auto s = engine::decodePicture(bytes, &why);
    EXPECT_EQ(why.find("header claims") != std::string::npos, c.refusedByHeader) << why;
    if (c.h <= 2 && !c.refusedByHeader) {
      EXPECT_TRUE(s) << why;
    }
  }
}

TEST(PictureFile, ADamagedFileIsReportedOnceUntilItChanges) {
  const fs::path dir = testing_support::makeTempDir("pictures");
  const fs::path file = dir / "cut.png";
  const std::string good = png(4, 4, 4);
  std::ofstream(file, std::ios::binary) << good.substr(0, 43);
  engine::clearPictureCache();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(engine::loadPicture(file.string()));
  EXPECT_FALSE(engine::loadPicture(file.string()));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find(file.string()), err.rfind(file.string())) << err;
  EXPECT_NE(err.find(file.string() + ": damaged PNG"), std::string::npos) << err;
  std::ofstream(file, std::ios::binary) << good;  // mended: read again
  auto pic = engine::loadPicture(file.string());
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->width, 4);
  engine::clearPictureCache();
  fs::remove_all(dir);
}
