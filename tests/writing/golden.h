#pragma once
// Golden pictures of the writing tests: a rendered frame is compared with a
// committed PNG under tests/writing/golden/. The software renderer gives the
// same bytes on every run, so the tolerance is tight: a pixel counts as
// different when a channel is off by more than 8, and at most 0.1 % of the
// pixels may differ. With UPDATE_GOLDEN=1 the picture is written instead.
// On a mismatch the actual picture is written next to the test binary.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/backend/canvas.h"
#include "engine/backend/software_renderer.h"
#include "tests/support/harness.h"

namespace writing_golden {

// Harness options for a w x h content area drawn by the software renderer,
// which sw is set to.
inline testing_support::HarnessOptions pixels(int w, int h, engine::SoftwareRenderer*& sw) {
  testing_support::HarnessOptions o;
  o.width = w;
  o.height = h;
  auto r = std::make_unique<engine::SoftwareRenderer>(w, h);
  sw = r.get();
  o.renderer = std::move(r);
  return o;
}

inline std::string path(const std::string& name) { return std::string(TESTS_DIR) + "/writing/golden/" + name; }

inline ::testing::AssertionResult matches(SDL_Surface* actual, const std::string& name) {
  const std::string golden = path(name);
  if (std::getenv("UPDATE_GOLDEN")) {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    if (!engine::saveSurface(actual, golden)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess();
  }
  const std::string out = (std::filesystem::current_path() / (name + ".actual.png")).string();
  engine::SurfacePtr want = engine::adoptSurface(IMG_Load(golden.c_str()));
  if (!want) {
    engine::saveSurface(actual, out);
    return ::testing::AssertionFailure() << "no golden picture " << golden << "; actual written to " << out;
  }
  if (want->w != actual->w || want->h != actual->h) {
    engine::saveSurface(actual, out);
    return ::testing::AssertionFailure() << "size " << actual->w << "x" << actual->h << ", golden " << want->w << "x"
                                         << want->h << "; actual written to " << out;
  }
  long diff = 0;
  for (int y = 0; y < actual->h; ++y)
    for (int x = 0; x < actual->w; ++x) {
      std::uint32_t a = engine::surfacePixel(actual, x, y), b = engine::surfacePixel(want.get(), x, y);
      for (int sh = 0; sh < 32; sh += 8)
        if (std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > 8) {
          ++diff;
          break;
        }
    }
  if (diff * 1000 > long(actual->w) * actual->h) {
    engine::saveSurface(actual, out);
    return ::testing::AssertionFailure() << diff << " pixels differ from " << golden << "; actual written to " << out;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace writing_golden
