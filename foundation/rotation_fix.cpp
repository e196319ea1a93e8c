/*
 * Turns the stage by half a turn when the device goes from one landscape side to the other. The
 * event listener, force() and the constructor all go through turnTo, which drops a request while
 * busy_ is set. The end of a turn updates the shared flag, reads the device again and starts
 * another turn if the two disagree, so a request dropped meanwhile is made good.
 */
#include "foundation/rotation_fix.h"

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "engine/native/device.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"

namespace {
bool g_isRotated = false;
std::unique_ptr<RotationFix> g_fix;

bool isLandscape(const std::string& o) { return o == "landscapeLeft" || o == "landscapeRight"; }
}  // namespace

bool& isRotated() { return g_isRotated; }

RotationFix::RotationFix(engine::Runtime& rt) : rt_(rt) {
  if (engine::device().model == "iPad") turnMs_ = 750;
  listener_ = rt.addEventListener("orientation", [this](engine::Event& e) {
    auto* o = dynamic_cast<engine::OrientationEvent*>(&e);
    if (!o || Global().disableRotationFix) return false;
    dbg("Rotation fix on progressing..");
    if (isLandscape(o->type)) turnTo(o->type);
    return false;
  });
  if (rt.input().currentOrientation() == "landscapeLeft") turnTo("landscapeLeft", true);
}

RotationFix::~RotationFix() {
  rt_.removeEventListener(listener_);
  if (anim_) rt_.transitions().cancel(anim_);
}

void RotationFix::force() {
  const std::string o = rt_.input().currentOrientation();
  if (isLandscape(o)) turnTo(o);
}

void RotationFix::turnTo(const std::string& orientation, bool instant) {
  if (busy_ || orientation == applied_) return;
  // Opposite signs undo each other: from 0 the stage goes to -180 for landscapeLeft and back to 0
  // for landscapeRight.
  const double turn = orientation == "landscapeRight" ? 180 : -180;
  applied_ = orientation;
  busy_ = true;
  auto& stage = rt_.stage();
  // instant counts only with the 750 ms setting; with 600 ms the first turn is animated too.
  const double ms = instant && turnMs_ == 750 ? 0 : turnMs_;
  std::weak_ptr<bool> alive = alive_;
  auto done = [this, alive] {
    if (alive.expired()) return;
    anim_ = {};
    busy_ = false;
    // Changes only once the turn is over, so during the animation readers still get the previous
    // side.
    g_isRotated = applied_ == "landscapeLeft";
    const std::string now = rt_.input().currentOrientation();
    if (isLandscape(now) && now != applied_) turnTo(now);
  };
  if (ms <= 0) {
    stage.setRotation(stage.rotation() + turn);
    done();
    return;
  }
  auto stagePtr = stage.ptr();
  anim_ = rt_.transitions().to(stagePtr, engine::TweenParams{}
                                             .rotation(stage.rotation() + turn)
                                             .withTime(ms)
                                             .withEasing(engine::easing::inOutQuad)
                                             .then(done));
}

void LoadRotationFix(engine::Runtime& rt) {
  if (!g_fix) g_fix = std::make_unique<RotationFix>(rt);
}

void ForceOrientationFix() {
  if (g_fix) g_fix->force();
}

void UnloadRotationFix() {
  g_fix.reset();
  g_isRotated = false;
}
