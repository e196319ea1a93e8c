/*
 * Gives the widgets something to draw even when an image cannot be loaded, fits text by its drawn
 * pixels, and reaches the sound player and the kit. Nothing is kept between calls. Picture may
 * hand out a rectangle instead of an image, so TintPicture tints both kinds.
 */
#include "ui/common.h"

#include <algorithm>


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

void FitInkInBox(engine::Text& t, double w, double h, double s, double x, double y, double mx, double my) {
  const engine::Bounds ink = t.inkBounds();
  if (!ink.empty && ink.width() > 0 && ink.height() > 0) {
    // Can only lower s: ink 160 wide in a box 100 wide with mx 10 gives 80 / 160, so s is at most
    // 0.5.
    s = std::min({s, (w - 2 * mx) / ink.width(), (h - 2 * my) / ink.height()});
    const double left = -w / 2 + mx, right = w / 2 - mx, top = -h / 2 + my, bottom = h / 2 - my;
    // At s 0.5 and x 0, ink from 0 to 160 ends at 80, which is 40 past the right edge at 40, so x
    // becomes -40.
    x += std::max(0.0, left - (x + s * ink.xMin)) - std::max(0.0, x + s * ink.xMax - right);
    y += std::max(0.0, top - (y + s * ink.yMin)) - std::max(0.0, y + s * ink.yMax - bottom);
  }
  t.setXScale(s), t.setYScale(s);
  t.setPosition(x, y);
}

engine::Color Hex(const std::string& hex, double alpha) { return ConvHexColorRGBA(hex, alpha); }

void PlayEffect(int soundId, int channel) {
  if (auto& p = hooks::sound().soundPlayer) p->playOnChannel(soundId, channel, nullptr);
}

void CancelKit(engine::Handle& h) {
  // Without a current runtime there is no kit to ask, so the handle is only cleared.
  if (h && engine::Runtime::hasCurrent()) engine::rt().kit().cancel(h);
  h = {};
}

}  // namespace ui
