#pragma once
// A per-frame callback owned by an object. stop() (and the owner's
// destruction) end it without touching the runtime, which may already be
// gone: the handler removes itself at its next frame.

#include <functional>
#include <memory>

namespace engine {

class FrameTicker {
 public:
  FrameTicker() = default;
  ~FrameTicker() { stop(); }
  FrameTicker(const FrameTicker&) = delete;
  FrameTicker& operator=(const FrameTicker&) = delete;

  // fn gets the frame's time (ms); it first runs next frame. Replaces a running one.
  void start(std::function<void(double nowMs)> fn);
  void stop();
  bool running() const { return alive_ != nullptr; }

 private:
  std::shared_ptr<bool> alive_;
};

}  // namespace engine
