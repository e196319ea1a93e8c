/*
 * Cuts loaded pictures into frames and draws a picture, or one frame of it, stretched to a display
 * size. A sheet works out its frame list once, and images then share the sheet and its picture.
 * Each image keeps a natural size apart from its displayed size, and their ratio is the scale that
 * showFrame() carries over and draw() applies. The factories at the end pass null through and
 * insert only an image that was made.
 */
#include "engine/display/image.h"

#include <SDL.h>

#include <cmath>

#include "engine/display/shapes.h"

namespace engine {

// ---------------------------------------------------------------- ImageSheet

std::shared_ptr<ImageSheet> ImageSheet::make(const std::string& path, const SheetOptions& opts, BaseDir dir) {
  return make(loadPicture(resolvePath(path, dir)), opts);
}

std::shared_ptr<ImageSheet> ImageSheet::make(PicturePtr pic, const SheetOptions& opts) {
  if (!pic) return nullptr;
  auto sh = std::make_shared<ImageSheet>();
  sh->pic_ = pic;
  int cw = opts.sheetContentWidth > 0 ? opts.sheetContentWidth : pic->width;
  int ch = opts.sheetContentHeight > 0 ? opts.sheetContentHeight : pic->height;
  // Frames are given in content units and psx_ turns them into file pixels: a file 2048 pixels
  // wide with a content width of 1024 gives 2.
  sh->psx_ = double(pic->width) / cw;
  sh->psy_ = double(pic->height) / ch;
  if (!opts.frames.empty()) {
    for (SheetFrame f : opts.frames) {
      // A frame without area is dropped, so the frames after it move down one number.
      if (f.width <= 0 || f.height <= 0) continue;
      // draw() divides by the source size, so it must end up above 0; an untrimmed frame takes its
      // own size with no offset.
      if (f.sourceWidth <= 0) f.sourceWidth = f.width, f.sourceX = 0;
      if (f.sourceHeight <= 0) f.sourceHeight = f.height, f.sourceY = 0;
      sh->frames_.push_back(f);
    }
  } else if (opts.frameWidth > 0 && opts.frameHeight > 0) {
    // Whole division ignores a partial cell: 100 wide with frames 32 wide gives 3 columns. With no
    // column n is 0, and the loop's i % cols never runs.
    int cols = cw / opts.frameWidth, rows = ch / opts.frameHeight;
    int n = cols * rows;
    if (opts.numFrames > 0) n = std::min(n, opts.numFrames);
    for (int i = 0; i < n; ++i) {
      SheetFrame f;
      f.x = (i % cols) * opts.frameWidth;
      f.y = (i / cols) * opts.frameHeight;
      f.width = f.sourceWidth = opts.frameWidth;
      f.height = f.sourceHeight = opts.frameHeight;
      sh->frames_.push_back(f);
    }
  }
  if (sh->frames_.empty()) return nullptr;
  return sh;
}

// ---------------------------------------------------------------- Image

std::shared_ptr<Image> Image::make(const std::string& path, BaseDir dir) {
  return make(loadPicture(resolvePath(path, dir)));
}

std::shared_ptr<Image> Image::make(PicturePtr pic) {
  if (!pic) return nullptr;
  auto img = std::make_shared<Image>();
  img->pic_ = std::move(pic);
  img->natW_ = img->w_ = img->pic_->width;
  img->natH_ = img->h_ = img->pic_->height;
  return img;
}

std::shared_ptr<Image> Image::make(const std::shared_ptr<ImageSheet>& sheet, int frame) {
  if (!sheet || frame < 1 || frame > sheet->numFrames()) return nullptr;
  auto img = std::make_shared<Image>();
  img->pic_ = sheet->picture();
  img->sheet_ = sheet;
  const SheetFrame& f = sheet->frame(frame);
  img->frame_ = frame;
  img->natW_ = img->w_ = f.sourceWidth;
  img->natH_ = img->h_ = f.sourceHeight;
  return img;
}

void Image::showFrame(int n) {
  if (!sheet_ || n < 1 || n > sheet_->numFrames() || n == frame_) return;
  // The scale on show before the change: natural width 50 shown at 100 gives 2, so a frame 30 wide
  // is then shown at 60.
  double kx = natW_ > 0 ? w_ / natW_ : 1, ky = natH_ > 0 ? h_ / natH_ : 1;
  const SheetFrame& f = sheet_->frame(n);
  frame_ = n;
  bool resized = f.sourceWidth != natW_ || f.sourceHeight != natH_;
  natW_ = f.sourceWidth;
  natH_ = f.sourceHeight;
  w_ = natW_ * kx;
  h_ = natH_ * ky;
  if (resized) invalidateBounds();
  else invalidate();
}

// natW_ stays as it was, so the stretch can still be read as w_ / natW_.
void Image::setWidth(double w) {
  w = std::max(0.0, w);
  if (w == w_) return;
  w_ = w;
  invalidateBounds();
}

void Image::setHeight(double h) {
  h = std::max(0.0, h);
  if (h == h_) return;
  h_ = h;
  invalidateBounds();
}

void Image::setFillColor(const Color& c) {
  if (c == tint_) return;
  tint_ = c;
  invalidate();
}

void Image::draw(Canvas& canvas, const Matrix& world, double alpha) const {
  if (w_ <= 0 || h_ <= 0) return;
  Texture* tex = canvas.pictureTexture(pic_);
  if (!tex) return;
  Bounds lb = localBounds();
  Color mod{tint_.r, tint_.g, tint_.b, tint_.a * alpha};
  if (!sheet_) {
    canvas.drawTexture(*tex, nullptr, lb, world, mod);
    return;
  }
  const SheetFrame& f = sheet_->frame(frame_);
  double px = sheet_->pixelScaleX(), py = sheet_->pixelScaleY();
  // Scaled by pixels per unit and rounded to whole pixels, as SDL_Rect holds integers: x = 3 at
  // scale 1.5 is 4.5 and becomes 5.
  SDL_Rect src{static_cast<int>(std::lround(f.x * px)), static_cast<int>(std::lround(f.y * py)),
               static_cast<int>(std::lround(f.width * px)), static_cast<int>(std::lround(f.height * py))};
  double kx = w_ / natW_, ky = h_ / natH_;
  // Only the kept part is drawn, at its place in the untrimmed frame: with kx = 2, sourceX = 10
  // and width = 60 it spans 20 to 140 from the left edge.
  Bounds q{lb.xMin + f.sourceX * kx, lb.yMin + f.sourceY * ky, lb.xMin + (f.sourceX + f.width) * kx,
           lb.yMin + (f.sourceY + f.height) * ky, false};
  canvas.drawTexture(*tex, &src, q, world, mod);
}

// ---------------------------------------------------------------- factories

namespace {
std::shared_ptr<Image> placed(Group& parent, std::shared_ptr<Image> img, double x, double y) {
  if (!img) return nullptr;
  img->setPosition(x, y);
  parent.insert(img);
  return img;
}
}  // namespace

std::shared_ptr<Image> newImage(Group& parent, const std::string& path, double x, double y, BaseDir dir) {
  return placed(parent, Image::make(path, dir), x, y);
}
std::shared_ptr<Image> newImage(const std::string& path, double x, double y, BaseDir dir) {
  return newImage(defaultParent(), path, x, y, dir);
}
std::shared_ptr<Image> newImage(Group& parent, const std::shared_ptr<ImageSheet>& sheet, int frame, double x,
                                double y) {
  return placed(parent, Image::make(sheet, frame), x, y);
}
std::shared_ptr<Image> newImage(const std::shared_ptr<ImageSheet>& sheet, int frame, double x, double y) {
  return newImage(defaultParent(), sheet, frame, x, y);
}
std::shared_ptr<Image> newImageRect(Group& parent, const std::string& path, double w, double h, BaseDir dir) {
  auto img = Image::make(path, dir);
  if (!img) return nullptr;
  // Sized before it is inserted; no position is set, unlike in newImage().
  img->setSize(w, h);
  parent.insert(img);
  return img;
}
std::shared_ptr<Image> newImageRect(const std::string& path, double w, double h, BaseDir dir) {
  return newImageRect(defaultParent(), path, w, h, dir);
}

bool canLoadImage(const std::string& path, BaseDir dir) { return loadPicture(resolvePath(path, dir)) != nullptr; }

}  // namespace engine
