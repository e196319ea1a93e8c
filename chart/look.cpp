/*
 * Builds the chart's display objects on top of the engine, the shared layout and text helpers and
 * the button widget. The content size and top layer are read from the running app at each call, so
 * they need a live runtime. Card drawing has two steps: nineSlice finds the sheet and decides
 * whether its middle can be a flat colour, then addNineSlices places the pieces in the group. The
 * remaining functions adapt arguments for a widget or change the scale of an object the caller
 * already has.
 */
#include "chart/look.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/layers.h"
#include "engine/widget/scroll_view.h"
#include "modules/common/layout.h"
#include "modules/script/thai_text.h"
#include "ui/vbutton.h"

namespace chart {

double contentW() { return engine::rt().contentWidth(); }
double contentH() { return engine::rt().contentHeight(); }
engine::Group& topLayer() { return engine::topLayer(engine::rt().stage()); }

engine::Color hexColor(const std::string& hex, double alpha) { return ConvHexColorRGBA(hex, alpha); }

std::shared_ptr<engine::Rect> newRect(double w, double h, const std::string& hex) {
  auto r = engine::Rect::make(w, h);
  r->setFillColor(hexColor(hex));
  return r;
}

std::shared_ptr<engine::Text> newThaiText(const std::string& text, double size, const std::string& hex,
                                          const std::string& font) {
  std::shared_ptr<engine::Text> t = NewThaiText(text, 0, 0, font, size);
  // The text may come back already inside a group. It is taken out so the caller can choose its
  // place; t still holds it, so the removal doesn't destroy it.
  if (auto* p = t->parent()) p->remove(t.get());
  t->setFillColor(hexColor(hex));
  return t;
}

std::shared_ptr<engine::Image> newImage(const std::string& path) { return engine::Image::make(path); }

std::shared_ptr<engine::Group> nineSlice(const std::string& sheetPath, double w, double h) {
  // Sheets are kept by path for the life of the program, so cards of one look share a sheet. A
  // load that gave null leaves a null entry and is tried again on the next call.
  static std::map<std::string, std::shared_ptr<engine::ImageSheet>> sheets;
  auto& sheet = sheets[sheetPath];
  if (!sheet) {
    engine::SheetOptions o;
    o.frameWidth = 6;
    o.frameHeight = 6;
    sheet = engine::ImageSheet::make(sheetPath, o);
  }
  auto g = engine::Group::make();
  if (!sheet || sheet->numFrames() < 9) {
    auto r = engine::RoundedRect::make(w, h, std::min(w, h) * 0.04);
    r->setFillColor(1, 1, 1);
    r->setStrokeColor(hexColor("dadada"));
    r->setStrokeWidth(1);
    g->insert(r);
    return g;
  }
  // A middle frame of one opaque colour is filled rather than stretched:
  // the same look at a fraction of the drawing cost.
  std::optional<engine::Color> plainMiddle;
  if (const auto& pic = sheet->picture(); pic && pic->surface) {
    // Frames count from 1, row by row, so 5 is the middle one. Pixels carry alpha in the top byte,
    // then red, green and blue: 0xff336699 becomes 0.2, 0.4, 0.6 with alpha 1. If the first pixel
    // isn't fully opaque, same starts false and neither loop runs.
    const engine::SheetFrame& f = sheet->frame(5);
    const std::uint32_t first = engine::surfacePixel(pic->surface.get(), f.x, f.y);
    bool same = (first >> 24) == 0xff;
    for (int y = f.y; same && y < f.y + f.height; ++y)
      for (int x = f.x; same && x < f.x + f.width; ++x) same = engine::surfacePixel(pic->surface.get(), x, y) == first;
    if (same)
      plainMiddle = engine::Color{((first >> 16) & 0xff) / 255.0, ((first >> 8) & 0xff) / 255.0, (first & 0xff) / 255.0, 1};
  }
  addNineSlices(*g, sheet, 6, w, h, plainMiddle);  // corners of 6 content px
  return g;
}

void addNineSlices(engine::Group& g, const std::shared_ptr<engine::ImageSheet>& sheet, double c, double w, double h,
                   std::optional<engine::Color> plainMiddle) {
  // With c = 6 and w = 100 the middle is 88 wide and the columns are centred at -47, 0 and 47, so
  // the left corner spans -50 to -44 and meets the middle there. A card narrower than two corners
  // gets a middle of 0 instead of a negative width, and its corners overlap.
  const double mw = std::max(0.0, w - 2 * c), mh = std::max(0.0, h - 2 * c);
  const double xs[3] = {-w / 2 + c / 2, 0, w / 2 - c / 2};
  const double ys[3] = {-h / 2 + c / 2, 0, h / 2 - c / 2};
  const double ws[3] = {c, mw, c};
  const double hs[3] = {c, mh, c};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // The rectangle needs no position, as the middle's centre is the group's origin. Its extra
      // 0.5 reaches a quarter pixel under or over each neighbour, as the stretched frames do.
      if (row == 1 && col == 1 && plainMiddle) {
        auto r = engine::Rect::make(mw + 0.5, mh + 0.5);
        r->setFillColor(*plainMiddle);
        g.insert(r);
        continue;
      }
      auto img = engine::Image::make(sheet, row * 3 + col + 1);
      // A frame that can't be made is left out and the others are still placed.
      if (!img) continue;
      // Overlap the slices by a hair so no seam shows when scaled.
      img->setSize(ws[col] + (col == 1 ? 0.5 : 0), hs[row] + (row == 1 ? 0.5 : 0));
      img->setPosition(xs[col], ys[row]);
      g.insert(img);
    }
}

