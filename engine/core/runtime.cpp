#include "engine/core/runtime.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "engine/backend/renderer.h"
#include "engine/display/display_object.h"
#include "engine/input/input.h"
#include "engine/time/timers.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;

std::uint64_t steadyMicros() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}
}  // namespace

const char* touchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "?";
}

// Counting from construction makes nowMs() start near zero, and the steady clock keeps it from
// jumping when the system time is changed.
RealClock::RealClock() : start_(steadyMicros()) {}
double RealClock::nowMs() { return static_cast<double>(steadyMicros() - start_) / 1000.0; }
std::int64_t RealClock::wallSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Runtime::Runtime(RuntimeOptions opts) : opts_(opts) {
  if (opts_.virtualClock) {
    auto vc = std::make_unique<VirtualClock>();
    virtual_ = vc.get();
    clockOwned_ = std::move(vc);
  } else {
    clockOwned_ = std::make_unique<RealClock>();
  }
  clock_ = clockOwned_.get();
  stage_ = std::make_shared<Stage>(opts_.contentWidth, opts_.contentHeight);
  stage_->name = "stage";
  timers_ = std::make_unique<Timers>(*this);
  transitions_ = std::make_unique<Transitions>(*this);
  kit_ = std::make_unique<Kit>(*this);
  input_ = std::make_unique<Input>(*this);
  // Remembers the runtime that was current so the destructor can put it back. This comes after the
  // units above are built, so current() called during their construction still gives the older
  // runtime.
  previous_ = g_current;
  g_current = this;
  frameTime_ = clock_->nowMs();
}

Runtime::~Runtime() {
  // Children may hold callbacks into timers; drop them while the runtime exists.
  stage_.reset();
  if (g_current == this) g_current = previous_;
}

Runtime& Runtime::current() {
  if (!g_current) throw std::logic_error("no runtime");
  return *g_current;
}
bool Runtime::hasCurrent() { return g_current != nullptr; }

ListenerId Runtime::addEnterFrame(std::function<void(FrameEvent&)> fn) {
  ListenerId id = nextId_++;
  enterFrame_.push_back({id, std::move(fn)});
  return id;
}

// Inside a frame the handler is only flagged, because dispatchEnterFrame() walks the vector by
// index and an erase would shift entries under it. inFrame_ covers the whole frame, so a handler
// removed by a timer is swept in the next frame's dispatch.
void Runtime::removeEnterFrame(ListenerId id) {
  for (auto& h : enterFrame_)
    if (h.id == id) h.removed = true;
  if (!inFrame_) std::erase_if(enterFrame_, [](const FrameHandler& h) { return h.removed; });
}

ListenerId Runtime::addEventListener(const std::string& name, Listener fn) {
  ListenerId id = nextId_++;
  globals_.push_back({id, name, std::move(fn)});
  return id;
}

// The flagged entry is skipped from now on and erased at the end of the next dispatchGlobal().
void Runtime::removeEventListener(ListenerId id) {
  for (auto& g : globals_)
    if (g.id == id) g.removed = true;
}

bool Runtime::dispatchGlobal(Event& e) {
  // Index loop: listeners added during dispatch are not called for this event.
  std::size_t n = globals_.size();
  bool handled = false;
  for (std::size_t i = 0; i < n && !handled; ++i) {
    if (globals_[i].removed || globals_[i].name != e.name) continue;
    // The copy keeps the callable alive if the listener adds another and the vector reallocates.
    // If it throws, handled stays false and the next listener gets the event.
    Listener fn = globals_[i].fn;
    guard([&] { handled = fn(e); });
  }
  std::erase_if(globals_, [](const GlobalListener& g) { return g.removed; });
  return handled;
}

void Runtime::setFrameStep(FrameStep step, std::function<void(double)> fn, std::function<bool()> busy,
                           std::function<double()> wakeAt) {
  // Read before fn is moved from. An empty fn clears the whole slot, busy and wakeAt included.
  const bool set = static_cast<bool>(fn);
  steps_[static_cast<int>(step)] = std::move(fn);
  stepBusy_[static_cast<int>(step)] = set ? std::move(busy) : nullptr;
  stepWakeAt_[static_cast<int>(step)] = set ? std::move(wakeAt) : nullptr;
}

void Runtime::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

void Runtime::setUnhandledErrorListener(std::function<bool(const std::string&)> fn) { onError_ = std::move(fn); }

// Catches exceptions on its own instead of through guard(), which reports to this method and could
// recurse without end. A handler that throws counts as not having handled the error.
void Runtime::reportError(const std::string& message) {
  bool handled = false;
  if (onError_) {
    try {
      handled = onError_(message);
    } catch (...) {
      handled = false;
    }
  }
  if (!handled) {
    ErrorEvent ev;
    ev.errorMessage = message;
    // Runtime-wide listeners of "unhandledError" may handle it too.
    std::size_t n = globals_.size();
    for (std::size_t i = 0; i < n && !handled; ++i) {
      if (globals_[i].removed || globals_[i].name != "unhandledError") continue;
      try {
        handled = globals_[i].fn(ev);
      } catch (...) {
      }
    }
  }
  if (!handled) std::fprintf(stderr, "unhandled error: %s\n", message.c_str());
}

