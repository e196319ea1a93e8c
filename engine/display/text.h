#pragma once
// Text objects: a named font at a size in content pixels, a fill colour, and
// alignment. Without a width the text is one line per "\n"; with a width it
// wraps at spaces and Thai word boundaries (see line_break.h).
//
// Sizes are measured in content pixels: width is the wrap width when one is
// set, otherwise the widest line; height is the box height when one is set,
// otherwise the lines' height. Text rasterises once per change (text, font,
// size, wrap) and is coloured when drawn.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/canvas.h"
#include "engine/display/display_object.h"
#include "engine/display/fonts.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextOptions {
  std::string text{};
  double x = 0, y = 0;
  double width = 0;   // wrap width; 0: no wrapping
  double height = 0;  // box height, text below it is cut; 0: as tall as the lines
  std::string font = fonts::kSystemFont;
  double fontSize = 14;
  TextAlign align = TextAlign::Left;
};

class Text : public DisplayObject {
 public:
  explicit Text(const TextOptions& o);
  static std::shared_ptr<Text> make(const TextOptions& o) { return std::make_shared<Text>(o); }
  static std::shared_ptr<Text> make(const std::string& text, const std::string& font, double size);

  const std::string& text() const { return text_; }
  // Virtual: a text kind that shows a changed form of what it is given
  // overrides it, so callers holding a plain Text reach that rule too.
  virtual void setText(const std::string& t);
  const std::string& font() const { return font_; }
  void setFont(const std::string& name);
  double fontSize() const { return size_; }
  void setFontSize(double px);
  TextAlign align() const { return align_; }
  void setAlign(TextAlign a);
  double wrapWidth() const { return wrapW_; }
  void setWrapWidth(double w);
  double boxHeight() const { return boxH_; }
  void setBoxHeight(double h);

  void setFillColor(double r, double g, double b, double a = 1) { setFillColor(Color{r, g, b, a}); }
  void setFillColor(const Color& c);
  void setTextColor(double r, double g, double b, double a = 1) { setFillColor(Color{r, g, b, a}); }
  Color fillColor() const { return color_; }

  // The lines after wrapping.
  const std::vector<std::string>& lines() const;
  // Widest line and the lines' height, in content pixels.
  double measuredWidth() const;
  double measuredHeight() const;
  double width() const override;
  double height() const override;
  // The box of the pixels the text draws (alpha above 0), in the same
  // coordinates as localBounds(): tone marks above the line, descenders and
  // marks below it included, the font's empty leading left out. Empty for a
  // text that draws nothing. Measured at the font size and kept until the
  // text, font, size or wrap changes.
  Bounds inkBounds() const;

  std::optional<double> getProperty(Prop key) const override;
  bool setProperty(Prop key, double v) override;
  void draw(Canvas& canvas, const Matrix& world, double alpha) const override;
  void releaseCachedPixels() override { raster_.reset(); }
  int rasterCount() const { return rasterCount_; }

 private:
  void changed();
  void layout() const;
  void rasterize(double scale) const;
  // The lines drawn white on clear at scale; minX is the picture's left edge
  // relative to the box's, in picture pixels.
  SurfacePtr compose(double scale, int& minX) const;

  std::string text_, font_;
  double size_;
  double wrapW_, boxH_;
  TextAlign align_;
  Color color_{1, 1, 1, 1};

  mutable bool laidOut_ = false;
  mutable std::vector<std::string> lines_;
  mutable double measuredW_ = 0, measuredH_ = 0;
  mutable Raster raster_;
  mutable double rasterShiftX_ = 0;  // local x of the picture's left edge relative to the box's
  mutable int rasterCount_ = 0;
  mutable std::optional<Bounds> ink_;
};

// Inserts into parent (by default the current runtime's stage) at (o.x, o.y).
std::shared_ptr<Text> newText(Group& parent, const TextOptions& o);
std::shared_ptr<Text> newText(const TextOptions& o);
std::shared_ptr<Text> newText(Group& parent, const std::string& text, double x, double y, const std::string& font,
                              double size);
std::shared_ptr<Text> newText(const std::string& text, double x, double y, const std::string& font, double size);

// The ink of obj in content coordinates: a text's drawn pixels, a group's
// visible children's ink together, any other object's content box. Empty
// for an invisible object or a group with nothing visible.
Bounds contentInkBounds(const DisplayObject& obj);

}  // namespace engine
