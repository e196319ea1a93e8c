#pragma once
// The landscape rotation fix: keeps the picture upright when the device
// turns between its two landscape orientations by turning the whole stage
// 180 degrees in an animation (in-out quadratic, 600 ms; 750 ms on an
// "iPad"). Portrait and face-up orientations are ignored, and while
// Global().disableRotationFix is set (tracing, minigames, loading) so are
// the device's turns. A turn of the device during an animation is caught
// up when it ends.
//
// isRotated() is true while the stage shows "landscapeLeft": screens that
// mirror touches take (x, y) as (content width - x, content height - y).
// The turn runs on the plain transitions, so a screen cancelling all of the
// kit's work never leaves the stage half turned.

#include <memory>
#include <string>

#include "engine/core/events.h"
#include "engine/time/timers.h"

namespace engine {
class Runtime;
}

bool& isRotated();

class RotationFix {
 public:
  // Listens to the runtime's orientation events from now on. When the
  // device already shows "landscapeLeft" the stage turns to it at once (on
  // an "iPad" without animation).
  explicit RotationFix(engine::Runtime& rt);
  ~RotationFix();
  RotationFix(const RotationFix&) = delete;
  RotationFix& operator=(const RotationFix&) = delete;

  // ForceOrientationFix: turns the stage to the device's landscape
  // orientation, whatever disableRotationFix says.
  void force();
  bool busy() const { return busy_; }
  const std::string& applied() const { return applied_; }
  double turnTime() const { return turnMs_; }

 private:
  void turnTo(const std::string& orientation, bool instant = false);
  engine::Runtime& rt_;
  std::string applied_ = "landscapeRight";
  bool busy_ = false;
  double turnMs_ = 600;
  engine::ListenerId listener_ = 0;
  engine::Handle anim_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The one rotation fix of the run ("rotationfix" loaded); ForceOrientationFix
// calls force() on it.
void LoadRotationFix(engine::Runtime& rt);
void ForceOrientationFix();
void UnloadRotationFix();  // tests
