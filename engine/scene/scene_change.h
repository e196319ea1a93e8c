#pragma once
// The visual change from one scene view to another, shared by both scene
// manager generations. Effects are timed in milliseconds:
//   none           the new view shows at once
//   fade           the old view fades out over the first half, the new one in over the second
//   crossFade      the old view fades out while the new one fades in
//   flipFadeOutIn  the old view folds to zero width and fades over the first half,
//                  the new one unfolds and fades in over the second (both about the centre)
//   zoomOutInFade  as flip, but shrinking and growing in both directions
//   slideLeft/Right/Up/Down  the new view pushes the old one out, moving that way
// While a change runs, a touch shield covers the scene layer, so neither
// scene receives touches (objects above the scene layer still do), and the
// running touches focused on either view lose their focus.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/events.h"

namespace engine {

class Runtime;
class Group;
class TouchShield;

enum class SceneEffect { None, Fade, CrossFade, FlipFadeOutIn, ZoomOutInFade, SlideLeft, SlideRight, SlideUp, SlideDown };

// "" gives None; an unknown name gives nothing.
std::optional<SceneEffect> parseSceneEffect(std::string_view name);
const char* sceneEffectName(SceneEffect e);

class SceneChange {
 public:
  explicit SceneChange(Runtime& rt) : rt_(rt) {}
  ~SceneChange();
  SceneChange(const SceneChange&) = delete;
  SceneChange& operator=(const SceneChange&) = delete;

  // Runs the change; either view may be null. onDone runs when the effect
  // has ended, with both views back at rest (old one hidden). With no effect
  // or no time, onDone runs before start returns.
  void start(std::shared_ptr<Group> from, std::shared_ptr<Group> to, SceneEffect effect, double ms,
             std::function<void()> onDone);
  bool running() const { return running_; }
  // Jumps to the end of a running change (its onDone runs now).
  void finishNow();

 private:
  void apply(double p);
  void end();

  Runtime& rt_;
  std::weak_ptr<Group> from_, to_;
  SceneEffect effect_ = SceneEffect::None;
  double start_ = 0, ms_ = 0;
  std::function<void()> onDone_;
  std::shared_ptr<TouchShield> shield_;
  ListenerId frame_ = 0;
  bool running_ = false;
  bool released_ = false;  // the old view's cached pictures given up (see apply)
};

}  // namespace engine
