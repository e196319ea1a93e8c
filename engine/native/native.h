#pragma once
// Platform services, one set per runtime: open URL (recorded, so tests can
// read what was opened), the idle timer, the status bar, the exit request,
// and the device back key.
//
// The back key: the runtime's "key" events named "back" go to the handlers
// pushed here, the most recent first, until one returns true. Modal handlers
// (alerts, the keyboard) are tried before every ordinary one. Both key phases
// reach the handlers; the app acts on "up".

#include <functional>
#include <string>
#include <vector>

#include "engine/core/events.h"

namespace engine {

class Runtime;

class Native {
 public:
  explicit Native(Runtime& rt);
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;

  // The services of rt (made on first use).
  static Native& of(Runtime& rt);

  // --- open URL ----------------------------------------------------------
  // Records the URL; when launching is on (the apps), hands it to the system
  // browser with SDL_OpenURL. False for an empty URL or a failed launch.
  bool openURL(const std::string& url);
  const std::vector<std::string>& openedURLs() const { return opened_; }
  void setLaunchesBrowser(bool on) { launch_ = on; }

  // --- idle timer and status bar -------------------------------------------
  // Idle timer on: the screen may dim and lock; off keeps it awake.
  void setIdleTimer(bool enabled);
  bool idleTimer() const { return idle_; }
  // Desktop windows have no status bar: only the state is kept.
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  bool statusBarHidden() const { return statusBarHidden_; }

  // --- exit ----------------------------------------------------------------
  // Ends the app on every desktop platform: the runtime's loop stops at the
  // end of this frame and the program's main returns. Tests read the flag.
  void requestExit();
  bool exitRequested() const { return exit_; }
  // Forgets the request, and the runtime's quit with it (tests that go on).
  void clearExitRequest();

  // --- back key ------------------------------------------------------------
  using BackHandler = std::function<bool(KeyEvent&)>;
  ListenerId pushBackHandler(BackHandler fn, bool modal = false);
  void removeBackHandler(ListenerId id);

 private:
  bool onKey(KeyEvent& e);
  struct Slot {
    ListenerId id;
    BackHandler fn;
    bool modal;
  };
  Runtime& rt_;
  std::vector<std::string> opened_;
  std::vector<Slot> back_;
  ListenerId nextId_ = 1;
  bool launch_ = false;
  bool idle_ = true;
  bool statusBarHidden_ = false;
  bool exit_ = false;
};

}  // namespace engine
