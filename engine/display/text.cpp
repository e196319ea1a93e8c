/*
 * Keeps a text's line breaks, its white picture and its ink box as separate caches, each filled on
 * first need. Setters only drop what they make stale; the const getters and draw() then rebuild
 * through mutable members. Line breaks come from layout() at the font size, and compose() renders
 * those same lines at the scale the canvas needs. inkBounds() renders the lines again at the font
 * size to find their drawn pixels, and contentInkBounds() joins such boxes over a tree of groups.
 */
#include "engine/display/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/display/line_break.h"
#include "engine/display/shapes.h"

namespace engine {

namespace {

// Rounds to a whole size and never goes below 1: 14.5 gives 15, 0.3 gives 1.
int pixelSize(double size) { return std::max(1, static_cast<int>(std::lround(size))); }

// Gives 0 for a null font, an empty string or a failed measure, so layout() needs no error path of
// its own.
double measureWith(TTF_Font* f, const std::string& s) {
  if (!f || s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

// Negative sizes become 0, which the rest of the class reads as "not set".
Text::Text(const TextOptions& o)
    : text_(o.text),
      font_(o.font),
      size_(o.fontSize),
      wrapW_(std::max(0.0, o.width)),
      boxH_(std::max(0.0, o.height)),
      align_(o.align) {
  x_ = o.x;
  y_ = o.y;
}

std::shared_ptr<Text> Text::make(const std::string& text, const std::string& font, double size) {
  TextOptions o;
  o.text = text;
  o.font = font;
  o.fontSize = size;
  return make(o);
}

// Only marks the caches stale. The old surface and texture stay in raster_ until rasterize()
// replaces them.
void Text::changed() {
  laidOut_ = false;
  raster_.valid = false;
  ink_.reset();
  invalidateBounds();
}

void Text::setText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  changed();
}

void Text::setFont(const std::string& name) {
  if (name == font_) return;
  font_ = name;
  changed();
}

void Text::setFontSize(double px) {
  if (px == size_) return;
  size_ = px;
  changed();
}

// Leaves laidOut_ alone, because alignment shifts lines within the box but changes neither the
// breaks nor the measures. The ink box does move with the lines, so it is dropped.
void Text::setAlign(TextAlign a) {
  if (a == align_) return;
  align_ = a;
  raster_.valid = false;
  ink_.reset();
  invalidate();
}

void Text::setWrapWidth(double w) {
  // Clamped before the comparison, so a negative width on an unwrapped text counts as no change.
  w = std::max(0.0, w);
  if (w == wrapW_) return;
  wrapW_ = w;
  changed();
}

void Text::setBoxHeight(double h) {
  h = std::max(0.0, h);
  if (h == boxH_) return;
  boxH_ = h;
  changed();
}

void Text::setFillColor(const Color& c) {
  if (c == color_) return;
  color_ = c;
  invalidate();  // the picture is white, coloured when drawn
}

void Text::layout() const {
  if (laidOut_) return;
  laidOut_ = true;
  TTF_Font* f = fonts::openFor(font_, pixelSize(size_), text_);
  lines_ = text::wrapLines(text_, wrapW_, [f](const std::string& s) { return measureWith(f, s); });
  measuredW_ = 0;
  for (auto& l : lines_) measuredW_ = std::max(measuredW_, measureWith(f, l));
  if (f) {
    double n = static_cast<double>(lines_.size());
    // The last line adds its full height, not a line skip: 3 lines with skip 20 and height 18 give
    // 2 * 20 + 18 = 58.
    measuredH_ = (n - 1) * TTF_FontLineSkip(f) + TTF_FontHeight(f);
  } else {
    measuredH_ = 0;
  }
}

const std::vector<std::string>& Text::lines() const {
  layout();
  return lines_;
}

double Text::measuredWidth() const {
  layout();
  return measuredW_;
}

double Text::measuredHeight() const {
  layout();
  return measuredH_;
}

double Text::width() const { return wrapW_ > 0 ? wrapW_ : measuredWidth(); }
double Text::height() const { return boxH_ > 0 ? boxH_ : measuredHeight(); }

std::optional<double> Text::getProperty(Prop k) const {
  if (k == Prop::FontSize) return size_;
  return DisplayObject::getProperty(k);
}

bool Text::setProperty(Prop k, double v) {
  if (k == Prop::FontSize) {
    // Goes through the setter so that a size set by property also drops the caches.
    setFontSize(v);
    return true;
  }
  return DisplayObject::setProperty(k, v);
}

SurfacePtr Text::compose(double s, int& minXOut) const {
  layout();
  minXOut = 0;
  // The font is opened at the scaled size, but lines_ was broken at the unscaled one, so zooming
  // never moves a line break.
  TTF_Font* f = fonts::openFor(font_, pixelSize(size_ * s), text_);
  if (!f) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  struct Piece {
    SurfacePtr surf;
    int x, y;
  };
  std::vector<Piece> pieces;
  int skip = TTF_FontLineSkip(f), fh = TTF_FontHeight(f);
  double boxW = width() * s;
  // The picture starts as wide as the box and grows for lines that stick out. With boxW 100, a
  // centred line of 120 gets x = -10, so minX is -10, maxX 110 and W 120.
  int minX = 0, maxX = static_cast<int>(std::ceil(boxW));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].empty()) continue;
    SurfacePtr ls = adoptSurface(TTF_RenderUTF8_Blended(f, lines_[i].c_str(), white));
    if (!ls) continue;
    int lw = ls->w;
    int x = 0;
    if (align_ == TextAlign::Center) x = static_cast<int>(std::lround((boxW - lw) / 2));
    else if (align_ == TextAlign::Right) x = static_cast<int>(std::lround(boxW - lw));
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + lw);
    pieces.push_back({ls, x, static_cast<int>(i) * skip});
  }
  int W = maxX - minX;
  int H = (static_cast<int>(lines_.size()) - 1) * skip + fh;
  if (boxH_ > 0) H = std::min(H, static_cast<int>(std::ceil(boxH_ * s)));
  SurfacePtr out = makeSurface(W, H);
  if (!out) return nullptr;
  // White everywhere, so that filtering at the edges does not pull in black.
  SDL_FillRect(out.get(), nullptr, 0x00FFFFFF);
  for (auto& p : pieces) {
    for (int y = 0; y < p.surf->h; ++y) {
      int dy = p.y + y;
      if (dy < 0 || dy >= H) continue;
      auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) + dy * out->pitch);
      auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(p.surf->pixels) +
                                                          y * p.surf->pitch);
      for (int x = 0; x < p.surf->w; ++x) {
        // Subtracting minX puts the leftmost pixel in column 0: a line at x = -10 with minX = -10
        // starts at 0.
        int dx = p.x - minX + x;
        if (dx < 0 || dx >= W) continue;
        // Neighbouring lines can overlap when a line's surface is taller than the skip. Keeping
        // the larger alpha stops a later line's clear pixels from erasing the one above.
        std::uint32_t a = std::max(src[x] >> 24, dst[dx] >> 24);
        dst[dx] = (a << 24) | 0xFFFFFF;
      }
    }
  }
  minXOut = minX;
  return out;
}

