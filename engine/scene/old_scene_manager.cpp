/*
 * Keeps one entry per registered scene name and takes scenes through their phases, handing their
 * views to a SceneChange for the effect. Phases go out through send, whose handlers may call back
 * into the manager; shared pointers are therefore held across those calls and view_ is tested
 * again before later phases. The current scene and the overlay draw on the same entries but have a
 * change object each, so an overlay comes and goes without the scene below it exiting.
 */
#include "engine/scene/old_scene_manager.h"

#include <cstddef>
#include <stdexcept>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/scene/layers.h"

namespace engine {

OldSceneManager::OldSceneManager(Runtime& rt) : rt_(rt), change_(rt), overlayChange_(rt) {}

// Takes the views off the stage without sending exitScene or destroyScene.
OldSceneManager::~OldSceneManager() {
  for (auto& [name, e] : entries_)
    if (e.scene && e.scene->view_) e.scene->view_->removeSelf();
}

// Registering a known name again swaps only the factory: a scene object already made stays in use
// until removeScene drops it.
void OldSceneManager::addScene(const std::string& name, Factory make) { entries_[name].make = std::move(make); }

OldSceneManager::Entry& OldSceneManager::entry(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) throw std::invalid_argument("unknown scene: " + name);
  return it->second;
}

SceneEffect OldSceneManager::effectOf(const std::string& name) const {
  auto e = parseSceneEffect(name);
  if (!e) throw std::invalid_argument("unknown scene effect: " + name);
  return *e;
}

std::string_view nameOf(OldScenePhase phase) {
  // Indexed by the enumerator's value, so the order must match OldScenePhase: DestroyScene is 5
  // and gives "destroyScene".
  static constexpr std::string_view kNames[] = {"createScene", "willEnterScene", "enterScene",   "exitScene",
                                                "didExitScene", "destroyScene",  "overlayBegan", "overlayEnded"};
  return kNames[static_cast<std::size_t>(phase)];
}

void OldSceneManager::send(OldScene& s, OldScenePhase phase, const SceneParams& params, const std::string& other) {
  OldSceneEvent e;
  e.phase = phase;
  e.view = s.view();
  e.params = params;
  e.sceneName = other.empty() ? s.name_ : other;
  // e.view is a raw pointer; this reference keeps the view alive when the handler purges its own
  // scene.
  auto keepView = s.view_;
  using P = OldScenePhase;
  switch (phase) {
    case P::CreateScene: return s.createScene(e);
    case P::WillEnterScene: return s.willEnterScene(e);
    case P::EnterScene: return s.enterScene(e);
    case P::ExitScene: return s.exitScene(e);
    case P::DidExitScene: return s.didExitScene(e);
    case P::DestroyScene: return s.destroyScene(e);
    case P::OverlayBegan: return s.overlayBegan(e);
    case P::OverlayEnded: return s.overlayEnded(e);
  }
}

std::shared_ptr<OldScene> OldSceneManager::ensureMade(const std::string& name) {
  Entry& en = entry(name);
  if (!en.scene) {
    en.scene = en.make ? en.make() : nullptr;
    if (!en.scene) throw std::runtime_error("scene factory gave nothing: " + name);
    en.scene->name_ = name;
  }
  return en.scene;
}

void OldSceneManager::makeView(OldScene& s) {
  auto view = Group::make();
  view->name = s.name_;
  view->setAnchor(0, 0);
  view->setVisible(false);
  sceneLayer(rt_.stage()).insert(view);
  s.view_ = view;
}

OldScene& OldSceneManager::ensureCreated(const std::string& name, const SceneParams& params) {
  auto scene = ensureMade(name);
  if (!scene->view_) {
    // The view is set before createScene runs, so the handler can fill it, and a nested load of
    // the same scene does not create it twice.
    makeView(*scene);
    send(*scene, OldScenePhase::CreateScene, params);
  }
  return *scene;
}

OldScene* OldSceneManager::loadScene(const std::string& name, SceneParams params) {
  return &ensureCreated(name, params);
}

void OldSceneManager::gotoScene(const std::string& name, const std::string& effectName, double timeMs,
                                SceneParams params) {
  SceneEffect effect = effectOf(effectName);
  // Looked up only for its throw: an unknown name fails here, before a running change is finished
  // or any phase is sent.
  entry(name);
  if (change_.running()) change_.finishNow();
  if (!overlay_.empty()) hideOverlay();
  // Tested after the steps above, so going to the current scene still closes an open overlay.
  if (name == current_) return;
  if (onLeave_ && !current_.empty()) onLeave_(current_, name);

  std::shared_ptr<OldScene> cur = current_.empty() ? nullptr : entry(current_).scene;
  // The scene being left receives the params meant for the next one.
  if (cur && cur->view_) send(*cur, OldScenePhase::ExitScene, params);
  ensureCreated(name, params);
  std::shared_ptr<OldScene> next = entry(name).scene;
  send(*next, OldScenePhase::WillEnterScene, params);

  // The names switch only now: going from A to B, currentName() is still A in A's exitScene and in
  // B's createScene and willEnterScene, and B while the effect runs.
  previous_ = current_;
  current_ = name;
  change_.start(cur ? cur->view_ : nullptr, next->view_, effect, timeMs, [this, cur, next, params] {
    if (cur && cur->view_) send(*cur, OldScenePhase::DidExitScene, params);
    if (next->view_) send(*next, OldScenePhase::EnterScene, params);
  });
}

