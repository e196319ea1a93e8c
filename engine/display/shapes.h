#pragma once
// Vector shapes: rectangles, rounded rectangles, circles and polylines.
//
// Shapes are rasterised anti-aliased with cairo into a picture cached until
// the shape changes (size, stroke, gradient, or a zoom past a quarter power
// of two). A shape with a plain fill and no stroke is rasterised once as a
// coverage picture and coloured when drawn, so colour changes cost nothing.
// A plain rectangle without stroke or gradient is filled directly.
//
// Strokes are centred on the outline. Colours take channels in 0..1.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/backend/canvas.h"
#include "engine/display/display_object.h"

typedef struct _cairo cairo_t;

namespace engine {

class Shape : public DisplayObject {
 public:
  void setFillColor(double r, double g, double b, double a = 1) { setFillColor(Color{r, g, b, a}); }
  void setFillColor(const Color& c);
  Color fillColor() const { return fill_; }
  // Vertical linear gradient from top to bottom; replaces the plain fill
  // until setFillColor is called.
  void setFillGradient(const Color& top, const Color& bottom);
  bool hasGradient() const { return gradient_.has_value(); }
  void setStrokeColor(double r, double g, double b, double a = 1) { setStrokeColor(Color{r, g, b, a}); }
  void setStrokeColor(const Color& c);
  Color strokeColor() const { return stroke_; }
  void setStrokeWidth(double w);
  double strokeWidth() const { return strokeWidth_; }

  std::optional<double> getProperty(Prop key) const override;
  bool setProperty(Prop key, double v) override;
  void draw(Canvas& canvas, const Matrix& world, double alpha) const override;
  void releaseCachedPixels() override { raster_.reset(); }

  // For tests and the profiler: how many times the picture was rasterised.
  int rasterCount() const { return rasterCount_; }

 protected:
  // Adds the outline of the shape in the box (0, 0)-(w, h) to cr.
  virtual void tracePath(cairo_t* cr, double w, double h) const = 0;
  // Size of the box the outline fills.
  virtual double boxWidth() const = 0;
  virtual double boxHeight() const = 0;
  bool monochrome() const { return !gradient_ && strokeWidth_ <= 0; }
  void shapeChanged();
  void rasterize(double scale) const;

  Color fill_{1, 1, 1, 1};
  std::optional<std::pair<Color, Color>> gradient_;
  Color stroke_{1, 1, 1, 1};
  double strokeWidth_ = 0;
  mutable Raster raster_;
  mutable double inset_ = 0;  // from the box's corner to the picture's, in local units
  mutable int rasterCount_ = 0;
};

class Rect : public Shape {
 public:
  Rect(double w, double h) : w_(std::max(0.0, w)), h_(std::max(0.0, h)) {}
  static std::shared_ptr<Rect> make(double w, double h) { return std::make_shared<Rect>(w, h); }
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override;
  void setHeight(double h) override;
  void draw(Canvas& canvas, const Matrix& world, double alpha) const override;

 protected:
  void tracePath(cairo_t* cr, double w, double h) const override;
  double boxWidth() const override { return w_; }
  double boxHeight() const override { return h_; }
  double w_, h_;
};

class RoundedRect : public Rect {
 public:
  RoundedRect(double w, double h, double radius) : Rect(w, h), radius_(std::max(0.0, radius)) {}
  static std::shared_ptr<RoundedRect> make(double w, double h, double radius) {
    return std::make_shared<RoundedRect>(w, h, radius);
  }
  double radius() const { return radius_; }
  void setRadius(double r);
  std::optional<double> getProperty(Prop key) const override;
  bool setProperty(Prop key, double v) override;
  void draw(Canvas& canvas, const Matrix& world, double alpha) const override { Shape::draw(canvas, world, alpha); }

 protected:
  void tracePath(cairo_t* cr, double w, double h) const override;
  double radius_;
};

class Circle : public Shape {
 public:
  explicit Circle(double radius) : r_(std::max(0.0, radius)) {}
  static std::shared_ptr<Circle> make(double radius) { return std::make_shared<Circle>(radius); }
  double radius() const { return r_; }
  void setRadius(double r);
  double width() const override { return 2 * r_; }
  double height() const override { return 2 * r_; }
  // A circle stays round: setting either size sets the diameter.
  void setWidth(double w) override { setRadius(w / 2); }
  void setHeight(double h) override { setRadius(h / 2); }
  std::optional<double> getProperty(Prop key) const override;
  bool setProperty(Prop key, double v) override;

