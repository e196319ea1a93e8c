/*
 * Runs named scenes through create, show, hide and destroy, where show and hide each come in a
 * "will" and a "did" phase around the visual change. gotoScene makes the next scene if needed,
 * sends the "will" phases, updates the names and starts the change, whose callback sends the "did"
 * phases. A scene's object and view are removed together, so a later use starts from the factory
 * again.
 */
#include "engine/scene/scene_manager.h"

#include <stdexcept>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/scene/layers.h"

namespace engine {

SceneManager::SceneManager(Runtime& rt) : rt_(rt), change_(rt) {}

SceneManager::~SceneManager() {
  for (auto& [name, e] : entries_)
    if (e.scene && e.scene->view_) e.scene->view_->removeSelf();
}

// For a name already in use only the factory is replaced; an existing scene object stays until
// removeScene.
void SceneManager::addScene(const std::string& name, Factory make) { entries_[name].make = std::move(make); }

SceneManager::Entry& SceneManager::entry(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) throw std::invalid_argument("unknown scene: " + name);
  return it->second;
}

void SceneManager::send(Scene& s, const char* ev, const char* phase, const SceneParams& params) {
  SceneEvent e;
  e.name = ev;
  e.phase = phase;
  e.view = s.view();
  e.params = params;
  // Keeps the view behind the event's raw pointer alive while the handler runs, even if the
  // handler removes the scene.
  auto keep = s.view_;
  if (e.name == "create") s.create(e);
  else if (e.name == "show") s.show(e);
  else if (e.name == "hide") s.hide(e);
  else if (e.name == "destroy") s.destroy(e);
}

Scene& SceneManager::ensureCreated(const std::string& name, const SceneParams& params) {
  Entry& en = entry(name);
  if (!en.scene) {
    en.scene = en.make ? en.make() : nullptr;
    if (!en.scene) throw std::runtime_error("scene factory gave nothing: " + name);
    en.scene->name_ = name;
  }
  auto scene = en.scene;
  if (!scene->view_) {
    auto view = Group::make();
    view->name = name;
    view->setAnchor(0, 0);
    view->setVisible(false);
    sceneLayer(rt_.stage()).insert(view);
    // Assigned before create is sent, since send takes the event's view from it. The view stays
    // hidden until a change shows it.
    scene->view_ = view;
    send(*scene, "create", "", params);
  }
  return *scene;
}

Scene* SceneManager::loadScene(const std::string& name, SceneParams params) {
  return &ensureCreated(name, params);
}

void SceneManager::gotoScene(const std::string& name, GotoOptions opts) {
  auto effect = parseSceneEffect(opts.effect);
  if (!effect) throw std::invalid_argument("unknown scene effect: " + opts.effect);
  entry(name);
  // The running change's "did" phases go out before this request is compared with current_, as
  // their handlers may change it.
  if (change_.running()) change_.finishNow();
  if (name == current_) return;

  std::shared_ptr<Scene> next = entry(name).scene;
  // Creation comes before the current scene is told to hide, so a factory that throws or gives
  // nothing leaves that scene current and without a "will" hide.
  ensureCreated(name, opts.params);
  next = entry(name).scene;
  std::shared_ptr<Scene> cur = current_.empty() ? nullptr : entry(current_).scene;

  if (cur) send(*cur, "hide", "will", opts.params);
  send(*next, "show", "will", opts.params);

  std::string leaving = current_;
  previous_ = current_;
  // Set before start, because without an effect the callback runs inside it and its handlers
  // should see the new current name.
  current_ = name;
  SceneParams params = opts.params;
  change_.start(cur ? cur->view_ : nullptr, next->view_, *effect, opts.time,
                [this, cur, next, params] {
                  // A scene removed during the change has no view left, so its "did" phase is
                  // skipped.
                  if (cur && cur->view_) send(*cur, "hide", "did", params);
                  if (next->view_) send(*next, "show", "did", params);
                });
}

void SceneManager::removeScene(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end() || !it->second.scene) return;
  // Any running change is finished, even one between other scenes, so its "did" phases precede
  // destroy.
  if (change_.running()) change_.finishNow();
  // Keeps the object alive through its destroy handler and until its view has been taken down.
  auto scene = it->second.scene;
  if (scene->view_) {
    send(*scene, "destroy", "", nullptr);
    clearFocusIn(rt_.stage(), *scene->view_);
    scene->view_->removeSelf();
    scene->view_.reset();
  }
  it->second.scene.reset();
  if (current_ == name) current_.clear();
}

// Only looks up: an unknown name or a scene not yet made gives null, and nothing is created.
Scene* SceneManager::getScene(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.scene.get();
}

}  // namespace engine