void Runtime::setRenderer(std::unique_ptr<Renderer> r) {
  renderer_ = std::move(r);
  stage_->setDirty(true);
}

void Runtime::dispatchEnterFrame() {
  FrameEvent ev;
  ev.time = frameTime_;
  ev.frame = frame_;
  std::size_t n = enterFrame_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (enterFrame_[i].removed) continue;
    auto fn = enterFrame_[i].fn;  // the vector may grow during the call
    guard([&] { fn(ev); });
  }
  std::erase_if(enterFrame_, [](const FrameHandler& h) { return h.removed; });
}

void Runtime::drainPosted() {
  std::vector<std::function<void()>> now;
  // Swapping first means that work posted by these callbacks lands in the emptied posted_ and
  // waits for the next frame.
  now.swap(posted_);
  for (auto& fn : now) guard(fn);
}

void Runtime::runFrame() {
  Runtime* outer = g_current;
  g_current = this;
  inFrame_ = true;
  ++frame_;
  frameTime_ = clock_->nowMs();
  if (pump_) guard(pump_);
  input_->dispatchQueued();
  dispatchEnterFrame();
  timers_->update(frameTime_, frame_);
  transitions_->update(frameTime_);
  for (int s = 0; s < static_cast<int>(FrameStep::Count); ++s) {
    // Posted work runs between physics and audio, even when no audio step is set.
    if (s == static_cast<int>(FrameStep::Audio)) drainPosted();
    if (steps_[s]) guard([&] { steps_[s](frameTime_); });
  }
  if (renderer_ && stage_->dirty()) {
    guard([&] { renderer_->render(*stage_); });
    // Cleared after drawing, whether or not render() threw, so the next draw waits for another
    // change.
    stage_->setDirty(false);
  }
  inFrame_ = false;
  g_current = outer;
}

void Runtime::advance(double ms) {
  if (!virtual_) throw std::logic_error("advance() needs the virtual clock");
  double target = virtual_->nowMs() + ms;
  // Sets the first frame one interval ahead. At 60 frames a second, advance(50) from time 0 runs
  // frames near 16.67, 33.33 and 50 ms; the small tolerance below keeps the last one when the sums
  // round just above 50. A following advance(10) ends at 60, before 66.67, and runs none.
  if (nextFrameAt_ <= virtual_->nowMs()) nextFrameAt_ = virtual_->nowMs() + frameMs();
  while (nextFrameAt_ <= target + 1e-9) {
    virtual_->set(nextFrameAt_);
    runFrame();
    nextFrameAt_ += frameMs();
  }
  virtual_->set(target);
}

std::optional<double> Runtime::restUntil() const {
  if (quit_ || !posted_.empty() || input_->hasQueued() || transitions_->moving()) return std::nullopt;
  if (renderer_ && stage_->dirty()) return std::nullopt;
  for (const auto& h : enterFrame_)
    if (!h.removed) return std::nullopt;
  double until = timers_->nextDue().value_or(std::numeric_limits<double>::infinity());
  for (int s = 0; s < static_cast<int>(FrameStep::Count); ++s) {
    if (!steps_[s]) continue;
    // A step that gave no busy function counts as always busy and keeps the loop from resting.
    if (!stepBusy_[s] || stepBusy_[s]()) return std::nullopt;
    if (stepWakeAt_[s]) until = std::min(until, stepWakeAt_[s]());
  }
  return until;
}

namespace {
// Waits up to ms (infinity: until an event) for an event of the backend
// (SDL's queue, which the pump drains at each frame's start) without taking
// it; a plain sleep when there is no pump or SDL's events are not running.
// All work comes as an event or is due at a known time (a timer, a sound's
// end, the audio device let go); work in flight (a transfer, a fade, a
// moving body) keeps the loop from resting at all, so nothing else wakes it.
void waitForEvent(double ms, bool pumped) {
  if (ms < 1) return;
  // SDL takes whole ms in an int; this long is a day.
  constexpr double kLongestTimedWait = 86'400'000;
  if (pumped && SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_WaitEventTimeout(nullptr, ms > kLongestTimedWait ? -1 : static_cast<int>(std::ceil(ms)));
  } else {
    // Without SDL's queue nothing can come: the sleep is to the next due time.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(std::min(ms, kLongestTimedWait) * 1000)));
  }
}
}  // namespace

void Runtime::run() {
  quit_ = false;
  double next = clock_->nowMs();
  while (!quit_) {
    runFrame();
    next += frameMs();
    double now = clock_->nowMs();
    // Rests only when the wake time lies beyond the next frame's slot. Resetting next after the
    // wait starts the pacing afresh, so the time slept does not count as frames missed.
    if (const auto until = restUntil(); until && *until > next) {
      // Nothing moves: sleep until an event comes or the next timer is due.
      waitForEvent(*until - now, static_cast<bool>(pump_));
      next = clock_->nowMs();
      continue;
    }
    // When late by up to 250 ms, neither branch applies and frames run without sleeping until next
    // has caught up.
    if (next > now) {
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>((next - now) * 1000)));
    } else if (now - next > 250) {
      next = now;  // fell far behind (a stall): do not try to catch up
    }
  }
}

}  // namespace engine