void Text::rasterize(double s) const {
  raster_.surface.reset();
  raster_.texture.reset();
  // Set before composing, so a failed attempt is not repeated on each draw at the same scale;
  // draw() checks for the missing surface instead.
  raster_.valid = true;
  raster_.scale = s;
  ++rasterCount_;
  int minX = 0;
  SurfacePtr out = compose(s, minX);
  if (!out) return;
  raster_.surface = out;
  // From picture pixels back to content pixels: minX -20 at scale 2 is a shift of -10.
  rasterShiftX_ = minX / s;
}

Bounds Text::inkBounds() const {
  // Kept from the box's top-left corner, so that a change of anchor needs
  // no new measure.
  const Bounds lb = localBounds();
  auto placed = [&lb](Bounds b) {
    if (!b.empty) b = {lb.xMin + b.xMin, lb.yMin + b.yMin, lb.xMin + b.xMax, lb.yMin + b.yMax, false};
    return b;
  };
  if (ink_) return placed(*ink_);
  // Each line as drawn at the font size, where it stands on the box: its
  // first and last rows with ink, then between them only the columns
  // outside those already known to hold ink.
  layout();
  Bounds ink;
  TTF_Font* f = fonts::openFor(font_, pixelSize(size_), text_);
  const int skip = f ? TTF_FontLineSkip(f) : 0;
  const double boxW = width();
  const int boxH = boxH_ > 0 ? static_cast<int>(std::ceil(boxH_)) : std::numeric_limits<int>::max();
  for (std::size_t i = 0; f && i < lines_.size(); ++i) {
    if (lines_[i].empty()) continue;
    SurfacePtr ls = adoptSurface(TTF_RenderUTF8_Blended(f, lines_[i].c_str(), SDL_Color{255, 255, 255, 255}));
    if (!ls) continue;
    int lx = 0;
    if (align_ == TextAlign::Center) lx = static_cast<int>(std::lround((boxW - ls->w) / 2));
    else if (align_ == TextAlign::Right) lx = static_cast<int>(std::lround(boxW - ls->w));
    const int ly = static_cast<int>(i) * skip;
    // For a line that starts below the box h is zero or negative, and the top >= h test then skips
    // it.
    const int w = ls->w, h = std::min(ls->h, boxH - ly);  // a box height cuts the lines below it
    auto row = [&ls](int y) {
      return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(ls->pixels) + y * ls->pitch);
    };
    auto inked = [&](int y) {  // a whole row at once, which the compiler vectorises
      const std::uint32_t* r = row(y);
      std::uint32_t any = 0;
      for (int x = 0; x < w; ++x) any |= r[x];
      return (any >> 24) != 0;
    };
    int top = 0, bottom = h - 1;
    while (top < h && !inked(top)) ++top;
    if (top >= h) continue;
    while (bottom > top && !inked(bottom)) --bottom;
    // Start values meaning "no ink yet". If the first row has ink in columns 5 to 9 of 20, the
    // next row is searched only in 0 to 4 and 19 down to 10.
    int x0 = w, x1 = -1;
    for (int y = top; y <= bottom; ++y) {
      const std::uint32_t* r = row(y);
      for (int x = 0; x < x0; ++x)
        if (r[x] >> 24) {
          x0 = x;
          break;
        }
      for (int x = w - 1; x > x1; --x)
        if (r[x] >> 24) {
          x1 = x;
          break;
        }
    }
    ink.add(lx + x0, ly + top);
    // The far edges lie one past the last inked pixel, so columns 5 to 9 span 5 to 10, a width of
    // 5.
    ink.add(lx + x1 + 1, ly + bottom + 1);
  }
  // An empty result is kept too, so a text without ink is not rendered again on each call.
  ink_ = ink;
  return placed(ink);
}

