/*
 * Runs timers and property animations against the runtime's clock. Each update call compares the
 * given time with stored due or start times, so nothing fires between updates. Callbacks may add
 * or cancel entries in the middle of a pass, so both update loops walk a list of ids taken
 * beforehand and look each one up again. Kit forwards to the runtime's timers and transitions and
 * remembers the ids it made, so that its owner can pause, resume or cancel just those as a group.
 */
#include "engine/time/timers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"

namespace engine {

// Timers and transitions draw from this one counter, so an id never names one of each. Kit relies
// on that when it tries a handle on both.
std::uint64_t nextHandleId() {
  static std::uint64_t next = 1;
  return next++;
}

// ---------------------------------------------------------------- Timers

Handle Timers::performWithDelay(double ms, std::function<void(TimerEvent&)> fn, int iterations) {
  Rec r;
  r.id = nextHandleId();
  r.delay = std::max(0.0, ms);
  r.due = rt_.clock().nowMs() + r.delay;
  r.iterations = iterations;
  // Lets update hold back a timer in the frame that made it, even with a delay of 0.
  r.madeInFrame = rt_.frameNumber();
  r.fn = std::move(fn);
  timers_.push_back(std::move(r));
  return Handle{timers_.back().id};
}

Handle Timers::performWithDelay(double ms, std::function<void()> fn, int iterations) {
  return performWithDelay(ms, [fn = std::move(fn)](TimerEvent&) { fn(); }, iterations);
}

// The pointer holds only until timers_ next grows or shrinks; look the id up again after running a
// callback.
Timers::Rec* Timers::find(std::uint64_t id) {
  for (auto& r : timers_)
    if (r.id == id) return &r;
  return nullptr;
}
const Timers::Rec* Timers::find(std::uint64_t id) const {
  for (auto& r : timers_)
    if (r.id == id) return &r;
  return nullptr;
}

bool Timers::cancel(Handle h) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Rec& r) { return r.id == h.id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

bool Timers::pause(Handle h) {
  Rec* r = find(h.id);
  if (!r || r->paused) return false;
  r->paused = true;
  // A paused timer keeps the time left instead of its due time: due at 1000 and paused at 700 it
  // keeps 300, and resumed at 2000 it is due at 2300.
  r->left = std::max(0.0, r->due - rt_.clock().nowMs());
  return true;
}

bool Timers::resume(Handle h) {
  Rec* r = find(h.id);
  if (!r || !r->paused) return false;
  r->paused = false;
  r->due = rt_.clock().nowMs() + r->left;
  return true;
}

bool Timers::isActive(Handle h) const { return find(h.id) != nullptr; }
bool Timers::isPaused(Handle h) const {
  const Rec* r = find(h.id);
  return r && r->paused;
}

std::optional<double> Timers::remaining(Handle h) const {
  const Rec* r = find(h.id);
  if (!r) return std::nullopt;
  return r->paused ? r->left : std::max(0.0, r->due - rt_.clock().nowMs());
}

// Paused timers do not count. The time returned may already be past.
std::optional<double> Timers::nextDue() const {
  std::optional<double> next;
  for (const auto& r : timers_)
    if (!r.paused && (!next || r.due < *next)) next = r.due;
  return next;
}

void Timers::update(double now, std::uint64_t frame) {
  // Fire in due order; timers made or re-armed during this pass wait for the next frame.
  std::vector<std::pair<double, std::uint64_t>> due;
  for (auto& r : timers_)
    if (!r.paused && r.madeInFrame < frame && r.due <= now + 1e-9) due.emplace_back(r.due, r.id);
  // Stable, so timers due at the same time fire in the order they were made.
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [when, id] : due) {
    Rec* r = find(id);
    if (!r || r->paused) continue;  // cancelled or paused by an earlier callback
    r->fired++;
    TimerEvent ev{Handle{id}, r->fired};
    // An iterations of 0 or less repeats until cancelled.
    bool last = r->iterations > 0 && r->fired >= r->iterations;
    // Counts on from the old due time, not from now, so late frames cause no drift. A timer of 100
    // ms first due at 100 and updated at 350 fires once and is then due at 200; it catches up by
    // one firing an update.
    if (!last) r->due += r->delay;
    auto fn = r->fn;  // the vector may change during the call
    // The last firing drops the timer before its callback, which therefore sees the handle as
    // inactive. r must not be used after this.
    if (last) cancel(Handle{id});
    rt_.guard([&] { fn(ev); });
  }
}

// ---------------------------------------------------------------- Transitions

bool Transitions::moving() const {
  // A transition still waiting out its delay counts as moving.
  for (const auto& it : items_)
    if (!it.paused && !it.done) return true;
  return false;
}

Handle Transitions::add(Item it) {
  it.id = nextHandleId();
  it.start = rt_.clock().nowMs() + std::max(0.0, it.p.delay);
  items_.push_back(std::move(it));
  return Handle{items_.back().id};
}

