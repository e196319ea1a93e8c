#pragma once
// The runtime: one event thread, one loop. A frame runs, in order:
//   input events -> per-frame handlers -> timers -> transitions ->
//   physics step -> audio completions -> network completions -> render.
// The clock is injectable: real in the apps, virtual in tests, where
// advance(ms) runs the frames in between at 60 frames a second.
//
// Everything the app does happens inside a callback of this loop. An
// exception that escapes a callback is caught where it was dispatched and
// handed to the unhandled-error listener; the loop goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/events.h"

namespace engine {

class Stage;
class Timers;
class Transitions;
class Kit;
class Input;
class Renderer;

// Milliseconds since start (fractional) and whole Unix seconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double nowMs() = 0;
  virtual std::int64_t wallSeconds() = 0;
};

class RealClock : public Clock {
 public:
  RealClock();
  double nowMs() override;
  std::int64_t wallSeconds() override;

 private:
  std::uint64_t start_;
};

// Time moves only when the runtime's advance() moves it.
class VirtualClock : public Clock {
 public:
  double nowMs() override { return now_; }
  std::int64_t wallSeconds() override { return wallBase_ + static_cast<std::int64_t>(now_ / 1000.0); }
  void set(double ms) { now_ = ms; }
  void setWallBase(std::int64_t unixSeconds) { wallBase_ = unixSeconds; }

 private:
  double now_ = 0;
  std::int64_t wallBase_ = 1767225600;  // 2026-01-01T00:00:00Z
};

// Ordered work slots that later engine units (physics, audio, network) fill.
enum class FrameStep { Physics = 0, Audio = 1, Network = 2, Count = 3 };

struct RuntimeOptions {
  int contentWidth = 768;    // content area in content pixels
  int contentHeight = 1024;
  double fps = 60;           // frames a second
  bool virtualClock = false; // tests: time moves only through advance()
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions opts = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime this thread is running; the most recently made one still alive.
  static Runtime& current();
  static bool hasCurrent();

  const RuntimeOptions& options() const { return opts_; }
  int contentWidth() const { return opts_.contentWidth; }
  int contentHeight() const { return opts_.contentHeight; }
  double frameMs() const { return 1000.0 / opts_.fps; }

  Stage& stage() { return *stage_; }
  Timers& timers() { return *timers_; }
  Transitions& transitions() { return *transitions_; }
  Kit& kit() { return *kit_; }
  Input& input() { return *input_; }

  // ms since start. Inside a frame this is the frame's time.
  double getTimer() const { return frameTime_; }
  std::int64_t wallSeconds() { return clock_->wallSeconds(); }
  Clock& clock() { return *clock_; }
  VirtualClock* virtualClock() { return virtual_; }
  std::uint64_t frameNumber() const { return frame_; }
  bool inFrame() const { return inFrame_; }

  // Per-frame handlers. Adding or removing during dispatch is allowed: a
  // handler added now first runs next frame; one removed now does not run again.
  ListenerId addEnterFrame(std::function<void(FrameEvent&)> fn);
  void removeEnterFrame(ListenerId id);

  // Runtime-wide listeners: "key", "orientation", "text", "touch" (after every
  // object refused it), "tap", "system", ... Return true to claim.
  ListenerId addEventListener(const std::string& name, Listener fn);
  void removeEventListener(ListenerId id);
  bool dispatchGlobal(Event& e);

  // A unit's work in the frame's step slot (physics, audio, network). busy
  // tells whether the unit has work on the coming frames (sounds fading,
  // requests under way); a step without it always has. wakeAt, when given,
  // is the clock time at which a unit that is not busy next will be (a sound
  // due to end): a resting loop wakes for it as for a timer.
  void setFrameStep(FrameStep step, std::function<void(double nowMs)> fn, std::function<bool()> busy = {},
                    std::function<double()> wakeAt = {});

  // Runs fn later on the event thread, in the completions step of the next
  // frame (never inside the call that posted it).
  void post(std::function<void()> fn);

  // Unhandled errors: the listener gets the message and returns true when it
  // handled it. Without a listener the message goes to stderr.
  void setUnhandledErrorListener(std::function<bool(const std::string&)> fn);
  void reportError(const std::string& message);
  // Runs fn, catching anything it throws and reporting it.
  template <class F>
  void guard(F&& fn) {
    try {
      fn();
    } catch (const std::exception& ex) {
      reportError(ex.what());
    } catch (...) {
      reportError("unknown error");
    }
  }

  // Rendering. Without a renderer frames render nothing (the null renderer).
  void setRenderer(std::unique_ptr<Renderer> r);
  Renderer* renderer() { return renderer_.get(); }

  // One frame at the clock's present time.
  void runFrame();
  // Virtual clock only: moves time by ms, running every frame due on the way.
  void advance(double ms);
  // Real clock: runs frames until quit() is called, paced to the frame rate.
  // The backend's pump (SDL events) runs at the start of each frame. When
  // nothing moves (restUntil) the loop waits for an event or for the next
  // timer instead of running frames that would do nothing.
  void run();
  // After a frame: when the coming frames have nothing to do until some
  // time (the next timer's, or infinity), that time; nothing while anything
  // moves (per-frame handlers, transitions, busy frame steps, posted work,
  // queued input, a stage to draw).
  std::optional<double> restUntil() const;
  void quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }
  void clearQuit() { quit_ = false; }  // forgets a request not yet acted on
  void setEventPump(std::function<void()> pump) { pump_ = std::move(pump); }

 private:
  void dispatchEnterFrame();
  void drainPosted();

  RuntimeOptions opts_;
  std::unique_ptr<Clock> clockOwned_;
  Clock* clock_ = nullptr;
  VirtualClock* virtual_ = nullptr;
  std::shared_ptr<Stage> stage_;
  std::unique_ptr<Timers> timers_;
  std::unique_ptr<Transitions> transitions_;
  std::unique_ptr<Kit> kit_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Renderer> renderer_;
  std::function<void()> pump_;
  std::function<void(double)> steps_[static_cast<int>(FrameStep::Count)];
  std::function<bool()> stepBusy_[static_cast<int>(FrameStep::Count)];
  std::function<double()> stepWakeAt_[static_cast<int>(FrameStep::Count)];

  struct FrameHandler {
    ListenerId id;
    std::function<void(FrameEvent&)> fn;
    bool removed = false;
  };
  std::vector<FrameHandler> enterFrame_;
  struct GlobalListener {
    ListenerId id;
    std::string name;
    Listener fn;
    bool removed = false;
  };
  std::vector<GlobalListener> globals_;
  std::vector<std::function<void()>> posted_;
  std::function<bool(const std::string&)> onError_;
  ListenerId nextId_ = 1;
  double frameTime_ = 0;
  double nextFrameAt_ = 0;
  std::uint64_t frame_ = 0;
  bool inFrame_ = false;
  bool quit_ = false;
  Runtime* previous_ = nullptr;
};

// Shorthand for Runtime::current().
inline Runtime& rt() { return Runtime::current(); }
// The timer and transition kit of the current runtime.
inline Kit& kit() { return rt().kit(); }

// Runs fn on the current runtime's next frame (Runtime::post), or at once
// when no runtime runs; an empty fn does nothing.
inline void later(std::function<void()> fn) {
  if (!fn) return;
  if (Runtime::hasCurrent())
    Runtime::current().post(std::move(fn));
  else
    fn();
}

}  // namespace engine