void Text::draw(Canvas& canvas, const Matrix& world, double alpha) const {
  double s = rasterScale(world);
  // Moving the text at an unchanged scale reuses the picture; a different scale renders it anew.
  if (!raster_.valid || raster_.scale != s) rasterize(s);
  if (!raster_.surface) return;
  Bounds lb = localBounds();
  // Set on every draw, since the local bounds can shift while the picture stays valid.
  raster_.ox = lb.xMin + rasterShiftX_;
  raster_.oy = lb.yMin;
  canvas.drawRaster(raster_, world, {color_.r, color_.g, color_.b, color_.a * alpha});
}

std::shared_ptr<Text> newText(Group& parent, const TextOptions& o) {
  auto t = Text::make(o);
  parent.insert(t);
  return t;
}

std::shared_ptr<Text> newText(const TextOptions& o) { return newText(defaultParent(), o); }

std::shared_ptr<Text> newText(const std::string& text, double x, double y, const std::string& font, double size) {
  return newText(defaultParent(), text, x, y, font, size);
}

std::shared_ptr<Text> newText(Group& parent, const std::string& text, double x, double y, const std::string& font,
                              double size) {
  // Options not named here keep their defaults: no wrap width, no box height, left aligned.
  TextOptions o;
  o.text = text;
  o.x = x;
  o.y = y;
  o.font = font;
  o.fontSize = size;
  return newText(parent, o);
}

}  // namespace engine

namespace engine {

// Visibility is tested at each level of the recursion, so a hidden group hides the ink of
// everything in it.
Bounds contentInkBounds(const DisplayObject& obj) {
  Bounds out;
  if (!obj.isVisible()) return out;
  if (auto* t = dynamic_cast<const Text*>(&obj)) {
    const Bounds ink = t->inkBounds();
    if (!ink.empty) out = t->contentMatrix().transformBox(ink.xMin, ink.yMin, ink.xMax, ink.yMax);
    return out;
  }
  if (auto* g = dynamic_cast<const Group*>(&obj)) {
    for (const auto& c : g->children())
      if (c) out.add(contentInkBounds(*c));
    return out;
  }
  return obj.contentBounds();
}

}  // namespace engine