void OldSceneManager::purgeScene(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end() || !it->second.scene || !it->second.scene->view_) return;
  auto scene = it->second.scene;
  bool involved = change_.running() && (name == current_ || name == previous_);
  // Finishing first lets both scenes get their closing phases before this view goes.
  if (involved) change_.finishNow();
  if (!scene->view_) return;  // purged by a phase of the change just finished
  send(*scene, OldScenePhase::DestroyScene, nullptr);
  if (scene->view_) {
    clearFocusIn(rt_.stage(), *scene->view_);
    scene->view_->removeSelf();
    scene->view_.reset();
  }
  // With the name cleared, a later gotoScene to this scene is a real change again, not a change to
  // itself.
  if (current_ == name) current_.clear();
  // A purged overlay leaves nothing for hideOverlay to do, so the current scene gets no
  // overlayEnded for it.
  if (overlay_ == name) overlay_.clear();
}

void OldSceneManager::purgeAll() {
  // Names are gathered before any destroyScene handler runs; purgeScene skips those that lost
  // their view meanwhile. An open overlay is purged too.
  std::vector<std::string> names;
  for (auto& [name, e] : entries_)
    if (name != current_ && e.scene && e.scene->view_) names.push_back(name);
  for (auto& n : names) purgeScene(n);
}

void OldSceneManager::removeScene(const std::string& name) {
  purgeScene(name);
  auto it = entries_.find(name);
  // The entry and its factory stay, so the name remains registered.
  if (it != entries_.end()) it->second.scene.reset();
}

// Leaves the current and overlay names alone and starts no effect. Without a view, phases other
// than CreateScene get a null e.view.
void OldSceneManager::runPhase(const std::string& name, OldScenePhase phase, SceneParams params) {
  auto scene = ensureMade(name);
  if (phase == OldScenePhase::CreateScene && !scene->view_) makeView(*scene);
  send(*scene, phase, params);
  if (phase == OldScenePhase::DestroyScene && scene->view_) {
    // The view's content went with destroy; the view itself stays so that
    // create can fill it again.
    while (scene->view_->numChildren()) scene->view_->child(scene->view_->numChildren() - 1)->removeSelf();
  }
}

void OldSceneManager::showOverlay(const std::string& name, const std::string& effectName, double timeMs,
                                  SceneParams params) {
  SceneEffect effect = effectOf(effectName);
  if (overlayChange_.running()) overlayChange_.finishNow();
  if (!overlay_.empty()) hideOverlay();
  OldScene& ov = ensureCreated(name, params);
  auto ovp = entry(name).scene;
  send(ov, OldScenePhase::WillEnterScene, params);
  // Set after createScene and willEnterScene, in which overlayName() is still empty.
  overlay_ = name;
  std::shared_ptr<OldScene> cur = current_.empty() ? nullptr : entry(current_).scene;
  overlayChange_.start(nullptr, ov.view_, effect, timeMs, [this, ovp, cur, params, name] {
    if (ovp->view_) send(*ovp, OldScenePhase::EnterScene, params);
    if (cur && cur->view_) send(*cur, OldScenePhase::OverlayBegan, params, name);
  });
}

void OldSceneManager::hideOverlay(const std::string& effectName, double timeMs) {
  SceneEffect effect = effectOf(effectName);
  // An overlay still coming in thus gets its enterScene before its exitScene.
  if (overlayChange_.running()) overlayChange_.finishNow();
  if (overlay_.empty()) return;
  std::string name = overlay_;
  // Cleared before exitScene is sent, so a handler that calls hideOverlay again returns at once;
  // the copy in name serves overlayEnded.
  overlay_.clear();
  auto ov = entry(name).scene;
  std::shared_ptr<OldScene> cur = current_.empty() ? nullptr : entry(current_).scene;
  if (ov && ov->view_) send(*ov, OldScenePhase::ExitScene, nullptr);
  overlayChange_.start(ov ? ov->view_ : nullptr, nullptr, effect, timeMs, [this, ov, cur, name] {
    if (ov && ov->view_) send(*ov, OldScenePhase::DidExitScene, nullptr);
    if (cur && cur->view_) send(*cur, OldScenePhase::OverlayEnded, nullptr, name);
  });
}

// Null both for an unknown name and for a scene not made yet; never calls the factory.
OldScene* OldSceneManager::getScene(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.scene.get();
}

bool OldSceneManager::isLoaded(const std::string& name) const {
  auto* s = getScene(name);
  return s && s->view_;
}

}  // namespace engine
