#include "ui/common.h"

#include <cstdlib>

#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "foundation/global.h"

namespace ui {

std::shared_ptr<engine::DisplayObject> Picture(const std::string& path, double w, double h, double anchorX,
                                               double anchorY) {
  std::shared_ptr<engine::DisplayObject> pic = engine::Image::make(path);
  if (!pic) {
    dbg("missing picture " + path);
    auto r = engine::Rect::make(w, h);
    r->setFillColor(0.6, 0.6, 0.6);
    pic = r;
  }
  pic->setAnchor(anchorX, anchorY);
  return pic;
}

void TintPicture(engine::DisplayObject& pic, const engine::Color& c) {
  if (auto* img = dynamic_cast<engine::Image*>(&pic)) img->setFillColor(c);
  else if (auto* s = dynamic_cast<engine::Shape*>(&pic)) s->setFillColor(c);
}

engine::Color Hex(const std::string& hex, double alpha) {
  auto ch = [&](std::size_t i) {
    if (hex.size() < i + 2) return 0.0;
    return std::strtol(hex.substr(i, 2).c_str(), nullptr, 16) / 255.0;
  };
  return {ch(0), ch(2), ch(4), alpha};
}

void PlayEffect(int soundId, int channel) {
  if (auto& p = Global().soundPlayer) p->play(soundId);
}

void CancelKit(engine::Handle& h) {
  if (h && engine::Runtime::hasCurrent()) engine::rt().kit().cancel(h);
  h = {};
}

}  // namespace ui
