#pragma once
// The stage's two standing layers. The scene layer sits at the back of the
// stage and holds the scene views; the top layer sits above it and holds what
// must stay above every scene: dialogs, films, the side menu, toasts, alerts.
// Objects inserted straight into the stage also land above the scene layer.

#include <memory>

#include "engine/display/display_object.h"

namespace engine {

// Both are made on first use, as direct children of the stage.
Group& sceneLayer(Stage& stage);
Group& topLayer(Stage& stage);

// An object without a picture that takes every touch reaching it, wherever
// it is; used to keep touches away from what lies beneath it.
class TouchShield : public DisplayObject {
 public:
  TouchShield();
  static std::shared_ptr<TouchShield> make();
  bool containsContentPoint(double, double) const override { return true; }
};

// Clears the per-touch focus of every object in the subtree of root, so a
// running touch no longer reaches them.
void clearFocusIn(Stage& stage, DisplayObject& root);

}  // namespace engine
