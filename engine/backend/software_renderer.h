#pragma once
// Renderers that draw the stage with SDL.
//
// SoftwareRenderer draws into an ARGB surface of the content size with SDL's
// software renderer: no window or video subsystem, and byte-identical output
// from run to run (golden images, screenshots in tests).
//
// WindowRenderer shows the content area in an SDL window, scaled to fit and
// letterboxed. With SDL_VIDEODRIVER=offscreen it uses SDL's software driver.

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/canvas.h"
#include "engine/backend/renderer.h"
#include "engine/display/geometry.h"

struct SDL_Window;
struct SDL_Rect;
struct SDL_Texture;
union SDL_Event;

namespace engine {

class Stage;
class Runtime;

// Clears to the stage's background and draws the tree through view (content
// coordinates to canvas pixels).
void drawStage(Canvas& canvas, const Stage& stage, const Matrix& view);

// Pixels of the frame before that only moved: the content of clip, moved by
// (dx, dy) whole pixels (a scrolled list).
struct PixelShift {
  int clip[4] = {0, 0, 0, 0};  // x, y, w, h
  int dx = 0, dy = 0;
  bool any() const { return dx != 0 || dy != 0; }
};

// Moves the pixels inside the shift's clip by its offset; the clip's pixels
// it leaves uncovered keep what they held.
void shiftPixels(SDL_Surface* s, const PixelShift& shift);

// The areas of the target where two frames' drawing calls differ: calls
// gone, new, changed, or moved in front of or behind others. Overlapping
// areas are merged, and many into fewer; a large area covers the target.
//
// Given shift, it also looks for a clip whose calls all moved by the same
// whole pixels over a plain colour (fills that cover the clip, or the
// background): then shift says so, and the areas are those still to draw
// once shiftPixels has moved what only moved (the strip the move uncovers,
// and whatever else changed, at its place and where the move took its old
// pixels). Otherwise shift is left without a move.
std::vector<SDL_Rect> damageBetween(const std::vector<DrawItem>& before, const std::vector<DrawItem>& now, int width,
                                    int height, PixelShift* shift = nullptr);

// Draws only what changed: each frame's drawing calls are recorded and
// compared with the frame before's, and only the areas where they differ are
// drawn again (a frame with none draws nothing). The surface always holds
// the whole picture, byte for byte what drawing every call gives.
class SoftwareRenderer : public Renderer {
 public:
  SoftwareRenderer(int contentWidth, int contentHeight);
  // Of the runtime's content size.
  explicit SoftwareRenderer(const Runtime& rt);
  ~SoftwareRenderer() override;

  void render(Stage& stage) override;
  bool saveScreenshot(const std::string& path) override;

  // The last rendered frame (opaque ARGB8888).
  SDL_Surface* surface() const { return surface_.get(); }
  std::uint32_t pixel(int x, int y) const { return surfacePixel(surface_.get(), x, y); }
  Canvas& canvas() { return *canvas_; }
  // Frames that drew anything.
  int frames() const { return frames_; }
  // Redraws every pixel on every frame (what a frame costs without
  // tracking the changes; the pixels are the same).
  void setWhole(bool whole) { whole_ = whole; }
  // Pixels drawn by the last frame that drew (not counting those it moved).
  long lastDrawnPixels() const { return drawnPixels_; }
  // Pixels the last frame that drew moved instead of drawing them.
  long lastMovedPixels() const { return movedPixels_; }
  // Frames that moved pixels of the frame before.
  int shiftedFrames() const { return shifted_; }

 private:
  SurfacePtr surface_;
  SDL_Renderer* sdl_ = nullptr;
  std::shared_ptr<Gpu> gpu_;
  std::unique_ptr<Canvas> canvas_;
  int frames_ = 0;
  bool whole_ = false;
  bool drawn_ = false;  // the surface holds a frame
  Color background_;
  std::vector<DrawItem> before_, now_;
  long drawnPixels_ = 0, movedPixels_ = 0;
  int shifted_ = 0;
};

struct WindowOptions {
  std::string title = "app";
  int width = 0, height = 0;  // window size; 0: the content size scaled to fit the display
  bool resizable = true;
};

// On an accelerated renderer it draws only what changed, like the software
// renderer: the frame is kept in a texture of the window's pixels, the areas
// where the drawing calls differ are drawn into it again, and it is shown
// whole. Its clip cuts a stretched picture without moving its samples, so a
// frame drawn in part is the frame drawn whole. SDL's software renderer
// samples a stretched picture cut by a clip otherwise: there, and where the
// renderer cannot draw into a texture, every frame is drawn whole.
class WindowRenderer : public Renderer {
 public:
  WindowRenderer(int contentWidth, int contentHeight, const WindowOptions& opts = {});
  ~WindowRenderer() override;
  bool ok() const { return sdl_ != nullptr; }

  void render(Stage& stage) override;
  // The frame shown, at the content area's pixels in the window.
  bool saveScreenshot(const std::string& path) override;

  SDL_Window* window() const { return window_; }
  // Window pixels to content coordinates and back, through the letterbox.
  Point windowToContent(double x, double y) const;
  Matrix view() const;
  // Frames drawn and presented so far.
  int frames() const { return frames_; }
  // Redraws every pixel on every frame (the pixels are the same).
  void setWhole(bool whole) { whole_ = whole; }
  // Window pixels drawn by the last frame.
  long lastDrawnPixels() const { return drawnPixels_; }
  // Frames are drawn in part (an accelerated renderer with texture targets).
  bool drawsInPart() const { return inPart_; }

 private:
  // The frame's texture and the canvas that draws into it, for an output
  // of w x h pixels; false where the renderer has no texture targets.
  bool keepFrame(int w, int h);
  int cw_, ch_;
  int frames_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::shared_ptr<Gpu> gpu_;
  Stage* last_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
  std::unique_ptr<Canvas> canvas_;
  bool inPart_ = false;
  bool whole_ = false;
  bool drawn_ = false;  // the frame texture holds a frame
  bool lost_ = false;   // the renderer lost its textures' pixels (a device reset)
  Color background_;
  std::vector<DrawItem> before_, now_;
  long drawnPixels_ = 0;
  static int watchResets(void* self, SDL_Event* e);
};

}  // namespace engine
