#include "ui/common.h"


#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/sound.h"
#include "modules/common/layout.h"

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

engine::Color Hex(const std::string& hex, double alpha) { return ConvHexColorRGBA(hex, alpha); }

void PlayEffect(int soundId, int channel) {
  if (auto& p = hooks::sound().soundPlayer) p->playOnChannel(soundId, channel, nullptr);
}

void CancelKit(engine::Handle& h) {
  if (h && engine::Runtime::hasCurrent()) engine::rt().kit().cancel(h);
  h = {};
}

}  // namespace ui
