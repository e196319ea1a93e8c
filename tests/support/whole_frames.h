#pragma once
// A software renderer that checks itself: after every frame (drawn in part,
// or not drawn since nothing changed) it draws the same frame whole and
// compares the two pictures byte for byte.

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/backend/software_renderer.h"

namespace testing_support {

class WholeFrameCheck : public engine::SoftwareRenderer {
 public:
  using SoftwareRenderer::SoftwareRenderer;

  void render(engine::Stage& stage) override {
    const int before = frames();
    SoftwareRenderer::render(stage);
    SDL_Surface* s = surface();
    const long all = long(s->w) * s->h;
    if (frames() == before) ++skipped;
    else if (lastDrawnPixels() < all) ++partial, partialPixels += lastDrawnPixels();
    ++checked;
    const std::size_t bytes = std::size_t(s->pitch) * s->h;
    std::string kept(static_cast<const char*>(s->pixels), bytes);
    setWhole(true);
    SoftwareRenderer::render(stage);
    setWhole(false);
    if (!mismatch.empty() || std::memcmp(kept.data(), s->pixels, bytes) == 0) return;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const std::size_t at = std::size_t(y) * s->pitch + std::size_t(x) * 4;
        if (std::memcmp(kept.data() + at, static_cast<const char*>(s->pixels) + at, 4) != 0) {
          mismatch = "check " + std::to_string(checked) + ": first unlike pixel at " + std::to_string(x) + "," +
                     std::to_string(y);
          return;
        }
      }
  }

  int checked = 0;        // frames compared
  int skipped = 0;        // of them, frames that drew nothing
  int partial = 0;        // of them, frames that drew less than the whole
  long partialPixels = 0;  // pixels those drew
  std::string mismatch;   // the first frame whose pixels differed; empty: none
};

}  // namespace testing_support
