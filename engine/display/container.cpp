/*
 * Gives a group a fixed clip box, resized without scaling its children.
 */
#include "engine/display/container.h"

#include "engine/display/shapes.h"

namespace engine {

std::optional<Bounds> Container::clipBox() const {
  return Bounds{-anchorX_ * w_, -anchorY_ * h_, (1 - anchorX_) * w_, (1 - anchorY_) * h_, false};
}

void Container::setWidth(double w) {
  // Clamped before comparing, so a negative width on an already zero-width box changes nothing and
  // causes no redraw.
  w = std::max(0.0, w);
  if (w == w_) return;
  w_ = w;
  childBoundsChanged();
}

void Container::setHeight(double h) {
  h = std::max(0.0, h);
  if (h == h_) return;
  h_ = h;
  childBoundsChanged();
}

std::shared_ptr<Container> newContainer(Group& parent, double x, double y, double w, double h) {
  auto c = Container::make(w, h);
  c->setPosition(x, y);
  parent.insert(c);
  return c;
}

std::shared_ptr<Container> newContainer(double x, double y, double w, double h) {
  return newContainer(defaultParent(), x, y, w, h);
}

}  // namespace engine
