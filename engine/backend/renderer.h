#pragma once
// A renderer draws the stage at the end of a frame. The runtime holds one;
// without one (the null renderer) frames draw nothing.

#include <string>

namespace engine {

class Stage;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the whole tree. Called only when the stage changed since the last call.
  virtual void render(Stage& stage) = 0;
  // Writes the last rendered frame to a .png or .jpg file; false on failure.
  virtual bool saveScreenshot(const std::string& path) { return false; }
};

}  // namespace engine
