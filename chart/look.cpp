#include "chart/look.h"

#include <algorithm>

#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "modules/layout.h"

namespace chart {

engine::Color hexColor(const std::string& hex, double alpha) { return ConvHexColorRGBA(hex, alpha); }

std::shared_ptr<engine::Rect> newRect(double w, double h, const std::string& hex) {
  auto r = engine::Rect::make(w, h);
  r->setFillColor(hexColor(hex));
  return r;
}

std::shared_ptr<engine::Text> newThaiText(const std::string& text, double size, const std::string& hex,
                                          const std::string& font) {
  auto t = engine::Text::make(text, font, size);
  t->setFillColor(hexColor(hex));
  return t;
}

std::shared_ptr<engine::Image> newImage(const std::string& path) { return engine::Image::make(path); }

void limitWidth(engine::DisplayObject& obj, double maxWidth) { LimitWidth(obj, maxWidth); }

void fitInto(engine::DisplayObject& obj, double w, double h) {
  if (obj.width() <= 0 || obj.height() <= 0) return;
  double s = std::min(w / obj.width(), h / obj.height());
  obj.setXScale(s);
  obj.setYScale(s);
}

}  // namespace chart
