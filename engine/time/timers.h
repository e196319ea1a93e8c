#pragma once
// Plain timers, transitions and the timer-and-transition kit.
//
// Plain timers and transitions belong to the runtime. The kit is a second
// layer on top: it keeps what was made through it and can pause, resume or
// cancel all of that at once; plain ones are never touched by the kit.
//
// A timer never fires before the next frame, fires at most once a frame,
// and keeps its phase: a repeating timer's next due time is its previous due
// time plus its delay. Pausing keeps the time that remained.
//
// A cancelled transition calls no completion. A transition on an object that
// was removed stops quietly at the next frame, without its completion.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/easing.h"

namespace engine {

class Runtime;

// A handle to a timer or transition; 0 is none. Handles are never reused.
struct Handle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Handle& o) const { return id == o.id; }
};

struct TimerEvent {
  Handle source;
  int count = 0;  // how many times this timer has fired, this firing included
};

class Timers {
 public:
  explicit Timers(Runtime& rt) : rt_(rt) {}

  // Calls fn after ms. iterations: 1 once, N times, 0 or -1 without end.
  Handle performWithDelay(double ms, std::function<void(TimerEvent&)> fn, int iterations = 1);
  Handle performWithDelay(double ms, std::function<void()> fn, int iterations = 1);
  // Both return false when the handle is unknown, finished or cancelled.
  bool cancel(Handle h);
  bool pause(Handle h);   // keeps the remaining time
  bool resume(Handle h);
  bool isActive(Handle h) const;  // scheduled and not finished (paused counts)
  bool isPaused(Handle h) const;
  // Remaining ms before the next firing, or nothing.
  std::optional<double> remaining(Handle h) const;
  std::size_t count() const { return timers_.size(); }
  // When the next running timer is due, or nothing.
  std::optional<double> nextDue() const;

  void update(double now, std::uint64_t frame);

 private:
  struct Rec {
    std::uint64_t id;
    double delay;
    double due;
    int iterations;  // <= 0: endless
    int fired = 0;
    std::uint64_t madeInFrame;
    bool paused = false;
    double left = 0;  // while paused
    std::function<void(TimerEvent&)> fn;
  };
  Rec* find(std::uint64_t id);
  const Rec* find(std::uint64_t id) const;
  Runtime& rt_;
  std::vector<Rec> timers_;
};

// Parameters of a transition. Any property it names is animated from its
// value when the transition starts to the given value.
struct TweenParams {
  double time = 500;   // ms per leg
  double delay = 0;    // ms before starting
  Easing easing = easing::linear;
  int iterations = 1;  // legs (or back-and-forth cycles when reverse): 0 or -1 endless
  bool reverse = false;  // back and forth: each iteration goes to the target and back
  std::function<void()> onStart;
  std::function<void()> onComplete;  // not called when cancelled
  std::vector<std::pair<Prop, double>> props;

  TweenParams& set(Prop k, double v) {
    props.emplace_back(k, v);
    return *this;
  }
  TweenParams& x(double v) { return set(Prop::X, v); }
  TweenParams& y(double v) { return set(Prop::Y, v); }
  TweenParams& alpha(double v) { return set(Prop::Alpha, v); }
  TweenParams& xScale(double v) { return set(Prop::XScale, v); }
  TweenParams& yScale(double v) { return set(Prop::YScale, v); }
  TweenParams& rotation(double v) { return set(Prop::Rotation, v); }
  TweenParams& withTime(double ms) {
    time = ms;
    return *this;
  }
  TweenParams& withDelay(double ms) {
    delay = ms;
    return *this;
  }
  TweenParams& withEasing(Easing e) {
    easing = e;
    return *this;
  }
  TweenParams& then(std::function<void()> fn) {
    onComplete = std::move(fn);
    return *this;
  }
};

// Reads and writes a numeric value that is not a display object's property.
struct TweenTarget {
  std::function<double()> get;
  std::function<void(double)> set;
};

class Transitions {
 public:
  explicit Transitions(Runtime& rt) : rt_(rt) {}

  // Animates obj's named properties to the values of p.
  Handle to(const std::shared_ptr<DisplayObject>& obj, TweenParams p);
  // Sets the named properties to p's values now and animates back to where they were.
  Handle from(const std::shared_ptr<DisplayObject>& obj, TweenParams p);
  // Animates plain numeric fields; each of p.props names a key of fields.
  // owner (optional) stops the transition quietly once it has expired.
  Handle toValues(std::vector<std::pair<TweenTarget, double>> fields, TweenParams p,
                  std::weak_ptr<void> owner = {});
  bool cancel(Handle h);
  bool pause(Handle h);
  bool resume(Handle h);
  bool isActive(Handle h) const;
  // Cancels every transition on obj.
  void cancelOn(const DisplayObject* obj);
  std::size_t count() const { return items_.size(); }
  // Whether a transition that is not paused is under way (or waits out its delay).
  bool moving() const;

  void update(double now);

 private:
  struct Field {
    TweenTarget target;
    Prop key = Prop::X;  // display property, when target is empty
    double from = 0, to = 0;
  };
  struct Item {
    std::uint64_t id;
    std::weak_ptr<DisplayObject> obj;
    bool hasObj = false;
    std::weak_ptr<void> owner;
    bool hasOwner = false;
    TweenParams p;
    std::vector<Field> fields;
    double start = 0;  // when the first leg starts (after the delay)
    bool started = false;
    bool paused = false;
    double pausedAt = 0;
    bool done = false;
  };
  Handle add(Item it);
  Item* find(std::uint64_t id);
  const Item* find(std::uint64_t id) const;
  void apply(Item& it, double progress);
  Runtime& rt_;
  std::vector<Item> items_;
};

// The timer and transition kit: the same calls as the plain layer, plus
// pauseAll, resumeAll and cancelAll over what it holds. pauseAll pauses only
// what runs at that moment; what starts while paused runs normally; resumeAll
// releases what pauseAll held; cancelAll cancels everything the kit holds.
class Kit {
 public:
  explicit Kit(Runtime& rt) : rt_(rt) {}

  Handle performWithDelay(double ms, std::function<void(TimerEvent&)> fn, int iterations = 1);
  Handle performWithDelay(double ms, std::function<void()> fn, int iterations = 1);
  Handle to(const std::shared_ptr<DisplayObject>& obj, TweenParams p);
  Handle from(const std::shared_ptr<DisplayObject>& obj, TweenParams p);
  Handle toValues(std::vector<std::pair<TweenTarget, double>> fields, TweenParams p, std::weak_ptr<void> owner = {});
  bool cancel(Handle h);
  bool pause(Handle h);
  bool resume(Handle h);

  void pauseAll();
  void resumeAll();
  void cancelAll();
  void pauseAllTimers();
  void resumeAllTimers();
  void cancelAllTimers();
  void pauseAllTransitions();
  void resumeAllTransitions();
  void cancelAllTransitions();
  bool holds(Handle h) const { return timers_.count(h.id) || transitions_.count(h.id); }

 private:
  void prune();
  Runtime& rt_;
  std::unordered_set<std::uint64_t> timers_, transitions_;
  std::unordered_set<std::uint64_t> pausedByAll_;
};

// Allocates a fresh handle id shared by timers and transitions.
std::uint64_t nextHandleId();

}  // namespace engine
