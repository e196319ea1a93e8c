/*
 * Finds the stage's standing layers by name among its direct children and makes those not there
 * yet, so no layer pointer is kept between calls. Making a higher layer first makes the ones below
 * it, which keeps the stacking order whichever is asked for first. It also supplies the touch
 * shield and the walk that clears touch focus.
 */
#include "engine/scene/layers.h"

namespace engine {

namespace {
constexpr const char* kSceneLayer = "engine.sceneLayer";
constexpr const char* kTopLayer = "engine.topLayer";
constexpr const char* kAlertLayer = "engine.alertLayer";

Group* directChild(Stage& stage, const char* name) {
  for (auto& c : stage.children())
    if (c->name == name) return dynamic_cast<Group*>(c.get());
  return nullptr;
}

std::shared_ptr<Group> makeLayer(const char* name) {
  auto g = Group::make();
  g->name = name;
  g->setAnchor(0, 0);
  return g;
}
}  // namespace

Group& sceneLayer(Stage& stage) {
  if (Group* g = directChild(stage, kSceneLayer)) return *g;
  auto g = makeLayer(kSceneLayer);
  stage.insertAt(0, g);
  return *g;
}

Group& topLayer(Stage& stage) {
  if (Group* g = directChild(stage, kTopLayer)) return *g;
  Group& scenes = sceneLayer(stage);
  auto g = makeLayer(kTopLayer);
  // With the scene layer at index 0, the top layer goes in at 1, behind objects already inserted
  // straight into the stage.
  stage.insertAt(stage.indexOf(&scenes) + 1, g);
  return *g;
}

Group& alertLayer(Stage& stage) {
  if (Group* g = directChild(stage, kAlertLayer)) return *g;
  // Called only so that the lower layers exist before this one is added.
  topLayer(stage);
  auto g = makeLayer(kAlertLayer);
  stage.insert(g);
  return *g;
}

TouchShield::TouchShield() {
  name = "engine.touchShield";
  setHitTestable(true);
  onTouch([](TouchEvent&) { return true; });
  onTap([](TapEvent&) { return true; });
}

std::shared_ptr<TouchShield> TouchShield::make() { return std::make_shared<TouchShield>(); }

void clearFocusIn(Stage& stage, DisplayObject& root) {
  stage.clearFocusOf(&root);
  if (auto* g = dynamic_cast<Group*>(&root))
    for (auto& c : g->children()) clearFocusIn(stage, *c);
}

}  // namespace engine