std::shared_ptr<engine::Group> newButton(const engine::DisplayObjectPtr& body, double downForce, int delaySec,
                                         std::function<void(ui::ButtonEvent&)> onRelease) {
  ui::ButtonOptions o;
  o.body = body;
  // The button fills a picture or shape body with its colour when it is
  // enabled: that colour is the one the caller gave the body.
  if (body) {
    // Stays empty for a null body or one that is neither picture nor shape; o.color then keeps the
    // button's own default.
    std::optional<engine::Color> c;
    if (auto* img = dynamic_cast<engine::Image*>(body.get())) c = img->fillColor();
    else if (auto* sh = dynamic_cast<engine::Shape*>(body.get())) c = sh->fillColor();
    if (c) {
      // One channel as two hex digits, clamped first so the index into d stays in range: 0.5
      // rounds to 128 and gives "80". Alpha isn't carried over.
      auto hex2 = [](double v) {
        const int n = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
        const char* d = "0123456789abcdef";
        return std::string{d[n >> 4], d[n & 15]};
      };
      o.color = hex2(c->r) + hex2(c->g) + hex2(c->b);
    }
  }
  o.downForce = downForce;
  o.delaySec = delaySec;
  o.onRelease = std::move(onRelease);
  return ui::vbutton::New(o);
}

void scrollViewTo(engine::DisplayObject& scrollView, const ScrollTarget& t) {
  auto* v = dynamic_cast<engine::ScrollView*>(&scrollView);
  // For an object that isn't a scroll view nothing moves and onComplete is not called.
  if (!v) return;
  engine::ScrollToOptions o;
  o.x = t.x;
  o.y = t.y;
  o.time = t.ms;
  o.onComplete = t.onComplete;
  v->scrollToPosition(o);
}

void limitWidth(engine::DisplayObject& obj, double maxWidth) { LimitWidth(obj, maxWidth); }

void fitInto(engine::DisplayObject& obj, double w, double h) {
  // An empty object keeps its scale, since the division below needs a positive size. Otherwise the
  // tighter side decides, and the result may enlarge: 20 x 10 into 100 x 100 gives min(5, 10) = 5.
  if (obj.width() <= 0 || obj.height() <= 0) return;
  double s = std::min(w / obj.width(), h / obj.height());
  obj.setXScale(s);
  obj.setYScale(s);
}

}  // namespace chart
