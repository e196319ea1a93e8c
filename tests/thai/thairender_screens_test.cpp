// The three words of the word renderer's screens, drawn on a tablet-size
// content area and compared with their golden pictures in tests/thai/golden/.
// A pixel counts as changed when a channel differs by more than 24; a
// picture passes with at most 0.2 % of its pixels changed (font rasterising
// may move an edge pixel between library versions). With UPDATE_GOLDEN=1
// the goldens are written anew.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/backend/canvas.h"
#include "engine/backend/software_renderer.h"
#include "tests/support/harness.h"
#include "thai/thairender.h"
#include "foundation/global.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

constexpr int kWidth = 768, kHeight = 1024;  // the tablet's content area

HarnessOptions tablet() {
  HarnessOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.renderer = std::make_unique<engine::SoftwareRenderer>(kWidth, kHeight);
  return o;
}

int channelDiff(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16, 24}) d = std::max(d, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return d;
}

// Draws the word fitted into 90 % of the width and the height of its rows,
// centred, and compares the frame with the golden picture.
void checkWord(const std::string& text, const std::string& file) {
  Harness h(tablet());
  ResetGlobal();
  h.stage().setBackground(0.96, 0.95, 0.90);
  auto w = thairender::newWord(text);
  const double s = std::min({1.0, kWidth * 0.9 / w->width(), kHeight * 0.9 / w->getActualHeight()});
  w->setXScale(s);
  w->setYScale(s);
  h.stage().insert(w);
  auto b = w->contentBounds();
  w->translate(kWidth / 2.0 - (b.xMin + b.xMax) / 2, kHeight / 2.0 - (b.yMin + b.yMax) / 2);
  h.frame();

  auto* sw = static_cast<engine::SoftwareRenderer*>(h.rt().renderer());
  sw->render(h.stage());
  SDL_Surface* actual = sw->surface();
  const std::string golden = std::string(TESTS_DIR) + "/thai/golden/" + file;
  if (const char* u = std::getenv("UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    ASSERT_TRUE(engine::saveSurface(actual, golden));
  }
  const std::string out = (std::filesystem::temp_directory_path() / file).string();
  engine::SurfacePtr want = engine::adoptSurface(IMG_Load(golden.c_str()));
  if (!want) {
    engine::saveSurface(actual, out);
    FAIL() << "no golden picture " << golden << "; this run's is " << out;
  }
  ASSERT_EQ(want->w, actual->w);
  ASSERT_EQ(want->h, actual->h);
  int changed = 0;
  for (int y = 0; y < actual->h; ++y)
    for (int x = 0; x < actual->w; ++x)
      if (channelDiff(engine::surfacePixel(actual, x, y), engine::surfacePixel(want.get(), x, y)) > 24) ++changed;
  if (changed > kWidth * kHeight / 500) {
    engine::saveSurface(actual, out);
    FAIL() << changed << " pixels changed against " << golden << "; this run's is " << out;
  }
}

}  // namespace

TEST(ThaiRenderScreens, Water) { checkWord("น้ำ", "word-water.png"); }
TEST(ThaiRenderScreens, Adult) { checkWord("ผู้ใหญ่", "word-adult.png"); }
TEST(ThaiRenderScreens, Crow) { checkWord("กา", "word-crow.png"); }