 protected:
  void tracePath(cairo_t* cr, double w, double h) const override;
  double boxWidth() const override { return 2 * r_; }
  double boxHeight() const override { return 2 * r_; }
  double r_;
};

// A polyline with round caps and joins. Made from two points; the object's
// position is the first point, and points (also appended ones) are given in
// the coordinates the first two were given in.
//
// The picture is the union of the round-capped segments. An appended point
// adds its one segment to the picture already made (growing it when the
// segment runs past its edge) instead of rasterising the whole line again,
// so a line drawn point by point costs the same for every point however
// long it grows. The picture is the same, pixel for pixel, as the one the
// whole line gives at once.
class Line : public DisplayObject {
 public:
  Line(double x1, double y1, double x2, double y2);
  static std::shared_ptr<Line> make(double x1, double y1, double x2, double y2) {
    return std::make_shared<Line>(x1, y1, x2, y2);
  }
  void append(double x, double y);
  std::size_t numPoints() const { return pts_.size(); }
  // Point i relative to the object's position.
  Point point(std::size_t i) const { return pts_.at(i); }
  void setStrokeColor(double r, double g, double b, double a = 1) { setStrokeColor(Color{r, g, b, a}); }
  void setStrokeColor(const Color& c);
  Color strokeColor() const { return color_; }
  void setStrokeWidth(double w);
  double strokeWidth() const { return width_; }

  double width() const override { return localBounds().width(); }
  double height() const override { return localBounds().height(); }
  // The points' box widened by half the stroke; anchors do not move a line.
  Bounds localBounds() const override;
  std::optional<double> getProperty(Prop key) const override;
  bool setProperty(Prop key, double v) override;
  void draw(Canvas& canvas, const Matrix& world, double alpha) const override;
  // Whole rasterisations (appended segments drawn into the picture do not count).
  int rasterCount() const { return rasterCount_; }

 private:
  void rasterize(double scale) const;
  // Draws the segments appended since the picture was made into it.
  void extendRaster(Canvas& canvas) const;
  // Adds the segment from point i - 1 to point i to the picture.
  void paintSegment(std::size_t i) const;
  // Makes the picture cover pixels [x0, x1) x [y0, y1) of the lattice.
  bool cover(int x0, int y0, int x1, int y1) const;
  Point origin_;  // first point in the caller's coordinates
  std::vector<Point> pts_;
  Bounds box_;    // of the points
  Color color_{1, 1, 1, 1};
  double width_ = 1;
  mutable Raster raster_;
  mutable double wantScale_ = 0;      // the scale asked for (the picture's may be capped)
  mutable std::size_t rasterPts_ = 0; // points whose segments the picture holds
  // The picture's top-left pixel: pixel (i, j) covers local ((px_ + i) / s, (py_ + j) / s).
  mutable int px_ = 0, py_ = 0;
  mutable Bounds dirty_;              // pixels changed since the texture was made
  mutable Bounds inked_;              // pixels the segments reach (the picture has room to spare)
  mutable int rasterCount_ = 0;
};

// Factories that insert the new object into parent (by default the current
// runtime's stage) at (x, y).
std::shared_ptr<Rect> newRect(Group& parent, double x, double y, double w, double h);
std::shared_ptr<Rect> newRect(double x, double y, double w, double h);
std::shared_ptr<RoundedRect> newRoundedRect(Group& parent, double x, double y, double w, double h, double radius);
std::shared_ptr<RoundedRect> newRoundedRect(double x, double y, double w, double h, double radius);
std::shared_ptr<Circle> newCircle(Group& parent, double x, double y, double radius);
std::shared_ptr<Circle> newCircle(double x, double y, double radius);
std::shared_ptr<Line> newLine(Group& parent, double x1, double y1, double x2, double y2);
std::shared_ptr<Line> newLine(double x1, double y1, double x2, double y2);

// The current runtime's stage, for factories without a parent.
Group& defaultParent();

}  // namespace engine
