#pragma once
// A plain display object of a fixed unscaled size, for tests that need
// something to touch, lay out or move without drawing it.

#include <memory>
#include <string>

#include "engine/display/display_object.h"

namespace testing_support {

class Box : public engine::DisplayObject {
 public:
  Box(double w, double h) : w_(w), h_(h) {}
  double width() const override { return w_; }
  double height() const override { return h_; }

 private:
  double w_, h_;
};

// A named box at (x, y) inside parent.
inline std::shared_ptr<Box> box(engine::Group& parent, const std::string& name, double x, double y, double w,
                                double h) {
  auto b = std::make_shared<Box>(w, h);
  b->name = name;
  b->setPosition(x, y);
  parent.insert(b);
  return b;
}

}  // namespace testing_support
