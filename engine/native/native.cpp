/*
 * Passes requests to the platform through SDL and shares out the back key. The constructor listens
 * to the runtime's key events, and onKey() offers each back key event to the registered handlers
 * until one returns true.
 */
#include "engine/native/native.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/native/per_runtime.h"

namespace engine {

Native::Native(Runtime& rt) : rt_(rt) {
  rt_.addEventListener("key", [this](Event& e) {
    auto* k = dynamic_cast<KeyEvent*>(&e);
    return k && k->keyName == "back" && onKey(*k);
  });
}

Native& Native::of(Runtime& rt) { return perRuntime<Native>(rt); }

bool Native::openURL(const std::string& url) {
  if (url.empty()) return false;
  // Recorded before the launch check, so with launching off the call still reports success.
  opened_.push_back(url);
  if (!launch_) return true;
  return SDL_OpenURL(url.c_str()) == 0;
}

void Native::setIdleTimer(bool enabled) {
  idle_ = enabled;
  // Before SDL video is up, only the flag changes.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (enabled) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
  }
}

void Native::requestExit() {
  exit_ = true;
  rt_.quit();
}

void Native::clearExitRequest() {
  exit_ = false;
  rt_.clearQuit();
}

ListenerId Native::pushBackHandler(BackHandler fn, bool modal) {
  ListenerId id = nextId_++;
  back_.push_back({id, std::move(fn), modal});
  return id;
}

void Native::removeBackHandler(ListenerId id) {
  std::erase_if(back_, [id](const Slot& s) { return s.id == id; });
}

bool Native::onKey(KeyEvent& e) {
  // Copy: a handler may push or remove handlers.
  auto slots = back_;
  // Modal handlers are asked first, then the others, the newest first in both rounds.
  for (bool modal : {true, false}) {
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
      if (it->modal != modal) continue;
      // Skips a handler that an earlier one removed during this same event.
      bool live = std::any_of(back_.begin(), back_.end(), [&](const Slot& s) { return s.id == it->id; });
      if (live && it->fn && it->fn(e)) return true;
    }
  }
  return false;
}

}  // namespace engine
