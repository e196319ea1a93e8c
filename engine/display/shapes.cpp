/*
 * Draws filled shapes and polylines from cached cairo pictures. Setters store the new value and
 * mark the picture stale where it no longer fits; draw() makes it again at the scale the world
 * matrix asks for and hands it to the canvas with a colour or alpha. Shape's subclasses supply an
 * outline and a box size, and Shape does the rest. Line instead keeps a coverage picture on a
 * fixed pixel lattice, so that appended segments can be painted into it and its texture patched.
 */
#include "engine/display/shapes.h"

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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
  // cairo reports failure through the status, never through a null pointer, and the error surface
  // may be destroyed like any other.
  if (cairo_surface_status(cs) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(cs);
    return nullptr;
  }
  cairo_t* cr = cairo_create(cs);
  paint(cr);
  cairo_destroy(cr);
  // cairo must be done with the pixels before they are read. It leaves colours multiplied by
  // alpha, which unpremultiply() undoes: half-transparent white goes from 0x80808080 to
  // 0x80FFFFFF.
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
  // Read before the reset: a picture with the gradient baked in must be made again even if the
  // shape is now monochrome. Setting the same plain colour also goes through then, since it
  // removes the gradient.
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
  // Without a stroke the colour is not in the picture, so storing it is enough; setStrokeWidth()
  // drops the picture when a stroke appears.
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

std::optional<double> Shape::getProperty(Prop k) const {
  if (k == Prop::StrokeWidth) return strokeWidth_;
  return DisplayObject::getProperty(k);
}

