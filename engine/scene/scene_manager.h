#pragma once
// The newer scene manager.
//
// Scenes are registered by name with a factory; the scene object is made on
// first use and lives until removeScene. Its view is a group in the stage's
// scene layer, under the top layer.
//
// gotoScene(next) runs, in order:
//   next: create            (only when its view does not exist yet)
//   current: hide "will"
//   next: show "will"       (with the change's params)
//   ... the effect (touches reach neither scene) ...
//   current: hide "did"     (its view is now hidden; it may remove itself here)
//   next: show "did"        (with the change's params)
// removeScene(name) sends destroy, removes the view and drops the object; the
// next gotoScene to that name makes and creates it afresh.
// A change to the current scene does nothing. A change asked for while one
// runs first finishes the running one.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/scene_change.h"
#include "engine/scene/scene_params.h"

namespace engine {

class Runtime;
class Group;

struct SceneEvent {
  std::string name;   // "create", "show", "hide", "destroy"
  std::string phase;  // "will" or "did" for show and hide; "" otherwise
  Group* view = nullptr;
  SceneParams params;
  const nlohmann::json& paramsJson() const { return paramsOf(params); }
};

class Scene {
 public:
  virtual ~Scene() = default;
  virtual void create(SceneEvent&) {}
  virtual void show(SceneEvent&) {}
  virtual void hide(SceneEvent&) {}
  virtual void destroy(SceneEvent&) {}

  // Null before the scene is created and after it is removed.
  Group* view() const { return view_.get(); }
  std::shared_ptr<Group> viewPtr() const { return view_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::shared_ptr<Group> view_;
  std::string name_;
};

struct GotoOptions {
  std::string effect;  // "" for none, or one of scene_change.h
  double time = 500;   // ms
  SceneParams params;
};

class SceneManager {
 public:
  using Factory = std::function<std::shared_ptr<Scene>()>;

  explicit SceneManager(Runtime& rt);
  ~SceneManager();

  void addScene(const std::string& name, Factory make);
  bool hasScene(const std::string& name) const { return entries_.count(name) != 0; }

  // Throws std::invalid_argument for an unregistered name or an unknown effect.
  void gotoScene(const std::string& name, GotoOptions opts = {});
  // Makes the scene and runs its create without showing it.
  Scene* loadScene(const std::string& name, SceneParams params = {});
  void removeScene(const std::string& name);

  // The scene object, or null when it is not made.
  Scene* getScene(const std::string& name) const;
  template <class T>
  T* getSceneAs(const std::string& name) const {
    return dynamic_cast<T*>(getScene(name));
  }
  const std::string& currentName() const { return current_; }
  const std::string& previousName() const { return previous_; }
  bool isChanging() const { return change_.running(); }

 private:
  struct Entry {
    Factory make;
    std::shared_ptr<Scene> scene;
  };
  Entry& entry(const std::string& name);
  Scene& ensureCreated(const std::string& name, const SceneParams& params);
  void send(Scene& s, const char* ev, const char* phase, const SceneParams& params);

  Runtime& rt_;
  std::map<std::string, Entry> entries_;
  std::string current_, previous_;
  SceneChange change_;
};

}  // namespace engine
