#pragma once
// Pictures: images from files, image sheets (uniform grids or frame lists
// with trims) and images of one sheet frame.
//
// A picture file is loaded once per path and shared by every image that shows
// it (and its texture once per renderer). A missing or unreadable file gives
// no object: make() returns null.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/canvas.h"
#include "engine/display/display_object.h"
#include "engine/display/paths.h"

namespace engine {

// A frame of a sheet in sheet content coordinates. A trimmed frame keeps
// only the rectangle (x, y, width, height) of its source picture, which
// was sourceWidth x sourceHeight with the kept part at (sourceX, sourceY).
struct SheetFrame {
  int x = 0, y = 0, width = 0, height = 0;
  int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;  // 0: untrimmed
};

struct SheetOptions {
  // Uniform grid: frames left to right, then top to bottom.
  int frameWidth = 0, frameHeight = 0;
  int numFrames = 0;  // 0: every whole cell of the grid
  // Or an explicit frame list.
  std::vector<SheetFrame> frames{};
  // Size the frame coordinates refer to, when the file is at another
  // resolution; 0 means the file's own size.
  int sheetContentWidth = 0, sheetContentHeight = 0;
};

class ImageSheet {
 public:
  // Null when the file is missing or unreadable, or no frame fits.
  static std::shared_ptr<ImageSheet> make(const std::string& path, const SheetOptions& opts,
                                          BaseDir dir = BaseDir::Resource);
  static std::shared_ptr<ImageSheet> make(PicturePtr pic, const SheetOptions& opts);
  int numFrames() const { return static_cast<int>(frames_.size()); }
  // Frame n, 1-based.
  const SheetFrame& frame(int n) const { return frames_.at(static_cast<std::size_t>(n - 1)); }
  const PicturePtr& picture() const { return pic_; }
  // File pixels per content unit, horizontally and vertically.
  double pixelScaleX() const { return psx_; }
  double pixelScaleY() const { return psy_; }

 private:
  PicturePtr pic_;
  std::vector<SheetFrame> frames_;
  double psx_ = 1, psy_ = 1;
};

class Image : public DisplayObject {
 public:
  // From a file. Null when it is missing or unreadable.
  static std::shared_ptr<Image> make(const std::string& path, BaseDir dir = BaseDir::Resource);
  // Frame n (1-based) of a sheet. Null for a null sheet or a frame out of range.
  static std::shared_ptr<Image> make(const std::shared_ptr<ImageSheet>& sheet, int frame);
  // A picture in memory (render-to-image). Null for a null picture.
  static std::shared_ptr<Image> make(PicturePtr pic);

  // Natural size: the file's, or the frame's untrimmed source size.
  double naturalWidth() const { return natW_; }
  double naturalHeight() const { return natH_; }
  double width() const override { return w_; }
  double height() const override { return h_; }
  // Stretches the picture.
  void setWidth(double w) override;
  void setHeight(double h) override;

  // Multiplicative tint, channels in 0..1.
  void setFillColor(double r, double g, double b, double a = 1) { setFillColor(Color{r, g, b, a}); }
  void setFillColor(const Color& c);
  Color fillColor() const { return tint_; }

  const PicturePtr& picture() const { return pic_; }
  void draw(Canvas& canvas, const Matrix& world, double alpha) const override;

  Image() = default;

 protected:
  // Shows frame n of the image's sheet, keeping the displayed scale.
  void showFrame(int n);

  PicturePtr pic_;
  std::shared_ptr<ImageSheet> sheet_;
  int frame_ = 0;  // 1-based frame of sheet_, 0 for a whole picture
  double natW_ = 0, natH_ = 0;
  double w_ = 0, h_ = 0;
  Color tint_{1, 1, 1, 1};
};

// Factories that insert into parent (by default the current runtime's stage)
// with the image's centre at (x, y). Null, and nothing inserted, for a
// missing file or frame.
std::shared_ptr<Image> newImage(Group& parent, const std::string& path, double x = 0, double y = 0,
                                BaseDir dir = BaseDir::Resource);
std::shared_ptr<Image> newImage(const std::string& path, double x = 0, double y = 0, BaseDir dir = BaseDir::Resource);
std::shared_ptr<Image> newImage(Group& parent, const std::shared_ptr<ImageSheet>& sheet, int frame, double x = 0,
                                double y = 0);
std::shared_ptr<Image> newImage(const std::shared_ptr<ImageSheet>& sheet, int frame, double x = 0, double y = 0);
// Stretched to w x h.
std::shared_ptr<Image> newImageRect(Group& parent, const std::string& path, double w, double h,
                                    BaseDir dir = BaseDir::Resource);
std::shared_ptr<Image> newImageRect(const std::string& path, double w, double h, BaseDir dir = BaseDir::Resource);

// True when the file can be loaded as a picture (it is loaded and cached).
bool canLoadImage(const std::string& path, BaseDir dir = BaseDir::Resource);

}  // namespace engine