bool Shape::setProperty(Prop k, double v) {
  if (k == Prop::StrokeWidth) {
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
  // Half the stroke lies outside the box on each side, which adds one whole sw. With w = 100, sw =
  // 4 and s = 2, pw is 104 * 2 + 2 = 210.
  int pw = static_cast<int>(std::ceil((w + sw) * s + 2 * pad));
  int ph = static_cast<int>(std::ceil((h + sw) * s + 2 * pad));
  bool mono = monochrome();
  raster_.surface = paintWithCairo(pw, ph, [&](cairo_t* cr) {
    // Puts the box's corner at pixel 5 in that example. The translation precedes the scale, so it
    // is in pixels, while the path and the line width are in local units.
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
    // The path is kept for the stroke, which comes second and so covers the outer sw / 2 of the
    // fill.
    cairo_fill_preserve(cr);
    if (sw > 0) {
      setSource(cr, stroke_);
      cairo_set_line_width(cr, sw);
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
  });
  raster_.scale = s;
  // The same corner offset in local units: 2 + 1 / 2 = 2.5, or 5 pixels at scale 2. draw()
  // subtracts it to place the picture.
  inset_ = sw / 2 + pad / s;
  raster_.texture.reset();
  raster_.valid = true;
  ++rasterCount_;
}

void Shape::draw(Canvas& canvas, const Matrix& world, double alpha) const {
  // Both sides must be 0 to skip: a 100 x 0 box with a stroke still shows as a line.
  if (boxWidth() <= 0 && boxHeight() <= 0) return;
  double s = rasterScale(world);
  if (!raster_.valid || raster_.scale != s) rasterize(s);
  if (!raster_.surface) return;
  // The anchor may have moved since the picture was made.
  Bounds lb = localBounds();
  raster_.ox = lb.xMin - inset_;
  raster_.oy = lb.yMin - inset_;
  // A coverage picture is white, so the fill colour comes in here; baked colours are multiplied by
  // white and take only the object's alpha.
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
  // Resizing or recolouring such a rectangle rasterises nothing. RoundedRect goes back to
  // Shape::draw(), as this path would square its corners.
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

std::optional<double> RoundedRect::getProperty(Prop k) const {
  if (k == Prop::Radius) return radius_;
  return Rect::getProperty(k);
}

// Goes through the setter, so a value set by key is clamped and drops the picture too. True means
// the key was handled; other keys pass up through Shape to DisplayObject.
bool RoundedRect::setProperty(Prop k, double v) {
  if (k == Prop::Radius) {
    setRadius(v);
    return true;
  }
  return Rect::setProperty(k, v);
}

void RoundedRect::tracePath(cairo_t* cr, double w, double h) const {
  // Keeps the corners from overlapping: a 100 x 30 box with radius_ 20 uses 15, which gives
  // half-round ends. radius_ stays 20 for when the box grows.
  double r = std::min({radius_, w / 2, h / 2});
  if (r <= 0) {
    cairo_rectangle(cr, 0, 0, w, h);
    return;
  }
  cairo_new_sub_path(cr);
  // Angles turn from the x axis towards y, which points down, so the arcs run top right, bottom
  // right, bottom left, top left; cairo_arc adds the straight sides between them.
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
  // The radius sets the box size here, unlike in RoundedRect, so the bounds go stale along with
  // the picture.
  raster_.valid = false;
  invalidateBounds();
}

std::optional<double> Circle::getProperty(Prop k) const {
  if (k == Prop::Radius) return r_;
  return Shape::getProperty(k);
}

bool Circle::setProperty(Prop k, double v) {
  if (k == Prop::Radius) {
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

namespace {
// The pixels of the lattice (pixel i covers [i / s, (i + 1) / s)) that a
// round-capped segment from a to b, hw either side, can touch.
struct PixelBox {
  int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
};
PixelBox segmentPixels(const Point& a, const Point& b, double hw, double s) {
  // The extra pixel each way leaves room for the anti-aliased edge. From (0, 0) to (10, 0) with hw
  // = 2 and s = 1 the box is [-3, 13) x [-3, 3). Spreading the points never shrinks the box, so
  // rasterize() can pass the corners of the whole line's box and contain every segment.
  return {static_cast<int>(std::floor((std::min(a.x, b.x) - hw) * s)) - 1,
          static_cast<int>(std::floor((std::min(a.y, b.y) - hw) * s)) - 1,
          static_cast<int>(std::ceil((std::max(a.x, b.x) + hw) * s)) + 1,
          static_cast<int>(std::ceil((std::max(a.y, b.y) + hw) * s)) + 1};
}
}  // namespace

Line::Line(double x1, double y1, double x2, double y2) : origin_{x1, y1} {
  x_ = x1;
  y_ = y1;
  pts_.push_back({0, 0});
  pts_.push_back({x2 - x1, y2 - y1});
  box_.add(0, 0);
  box_.add(x2 - x1, y2 - y1);
}

void Line::append(double x, double y) {
  // origin_ stays put when the object is moved, so points keep to the constructor's coordinates:
  // after Line(10, 20, 40, 60) the point (50, 60) is stored as (40, 40).
  Point p{x - origin_.x, y - origin_.y};
  pts_.push_back(p);
  box_.add(p.x, p.y);
  // The picture keeps what it holds; draw() adds the new segment.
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
  Bounds b = box_;
  double h = width_ / 2;
  b.xMin -= h, b.yMin -= h, b.xMax += h, b.yMax += h;
  return b;
}

std::optional<double> Line::getProperty(Prop k) const {
  if (k == Prop::StrokeWidth) return width_;
  return DisplayObject::getProperty(k);
}

bool Line::setProperty(Prop k, double v) {
  if (k == Prop::StrokeWidth) {
    setStrokeWidth(v);
    return true;
  }
  return DisplayObject::setProperty(k, v);
}

// Needs i >= 1 and a picture that already contains the segment's pixels, which rasterize() and
// cover() arrange; the merging loop relies on it.
void Line::paintSegment(std::size_t i) const {
  const double s = raster_.scale;
  const Point a = pts_[i - 1], b = pts_[i];
  const PixelBox box = segmentPixels(a, b, width_ / 2, s);
  const int w = box.x1 - box.x0, h = box.y1 - box.y0;
  // The segment's coverage on an 8-bit picture of its own pixels.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
  static thread_local std::vector<unsigned char> buf;
  // The buffer is reused between calls, so it is cleared each time. Rows are stride bytes apart,
  // which can be more than w.
  buf.assign(static_cast<std::size_t>(stride) * h, 0);
  cairo_surface_t* cs = cairo_image_surface_create_for_data(buf.data(), CAIRO_FORMAT_A8, w, h, stride);
  cairo_t* cr = cairo_create(cs);
  // A shift by whole pixels: the segment falls on the lattice the same way whenever it is painted,
  // which keeps an extended picture equal to one made at once.
  cairo_translate(cr, -box.x0, -box.y0);
  cairo_scale(cr, s, s);
  cairo_set_line_width(cr, width_);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);  // a segment of length 0 is a round dot
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(cs);
  cairo_surface_destroy(cs);
  // The line's coverage is the greatest of its segments': overlapping
  // segments add nothing, so no order of drawing shows.
  SDL_Surface* d = raster_.surface.get();
  const int ox = box.x0 - px_, oy = box.y0 - py_;
  for (int r = 0; r < h; ++r) {
    const unsigned char* src = buf.data() + static_cast<std::size_t>(r) * stride;
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(d->pixels) + (oy + r) * d->pitch) + ox;
    for (int c = 0; c < w; ++c) {
      const std::uint32_t cov = src[c];
      // White with the coverage as straight alpha. Where 0x80 meets 0xC0 the result is 0xC0;
      // blending would give about 0xE0 and make the joints show.
      if (cov > (dst[c] >> 24)) dst[c] = (cov << 24) | 0xFFFFFFu;
    }
  }
  // dirty_ counts from the picture's corner, as the texture update needs. inked_ counts on the
  // lattice, so it stays right when the picture grows and its corner moves.
  dirty_.add(ox, oy);
  dirty_.add(ox + w, oy + h);
  inked_.add(box.x0, box.y0);
  inked_.add(box.x1, box.y1);
}

// Needs an existing surface. On false the picture is unchanged and the caller has to rasterise the
// line again.
bool Line::cover(int x0, int y0, int x1, int y1) const {
  SDL_Surface* old = raster_.surface.get();
  const int ow = old->w, oh = old->h;
  if (x0 >= px_ && y0 >= py_ && x1 <= px_ + ow && y1 <= py_ + oh) return true;
  // Grow with room to spare on the sides that are short, so that a line
  // drawn on grows its picture now and then, not at every point.
  const int mx = std::max(32, ow / 2), my = std::max(32, oh / 2);
  // Only a short side gets room: a picture 100 wide at px_ = 0 that must reach x1 = 105 grows to
  // 155 and keeps its left edge.
  const int nx0 = x0 < px_ ? x0 - mx : px_, ny0 = y0 < py_ ? y0 - my : py_;
  const int nx1 = x1 > px_ + ow ? x1 + mx : px_ + ow, ny1 = y1 > py_ + oh ? y1 + my : py_ + oh;
  if (nx1 - nx0 > kMaxRaster || ny1 - ny0 > kMaxRaster) return false;
  SurfacePtr grown = makeSurface(nx1 - nx0, ny1 - ny0);
  if (!grown) return false;
  const int dx = px_ - nx0, dy = py_ - ny0;
  for (int r = 0; r < oh; ++r)
    std::memcpy(static_cast<std::uint8_t*>(grown->pixels) + (dy + r) * grown->pitch + dx * 4,
                static_cast<const std::uint8_t*>(old->pixels) + r * old->pitch, static_cast<std::size_t>(ow) * 4);
  raster_.surface = std::move(grown);
  raster_.texture.reset();  // made again from the grown picture
  px_ = nx0, py_ = ny0;
  raster_.ox = px_ / raster_.scale;
  raster_.oy = py_ / raster_.scale;
  // The marks were relative to the old corner, and the next texture takes the whole picture
  // anyway.
  dirty_ = {};
  return true;
}

void Line::rasterize(double s) const {
  // Kept before the cap below, because draw() compares it with the scale it is asked for; a capped
  // value would not match.
  wantScale_ = s;
  Bounds b = localBounds();
  double ext = std::max(b.width(), b.height());
  if (ext * s > kMaxRaster) s = kMaxRaster / ext;
  raster_.scale = s;
  // The union of the segments' pixels: the box of the points, widened.
  const PixelBox box = segmentPixels({box_.xMin, box_.yMin}, {box_.xMax, box_.yMax}, width_ / 2, s);
  raster_.surface = makeSurface(box.x1 - box.x0, box.y1 - box.y0);
  raster_.texture.reset();
  raster_.valid = true;
  ++rasterCount_;
  px_ = box.x0, py_ = box.y0;
  raster_.ox = px_ / s;
  raster_.oy = py_ / s;
  rasterPts_ = pts_.size();
  inked_ = {};
  if (!raster_.surface) return;
  for (std::size_t i = 1; i < pts_.size(); ++i) paintSegment(i);
  dirty_ = {};
}

void Line::extendRaster(Canvas& canvas) const {
  const double s = raster_.scale;
  // Segment i joins points i - 1 and i, so the first one missing is i = rasterPts_: with 3 points
  // held out of 5, segments 3 and 4 are painted.
  for (std::size_t i = std::max<std::size_t>(rasterPts_, 1); i < pts_.size(); ++i) {
    const PixelBox box = segmentPixels(pts_[i - 1], pts_[i], width_ / 2, s);
    if (!cover(box.x0, box.y0, box.x1, box.y1)) {
      rasterize(wantScale_);  // too large to grow: the whole line, at a capped scale
      return;
    }
    paintSegment(i);
  }
  rasterPts_ = pts_.size();
  // The texture takes the changed pixels only: the renderer's copy of them
  // (when it has made one), the copies stretched from them where they reach,
  // and the renderer redraws only that much of the line.
  std::shared_ptr<Texture>& tex = raster_.texture;
  if (tex && !dirty_.empty) {
    SDL_Surface* sf = raster_.surface.get();
    int x0 = std::max(0, static_cast<int>(dirty_.xMin)), y0 = std::max(0, static_cast<int>(dirty_.yMin));
    int x1 = std::min(sf->w, static_cast<int>(dirty_.xMax)), y1 = std::min(sf->h, static_cast<int>(dirty_.yMax));
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    Uint32 format = 0;
    // A texture of another renderer cannot be patched through this canvas. It is dropped, as after
    // a failed update or with another pixel format, and draw() then asks rasterTexture() for one.
    if (!tex->belongsTo(canvas.gpu().get())) {
      tex.reset();
    } else if (tex->made() &&
               (SDL_QueryTexture(tex->sdl(), &format, nullptr, nullptr, nullptr) != 0 ||
                format != SDL_PIXELFORMAT_ARGB8888 ||
                (r.w > 0 && r.h > 0 &&
                 SDL_UpdateTexture(tex->sdl(), &r, static_cast<std::uint8_t*>(sf->pixels) + y0 * sf->pitch + x0 * 4,
                                   sf->pitch) != 0))) {
      tex.reset();
    } else {
      tex->pixelsChanged(r.x, r.y, r.w, r.h);
    }
  }
  // Cleared even without a texture, since one made later starts from the whole picture.
  dirty_ = {};
}

void Line::draw(Canvas& canvas, const Matrix& world, double alpha) const {
  if (width_ <= 0) return;
  double s = rasterScale(world);
  // Making the whole picture takes in appended points too, so extendRaster() is needed only when
  // the picture is otherwise still good.
  if (!raster_.valid || wantScale_ != s || !raster_.surface)
    rasterize(s);
  else if (rasterPts_ < pts_.size())
    extendRaster(canvas);
  if (!raster_.surface || inked_.empty) return;
  Texture* tex = canvas.rasterTexture(raster_);
  if (!tex) return;
  // Only the part the segments reach: a grown picture's spare room is not blended.
  const double sc = raster_.scale;
  // Lattice pixels less px_ are picture pixels; divided by the scale they are local units. With
  // px_ = -20, inked_.xMin = -3 and scale 2, the source starts at 17 and the quad at -1.5.
  SDL_Rect src{static_cast<int>(inked_.xMin) - px_, static_cast<int>(inked_.yMin) - py_,
               static_cast<int>(inked_.width()), static_cast<int>(inked_.height())};
  Bounds q{inked_.xMin / sc, inked_.yMin / sc, inked_.xMax / sc, inked_.yMax / sc, false};
  canvas.drawTexture(*tex, &src, q, world, {color_.r, color_.g, color_.b, color_.a * alpha});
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
  // Does without placed(): the constructor has already taken the position from the first point.
  auto l = Line::make(x1, y1, x2, y2);
  parent.insert(l);
  return l;
}
std::shared_ptr<Line> newLine(double x1, double y1, double x2, double y2) {
  return newLine(defaultParent(), x1, y1, x2, y2);
}

}  // namespace engine
