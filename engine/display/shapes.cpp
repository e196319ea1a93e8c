#include "engine/display/shapes.h"

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "engine/core/runtime.h"

namespace engine {

namespace {

// Runs paint over a transparent w x h cairo picture and returns it as a
// straight-alpha SDL surface.
SurfacePtr paintWithCairo(int w, int h, const std::function<void(cairo_t*)>& paint) {
  SurfacePtr out = makeSurface(w, h);
  if (!out) return nullptr;
  // cairo's ARGB32 is a native-endian 32-bit word with alpha on top, the
  // same layout as SDL's ARGB8888; cairo draws straight into the SDL pixels.
  cairo_surface_t* cs = cairo_image_surface_create_for_data(static_cast<unsigned char*>(out->pixels),
                                                            CAIRO_FORMAT_ARGB32, w, h, out->pitch);
  if (cairo_surface_status(cs) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(cs);
    return nullptr;
  }
  cairo_t* cr = cairo_create(cs);
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(cs);
  cairo_surface_destroy(cs);
  unpremultiply(out.get());
  return out;
}

void setSource(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Largest raster side in pixels; bigger shapes are rasterised coarser.
constexpr double kMaxRaster = 4096;

}  // namespace

Group& defaultParent() { return Runtime::current().stage(); }

// ---------------------------------------------------------------- Shape

void Shape::setFillColor(const Color& c) {
  bool hadGradient = gradient_.has_value();
  if (c == fill_ && !hadGradient) return;
  fill_ = c;
  gradient_.reset();
  // A coverage picture is coloured when drawn; others have the fill baked in.
  if (hadGradient || !monochrome()) raster_.valid = false;
  invalidate();
}

void Shape::setFillGradient(const Color& top, const Color& bottom) {
  if (gradient_ && gradient_->first == top && gradient_->second == bottom) return;
  gradient_ = std::make_pair(top, bottom);
  shapeChanged();
}

void Shape::setStrokeColor(const Color& c) {
  if (c == stroke_) return;
  stroke_ = c;
  if (strokeWidth_ > 0) shapeChanged();
}

void Shape::setStrokeWidth(double w) {
  w = std::max(0.0, w);
  if (w == strokeWidth_) return;
  strokeWidth_ = w;
  raster_.valid = false;
  invalidateBounds();
}

void Shape::shapeChanged() {
  raster_.valid = false;
  invalidate();
}

std::optional<double> Shape::getProperty(const std::string& k) const {
  if (k == "strokeWidth") return strokeWidth_;
  return DisplayObject::getProperty(k);
}

bool Shape::setProperty(const std::string& k, double v) {
  if (k == "strokeWidth") {
    setStrokeWidth(v);
    return true;
  }
  return DisplayObject::setProperty(k, v);
}

void Shape::rasterize(double s) const {
  double w = boxWidth(), h = boxHeight(), sw = strokeWidth_;
  double ext = std::max(w, h) + sw;
  if (ext * s > kMaxRaster) s = kMaxRaster / ext;
  // One pixel of room on every side for the anti-aliased edge.
  double pad = 1;
  int pw = static_cast<int>(std::ceil((w + sw) * s + 2 * pad));
  int ph = static_cast<int>(std::ceil((h + sw) * s + 2 * pad));
  bool mono = monochrome();
  raster_.surface = paintWithCairo(pw, ph, [&](cairo_t* cr) {
    cairo_translate(cr, pad + sw / 2 * s, pad + sw / 2 * s);
    cairo_scale(cr, s, s);
    tracePath(cr, w, h);
    if (mono) {
      cairo_set_source_rgba(cr, 1, 1, 1, 1);
    } else if (gradient_) {
      cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, h);
      cairo_pattern_add_color_stop_rgba(pat, 0, gradient_->first.r, gradient_->first.g, gradient_->first.b,
                                        gradient_->first.a);
      cairo_pattern_add_color_stop_rgba(pat, 1, gradient_->second.r, gradient_->second.g, gradient_->second.b,
                                        gradient_->second.a);
      cairo_set_source(cr, pat);
      cairo_pattern_destroy(pat);
    } else {
      setSource(cr, fill_);
    }
    cairo_fill_preserve(cr);
    if (sw > 0) {
      setSource(cr, stroke_);
      cairo_set_line_width(cr, sw);
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
  });
  raster_.scale = s;
  inset_ = sw / 2 + pad / s;
  raster_.texture.reset();
  raster_.valid = true;
  ++rasterCount_;
}

void Shape::draw(Canvas& canvas, const Matrix& world, double alpha) const {
  if (boxWidth() <= 0 && boxHeight() <= 0) return;
  double s = rasterScale(world);
  if (!raster_.valid || raster_.scale != s) rasterize(s);
  if (!raster_.surface) return;
  // The anchor may have moved since the picture was made.
  Bounds lb = localBounds();
  raster_.ox = lb.xMin - inset_;
  raster_.oy = lb.yMin - inset_;
  Color mod = monochrome() ? Color{fill_.r, fill_.g, fill_.b, fill_.a * alpha} : Color{1, 1, 1, alpha};
  canvas.drawRaster(raster_, world, mod);
}

// ---------------------------------------------------------------- Rect

void Rect::setWidth(double w) {
  w = std::max(0.0, w);
  if (w == w_) return;
  w_ = w;
  raster_.valid = false;
  invalidateBounds();
}

void Rect::setHeight(double h) {
  h = std::max(0.0, h);
  if (h == h_) return;
  h_ = h;
  raster_.valid = false;
  invalidateBounds();
}

void Rect::tracePath(cairo_t* cr, double w, double h) const { cairo_rectangle(cr, 0, 0, w, h); }

void Rect::draw(Canvas& canvas, const Matrix& world, double alpha) const {
  if (monochrome()) {
    canvas.fillRect(localBounds(), world, {fill_.r, fill_.g, fill_.b, fill_.a * alpha});
    return;
  }
  Shape::draw(canvas, world, alpha);
}

// ---------------------------------------------------------------- RoundedRect

void RoundedRect::setRadius(double r) {
  r = std::max(0.0, r);
  if (r == radius_) return;
  radius_ = r;
  shapeChanged();
}

std::optional<double> RoundedRect::getProperty(const std::string& k) const {
  if (k == "radius") return radius_;
  return Rect::getProperty(k);
}

bool RoundedRect::setProperty(const std::string& k, double v) {
  if (k == "radius") {
    setRadius(v);
    return true;
  }
  return Rect::setProperty(k, v);
}

void RoundedRect::tracePath(cairo_t* cr, double w, double h) const {
  double r = std::min({radius_, w / 2, h / 2});
  if (r <= 0) {
    cairo_rectangle(cr, 0, 0, w, h);
    return;
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
  cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
  cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// ---------------------------------------------------------------- Circle

void Circle::setRadius(double r) {
  r = std::max(0.0, r);
  if (r == r_) return;
  r_ = r;
  raster_.valid = false;
  invalidateBounds();
}

std::optional<double> Circle::getProperty(const std::string& k) const {
  if (k == "radius") return r_;
  return Shape::getProperty(k);
}

bool Circle::setProperty(const std::string& k, double v) {
  if (k == "radius") {
    setRadius(v);
    return true;
  }
  return Shape::setProperty(k, v);
}

void Circle::tracePath(cairo_t* cr, double w, double h) const {
  cairo_new_sub_path(cr);
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
  cairo_close_path(cr);
}

// ---------------------------------------------------------------- Line

Line::Line(double x1, double y1, double x2, double y2) : origin_{x1, y1} {
  x_ = x1;
  y_ = y1;
  pts_.push_back({0, 0});
  pts_.push_back({x2 - x1, y2 - y1});
}

void Line::append(double x, double y) {
  pts_.push_back({x - origin_.x, y - origin_.y});
  raster_.valid = false;
  invalidateBounds();
}

void Line::setStrokeColor(const Color& c) {
  if (c == color_) return;
  color_ = c;
  invalidate();  // the coverage picture is coloured when drawn
}

void Line::setStrokeWidth(double w) {
  w = std::max(0.0, w);
  if (w == width_) return;
  width_ = w;
  raster_.valid = false;
  invalidateBounds();
}

Bounds Line::localBounds() const {
  Bounds b;
  for (auto& p : pts_) b.add(p.x, p.y);
  double h = width_ / 2;
  b.xMin -= h, b.yMin -= h, b.xMax += h, b.yMax += h;
  return b;
}

std::optional<double> Line::getProperty(const std::string& k) const {
  if (k == "strokeWidth") return width_;
  return DisplayObject::getProperty(k);
}

bool Line::setProperty(const std::string& k, double v) {
  if (k == "strokeWidth") {
    setStrokeWidth(v);
    return true;
  }
  return DisplayObject::setProperty(k, v);
}

void Line::rasterize(double s) const {
  Bounds b = localBounds();
  double ext = std::max(b.width(), b.height());
  if (ext * s > kMaxRaster) s = kMaxRaster / ext;
  double pad = 1;
  int pw = static_cast<int>(std::ceil(b.width() * s + 2 * pad));
  int ph = static_cast<int>(std::ceil(b.height() * s + 2 * pad));
  raster_.surface = paintWithCairo(pw, ph, [&](cairo_t* cr) {
    cairo_translate(cr, pad, pad);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -b.xMin, -b.yMin);
    cairo_set_line_width(cr, width_);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_move_to(cr, pts_[0].x, pts_[0].y);
    for (std::size_t i = 1; i < pts_.size(); ++i) cairo_line_to(cr, pts_[i].x, pts_[i].y);
    cairo_stroke(cr);
  });
  raster_.scale = s;
  raster_.ox = b.xMin - pad / s;
  raster_.oy = b.yMin - pad / s;
  raster_.texture.reset();
  raster_.valid = true;
  ++rasterCount_;
}

void Line::draw(Canvas& canvas, const Matrix& world, double alpha) const {
  if (width_ <= 0) return;
  double s = rasterScale(world);
  if (!raster_.valid || raster_.scale != s) rasterize(s);
  if (!raster_.surface) return;
  canvas.drawRaster(raster_, world, {color_.r, color_.g, color_.b, color_.a * alpha});
}

// ---------------------------------------------------------------- factories

namespace {
template <class T>
std::shared_ptr<T> placed(Group& parent, std::shared_ptr<T> obj, double x, double y) {
  obj->setPosition(x, y);
  parent.insert(obj);
  return obj;
}
}  // namespace

std::shared_ptr<Rect> newRect(Group& parent, double x, double y, double w, double h) {
  return placed(parent, Rect::make(w, h), x, y);
}
std::shared_ptr<Rect> newRect(double x, double y, double w, double h) {
  return newRect(defaultParent(), x, y, w, h);
}
std::shared_ptr<RoundedRect> newRoundedRect(Group& parent, double x, double y, double w, double h, double r) {
  return placed(parent, RoundedRect::make(w, h, r), x, y);
}
std::shared_ptr<RoundedRect> newRoundedRect(double x, double y, double w, double h, double r) {
  return newRoundedRect(defaultParent(), x, y, w, h, r);
}
std::shared_ptr<Circle> newCircle(Group& parent, double x, double y, double r) {
  return placed(parent, Circle::make(r), x, y);
}
std::shared_ptr<Circle> newCircle(double x, double y, double r) { return newCircle(defaultParent(), x, y, r); }
std::shared_ptr<Line> newLine(Group& parent, double x1, double y1, double x2, double y2) {
  auto l = Line::make(x1, y1, x2, y2);
  parent.insert(l);
  return l;
}
std::shared_ptr<Line> newLine(double x1, double y1, double x2, double y2) {
  return newLine(defaultParent(), x1, y1, x2, y2);
}

}  // namespace engine
