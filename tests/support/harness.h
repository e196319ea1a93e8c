#pragma once
// Headless harness for screen and flow tests: a runtime on the virtual clock,
// a fresh documents directory, touches at content coordinates, time moved by
// hand, objects found by name, pictures of the screen when a pixel renderer
// is set (compared with goldens: tests/support/golden.h).

#include <chrono>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/input/input.h"

struct SDL_Surface;

namespace testing_support {

// An object that takes touches now and the content point where a touch reaches it.
struct TouchTarget {
  engine::DisplayObject* object = nullptr;
  double x = 0, y = 0;
};

struct HarnessOptions {
  int width = 768;   // content size
  int height = 1024;
  std::unique_ptr<engine::Renderer> renderer;  // null: no pixels
  // The documents directory to use and leave in place (a program launched
  // again on its records); empty: a fresh one, removed at the end.
  std::filesystem::path documentsDir;
};

// Options of a harness w x h content px that draws through renderer (null:
// the software renderer).
HarnessOptions drawingAt(int w, int h, std::unique_ptr<engine::Renderer> renderer = nullptr);

// The three screens the picture tests draw on, in content px: the devices'
// own pixels (engine/native/device.cpp's "phone", "tallphone" and "tablet"),
// as the programs make their content area there.
struct PictureScreen {
  const char* name;
  int w, h;
};
inline constexpr PictureScreen kPictureScreens[] = {{"phone", 640, 1136}, {"tallphone", 1125, 2436}, {"tablet", 768, 1024}};

class Harness {
 public:
  explicit Harness(HarnessOptions opts = {});
  ~Harness();

  engine::Runtime& rt() { return *rt_; }
  engine::Stage& stage() { return rt_->stage(); }
  const std::filesystem::path& documentsDir() const { return docs_; }

  // Moves the virtual clock, running every frame due on the way.
  void advance(double ms) { rt_->advance(ms); }
  // Runs exactly one frame (16.7 ms later).
  void frame() { rt_->advance(rt_->frameMs()); }
  // Runs frames, each one frame later, until done() holds or limitMs of
  // virtual time has passed; true when done() holds.
  bool runFramesUntil(const std::function<bool()>& done, double limitMs = 60000);
  // Waits for work on another thread (a loopback peer, the audio device):
  // runs frames at the present virtual time, so no timer, transition or
  // time-out moves meanwhile, until done() holds. The real-time patience
  // only makes a broken test fail instead of hanging; true when done() holds.
  bool pollUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds patience = std::chrono::milliseconds(5000));

  // Each call queues the event and runs one frame so it is delivered.
  void touchBegan(double x, double y, std::int64_t id = 0);
  void touchMoved(double x, double y, std::int64_t id = 0);
  void touchEnded(double x, double y, std::int64_t id = 0);
  void tap(double x, double y);
  // Press at (x0, y0), move in steps to (x1, y1) over ms, release.
  void drag(double x0, double y0, double x1, double y1, int steps = 8, double ms = 200);
  void key(const std::string& name);  // down and up

  engine::DisplayObject* find(const std::string& name) { return stage().findByName(name); }
  template <class T>
  T* find(const std::string& name) {
    return dynamic_cast<T*>(find(name));
  }

  // --- for drivers of random events --------------------------------------
  // The objects that take touches now: each visible object with a "touch" or
  // "tap" listener that a touch somewhere on its part inside the content area
  // (its middle, else a point of a grid over it) reaches before any other
  // object with a listener, with that point. Front to back.
  std::vector<TouchTarget> touchTargets();
  // The modal showing now: the frontmost object with a listener that covers
  // the whole content area with something behind it (a dialog's film), given
  // as what the film belongs to (its group, or the object drawn just in front
  // of it on the same parent); null when none.
  engine::DisplayObject* modal();
  // Forgets a quit or exit request (the runtime's and the native exit flag),
  // so a driver can go on after pressing a way out.
  void clearQuitRequest();

  // Renders the present frame and writes it; false without a pixel renderer.
  bool screenshot(const std::string& path);
  // Draws the present frame with the software renderer and gives a copy of
  // it; null when the renderer is not a software one (or none is set).
  std::shared_ptr<SDL_Surface> picture();

 private:
  std::unique_ptr<engine::Runtime> rt_;
  std::filesystem::path docs_;
  bool ownDocs_ = true;
  std::optional<std::string> outerDocs_;  // $APP_DOCUMENTS_DIR before, set again at the end
};

// A fresh, empty directory under the system's temporary directory.
std::filesystem::path makeTempDir(const std::string& prefix);
// The same in memory (/dev/shm) where there is such a place, else as
// makeTempDir: for tests that save thousands of times and whose flushes to
// the disk play no part (a killed process leaves the page cache as it is).
std::filesystem::path makeMemoryTempDir(const std::string& prefix);
// The whole number in the environment variable, or def when it is unset or not above 0.
int countFromEnvironment(const char* name, int def);

// The id of a process that has just ended (a child that exited and was reaped).
long endedProcessId();

}  // namespace testing_support
