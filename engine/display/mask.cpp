/*
 * Turns a picture into one byte of coverage per pixel and reads it back, by whole pixel or
 * blended. make() does all the colour work once, so at() and sample() only look up values_, stored
 * row by row, and need no picture.
 */
#include "engine/display/mask.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/canvas.h"

namespace engine {

std::shared_ptr<Mask> Mask::make(const std::string& path, BaseDir dir) {
  PicturePtr pic = loadPicture(resolvePath(path, dir));
  if (!pic) return nullptr;
  auto m = std::make_shared<Mask>();
  m->w_ = pic->width;
  m->h_ = pic->height;
  m->values_.resize(static_cast<std::size_t>(m->w_) * m->h_);
  for (int y = 0; y < m->h_; ++y)
    for (int x = 0; x < m->w_; ++x) {
      std::uint32_t p = surfacePixel(pic->surface.get(), x, y);
      std::uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // Rec. 601 luma, in integers so that results are the same everywhere.
      std::uint32_t lum = (299 * r + 587 * g + 114 * b + 500) / 1000;
      // Adding 127 rounds to the nearest: white at alpha 128 gives 32767 / 255, which is 128.
      m->values_[static_cast<std::size_t>(y) * m->w_ + x] = static_cast<std::uint8_t>((lum * a + 127) / 255);
    }
  return m;
}

std::uint8_t Mask::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
  return values_[static_cast<std::size_t>(y) * w_ + x];
}

double Mask::sample(double u, double v) const {
  // Pixel centres move to whole numbers: u = 1.25 gives fx = 0.75, so a quarter of pixel 0 and
  // three quarters of pixel 1.
  double fx = u - 0.5, fy = v - 0.5;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  double tx = fx - x0, ty = fy - y0;
  // Edge pixels extend half a pixel; beyond the picture there is nothing.
  if (u < 0 || v < 0 || u > w_ || v > h_) return 0;
  auto val = [&](int x, int y) {
    // At u = 0.2, x0 is -1 and both neighbours become pixel 0.
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    return values_[static_cast<std::size_t>(y) * w_ + x] / 255.0;
  };
  double top = val(x0, y0) * (1 - tx) + val(x0 + 1, y0) * tx;
  double bot = val(x0, y0 + 1) * (1 - tx) + val(x0 + 1, y0 + 1) * tx;
  return top * (1 - ty) + bot * ty;
}

}  // namespace engine
