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

#include "engine/backend/canvas.h"
#include "engine/backend/renderer.h"
#include "engine/display/geometry.h"

struct SDL_Window;

namespace engine {

class Stage;
class Runtime;

// Clears to the stage's background and draws the tree through view (content
// coordinates to canvas pixels).
void drawStage(Canvas& canvas, const Stage& stage, const Matrix& view);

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
  int frames() const { return frames_; }

 private:
  SurfacePtr surface_;
  SDL_Renderer* sdl_ = nullptr;
  std::shared_ptr<Gpu> gpu_;
  std::unique_ptr<Canvas> canvas_;
  int frames_ = 0;
};

struct WindowOptions {
  std::string title = "app";
  int width = 0, height = 0;  // window size; 0: the content size scaled to fit the display
  bool resizable = true;
};

class WindowRenderer : public Renderer {
 public:
  WindowRenderer(int contentWidth, int contentHeight, const WindowOptions& opts = {});
  ~WindowRenderer() override;
  bool ok() const { return sdl_ != nullptr; }

  void render(Stage& stage) override;
  bool saveScreenshot(const std::string& path) override;

  SDL_Window* window() const { return window_; }
  // Window pixels to content coordinates and back, through the letterbox.
  Point windowToContent(double x, double y) const;
  Matrix view() const;

 private:
  int cw_, ch_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::shared_ptr<Gpu> gpu_;
  Stage* last_ = nullptr;
};

}  // namespace engine