Handle Transitions::to(const std::shared_ptr<DisplayObject>& obj, TweenParams p) {
  if (!obj) return {};
  Item it;
  it.obj = obj;
  it.hasObj = true;
  // The 0 is a placeholder: update reads the real starting value once the delay is over. The
  // fields must be copied before p is moved away below.
  for (auto& [k, v] : p.props) it.fields.push_back({{}, k, 0, v});
  it.p = std::move(p);
  return add(std::move(it));
}

Handle Transitions::from(const std::shared_ptr<DisplayObject>& obj, TweenParams p) {
  if (!obj) return {};
  // Move to the given values now; animate back to where the object was.
  std::vector<std::pair<Prop, double>> back;
  // The jump happens at once, even when p has a delay. An object at x 100 given x 0 is set to 0
  // here and animates to 100. A property that cannot be read is neither set nor animated.
  for (auto& [k, v] : p.props) {
    auto cur = obj->getProperty(k);
    if (!cur) continue;
    back.emplace_back(k, *cur);
    obj->setProperty(k, v);
  }
  p.props = std::move(back);
  return to(obj, std::move(p));
}

Handle Transitions::toValues(std::vector<std::pair<TweenTarget, double>> fields, TweenParams p,
                             std::weak_ptr<void> owner) {
  Item it;
  for (auto& [t, v] : fields) it.fields.push_back({t, {}, 0, v});
  it.owner = owner;
  // An empty weak pointer also reports expired, so this flag keeps a transition without an owner
  // from being cancelled by update.
  it.hasOwner = !owner.expired();
  it.p = std::move(p);
  return add(std::move(it));
}

Transitions::Item* Transitions::find(std::uint64_t id) {
  for (auto& i : items_)
    if (i.id == id) return &i;
  return nullptr;
}
const Transitions::Item* Transitions::find(std::uint64_t id) const {
  for (auto& i : items_)
    if (i.id == id) return &i;
  return nullptr;
}

bool Transitions::cancel(Handle h) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.id == h.id; });
  if (it == items_.end() || it->done) return false;
  // The fields stay where the last update left them, and onComplete does not run.
  items_.erase(it);
  return true;
}

bool Transitions::pause(Handle h) {
  Item* i = find(h.id);
  if (!i || i->paused || i->done) return false;
  i->paused = true;
  i->pausedAt = rt_.clock().nowMs();
  return true;
}

bool Transitions::resume(Handle h) {
  Item* i = find(h.id);
  if (!i || !i->paused) return false;
  i->paused = false;
  // Shifts the start by the length of the pause: started at 1000, paused at 1400 and resumed at
  // 3000, it now starts at 2600 and has still run for 400.
  i->start += rt_.clock().nowMs() - i->pausedAt;
  return true;
}

bool Transitions::isActive(Handle h) const {
  const Item* i = find(h.id);
  return i && !i->done;
}

void Transitions::cancelOn(const DisplayObject* obj) {
  std::erase_if(items_, [&](const Item& i) { return i.hasObj && i.obj.lock().get() == obj; });
}

void Transitions::apply(Item& it, double progress) {
  auto obj = it.obj.lock();
  for (auto& f : it.fields) {
    // A progress outside 0 to 1 carries past the ends, which overshooting easings need: from 0 to
    // 100 at 1.1 gives 110.
    double v = f.from + (f.to - f.from) * progress;
    if (f.target.set) f.target.set(v);
    else if (obj) obj->setProperty(f.key, v);
  }
}

void Transitions::update(double now) {
  std::vector<std::uint64_t> ids;
  ids.reserve(items_.size());
  for (auto& i : items_) ids.push_back(i.id);
  for (auto id : ids) {
    Item* it = find(id);
    if (!it || it->paused || it->done) continue;
    std::shared_ptr<DisplayObject> obj;
    if (it->hasObj) {
      obj = it->obj.lock();
      if (!obj || obj->isRemoved()) {  // the object went away: stop quietly
        cancel(Handle{id});
        continue;
      }
    }
    if (it->hasOwner && it->owner.expired()) {
      cancel(Handle{id});
      continue;
    }
    if (now + 1e-9 < it->start) continue;
    // Starting values are read once, at the first update after the delay, so changes made while
    // waiting are respected. A property that cannot be read starts at its target and so does not
    // move.
    if (!it->started) {
      it->started = true;
      for (auto& f : it->fields) {
        if (f.target.get) f.from = f.target.get();
        else if (obj) f.from = obj->getProperty(f.key).value_or(f.to);
      }
      if (it->p.onStart) {
        // Copied because the callback may cancel this item or add others, which would move or
        // destroy it; that is also why it is looked up again.
        auto fn = it->p.onStart;
        rt_.guard(fn);
        it = find(id);
        if (!it) continue;
      }
    }
    double leg = std::max(0.0, it->p.time);
    double cycle = it->p.reverse ? 2 * leg : leg;
    bool endless = it->p.iterations <= 0;
    double elapsed = now - it->start;
    // With time 500, reverse and 2 iterations this is reached at 2000. A finite transition of zero
    // length ends on its first update after the delay.
    if (!endless && (cycle <= 0 || elapsed >= cycle * it->p.iterations - 1e-9)) {
      // Sets the exact end values without the easing; a reversed transition ends where it began.
      apply(*it, it->p.reverse ? 0.0 : 1.0);
      auto fn = it->p.onComplete;
      // Gone before the completion runs, so it may start a new one.
      items_.erase(items_.begin() + (it - items_.data()));
      if (fn) rt_.guard(fn);
      continue;
    }
    // An endless transition of zero length has no position to work out, and dividing by its length
    // must be avoided.
    if (cycle <= 0) continue;
    double pos = std::fmod(elapsed, cycle);
    // On the way back t falls from 1 to 0: with a leg of 500 and 1700 elapsed, pos is 700 and t is
    // 1 - 200 / 500 = 0.6. The easing is applied to t, so the return retraces the same curve.
    double t = pos <= leg ? pos / leg : 1.0 - (pos - leg) / leg;
    apply(*it, it->p.easing(std::clamp(t, 0.0, 1.0)));
  }
}

