#pragma once
// The stage's standing layers. The scene layer sits at the back of the stage
// and holds the scene views; the top layer sits above it and holds what must
// stay above every scene: dialogs, films, the side menu, toasts. The alert
// layer holds the native alerts (engine/native/alert.h) and stands in front
// of both, so an overlay made while an alert is open never covers it; it is
// brought to the front of the stage each time an alert opens. Objects
// inserted straight into the stage also land above the scene layer.

#include <memory>

#include "engine/display/display_object.h"

namespace engine {

// Each is made on first use, as a direct child of the stage.
Group& sceneLayer(Stage& stage);
Group& topLayer(Stage& stage);
Group& alertLayer(Stage& stage);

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
