/*
 * Moves the screen from one scene view to another by working out positions, scales and alphas from
 * the elapsed share of the effect's time. start first ends a change still running, puts both views
 * at rest, then either ends at once or installs a touch shield and a frame listener that calls
 * apply until the share reaches 1. end is the common way out: it takes listener and shield away,
 * settles the views and runs the callback last. The views are held weakly, so one that is
 * destroyed midway is skipped.
 */
#include "engine/scene/scene_change.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/scene/layers.h"

namespace engine {

namespace {
struct Named {
  SceneEffect e;
  const char* name;
};
// Read in both directions, by name and by effect. An effect left out here cannot be parsed and has
// the name "", even if apply handles it.
constexpr Named kEffects[] = {
    {SceneEffect::None, ""},
    {SceneEffect::Fade, "fade"},
    {SceneEffect::CrossFade, "crossFade"},
    {SceneEffect::FlipFadeOutIn, "flipFadeOutIn"},
    {SceneEffect::ZoomOutInFade, "zoomOutInFade"},
    {SceneEffect::SlideLeft, "slideLeft"},
    {SceneEffect::SlideRight, "slideRight"},
    {SceneEffect::SlideUp, "slideUp"},
    {SceneEffect::SlideDown, "slideDown"},
};

// Puts a view at rest: at the origin, unscaled, opaque.
void rest(Group& g) {
  g.setPosition(0, 0);
  g.setXScale(1);
  g.setYScale(1);
  g.setAlpha(1);
}

// Scales a view about the centre of the content area.
void scaleAbout(Group& g, double sx, double sy, double cx, double cy) {
  g.setXScale(sx);
  g.setYScale(sy);
  // The shift cancels the scaling at the centre: with cx 160 and sx 0.25 the group moves to 120,
  // and the centre lands at 120 + 160 * 0.25 = 160 again.
  g.setPosition(cx * (1 - sx), cy * (1 - sy));
}
}  // namespace

std::optional<SceneEffect> parseSceneEffect(std::string_view name) {
  for (auto& n : kEffects)
    if (name == n.name) return n.e;
  return std::nullopt;
}

const char* sceneEffectName(SceneEffect e) {
  for (auto& n : kEffects)
    if (n.e == e) return n.name;
  return "";
}

// The frame listener captures this, so it must go with the object. A change cut off here does not
// run its onDone.
SceneChange::~SceneChange() {
  if (frame_) rt_.removeEnterFrame(frame_);
  if (shield_) shield_->removeSelf();
}

void SceneChange::start(std::shared_ptr<Group> from, std::shared_ptr<Group> to, SceneEffect effect, double ms,
                        std::function<void()> onDone) {
  // Must come before the fields are overwritten: the earlier change still needs its own views,
  // listener, shield and onDone.
  if (running_) finishNow();
  Stage& stage = rt_.stage();
  Group& layer = sceneLayer(stage);
  from_ = from;
  to_ = to;
  effect_ = effect;
  ms_ = ms;
  start_ = rt_.getTimer();
  onDone_ = std::move(onDone);
  running_ = true;
  released_ = false;

  if (from) clearFocusIn(stage, *from);
  if (to) {
    clearFocusIn(stage, *to);
    to->toFront();
    rest(*to);
    to->setVisible(true);
  }
  if (from) {
    rest(*from);
    from->setVisible(true);
  }
  // Also keeps a zero time away from the division by ms_ in the frame listener.
  if (effect == SceneEffect::None || ms <= 0) {
    end();
    return;
  }
  shield_ = TouchShield::make();
  layer.insert(shield_);
  // Takes the opening pose now, since the new view was just made visible at rest and would
  // otherwise show in its final place until the first frame event.
  apply(0);
  frame_ = rt_.addEnterFrame([this](FrameEvent& ev) {
    double p = (ev.time - start_) / ms_;
    if (p >= 1) {
      end();
    } else {
      apply(p);
    }
  });
}

void SceneChange::apply(double p) {
  auto from = from_.lock();
  auto to = to_.lock();
  const double w = rt_.contentWidth(), h = rt_.contentHeight();
  const double cx = w / 2, cy = h / 2;
  // At p 0.25 first is 0.5 and second 0; at p 0.75 first is 0 and second 0.5. Both are 0 at the
  // middle, where the views swap.
  const double first = std::clamp(1 - 2 * p, 0.0, 1.0);   // old view, first half
  const double second = std::clamp(2 * p - 1, 0.0, 1.0);  // new view, second half
  // Where the old view shows in the first half only, it is out of sight
  // from the middle on: the pictures it keeps to draw faster go then, before
  // the new view's are made (the chart's splash, its full-screen gradient and
  // its flipped copies, was 20 MB of the chart's peak on the tall phone).
  const bool firstHalfOnly = effect_ == SceneEffect::Fade || effect_ == SceneEffect::FlipFadeOutIn ||
                             effect_ == SceneEffect::ZoomOutInFade;
  // Runs at most once a change. When both views are the same group its pictures are kept, as it is
  // about to show again.
  if (from && firstHalfOnly && first <= 0 && !released_ && from != to) {
    released_ = true;
    from->releaseCachedPixels();
  }
  switch (effect_) {
    case SceneEffect::None: break;
    case SceneEffect::Fade:
      if (from) from->setAlpha(first);
      if (to) to->setAlpha(second);
      break;
    case SceneEffect::CrossFade:
      if (from) from->setAlpha(1 - p);
      if (to) to->setAlpha(p);
      break;
    case SceneEffect::FlipFadeOutIn:
      // The comma keeps both calls under the if. The vertical scale stays 1, so only the width
      // folds.
      if (from) scaleAbout(*from, first, 1, cx, cy), from->setAlpha(first);
      if (to) scaleAbout(*to, second, 1, cx, cy), to->setAlpha(second);
      break;
    case SceneEffect::ZoomOutInFade:
      if (from) scaleAbout(*from, first, first, cx, cy), from->setAlpha(first);
      if (to) scaleAbout(*to, second, second, cx, cy), to->setAlpha(second);
      break;
    case SceneEffect::SlideLeft:
      // In the slides the views stay exactly one content size apart: with w 320 and p 0.25 the old
      // one is at -80 and the new one at 240.
      if (from) from->setX(-w * p);
      if (to) to->setX(w * (1 - p));
      break;
    case SceneEffect::SlideRight:
      if (from) from->setX(w * p);
      if (to) to->setX(-w * (1 - p));
      break;
    case SceneEffect::SlideUp:
      if (from) from->setY(-h * p);
      if (to) to->setY(h * (1 - p));
      break;
    case SceneEffect::SlideDown:
      if (from) from->setY(h * p);
      if (to) to->setY(-h * (1 - p));
      break;
  }
}

void SceneChange::end() {
  if (frame_) {
    rt_.removeEnterFrame(frame_);
    frame_ = 0;
  }
  if (shield_) {
    shield_->removeSelf();
    shield_.reset();
  }
  auto from = from_.lock();
  auto to = to_.lock();
  if (from && from != to) {
    rest(*from);
    from->setVisible(false);
  }
  if (to) {
    rest(*to);
    to->setVisible(true);
  }
  running_ = false;
  // The callback is moved out and running_ cleared before the call, so onDone may start another
  // change without ending this one again or destroying the function that is running.
  auto done = std::move(onDone_);
  onDone_ = nullptr;
  if (done) done();
}

void SceneChange::finishNow() {
  if (running_) end();
}

}  // namespace engine
