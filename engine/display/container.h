#pragma once
// A container: a group of a fixed size that draws and takes touches only
// inside its box. The box is placed by the container's anchor around its
// origin (centred by default), and children are positioned from the origin.

#include <memory>

#include "engine/display/display_object.h"

namespace engine {

class Container : public Group {
 public:
  Container(double w, double h) : w_(std::max(0.0, w)), h_(std::max(0.0, h)) {}
  static std::shared_ptr<Container> make(double w, double h) { return std::make_shared<Container>(w, h); }
  double width() const override { return w_; }
  double height() const override { return h_; }
  // Resizes the box (it does not scale the children).
  void setWidth(double w) override;
  void setHeight(double h) override;

 protected:
  std::optional<Bounds> clipBox() const override;

 private:
  double w_, h_;
};

std::shared_ptr<Container> newContainer(Group& parent, double x, double y, double w, double h);
std::shared_ptr<Container> newContainer(double x, double y, double w, double h);

}  // namespace engine
