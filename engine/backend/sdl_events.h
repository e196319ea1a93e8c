#pragma once
// Turns SDL events into the runtime's input: the mouse is touch id 0, SDL
// fingers keep their ids, Escape and AC_Back are the "back" key, text input
// and IME composition become "text" events, and closing the window quits.
// Losing the window's focus, hiding or minimising it, and the app going to
// the background cancel every running touch.

#include <functional>

#include "engine/display/geometry.h"

union SDL_Event;

namespace engine {

class Runtime;

class SdlEventPump {
 public:
  // toContent maps window pixels to content coordinates (the letterbox).
  SdlEventPump(Runtime& rt, std::function<Point(double wx, double wy)> toContent)
      : rt_(rt), toContent_(std::move(toContent)) {}

  // Drains SDL's queue into the runtime's input queue.
  void pump();
  // Handles one event; false when it was not input.
  bool handle(const SDL_Event& e);

  // For finger events SDL gives normalised window coordinates.
  void setWindowSize(int w, int h) { winW_ = w, winH_ = h; }

 private:
  Runtime& rt_;
  std::function<Point(double, double)> toContent_;
  int winW_ = 0, winH_ = 0;
  bool mouseDown_ = false;
};

}  // namespace engine
