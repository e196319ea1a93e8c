#pragma once
// An image mask: a picture whose luminance times alpha multiplies the alpha
// of what it masks. Outside the picture everything is hidden.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/paths.h"

namespace engine {

class Mask {
 public:
  // Null when the file is missing or unreadable.
  static std::shared_ptr<Mask> make(const std::string& path, BaseDir dir = BaseDir::Resource);
  int width() const { return w_; }
  int height() const { return h_; }
  // Coverage 0..255 at mask pixel (x, y).
  std::uint8_t at(int x, int y) const;
  // Bilinear coverage 0..1 at mask coordinates (u, v), pixel centres at
  // half units; 0 outside.
  double sample(double u, double v) const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<std::uint8_t> values_;
};

}  // namespace engine
