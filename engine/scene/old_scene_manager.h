#pragma once
// The older scene manager.
//
// Scenes are registered by name with a factory. The scene object is made on
// first use and stays until removeScene; purgeScene only destroys its view
// (the next entry creates it again), so the object's own fields survive.
// Views are groups in the stage's scene layer, under the top layer. Scenes
// left behind stay loaded and hidden until purged.
//
// gotoScene(next, effect, time, params) runs, in order:
//   current: exitScene
//   next: createScene       (only when its view does not exist)
//   next: willEnterScene    (with params)
//   ... the effect (touches reach neither scene) ...
//   previous: didExitScene  (its view is hidden; it may purge itself here)
//   next: enterScene        (with params)
// A change to the current scene does nothing; a change asked for while one
// runs first finishes the running one.
//
// loadScene(name) runs create without showing and returns the scene object,
// so its own functions (prepare, ...) can be called before the change.
// runPhase calls a live scene's phase again (a retry: destroy, prepare, enter).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/scene_change.h"
#include "engine/scene/scene_params.h"

namespace engine {

class Runtime;
class Group;

// The phases of an older scene, each a member function of OldScene.
enum class OldScenePhase {
  CreateScene, WillEnterScene, EnterScene, ExitScene, DidExitScene, DestroyScene, OverlayBegan, OverlayEnded,
};
// The phase's name as logs write it ("createScene", "willEnterScene", ...).
std::string_view nameOf(OldScenePhase phase);

struct OldSceneEvent {
  OldScenePhase phase = OldScenePhase::CreateScene;
  Group* view = nullptr;
  SceneParams params;
  std::string sceneName;  // overlay phases: the overlay's name
  const nlohmann::json& paramsJson() const { return paramsOf(params); }
};

class OldScene {
 public:
  virtual ~OldScene() = default;
  virtual void createScene(OldSceneEvent&) {}
  virtual void willEnterScene(OldSceneEvent&) {}
  virtual void enterScene(OldSceneEvent&) {}
  virtual void exitScene(OldSceneEvent&) {}
  virtual void didExitScene(OldSceneEvent&) {}
  virtual void destroyScene(OldSceneEvent&) {}
  virtual void overlayBegan(OldSceneEvent&) {}
  virtual void overlayEnded(OldSceneEvent&) {}

  Group* view() const { return view_.get(); }
  std::shared_ptr<Group> viewPtr() const { return view_; }
  const std::string& sceneName() const { return name_; }

 private:
  friend class OldSceneManager;
  std::shared_ptr<Group> view_;
  std::string name_;
};

class OldSceneManager {
 public:
  using Factory = std::function<std::shared_ptr<OldScene>()>;

  explicit OldSceneManager(Runtime& rt);
  ~OldSceneManager();

  void addScene(const std::string& name, Factory make);
  bool hasScene(const std::string& name) const { return entries_.count(name) != 0; }

  // Called as a change to another scene begins, before the current one is
  // told it exits (what belongs to the screen being left is let go there).
  void setOnLeave(std::function<void(const std::string& from, const std::string& to)> fn) { onLeave_ = std::move(fn); }

  // Throws std::invalid_argument for an unregistered name or an unknown effect.
  void gotoScene(const std::string& name, const std::string& effect = "", double timeMs = 0,
                 SceneParams params = {});
  OldScene* loadScene(const std::string& name, SceneParams params = {});
  template <class T>
  T* loadSceneAs(const std::string& name, SceneParams params = {}) {
    return dynamic_cast<T*>(loadScene(name, std::move(params)));
  }
  // destroyScene runs and the view goes; the object stays. The current scene
  // can be purged too (it is then no longer current).
  void purgeScene(const std::string& name);
  // Purges every scene but the current one.
  void purgeAll();
  // Purges and drops the object; the next use makes a fresh one.
  void removeScene(const std::string& name);

  // Calls one phase on a scene object now, making its view first when the
  // phase is CreateScene and there is none.
  void runPhase(const std::string& name, OldScenePhase phase, SceneParams params = {});

  // The overlay: a scene shown above the current one. The current scene gets
  // overlayBegan and overlayEnded with the overlay's name.
  void showOverlay(const std::string& name, const std::string& effect = "", double timeMs = 0,
                   SceneParams params = {});
  void hideOverlay(const std::string& effect = "", double timeMs = 0);
  const std::string& overlayName() const { return overlay_; }

  OldScene* getScene(const std::string& name) const;
  template <class T>
  T* getSceneAs(const std::string& name) const {
    return dynamic_cast<T*>(getScene(name));
  }
  bool isLoaded(const std::string& name) const;  // made and its view exists
  const std::string& currentName() const { return current_; }
  const std::string& previousName() const { return previous_; }
  bool isChanging() const { return change_.running() || overlayChange_.running(); }

 private:
  struct Entry {
    Factory make;
    std::shared_ptr<OldScene> scene;
  };
  Entry& entry(const std::string& name);
  std::shared_ptr<OldScene> ensureMade(const std::string& name);
  OldScene& ensureCreated(const std::string& name, const SceneParams& params);
  void makeView(OldScene& s);
  void send(OldScene& s, OldScenePhase phase, const SceneParams& params, const std::string& other = "");
  SceneEffect effectOf(const std::string& name) const;

  Runtime& rt_;
  std::map<std::string, Entry> entries_;
  std::string current_, previous_, overlay_;
  SceneChange change_, overlayChange_;
  std::function<void(const std::string&, const std::string&)> onLeave_;
};

}  // namespace engine