// ---------------------------------------------------------------- Kit

Handle Kit::performWithDelay(double ms, std::function<void(TimerEvent&)> fn, int iterations) {
  // Drops the ids of entries that have ended by themselves, which would otherwise pile up.
  prune();
  Handle h = rt_.timers().performWithDelay(ms, std::move(fn), iterations);
  timers_.insert(h.id);
  return h;
}
Handle Kit::performWithDelay(double ms, std::function<void()> fn, int iterations) {
  return performWithDelay(ms, [fn = std::move(fn)](TimerEvent&) { fn(); }, iterations);
}
Handle Kit::to(const std::shared_ptr<DisplayObject>& obj, TweenParams p) {
  prune();
  Handle h = rt_.transitions().to(obj, std::move(p));
  // A null object gives an empty handle, which is not recorded.
  if (h) transitions_.insert(h.id);
  return h;
}
Handle Kit::from(const std::shared_ptr<DisplayObject>& obj, TweenParams p) {
  prune();
  Handle h = rt_.transitions().from(obj, std::move(p));
  if (h) transitions_.insert(h.id);
  return h;
}
Handle Kit::toValues(std::vector<std::pair<TweenTarget, double>> fields, TweenParams p, std::weak_ptr<void> owner) {
  prune();
  Handle h = rt_.transitions().toValues(std::move(fields), std::move(p), std::move(owner));
  if (h) transitions_.insert(h.id);
  return h;
}

bool Kit::cancel(Handle h) {
  pausedByAll_.erase(h.id);
  if (timers_.erase(h.id)) return rt_.timers().cancel(h);
  if (transitions_.erase(h.id)) return rt_.transitions().cancel(h);
  // A handle this kit did not record is still tried on both.
  return rt_.timers().cancel(h) || rt_.transitions().cancel(h);
}
bool Kit::pause(Handle h) { return rt_.timers().pause(h) || rt_.transitions().pause(h); }
bool Kit::resume(Handle h) {
  // Forgotten here, so if it is later paused singly, a group resume leaves it paused.
  pausedByAll_.erase(h.id);
  return rt_.timers().resume(h) || rt_.transitions().resume(h);
}

void Kit::prune() {
  std::erase_if(timers_, [&](std::uint64_t id) { return !rt_.timers().isActive(Handle{id}); });
  std::erase_if(transitions_, [&](std::uint64_t id) { return !rt_.transitions().isActive(Handle{id}); });
  // Must come last, as it checks against the two sets just cleaned.
  std::erase_if(pausedByAll_, [&](std::uint64_t id) { return !timers_.count(id) && !transitions_.count(id); });
}

void Kit::pauseAllTimers() {
  prune();
  for (auto id : timers_)
    if (rt_.timers().pause(Handle{id})) pausedByAll_.insert(id);
}
void Kit::pauseAllTransitions() {
  prune();
  for (auto id : transitions_)
    if (rt_.transitions().pause(Handle{id})) pausedByAll_.insert(id);
}
void Kit::resumeAllTimers() {
  prune();
  // Erasing tells whether the group pause stopped this timer, and makes a second group resume do
  // nothing.
  for (auto id : timers_)
    if (pausedByAll_.erase(id)) rt_.timers().resume(Handle{id});
}
void Kit::resumeAllTransitions() {
  prune();
  for (auto id : transitions_)
    if (pausedByAll_.erase(id)) rt_.transitions().resume(Handle{id});
}
void Kit::cancelAllTimers() {
  // Cancels through the runtime directly, because the kit's own cancel would erase from timers_
  // during this loop.
  for (auto id : timers_) {
    rt_.timers().cancel(Handle{id});
    pausedByAll_.erase(id);
  }
  timers_.clear();
}
void Kit::cancelAllTransitions() {
  for (auto id : transitions_) {
    rt_.transitions().cancel(Handle{id});
    pausedByAll_.erase(id);
  }
  transitions_.clear();
}
void Kit::pauseAll() {
  pauseAllTimers();
  pauseAllTransitions();
}
void Kit::resumeAll() {
  resumeAllTimers();
  resumeAllTransitions();
}
void Kit::cancelAll() {
  cancelAllTimers();
  cancelAllTransitions();
}

}  // namespace engine
